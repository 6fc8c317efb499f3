// Handles: -434 with the sub-operation in param1 and the handle in the handle field; transfers
// between a handle and a module's buffer: -424 sub-operations 4 and 5.
#include <algorithm>
#include <cstring>

#include "CoreModels.h"
#include "Host.h"
#include "HostErrors.h"

namespace hostsim {

namespace {

HostHandle HandleOf(const HostCallBlock& block) { return static_cast<HostHandle>(block.handle); }

// The sizes a module asks for travel in 8-byte fields; anything outside int32 is refused.
bool SizeFrom(int64_t value, int32_t* size) {
  if (value < 0 || value > HandleHeap::kMaxSize) return false;
  *size = static_cast<int32_t>(value);
  return true;
}

void HandleMemory(CallContext& call) {
  HostCallBlock& b = call.block;
  HandleHeap& heap = call.host.handles();
  const HostHandle handle = HandleOf(b);
  int32_t size = 0;
  switch (b.param1) {
    case eHM_New:
      b.handle = nullptr;
      if (!SizeFrom(b.param2, &size) || call.host.faults().OnMemoryRequest()) {
        b.error = kHostMemoryError;
        return;
      }
      b.handle = heap.New(size, call.caller());
      return;
    case eHM_Dispose:
      if (!heap.Dispose(handle, call.caller())) b.error = kHostBadReference;
      return;
    case eHM_SetSize:
      if (!heap.IsLive(handle)) {
        heap.Resize(handle, 0, call.caller());  // records the misuse
        b.error = kHostBadReference;
        return;
      }
      if (!SizeFrom(b.param2, &size) ||
          (size > heap.Size(handle) && call.host.faults().OnMemoryRequest())) {
        b.error = kHostMemoryError;
        return;
      }
      heap.Resize(handle, size, call.caller());
      return;
    case eHM_GetSize:
      if (!heap.IsLive(handle)) {
        heap.Lock(handle, call.caller());  // records the misuse
        b.error = kHostBadReference;
        return;
      }
      b.param2 = heap.Size(handle);
      return;
    case eHM_Lock:
      if (!heap.Lock(handle, call.caller())) {
        b.error = kHostBadReference;
        return;
      }
      b.param3 = static_cast<int64_t>(reinterpret_cast<intptr_t>(*handle));
      return;
    case eHM_Unlock:
      if (!heap.Unlock(handle, call.caller())) b.error = kHostBadReference;
      return;
    case eHM_GetState:
      if (!heap.IsLive(handle)) {
        b.error = kHostBadReference;
        return;
      }
      // Bit 7 of the state byte: the handle is locked.
      b.param2 = heap.LockCount(handle) > 0 ? 0x80 : 0;
      return;
    case eHM_SetState:
      if (!heap.IsLive(handle)) {
        b.error = kHostBadReference;
        return;
      }
      heap.SetLockCount(handle, (b.param2 & 0x80) != 0 ? std::max(heap.LockCount(handle), 1) : 0);
      return;
    default:
      b.error = kHostBadReference;
  }
}

// Copies the handle's bytes into the buffer in param3 (when given); the count goes to param4.
void ToUserData(CallContext& call) {
  HostCallBlock& b = call.block;
  HandleHeap& heap = call.host.handles();
  const HostHandle handle = HandleOf(b);
  if (!heap.IsLive(handle)) {
    heap.Lock(handle, call.caller());  // records the misuse
    b.error = kHostBadReference;
    return;
  }
  const int32_t size = heap.Size(handle);
  b.param4 = size;
  if (b.param3 != 0 && size > 0)
    std::memcpy(reinterpret_cast<void*>(static_cast<intptr_t>(b.param3)), *handle,
                static_cast<size_t>(size));
}

// A new handle with param4 bytes from the buffer in param3.
void FromUserData(CallContext& call) {
  HostCallBlock& b = call.block;
  int32_t size = 0;
  b.handle = nullptr;
  if (b.param3 == 0 || !SizeFrom(b.param4, &size)) {
    b.error = kHostBadReference;
    return;
  }
  if (call.host.faults().OnMemoryRequest()) {
    b.error = kHostMemoryError;
    return;
  }
  b.handle = call.host.handles().NewWithBytes(
      reinterpret_cast<const void*>(static_cast<intptr_t>(b.param3)), size, call.caller());
}

}  // namespace

void MemoryModel::Attach(Host& host) {
  host.handlers().Register(eHS_HandleMemory, HandleMemory);
  host.handlers().RegisterSubOperation(eHS_HandleTransfer, eHT_ToUserData, ToUserData);
  host.handlers().RegisterSubOperation(eHS_HandleTransfer, eHT_FromUserData, FromUserData);
}

}  // namespace hostsim
