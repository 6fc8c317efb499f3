#include "TQMemory.h"

namespace {

uint64_t sRefusedMemory = 0;

}  // namespace

void TQNoteRefusedMemory() { ++sRefusedMemory; }

TQRefusalWatch::TQRefusalWatch() : start_(sRefusedMemory) {}

bool TQRefusalWatch::Refused() const { return sRefusedMemory != start_; }

int32_t TQHandleSize(HostHandle handle) {
  const int32_t size = PA_GetHandleSize(handle);
  if (PA_GetLastError() == 0 && size >= 0) return size;
  TQNoteRefusedMemory();
  return -1;
}

HostHandle TQNewLockedHandle(int32_t size) {
  HostHandle handle = PA_NewHandle(size);
  if (handle == nullptr) {
    TQNoteRefusedMemory();
    return nullptr;
  }
  if (PA_LockHandle(handle) == nullptr || TQHandleSize(handle) < size) {
    PA_UnlockHandle(handle);
    PA_DisposeHandle(handle);
    TQNoteRefusedMemory();
    return nullptr;
  }
  return handle;
}

bool TQResizeLockedHandle(HostHandle handle, int32_t size) {
  PA_UnlockHandle(handle);
  // The layer's resize asks the size it set, so one left unanswered is no success.
  const bool resized = PA_SetHandleSize(handle, size);
  PA_LockHandle(handle);
  if (resized) return true;
  TQNoteRefusedMemory();
  return false;
}
