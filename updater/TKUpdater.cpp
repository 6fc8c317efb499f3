// TKUpdater: replaces an installed application bundle with a newer copy.
#include <fcntl.h>
#include <unistd.h>

#include "IgnoredSignals.h"
#include "VUpdateEngine.h"

namespace {

// Puts /dev/null in place of each standard stream the caller closed, so that no file the updater
// opens takes descriptor 0, 1 or 2: the ready line and the notification would be written into
// it, and the closing of the streams after the ready line would cut the log file off.
void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  IgnoreSignalsForTheRun();
  // No exception leaves the program: one that got past the run's own report still fails it.
  try {
    return RunUpdaterProgram(argc, argv);
  } catch (...) {
    return 2;
  }
}
