#include "PA_Resources.h"

#include <algorithm>
#include <cstring>

#include "HostCall.h"
#include "PA_Memory.h"
#include "PA_Text.h"

using namespace tkpa;

namespace {

// File, kind in param1 and ID (or index) in param2: the usual shape of a resource call.
HostCallBlock ResourceBlock(int16_t file, int32_t kind = 0, int32_t id = 0) {
  HostCallBlock block;
  ClearBlock(block);
  block.table = file;
  block.param1 = kind;
  block.param2 = id;
  return block;
}

HostCallBlock Call(int32_t selector, HostCallBlock block, ErrorRule rule = ErrorRule::HostError) {
  CallHost(selector, block, rule);
  return block;
}

int32_t Low32(int64_t value) { return static_cast<int32_t>(value); }

int16_t FileCall(int32_t selector, PA_Unistring* path, bool open) {
  HostCallBlock block = ResourceBlock(-1);
  if (path != nullptr) block.unistring = *path;
  if (open) {
    block.option1 = 0;
    block.param1 = kResFileOpenCode;
  }
  return Call(selector, block).table;
}

int32_t Create(int16_t file, int32_t kind, int32_t id, const char16_t* name, HostHandle handle) {
  const bool hostChooses = id == -1;
  HostCallBlock block = ResourceBlock(file, kind, hostChooses ? 0 : id);
  block.option1 = hostChooses ? 1 : 0;
  block.handle = handle;
  PutText(block.text1, name);
  return Low32(Call(eHS_CreateResource, block).param2);
}

// The bytes of the handle a read call answered, copied into the caller's buffer. Bytes that
// could not be copied out leave that error: a count of 0 alone reads as an empty resource.
int32_t Copied(const HostCallBlock& block, void* buffer, int32_t bufferSize) {
  const auto handle = static_cast<HostHandle>(block.handle);
  if (block.error != 0 || handle == nullptr) return 0;
  int16_t copyError = 0;
  const int32_t count = CopyFromHandle(handle, buffer, bufferSize, &copyError);
  if (copyError != 0) sErrorCode = copyError;
  return count;
}

// The two list calls: the host answers a handle of int32 values, which the wrapper frees.
int32_t List(HostCallBlock block, int32_t selector, int32_t* values, int32_t capacity) {
  const bool called = CallHost(selector, block, ErrorRule::HostError);
  const auto handle = static_cast<HostHandle>(block.handle);
  if (!called || handle == nullptr) return 0;
  const int32_t count = std::max(PA_GetHandleSize(handle), 0) / 4;
  int16_t copyError = 0;
  if (values != nullptr && capacity > 0 && count > 0) {
    // A lock that answers the data with an error may still have locked: unlock whatever came.
    const char* data = PA_LockHandle(handle);
    copyError = sErrorCode != 0 ? sErrorCode : data == nullptr ? kMemoryError : int16_t{0};
    if (copyError == 0)
      std::memcpy(values, data, static_cast<size_t>(std::min(count, capacity)) * 4);
    if (data != nullptr) PA_UnlockHandle(handle);
  }
  PA_DisposeHandle(handle);
  // The host's answer to the list call, not the clean-up's; but when the values asked for could
  // not be copied out, the lock's error: a count with no error reads as a filled array.
  sErrorCode = block.error != 0 ? block.error : copyError;
  return count;
}

void HandleCall(int32_t selector, int16_t file, HostHandle handle, uint8_t option1 = 0) {
  HostCallBlock block = ResourceBlock(file);
  block.handle = handle;
  block.option1 = option1;
  CallHost(selector, block, ErrorRule::HostError);
}

}  // namespace

int16_t PA_OpenResFile(PA_Unistring* path) { return FileCall(eHS_OpenResFile, path, true); }
int16_t PA_CreateResFile(PA_Unistring* path) { return FileCall(eHS_CreateResFile, path, false); }
void PA_CloseResFile(int16_t file) { Call(eHS_CloseResFile, ResourceBlock(file)); }
int16_t PA_GetDatabaseResFile() {
  return Call(eHS_GetDatabaseResFile, ResourceBlock(0), ErrorRule::Cleared).table;
}
void PA_UpdateResFile(int16_t file) {
  Call(eHS_UpdateResFile, ResourceBlock(file), ErrorRule::Cleared);
}
void PA_UseResFile(int16_t file) { Call(eHS_UseResFile, ResourceBlock(file)); }

int32_t PA_CreateResource(int16_t file, int32_t kind, int32_t id, const char16_t* name,
                          const void* buffer, int32_t size) {
  int16_t copyError = 0;
  const HostHandle data = CopyToNewHandle(buffer, size, &copyError);
  if (copyError != 0) {
    // No copy of the caller's bytes: a resource made without them would hold no data, or the
    // host's refusal of a missing handle would hide that memory ran out.
    sErrorCode = copyError;
    return 0;
  }
  return Create(file, kind, id, name, data);
}
int32_t PA_CreateResourceFromHandle(int16_t file, int32_t kind, int32_t id, const char16_t* name,
                                    HostHandle handle) {
  return Create(file, kind, id, name, handle);
}

void PA_RemoveResourceByID(int16_t file, int32_t kind, int32_t id) {
  Call(eHS_RemoveResource, ResourceBlock(file, kind, id));
}
void PA_RemoveResourceByName(int16_t file, int32_t kind, const char16_t* name) {
  HostCallBlock block = ResourceBlock(file, kind, 0);
  PutText(block.text1, name);
  Call(eHS_RemoveResource, block);
}

#ifdef TK_CALENDAR_COPY
int16_t gDatabaseResFile = -1;

