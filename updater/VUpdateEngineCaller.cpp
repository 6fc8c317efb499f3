// The caller handshake: the ready line on standard output, the standard streams handed back,
// and the wait for the caller's process to end.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Logging.h"
#include "VUpdateEngine.h"
#include "VUpdateEngineError.h"
#include "qorn/VSystem.h"

namespace {
bool gStreamsClosed = false;
constexpr int32_t kPollIntervalMs = 500;
}  // namespace

bool StandardStreamsClosed() { return gStreamsClosed; }

void VUpdateEngine::_LogProgressToCaller(const char* word, int32_t number) {
  if (!fCallerLog) return;
  fprintf(stdout, "%s,%d\n", word, number);  // the result is not looked at: the caller may be gone
  fflush(stdout);
}

void VUpdateEngine::_CloseStandardStreams() {
  // Each stream is closed by putting /dev/null in its place in one step, so that no file
  // opened later takes descriptor 0, 1 or 2 and the caller sees the end of our output.
  fflush(stdout);
  fflush(stderr);
  int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (devnull >= 0) {
      dup2(devnull, fd);
    } else {
      close(fd);
    }
  }
  if (devnull > STDERR_FILENO) close(devnull);
  gStreamsClosed = true;
  fCallerLog = false;
}

bool VUpdateEngine::_WaitForPidToQuit() {
  if (fCallerPid < 0) {
    LogInfo("Skipping process wait (negative pid)");
    return true;
  }
  LogInfo("Waiting for process %d to quit", fCallerPid);
  const uint32_t start = qorn::VSystem::GetCurrentTime();
  uint32_t now = start;
  bool running = true;
  std::vector<int32_t> pids;
  for (;;) {
    if (!running) {
      LogInfo("Process %d has quit. Proceeding.", fCallerPid);
      return true;
    }
    if (static_cast<uint32_t>(now - start) > fMaxWaitMs) {
      LogError("Process %d still exists after maximum wait time. Giving up.", fCallerPid);
      qorn::_ThrowError(VE_UPDATER_WAIT_TIMEOUT);
      return false;
    }
    qorn::VSystem::GetProcessList(pids);
    if (!pids.empty()) running = std::find(pids.begin(), pids.end(), fCallerPid) != pids.end();
    qorn::VTask::Sleep(kPollIntervalMs);
    now = qorn::VSystem::GetCurrentTime();
  }
}
