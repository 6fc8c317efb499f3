#include "LegacyFields.h"

#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyPictures.h"
#include "LegacySlots.h"
#include "LegacyStrings.h"

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace {

constexpr int16_t kHandleValue = -1;  // length word of a BLOB or picture value

LegacyCallBlock ValueBlock(int16_t table, int16_t field) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.table = table;
  block.field = field;
  return block;
}

LegacyCallBlock GetValue(int16_t table, int16_t field) {
  LegacyCallBlock block = ValueBlock(table, field);
  xcapi::CallHost(eLS_GetFieldValue, block, xcapi::ErrorRule::HostError);
  return block;
}

void SetValue(LegacyCallBlock& block) {
  xcapi::CallHost(eLS_SetFieldValue, block, xcapi::ErrorRule::HostError);
}

HostHandle ValueHandle(const LegacyCallBlock& block) {
  return block.error == 0 ? static_cast<HostHandle>(block.fieldHandle) : nullptr;
}

void SendHandle(int16_t table, int16_t field, HostHandle handle, int16_t length, bool made) {
  LegacyCallBlock block = ValueBlock(table, field);
  block.fieldFlag = length;
  block.fieldHandle = handle;
  SetValue(block);
  if (made && handle != nullptr && block.error != 0) {
    PA_DisposeHandle(handle);
    sErrorCode = block.error;
  }
}

}  // namespace

void PA_GetStringField(int16_t table, int16_t field, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  const LegacyCallBlock block = GetValue(table, field);
  if (block.error != 0) return;
  ToUserString(block.string8, buffer);
  sErrorCode = block.error;
}

int32_t PA_GetTextField(int16_t table, int16_t field, char* buffer) {
  return xcapi::ReadAnsweredText(GetValue(table, field), buffer);
}

int32_t PA_GetBlobField(int16_t table, int16_t field, void* buffer) {
  return xcapi::ReadAnsweredData(GetValue(table, field), buffer);
}

HostHandle PA_GetBlobHandleField(int16_t table, int16_t field) {
  return ValueHandle(GetValue(table, field));
}

int32_t PA_GetPictureField(int16_t table, int16_t field, void* buffer, int32_t* info1,
                           int16_t* info2) {
  return xcapi::ReadAnsweredPicture(GetValue(table, field), buffer, info1, info2);
}

HostHandle PA_GetPictureHandleField(int16_t table, int16_t field, int32_t* info1, int16_t* info2) {
  const HostHandle picture = ValueHandle(GetValue(table, field));
  const int16_t error = sErrorCode;
  GetPictureInfo(picture, info1, info2);
  sErrorCode = error;
  return picture;
}

double PA_GetRealField(int16_t table, int16_t field) { return GetValue(table, field).real; }
int32_t PA_GetLongintField(int16_t table, int16_t field) {
  return GetValue(table, field).longValue;
}
int32_t PA_GetTimeField(int16_t table, int16_t field) { return GetValue(table, field).longValue; }
int16_t PA_GetIntegerField(int16_t table, int16_t field) {
  return GetValue(table, field).shortValue;
}

void PA_GetDateField(int16_t table, int16_t field, int16_t* day, int16_t* month, int16_t* year) {
  const LegacyCallBlock block = GetValue(table, field);
  if (day != nullptr) *day = block.day;
  if (month != nullptr) *month = block.month;
  if (year != nullptr) *year = block.year;
}

bool PA_GetBooleanField(int16_t table, int16_t field) {
  return (GetValue(table, field).shortValue & 0xFF) != 0;
}

void PA_SetStringField(int16_t table, int16_t field, const char* string) {
  LegacyCallBlock block = ValueBlock(table, field);
  if (string != nullptr) FromUserString(string, block.string8);
  SetValue(block);
}

void PA_SetTextField(int16_t table, int16_t field, const char* text, int32_t length) {
  int32_t size = length < 0 ? 0 : length;
  const HostHandle made = FromUserText(text, &size);
  SendHandle(table, field, made, static_cast<int16_t>(size > 32767 ? 32767 : size), true);
}

void PA_SetBlobField(int16_t table, int16_t field, const void* data, int32_t size) {
  SendHandle(table, field, FromUserData(data, size), kHandleValue, true);
}

void PA_SetBlobHandleField(int16_t table, int16_t field, HostHandle handle) {
  SendHandle(table, field, handle, kHandleValue, false);
}

void PA_SetPictureField(int16_t table, int16_t field, const void* data, int32_t size, int32_t info1,
                        int16_t info2) {
  SendHandle(table, field, CreatePictureHandle(data, size, info1, info2), kHandleValue, true);
}

void PA_SetPictureHandleField(int16_t table, int16_t field, HostHandle picture, int32_t info1,
                              int16_t info2) {
  if (!AppendPictureInfo(picture, info1, info2)) return;
  SendHandle(table, field, picture, kHandleValue, false);
}

void PA_SetRealField(int16_t table, int16_t field, double value) {
  LegacyCallBlock block = ValueBlock(table, field);
  block.real = value;
  SetValue(block);
}

void PA_SetLongintField(int16_t table, int16_t field, int32_t value) {
  LegacyCallBlock block = ValueBlock(table, field);
  block.longValue = value;
  SetValue(block);
}

void PA_SetTimeField(int16_t table, int16_t field, int32_t value) {
  PA_SetLongintField(table, field, value);
}

void PA_SetIntegerField(int16_t table, int16_t field, int16_t value) {
  LegacyCallBlock block = ValueBlock(table, field);
  block.shortValue = value;
  SetValue(block);
}

void PA_SetDateField(int16_t table, int16_t field, int16_t day, int16_t month, int16_t year) {
  LegacyCallBlock block = ValueBlock(table, field);
  block.day = day;
  block.month = month;
  block.year = year;
  SetValue(block);
}

void PA_SetBooleanField(int16_t table, int16_t field, uint8_t value) {
  LegacyCallBlock block = ValueBlock(table, field);
  block.shortValue = static_cast<int8_t>(value);  // the byte sign-extended
  SetValue(block);
}
