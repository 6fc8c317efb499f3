#include "LegacyParameters.h"

#include <cstring>

#include "LegacyEnvironment.h"
#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyStrings.h"

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace {

void* Parameter(PluginBlock* block, int16_t index) {
  if (block == nullptr || block->parameters == nullptr || index < 1) return nullptr;
  return block->parameters[index - 1];
}

// Replaces the text of a record: the new handle first, then the old one goes.
void SetText(void* place, const char* text, int32_t length) {
  if (place == nullptr) return;
  int32_t size = length < 0 ? 0 : length;
  static const char kEmpty[1] = {0};
  HostHandle made = FromUserText(text != nullptr ? text : kEmpty, &size);
  if (made == nullptr) return;  // nothing made: the old text stays
  PA_LegacyText record = LoadAt<PA_LegacyText>(place);
  if (record.handle != nullptr) PA_DisposeHandle(record.handle);
  record.handle = made;
  record.length = static_cast<int16_t>(size > 32767 ? 32767 : size);
  StoreAt(place, record);
}

}  // namespace

int16_t PA_GetShortParameter(PluginBlock* block, int16_t index) {
  void* place = Parameter(block, index);
  return place != nullptr ? LoadAt<int16_t>(place) : 0;
}

int32_t PA_GetLongParameter(PluginBlock* block, int16_t index) {
  void* place = Parameter(block, index);
  return place != nullptr ? LoadAt<int32_t>(place) : 0;
}

void PA_GetStringParameter(PluginBlock* block, int16_t index, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  void* place = Parameter(block, index);
  if (place != nullptr) ToUserString(static_cast<const unsigned char*>(place), buffer);
}

int32_t PA_GetTextParameter(PluginBlock* block, int16_t index, char* buffer) {
  void* place = Parameter(block, index);
  const HostHandle text = place != nullptr ? LoadAt<PA_LegacyText>(place).handle : nullptr;
  return ToUserText(text, buffer);
}

HostHandle PA_GetPictureHandleParameter(PluginBlock* block, int16_t index, int32_t* info1,
                                        int16_t* info2) {
  if (info1 != nullptr) *info1 = 0;
  if (info2 != nullptr) *info2 = 0;
  void* place = Parameter(block, index);
  const HostHandle picture = place != nullptr ? LoadAt<HostHandle>(place) : nullptr;
  if (picture == nullptr) return nullptr;
  const int32_t size = PA_GetHandleSize(picture);
  if (size >= 6 && *picture != nullptr) {
    if (info1 != nullptr) *info1 = LoadAt<int32_t>(*picture + size - 6);
    if (info2 != nullptr) *info2 = LoadAt<int16_t>(*picture + size - 2);
  }
  return picture;
}

int32_t PA_GetBlobParameter(PluginBlock* block, int16_t index, void* buffer) {
  return ToUserData(PA_GetBlobHandleParameter(block, index), buffer);
}

HostHandle PA_GetBlobHandleParameter(PluginBlock* block, int16_t index) {
  void* place = Parameter(block, index);
  return place != nullptr ? LoadAt<HostHandle>(place) : nullptr;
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
  if (void* place = Parameter(block, index)) StoreAt(place, value);
}

void PA_SetLongParameter(PluginBlock* block, int16_t index, int32_t value) {
  if (void* place = Parameter(block, index)) StoreAt(place, value);
}

void PA_SetStringParameter(PluginBlock* block, int16_t index, const char* string) {
  void* place = Parameter(block, index);
  if (place != nullptr && string != nullptr) FromUserString(string, static_cast<unsigned char*>(place));
}

void PA_SetTextParameter(PluginBlock* block, int16_t index, const char* text, int32_t length) {
  SetText(Parameter(block, index), text, length);
}

bool PA_SetBlobParameter(PluginBlock* block, int16_t index, const void* data, int32_t length) {
  void* place = Parameter(block, index);
  if (place == nullptr) return false;
  static const char kEmpty[1] = {0};
  HostHandle made = FromUserData(data != nullptr ? data : kEmpty, length < 0 ? 0 : length);
  if (made == nullptr) return false;
  const HostHandle old = LoadAt<HostHandle>(place);
  if (old != nullptr) PA_DisposeHandle(old);
  StoreAt(place, made);
  return true;
}

void PA_ReturnShort(PluginBlock* block, int16_t value) { PA_ReturnLong(block, value); }

void PA_ReturnLong(PluginBlock* block, int32_t value) {
  if (block != nullptr && block->result != nullptr) StoreAt(block->result, value);
}

void PA_ReturnText(PluginBlock* block, const char* text, int32_t length) {
  if (block == nullptr || block->result == nullptr) return;
  SetText(LoadAt<void*>(block->result), text, length);
}
