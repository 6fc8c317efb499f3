// TKUpdater: replaces an installed application bundle with a newer copy.
#include <csignal>

#include "VUpdateEngine.h"

int main(int argc, char** argv) {
  // A caller that closed its end of our output must not end the updater, and a full disk or a
  // file-size limit must show as a failed write, not as a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  // No exception leaves the program: one that got past the run's own report still fails it.
  try {
    return RunUpdaterProgram(argc, argv);
  } catch (...) {
    return 2;
  }
}
