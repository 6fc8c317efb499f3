// TKUpdater: replaces an installed application bundle with a newer copy.
#include <csignal>
#include <cstdio>

#include "VUpdateEngine.h"
#include "qorn/VError.h"

int main(int argc, char** argv) {
  // A caller that closed its end of our output must not end the updater, and a full disk or a
  // file-size limit must show as a failed write, not as a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);

  if (!qorn::VCppMemMgr::Get() && !qorn::VCppMemMgr::Create(0)) return 1;
  if (!qorn::VMemSlotMgr::Get() && !qorn::VMemSlotMgr::Create()) return 1;

  int exitCode = 0;
  {
    VUpdateEngine engine(argc, argv);
    if (engine.Init(32)) engine.Run();
    qorn::VError last = qorn::VTask::GetLastError();
    if (last == qorn::VE_OK) {
      exitCode = 0;
    } else if (last == qorn::VE_INVALID_PARAMETER) {
      if (!StandardStreamsClosed()) PrintUsage();
      exitCode = 1;
    } else {
      exitCode = 2;
    }
  }
  return exitCode;
}
