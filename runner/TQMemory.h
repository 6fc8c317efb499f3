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

#include "TKPluginAPI.h"

// Counts one refusal: a handle, a handle's growth or a host text that the host did not give, or
// a write of one of the runner's process variables that it did not take.
void TQNoteRefusedMemory();

// The runner's handles, checked against what the host says they hold: a host that answers nothing
// leaves the block as sent, which reads as success, so a resize left unanswered looked done and
// the table or text written into the bytes it was to add went past the handle's end.
//
// A new locked handle holding at least size bytes; null (the refusal counted) when the host gives
// none, does not lock it or gives a shorter one.
HostHandle TQNewLockedHandle(int32_t size);
// Resizes a locked handle (unlocked while it moves) and answers whether it now holds at least size
// bytes; false, the refusal counted, otherwise (its bytes then stand as they were).
[[nodiscard]] bool TQResizeLockedHandle(HostHandle handle, int32_t size);
// The bytes the handle holds, or -1 (the refusal counted) when the host answers an error.
int32_t TQHandleSize(HostHandle handle);

// Whether the host refused memory to the runner since the watch was made.
class TQRefusalWatch {
 public:
  TQRefusalWatch();
  [[nodiscard]] bool Refused() const;

 private:
  uint64_t start_;
};