HostHandle PA_GetResource(int32_t id) {
  return PA_GetResourceHandle(gDatabaseResFile, kPictureResourceKind, id);
}
#else
int32_t PA_GetResource(int16_t file, int32_t kind, int32_t id, void* buffer, int32_t bufferSize) {
  return Copied(Call(eHS_GetResource, ResourceBlock(file, kind, id)), buffer, bufferSize);
}
#endif
HostHandle PA_GetResourceHandle(int16_t file, int32_t kind, int32_t id) {
  return static_cast<HostHandle>(Call(eHS_GetResource, ResourceBlock(file, kind, id)).handle);
}
bool PA_LockResource(int16_t file, int32_t kind, int32_t id) {
  HostCallBlock block = ResourceBlock(file, kind, id);
  block.option1 = 1;
  if (!CallHost(eHS_GetResource, block, ErrorRule::HostError)) return false;
  return block.option1 == 0;
}

void PA_SetResource(int16_t file, int32_t kind, int32_t id, const void* buffer, int32_t size) {
  HostCallBlock block = ResourceBlock(file, kind, id);
  if (!CallHost(eHS_GetResource, block, ErrorRule::HostError) || block.error != 0) return;
  const auto handle = static_cast<HostHandle>(block.handle);
  if (handle == nullptr || buffer == nullptr) return;
  if (size < 0) {
    // No handle has a negative size: refused as the memory calls refuse it, never as a success
    // that wrote nothing.
    sErrorCode = kMemoryError;
    return;
  }
  if (!PA_SetHandleSize(handle, size)) return;
  char* data = PA_LockHandle(handle);
  if (data == nullptr) return;
  const int16_t lockError = sErrorCode;
  if (lockError == 0) std::memcpy(data, buffer, static_cast<size_t>(size));
  PA_UnlockHandle(handle);  // also after a lock that answered the data with an error
  if (lockError != 0) {
    sErrorCode = lockError;
    return;
  }
  CallHost(eHS_WriteResource, block, ErrorRule::HostError);
}

int32_t PA_GetIndexedResource(int16_t file, int32_t kind, int32_t index, void* buffer,
                              int32_t bufferSize) {
  return Copied(Call(eHS_GetIndexedResource, ResourceBlock(file, kind, index)), buffer,
                bufferSize);
}

void PA_ReleaseResource(int16_t file, int32_t kind, int32_t id) {
  Call(eHS_ReleaseResource, ResourceBlock(file, kind, id));
}

int32_t PA_CountResources(int16_t file, int32_t kind) {
  return Low32(Call(eHS_CountResources, ResourceBlock(file, kind)).param3);
}

void PA_GetResourceName(int16_t file, int32_t kind, int32_t id, char16_t* name) {
  HostCallBlock block = ResourceBlock(file, kind, id);
  block.string8[0] = 0;
  if (!CallHost(eHS_ResourceNameAndSize, block, ErrorRule::HostError) || block.error != 0) return;
  if (name != nullptr) PA_CopyUnichars(block.text1, name, static_cast<int32_t>(sizeof block.text1));
}

int32_t PA_GetResourceSize(int16_t file, int32_t kind, int32_t id) {
  return Low32(Call(eHS_ResourceNameAndSize, ResourceBlock(file, kind, id)).param3);
}

void PA_SetResourceName(int16_t file, int32_t kind, int32_t id, const char16_t* name) {
  HostCallBlock block = ResourceBlock(file, kind, id);
  PutText(block.text1, name);
  Call(eHS_SetResourceName, block);
}

int32_t PA_CountResourceKinds(int16_t file) {
  return Low32(Call(eHS_CountResourceKinds, ResourceBlock(file)).param3);
}

int32_t PA_GetIndexedResourceKind(int16_t file, int32_t index) {
  HostCallBlock block = ResourceBlock(file);
  block.param3 = index;
  return Low32(Call(eHS_GetIndexedResourceKind, block).param1);
}

int32_t PA_GetUniqueResID(int16_t file, int32_t kind) {
  return Low32(Call(eHS_GetUniqueResID, ResourceBlock(file, kind)).param2);
}

int32_t PA_GetResourceTimeStamp(int16_t file, int32_t kind, int32_t id) {
  return Low32(Call(eHS_GetResourceTimeStamp, ResourceBlock(file, kind, id)).param3);
}

void PA_UnlockResource(int16_t file, int32_t kind, int32_t id) {
  Call(eHS_UnlockResource, ResourceBlock(file, kind, id));
}

int32_t PA_GetResourceIDList(int16_t file, int32_t kind, int32_t* ids, int32_t capacity) {
  return List(ResourceBlock(file, kind), eHS_GetResourceIDList, ids, capacity);
}
int32_t PA_GetResourceKindList(int16_t file, int32_t* kinds, int32_t capacity) {
  return List(ResourceBlock(file), eHS_GetResourceKindList, kinds, capacity);
}

void PA_ReleaseResourceHandle(int16_t file, HostHandle handle) {
  HandleCall(eHS_ReleaseResource, file, handle);
}
void PA_DetachResource(int16_t file, HostHandle handle) {
  HandleCall(eHS_DetachResource, file, handle);
}
void PA_WriteResourceHandle(int16_t file, HostHandle handle) {
  HandleCall(eHS_WriteResource, file, handle);
}
void PA_LockResourceHandle(int16_t file, HostHandle handle) {
  HandleCall(eHS_LockResourceHandle, file, handle, 1);
}
void PA_UnlockResourceHandle(int16_t file, HostHandle handle) {
  HandleCall(eHS_LockResourceHandle, file, handle, 0);
}
