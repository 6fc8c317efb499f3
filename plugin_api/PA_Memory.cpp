#include "PA_Memory.h"

#include <algorithm>
#include <cstring>

#include "HostCall.h"

using namespace tkpa;

namespace {

// One call of the memory family: sub-operation in param1, handle in the handle field.
HostCallBlock MemoryCall(HandleMemoryOp op, HostHandle handle, int64_t param2 = 0) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = op;
  block.handle = handle;
  block.param2 = param2;
  CallHost(eHS_HandleMemory, block, ErrorRule::HostError);
  return block;
}

// One transfer out of a handle (its size alone for a null buffer); error receives the host's
// answer, the error word is left as it was.
int32_t TransferOut(HostHandle handle, void* buffer, int16_t* error) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = eHT_ToUserData;
  block.handle = handle;
  block.param2 = 0;
  block.param3 = PointerParam(buffer);
  block.param4 = 0;
  block.error = 0;
  if (!CallHost(eHS_HandleTransfer, block, ErrorRule::Untouched)) {
    *error = eLE_NotInitialised;
    return 0;
  }
  *error = block.error;
  return static_cast<int32_t>(block.param4);
}

}  // namespace

HostHandle PA_NewHandle(int32_t size) {
  return static_cast<HostHandle>(MemoryCall(eHM_New, nullptr, size).handle);
}

void PA_DisposeHandle(HostHandle handle) {
  if (handle == nullptr) {
    sErrorCode = 0;
    return;
  }
  MemoryCall(eHM_Dispose, handle);
}

bool PA_SetHandleSize(HostHandle handle, int32_t size) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = eHM_SetSize;
  block.handle = handle;
  block.param2 = size;
  if (!CallHost(eHS_HandleMemory, block, ErrorRule::HostError) || block.error != 0) return false;
  // A request the host leaves unanswered comes back without an error: only the size the handle
  // now has tells that it was set. Callers write up to the new size, which would run past a
  // handle that never grew.
  const int32_t held = PA_GetHandleSize(handle);
  if (sErrorCode != 0) return false;
  if (held == size) return true;
  sErrorCode = kMemoryError;
  return false;
}

int32_t PA_GetHandleSize(HostHandle handle) {
  return static_cast<int32_t>(MemoryCall(eHM_GetSize, handle).param2);
}

char* PA_LockHandle(HostHandle handle) {
  return ParamPointer<char>(MemoryCall(eHM_Lock, handle).param3);
}

int16_t PA_UnlockHandle(HostHandle handle) {
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = eHM_Unlock;
  block.handle = handle;
  if (!CallHost(eHS_HandleMemory, block, ErrorRule::HostError)) return sErrorCode;
  return block.error;
}

uint8_t PA_GetHandleState(HostHandle handle) {
  return static_cast<uint8_t>(MemoryCall(eHM_GetState, handle).param2 & 0xFF);
}

void PA_SetHandleState(HostHandle handle, uint8_t state) { MemoryCall(eHM_SetState, handle, state); }

int32_t ToUserData(HostHandle handle, void* buffer, int32_t bufferSize) {
  int16_t error = 0;
  return CopyFromHandle(handle, buffer, bufferSize, &error);
}

HostHandle FromUserData(const void* buffer, int32_t count) {
  int16_t error = 0;
  return CopyToNewHandle(buffer, count, &error);
}

namespace tkpa {

int32_t CopyFromHandle(HostHandle handle, void* buffer, int32_t bufferSize, int16_t* error) {
  *error = 0;
  if (handle == nullptr) return 0;
  if (buffer == nullptr) return TransferOut(handle, nullptr, error);
  if (bufferSize <= 0) return 0;
  // The host copies the handle's whole size: ask that size first so it never writes past the
  // caller's buffer.
  const int32_t size = TransferOut(handle, nullptr, error);
  if (*error != 0 || size <= 0) return 0;
  if (size <= bufferSize) {
    const int32_t copied = TransferOut(handle, buffer, error);
    return *error != 0 ? 0 : std::min(std::max(copied, 0), size);
  }
  // A handle larger than the buffer: the bytes that fit come straight from the locked handle (a
  // scratch copy would be as large as the host claims, up to 2 GiB). The transfer leaves the
  // error word alone, and so does this path.
  const int16_t saved = sErrorCode;
  const char* data = PA_LockHandle(handle);
  *error = sErrorCode != 0 ? sErrorCode : data == nullptr ? kMemoryError : int16_t{0};
  if (*error == 0) std::memcpy(buffer, data, static_cast<size_t>(bufferSize));
  if (data != nullptr) PA_UnlockHandle(handle);
  sErrorCode = saved;
  return *error == 0 ? bufferSize : 0;
}

HostHandle NewHandleHolding(int32_t size) {
  const HostHandle handle = PA_NewHandle(size);
  if (handle != nullptr && sErrorCode == 0 && PA_GetHandleSize(handle) >= size &&
      sErrorCode == 0)
    return handle;
  const int16_t error = sErrorCode != 0 ? sErrorCode : kMemoryError;
  PA_DisposeHandle(handle);
  sErrorCode = error;
  return nullptr;
}

HostHandle CopyToNewHandle(const void* buffer, int32_t count, int16_t* error) {
  *error = 0;
  if (buffer == nullptr) return nullptr;
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = eHT_FromUserData;
  block.handle = nullptr;
  block.param2 = 0;
  block.param3 = PointerParam(buffer);
  block.param4 = count;
  block.error = 0;  // read below; the transfer leaves sErrorCode as it was
  if (!CallHost(eHS_HandleTransfer, block, ErrorRule::Untouched)) {
    *error = eLE_NotInitialised;
    return nullptr;
  }
  const auto handle = static_cast<HostHandle>(block.handle);
  if (handle == nullptr) *error = block.error != 0 ? block.error : kMemoryError;
  return handle;
}

}  // namespace tkpa
