#include "PA_Parameters.h"

#include <cstring>

#include "HostCall.h"
#include "PA_Environment.h"
#include "PA_Memory.h"
#include "PA_Pictures.h"
#include "PA_Unistrings.h"
#include "PA_Variables.h"

using namespace tkpa;

namespace {

// The place parameter i points to; null when the host passed no parameter array or element.
void* Parameter(PluginBlock* block, int16_t index) {
  if (block == nullptr || block->parameters == nullptr || index < 1) return nullptr;
  return LoadAt<void*>(block->parameters + (index - 1));
}

template <typename T>
T Get(PluginBlock* block, int16_t index) {
  return LoadAt<T>(Parameter(block, index));
}

template <typename T>
void Set(PluginBlock* block, int16_t index, const T& value) {
  StoreAt(Parameter(block, index), value);
}

// The result slot, and the place it points to for real, text and date results.
void* ResultSlot(PluginBlock* block) { return block != nullptr ? block->result : nullptr; }

void* ResultTarget(PluginBlock* block) {
  return LoadAt<void*>(ResultSlot(block));
}

void ReturnWide(PluginBlock* block, int64_t value) {
  if (void* slot = ResultSlot(block)) StoreAt(slot, value);
}

// The host data a record owns (its text, picture, blob handle or element handle); null for a
// kind that owns none.
const void* OwnedHostData(const PA_VarBlock& record) {
  if (IsArrayKind(record.kind)) return record.value.array.elements;
  switch (record.kind) {
    case eVK_Text:
      return record.value.text.text;
    case eVK_Picture:
      return record.value.picture;
    case eVK_Blob:
      return record.value.blob.handle;
    default:
      return nullptr;
  }
}

}  // namespace

int16_t PA_GetShortParameter(PluginBlock* block, int16_t index) {
  return Get<int16_t>(block, index);
}

int32_t PA_GetLongParameter(PluginBlock* block, int16_t index) {
  return Get<int32_t>(block, index);
}

double PA_GetDoubleParameter(PluginBlock* block, int16_t index) {
  return Get<double>(block, index);
}

PA_Unistring* PA_GetStringParameter(PluginBlock* block, int16_t index) {
  return static_cast<PA_Unistring*>(Parameter(block, index));
}

HostPicture PA_GetPictureParameter(PluginBlock* block, int16_t index) {
  return Get<HostPicture>(block, index);
}

int32_t PA_GetBlobParameter(PluginBlock* block, int16_t index, void* buffer, int32_t bufferSize) {
  const HostHandle handle = Get<HostHandle>(block, index);
  if (handle == nullptr) return 0;
  int16_t error = 0;
  const int32_t count = CopyFromHandle(handle, buffer, bufferSize, &error);
  // Bytes that could not be copied out leave that error: a count of 0 alone reads as an empty
  // blob.
  if (error != 0) sErrorCode = error;
  return count;
}

HostHandle PA_GetBlobHandleParameter(PluginBlock* block, int16_t index) {
  return Get<HostHandle>(block, index);
}

void PA_GetDateParameter(PluginBlock* block, int16_t index, int16_t* day, int16_t* month,
                         int16_t* year) {
  const PA_VarDate date = Get<PA_VarDate>(block, index);
  if (day != nullptr) *day = date.day;
  if (month != nullptr) *month = date.month;
  if (year != nullptr) *year = date.year;
}

int32_t PA_GetTimeParameter(PluginBlock* block, int16_t index) {
  return Get<int32_t>(block, index);
}

PA_VarBlock PA_GetVariableParameter(PluginBlock* block, int16_t index) {
  PA_VarBlock record = UndefinedVarBlock();
  if (void* place = Parameter(block, index)) std::memcpy(&record, place, sizeof record);
  return record;
}

PA_PointerBlock* PA_GetPointerParameter(PluginBlock* block, int16_t index) {
  void* place = Parameter(block, index);
  if (!PA_IsCompiled(1)) return static_cast<PA_PointerBlock*>(place);
  if (place == nullptr) return nullptr;
  // Compiled code passes a variable record: a pointer record holds the address of the pointer.
  const PA_VarBlock record = LoadAt<PA_VarBlock>(place);
  if (record.kind != eVK_Pointer || record.value.pointer == nullptr) return nullptr;
  return LoadAt<PA_PointerBlock*>(record.value.pointer);
}

