// TKUpdater: replaces an installed application bundle with a newer copy.
#include <csignal>

#include "VUpdateEngine.h"

int main(int argc, char** argv) {
  // A caller that closed its end of our output must not end the updater, and a full disk or a
  // file-size limit must show as a failed write, not as a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  return RunUpdaterProgram(argc, argv);
}
