// Starting other programs, always with an argument vector and never through a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qorn/VError.h"

namespace qorn {

constexpr VError VE_PROCESS_CANNOT_START = MakeError(Signature("qorn"), 700);

class VProcessLauncher {
 public:
  // Runs the program with no input, collects its standard output and error, waits for its end.
  // Returns 0 when the program ran (its exit status, or 128 plus the signal that ended it, in
  // outExitStatus), or an error when it could not be started.
  static VError ExecuteCommandLine(const std::vector<std::string>& argv, int32_t* outExitStatus,
                                   std::string* outStdout = nullptr,
                                   std::string* outStderr = nullptr);

  // Starts the program in a session of its own, with its standard streams on /dev/null, and
  // does not wait for it. With searchPath the program is looked up in PATH. Returns 0 once the
  // program is running (its exec succeeded).
  static VError StartDetached(const std::vector<std::string>& argv, bool searchPath);
};

}  // namespace qorn
