#include "LegacyMemory.h"

#include <cstring>

#include "LegacyHostCall.h"

namespace {

LegacyCallBlock MemoryCall(int32_t operation, HostHandle handle, int64_t size = 0) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.param1 = operation;
  block.param2 = size;
  block.handle = handle;
  xcapi::CallHost(eLS_HandleMemory, block, xcapi::ErrorRule::HostError);
  return block;
}

}  // namespace

HostHandle PA_NewHandle(int32_t size) {
  return static_cast<HostHandle>(MemoryCall(eHM_New, nullptr, size).handle);
}

HostHandle PA_NewHandleChecked(int32_t size) {
  const HostHandle handle = PA_NewHandle(size);
  if (handle == nullptr) {
    if (sErrorCode == 0) sErrorCode = kLegacyMemoryFull;
    return nullptr;
  }
  if (PA_GetHandleSize(handle) >= size) return handle;
  const int16_t error = sErrorCode != 0 ? sErrorCode : kLegacyMemoryFull;
  PA_DisposeHandle(handle);
  sErrorCode = error;
  return nullptr;
}

void PA_DisposeHandle(HostHandle handle) {
  if (handle != nullptr) MemoryCall(eHM_Dispose, handle);
}

bool PA_SetHandleSize(HostHandle handle, int32_t size) {
  return MemoryCall(eHM_SetSize, handle, size).error == 0;
}

bool PA_SetHandleSizeChecked(HostHandle handle, int32_t size) {
  if (!PA_SetHandleSize(handle, size)) return false;
  if (PA_GetHandleSize(handle) == size) return true;
  if (sErrorCode == 0) sErrorCode = kLegacyMemoryFull;
  return false;
}

int32_t PA_GetHandleSize(HostHandle handle) {
  if (handle == nullptr) return 0;
  return static_cast<int32_t>(MemoryCall(eHM_GetSize, handle).param2);
}

char* PA_LockHandle(HostHandle handle) {
  if (handle == nullptr) return nullptr;
  return tkpa::ParamPointer<char>(MemoryCall(eHM_Lock, handle).param3);
}

void PA_UnlockHandle(HostHandle handle) {
  if (handle != nullptr) MemoryCall(eHM_Unlock, handle);
}

void PA_MoveBlock(const void* source, void* destination, int32_t count) {
  if (source == nullptr || destination == nullptr || count <= 0) return;
  std::memmove(destination, source, static_cast<size_t>(count));
}
