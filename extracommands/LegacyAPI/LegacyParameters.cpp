#include "LegacyParameters.h"

#include <cstring>

#include "LegacyArrayStorage.h"
#include "LegacyEnvironment.h"
#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyPictures.h"
#include "LegacyStrings.h"
#include "LegacyVariables.h"

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace {

void* Parameter(PluginBlock* block, int16_t index) {
  if (block == nullptr || block->parameters == nullptr || index < 1) return nullptr;
  return block->parameters[index - 1];
}

template <typename T>
T Read(PluginBlock* block, int16_t index) {
  void* place = Parameter(block, index);
  return place != nullptr ? LoadAt<T>(place) : T{};
}

template <typename T>
void Write(PluginBlock* block, int16_t index, const T& value) {
  if (void* place = Parameter(block, index)) StoreAt(place, value);
}

// The host handle a record of the older kinds owns: a text's at 4 (after its int16 length), a
// picture's or BLOB's at 6 (after its int32 size), an array's element handle at 6; null for a
// kind that owns none.
HostHandle OwnedHandle(const PA_VarBlock& record) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  if (record.kind == eLK_Text) return LoadAt<HostHandle>(bytes + 4);
  if (record.kind == eLK_Picture || record.kind == eLK_Blob || xcapi::IsArrayKind(record.kind))
    return LoadAt<HostHandle>(bytes + 6);
  return nullptr;
}

}  // namespace

int16_t PA_GetShortParameter(PluginBlock* block, int16_t index) {
  return Read<int16_t>(block, index);
}
int32_t PA_GetLongParameter(PluginBlock* block, int16_t index) {
  return Read<int32_t>(block, index);
}
double PA_GetDoubleParameter(PluginBlock* block, int16_t index) {
  return Read<double>(block, index);
}
int32_t PA_GetTimeParameter(PluginBlock* block, int16_t index) {
  return Read<int32_t>(block, index);
}

void PA_GetDateParameter(PluginBlock* block, int16_t index, int16_t* day, int16_t* month,
                         int16_t* year) {
  void* place = Parameter(block, index);
  if (place == nullptr) return;
  const PA_VarDate date = LoadAt<PA_VarDate>(place);
  if (day != nullptr) *day = date.day;
  if (month != nullptr) *month = date.month;
  if (year != nullptr) *year = date.year;
}

void PA_GetStringParameter(PluginBlock* block, int16_t index, char* buffer) {
  PA_GetStringParameterInForm(block, index, buffer, sStringKind);
}

void PA_GetStringParameterInForm(PluginBlock* block, int16_t index, char* buffer, int16_t form) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  void* place = Parameter(block, index);
  if (place == nullptr) return;
  PA_ConvertStrings(static_cast<const char*>(place), kFormLengthPrefixed, kSetMac, buffer, form,
                    sCharSet);
  NoteUnconvertedString(static_cast<const unsigned char*>(place), buffer);
}

int32_t PA_GetTextParameter(PluginBlock* block, int16_t index, char* buffer) {
  return ToUserText(Read<PA_LegacyText>(block, index).handle, buffer);
}

LegacyCountedText PA_CountTextParameter(PluginBlock* block, int16_t index) {
  LegacyCountedText text{nullptr, -1};
  text.count = CountHeldText([&] { return Read<PA_LegacyText>(block, index).handle; }, &text.handle);
  return text;
}

int32_t PA_ReadCountedTextParameter(PluginBlock* block, int16_t index,
                                    const LegacyCountedText& text, char* buffer) {
  if (buffer == nullptr || text.count < 0 || Read<PA_LegacyText>(block, index).handle != text.handle)
    return -1;
  return ReadCountedText(text.handle, text.count, buffer);
}

int32_t PA_GetPictureParameter(PluginBlock* block, int16_t index, void* buffer, int32_t* info1,
                               int16_t* info2) {
  const HostHandle picture = PA_GetPictureHandleParameter(block, index, info1, info2);
  return GetPictureData(picture, buffer);
}

HostHandle PA_GetPictureHandleParameter(PluginBlock* block, int16_t index, int32_t* info1,
                                        int16_t* info2) {
  const HostHandle picture = Read<HostHandle>(block, index);
  GetPictureInfo(picture, info1, info2);
  return picture;
}