void PA_SetShortParameter(PluginBlock* block, int16_t index, int16_t value) {
  Set(block, index, value);
}

void PA_SetLongParameter(PluginBlock* block, int16_t index, int32_t value) {
  Set(block, index, value);
}

void PA_SetDoubleParameter(PluginBlock* block, int16_t index, double value) {
  Set(block, index, value);
}

void PA_SetPictureParameter(PluginBlock* block, int16_t index, HostPicture picture) {
  void* place = Parameter(block, index);
  if (place == nullptr) return;
  const HostPicture old = LoadAt<HostPicture>(place);
  // Storing back the picture the slot holds (as the getter returned it) frees nothing.
  if (old != nullptr && old != picture) PA_DisposePicture(old);
  StoreAt(place, picture);
}

void PA_SetBlobParameter(PluginBlock* block, int16_t index, const void* buffer, int32_t size) {
  void* place = Parameter(block, index);
  if (place == nullptr) return;
  int16_t error = 0;
  const HostHandle copy = CopyToNewHandle(buffer, size, &error);
  // Without a copy of the caller's bytes the parameter keeps its blob: the null handle would
  // empty it, as only a null buffer asks, and the routine could not tell.
  if (error != 0) {
    sErrorCode = error;
    return;
  }
  StoreAt(place, copy);
}

void PA_SetBlobHandleParameter(PluginBlock* block, int16_t index, HostHandle handle) {
  Set(block, index, handle);
}

void PA_SetDateParameter(PluginBlock* block, int16_t index, int16_t day, int16_t month,
                         int16_t year) {
  Set(block, index, PA_VarDate{day, month, year});
}

void PA_SetTimeParameter(PluginBlock* block, int16_t index, int32_t value) {
  Set(block, index, value);
}

void PA_SetVariableParameter(PluginBlock* block, int16_t index, PA_VarBlock value, uint8_t clear) {
  auto* target = static_cast<unsigned char*>(Parameter(block, index));
  if (target == nullptr) return;
  if (clear) {
    // A value changed in place (an array resized in its own handle, a text record edited) still
    // holds the old value's data: releasing it would leave the parameter pointing at freed data.
    const void* old = OwnedHostData(LoadAt<PA_VarBlock>(target));
    if (old == nullptr || old != OwnedHostData(value))
      PA_ClearVariable(reinterpret_cast<PA_VarBlock*>(target));
  }
  target[0] = value.kind;
  target[1] = value.reference;
  std::memcpy(target + 2, value.value.bytes, static_cast<size_t>(VarValueBytes(value.kind)));
}

void PA_ReturnShort(PluginBlock* block, int16_t value) { ReturnWide(block, value); }

void PA_ReturnLong(PluginBlock* block, int32_t value) { ReturnWide(block, value); }

void PA_ReturnTime(PluginBlock* block, int32_t value) { ReturnWide(block, value); }

void PA_ReturnDouble(PluginBlock* block, double value) {
  if (void* target = ResultTarget(block)) StoreAt(target, value);
}

void PA_ReturnString(PluginBlock* block, const char16_t* text) {
  if (void* target = ResultTarget(block)) PA_SetUnistring(static_cast<PA_Unistring*>(target), text);
}

void PA_ReturnPicture(PluginBlock* block, HostPicture picture) {
  if (void* slot = ResultSlot(block)) StoreAt(slot, picture);
}

void PA_ReturnBlob(PluginBlock* block, const void* buffer, int32_t size) {
  if (ResultSlot(block) == nullptr) return;
  int16_t error = 0;
  const HostHandle copy = CopyToNewHandle(buffer, size, &error);
  // As for a blob parameter: a failed copy stores nothing and leaves its error.
  if (error != 0) {
    sErrorCode = error;
    return;
  }
  PA_ReturnBlobHandle(block, copy);
}

void PA_ReturnBlobHandle(PluginBlock* block, HostHandle handle) {
  if (void* slot = ResultSlot(block)) StoreAt(slot, handle);
}

void PA_ReturnDate(PluginBlock* block, int16_t day, int16_t month, int16_t year) {
  if (void* target = ResultTarget(block)) StoreAt(target, PA_VarDate{day, month, year});
}
