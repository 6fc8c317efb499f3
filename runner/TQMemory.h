// Memory the host refuses to the runner, counted so that a run can tell whether anything it
// needed was refused.
//
// Most of the runner's helpers have no result: when the host gives no memory they leave the
// text or the table as it was (a missing table reads as empty), and the work goes on. Each such
// refusal is counted here, as a database connection keeps a flag for a failed allocation, and
// the caller that must not go on with a cut-short result takes a TQRefusalWatch before its work
// and asks it afterwards. The count only grows; it is the module's, like sErrorCode, and is kept
// without a lock (the host calls a module on one thread).
#pragma once

#include <cstdint>

// Counts one refusal: a handle, a handle's growth or a host text that the host did not give, or
// a write of one of the runner's process variables that it did not take.
void TQNoteRefusedMemory();

// Whether the host refused memory to the runner since the watch was made.
class TQRefusalWatch {
 public:
  TQRefusalWatch();
  [[nodiscard]] bool Refused() const;

 private:
  uint64_t start_;
};