int32_t PA_GetBlobParameter(PluginBlock* block, int16_t index, void* buffer) {
  return ToUserData(PA_GetBlobHandleParameter(block, index), buffer);
}

HostHandle PA_GetBlobHandleParameter(PluginBlock* block, int16_t index) {
  return Read<HostHandle>(block, index);
}

PA_VarBlock PA_GetVariableParameter(PluginBlock* block, int16_t index) {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = eVK_Undefined;
  void* place = Parameter(block, index);
  if (place != nullptr) std::memcpy(&record, place, sizeof record);
  return record;
}

int64_t PA_GetPointerParameter(PluginBlock* block, int16_t index) {
  void* place = Parameter(block, index);
  if (place == nullptr) return 0;
  if (!PA_IsCompiled()) return tkpa::PointerParam(place);
  // Compiled code passes a pointer variable: the address of the pointed-at data at offset 2.
  const PA_VarBlock record = LoadAt<PA_VarBlock>(place);
  if (record.kind != eVK_Pointer) return 0;
  const void* address = LoadAt<void*>(static_cast<const char*>(place) + 2);
  return address != nullptr ? LoadAt<int64_t>(address) : 0;
}

void PA_SetShortParameter(PluginBlock* block, int16_t index, int16_t value) {
  Write(block, index, value);
}
void PA_SetLongParameter(PluginBlock* block, int16_t index, int32_t value) {
  Write(block, index, value);
}
void PA_SetDoubleParameter(PluginBlock* block, int16_t index, double value) {
  Write(block, index, value);
}
void PA_SetTimeParameter(PluginBlock* block, int16_t index, int32_t value) {
  Write(block, index, value);
}
void PA_SetDateParameter(PluginBlock* block, int16_t index, int16_t day, int16_t month,
                         int16_t year) {
  Write(block, index, PA_VarDate{day, month, year});
}

void PA_SetStringParameter(PluginBlock* block, int16_t index, const char* string) {
  void* place = Parameter(block, index);
  if (place != nullptr && string != nullptr) FromUserString(string, static_cast<unsigned char*>(place));
}

bool PA_SetTextParameter(PluginBlock* block, int16_t index, const char* text, int32_t length) {
  return xcapi::ReplaceText(Parameter(block, index), text, length);
}

void PA_SetPictureParameter(PluginBlock* block, int16_t index, const void* data, int32_t size,
                            int32_t info1, int16_t info2) {
  void* place = Parameter(block, index);
  if (place == nullptr) return;
  if (HostHandle made = CreatePictureHandle(data, size, info1, info2))
    xcapi::ReplaceHandle(place, made);
}

void PA_SetPictureHandleParameter(PluginBlock* block, int16_t index, HostHandle picture,
                                  int32_t info1, int16_t info2) {
  void* place = Parameter(block, index);
  if (place == nullptr || !AppendPictureInfo(picture, info1, info2)) return;
  xcapi::ReplaceHandle(place, picture);
}

bool PA_SetBlobParameter(PluginBlock* block, int16_t index, const void* data, int32_t length) {
  void* place = Parameter(block, index);
  if (place == nullptr) return false;
  static const char kEmpty[1] = {0};
  HostHandle made = FromUserData(data != nullptr ? data : kEmpty, length < 0 ? 0 : length);
  if (made == nullptr) return false;
  xcapi::ReplaceHandle(place, made);
  return true;
}

void PA_SetBlobHandleParameter(PluginBlock* block, int16_t index, HostHandle handle) {
  Write(block, index, handle);
}

void PA_SetVariableParameter(PluginBlock* block, int16_t index, PA_VarBlock value, uint8_t clear) {
  void* place = Parameter(block, index);
  if (place == nullptr) return;
  if (clear) {
    // A value changed in place (a text or BLOB resized in its handle, an array grown) still holds
    // the old value's handle: releasing it would leave the parameter pointing at freed data.
    const HostHandle old = OwnedHandle(LoadAt<PA_VarBlock>(place));
    if (old == nullptr || old != OwnedHandle(value))
      PA_ClearVariable(static_cast<PA_VarBlock*>(place));
  }
  auto* target = static_cast<unsigned char*>(place);
  const auto* source = reinterpret_cast<const unsigned char*>(&value);
  std::memcpy(target, source, 2 + static_cast<size_t>(LegacyVarValueBytes(value.kind)));
}
