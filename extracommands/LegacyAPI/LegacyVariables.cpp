#include "LegacyVariables.h"

#include <cstring>

#include "LegacyArrays.h"
#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyPictures.h"
#include "LegacySlots.h"
#include "LegacyStrings.h"

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace {

// Offsets of the value fields in a record.
constexpr size_t kValueAt = 2;
constexpr size_t kHandleAt = 6;          // pictures and BLOBs, after the int32 size
constexpr size_t kFixedStringAt = 4;     // kind 24, after the int16 maximum length

unsigned char* Bytes(PA_VarBlock* record) { return reinterpret_cast<unsigned char*>(record); }
const unsigned char* Bytes(const PA_VarBlock& record) {
  return reinterpret_cast<const unsigned char*>(&record);
}

PA_VarBlock Empty(uint8_t kind) {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = kind;
  return record;
}

// Starts a value of the kind (the value bytes are written next).
void Begin(PA_VarBlock* record, uint8_t kind) {
  record->kind = kind;
  record->reference = 0;
}

// Kind 10 or 30: the int32 size and the handle.
void SetSizedHandle(PA_VarBlock* record, uint8_t kind, HostHandle handle, int32_t size) {
  Begin(record, kind);
  StoreAt(Bytes(record) + kValueAt, size);
  StoreAt(Bytes(record) + kHandleAt, handle);
}

void SetSizedHandle(PA_VarBlock* record, uint8_t kind, HostHandle handle) {
  SetSizedHandle(record, kind, handle, handle != nullptr ? PA_GetHandleSize(handle) : 0);
}

HostHandle SizedHandle(const PA_VarBlock& record, uint8_t kind) {
  return record.kind == kind ? LoadAt<HostHandle>(Bytes(record) + kHandleAt) : nullptr;
}

template <typename T>
T ValueOf(const PA_VarBlock& record, uint8_t kind) {
  return record.kind == kind ? LoadAt<T>(Bytes(record) + kValueAt) : T{};
}

template <typename T>
void SetValue(PA_VarBlock* record, uint8_t kind, const T& value) {
  if (record == nullptr) return;
  Begin(record, kind);
  StoreAt(Bytes(record) + kValueAt, value);
}

// Sends a variable request with the name in the string field.
void VariableCall(int16_t processSelector, int16_t interprocessSelector, const char* name,
                  LegacyCallBlock& block) {
  static const char kNoName[1] = {0};
  FromUserString(name != nullptr ? name : kNoName, block.string8);
  const bool interprocess = StripInterprocessVariableName(block.string8);
  xcapi::CallHost(interprocess ? interprocessSelector : processSelector, block,
                  xcapi::ErrorRule::HostError);
}

}  // namespace

int32_t LegacyVarValueBytes(uint8_t kind) {
  switch (kind) {
    case eLK_String:
      return kHostStringSize;
    case eLK_Real:
    case eLK_Pointer:
      return 8;
    case eLK_Text:
      return static_cast<int32_t>(sizeof(PA_LegacyText));
    case eLK_Date:
      return 6;
    case eLK_Boolean:
      return 1;
    case eVK_Integer:
      return 2;
    case eLK_Longint:
    case eLK_Time:
      return 4;
    case eLK_Picture:
    case eLK_Blob:
      return 12;
    case eLK_FixedString:
      return 2 + kHostStringSize;
    default:
      return kind >= eLK_ArrayOfArrays && kind <= eLK_ArrayBoolean ? 14 : 0;
  }
}

bool StripInterprocessVariableName(unsigned char* hostName) {
  if (hostName == nullptr || hostName[0] < 2 || hostName[1] != '<' || hostName[2] != '>')
    return false;
  const size_t length = hostName[0] - 2u;
  std::memmove(hostName + 1, hostName + 3, length);
  hostName[length + 1] = 0;  // no stale characters after the shorter name
  hostName[length + 2] = 0;
  hostName[0] = static_cast<unsigned char>(length);
  return true;
}

PA_VarBlock PA_CreateVariable(uint8_t kind) {
  PA_VarBlock record = Empty(kind);
  switch (kind) {
    case eLK_Text:
      StoreAt(Bytes(&record) + kValueAt, PA_LegacyText{0, PA_NewHandle(0)});
      break;
    case eLK_Picture:
    case eLK_Blob:
      SetSizedHandle(&record, kind, PA_NewHandle(0), 0);
      break;
    case eLK_FixedString:
      StoreAt(Bytes(&record) + kValueAt, kHostStringSize);
      break;
    default:
      if (kind >= eLK_ArrayOfArrays && kind <= eLK_ArrayBoolean) CreateEmptyArray(&record);
      break;
  }
  return record;
}

uint8_t PA_GetVariableKind(const PA_VarBlock& record) { return record.kind; }

void PA_GetStringVariable(const PA_VarBlock& record, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  if (record.kind == eLK_String) ToUserString(Bytes(record) + kValueAt, buffer);
  if (record.kind == eLK_FixedString) ToUserString(Bytes(record) + kFixedStringAt, buffer);
}

int32_t PA_GetTextVariable(const PA_VarBlock& record, char* buffer) {
  return ToUserText(ValueOf<PA_LegacyText>(record, eLK_Text).handle, buffer);
}

int32_t PA_GetBlobVariable(const PA_VarBlock& record, void* buffer) {
  return ToUserData(SizedHandle(record, eLK_Blob), buffer);
}

HostHandle PA_GetBlobHandleVariable(const PA_VarBlock& record) {
  return SizedHandle(record, eLK_Blob);
}

int32_t PA_GetPictureVariable(const PA_VarBlock& record, void* buffer, int32_t* info1,
                              int16_t* info2) {
  return GetPictureData(PA_GetPictureHandleVariable(record, info1, info2), buffer);
}

HostHandle PA_GetPictureHandleVariable(const PA_VarBlock& record, int32_t* info1, int16_t* info2) {
  const HostHandle picture = SizedHandle(record, eLK_Picture);
  GetPictureInfo(picture, info1, info2);
  return picture;
}

double PA_GetRealVariable(const PA_VarBlock& record) { return ValueOf<double>(record, eLK_Real); }
int32_t PA_GetLongintVariable(const PA_VarBlock& record) {
  return ValueOf<int32_t>(record, eLK_Longint);
}
int32_t PA_GetTimeVariable(const PA_VarBlock& record) { return ValueOf<int32_t>(record, eLK_Time); }
uint8_t PA_GetBooleanVariable(const PA_VarBlock& record) {
  return ValueOf<uint8_t>(record, eLK_Boolean);
}

void PA_GetDateVariable(const PA_VarBlock& record, int16_t* day, int16_t* month, int16_t* year) {
  if (record.kind != eLK_Date) return;
  const PA_VarDate date = ValueOf<PA_VarDate>(record, eLK_Date);
  if (day != nullptr) *day = date.day;
  if (month != nullptr) *month = date.month;
  if (year != nullptr) *year = date.year;
}

void PA_SetStringVariable(PA_VarBlock* record, const char* string) {
  if (record == nullptr || string == nullptr) return;
  Begin(record, eLK_FixedString);
  StoreAt(Bytes(record) + kValueAt, kHostStringSize);
  FromUserString(string, Bytes(record) + kFixedStringAt);
}

void PA_SetTextVariable(PA_VarBlock* record, const char* text, int32_t length) {
  if (record == nullptr) return;
  // The record's old bytes are no text of the host's: start from an empty text record.
  PA_VarBlock made = Empty(eLK_Text);
  if (!xcapi::ReplaceText(Bytes(&made) + kValueAt, text, length)) return;
  Begin(record, eLK_Text);
  std::memcpy(Bytes(record) + kValueAt, Bytes(made) + kValueAt, sizeof(PA_LegacyText));
}

void PA_SetBlobVariable(PA_VarBlock* record, const void* data, int32_t size) {
  if (record == nullptr) return;
  static const char kEmpty[1] = {0};
  const int32_t count = size < 0 ? 0 : size;
  if (HostHandle made = FromUserData(data != nullptr ? data : kEmpty, count))
    SetSizedHandle(record, eLK_Blob, made, count);
}

int32_t PA_SetBlobHandleVariable(PA_VarBlock* record, HostHandle handle) {
  if (record == nullptr) return 0;
  SetSizedHandle(record, eLK_Blob, handle);
  return LoadAt<int32_t>(Bytes(record) + kValueAt);
}

void PA_SetPictureVariable(PA_VarBlock* record, const void* data, int32_t size, int32_t info1,
                           int16_t info2) {
  if (record == nullptr) return;
  if (HostHandle made = CreatePictureHandle(data, size, info1, info2))
    SetSizedHandle(record, eLK_Picture, made, (size < 0 ? 0 : size) + kPictureTrailerSize);
}

void PA_SetPictureHandleVariable(PA_VarBlock* record, HostHandle picture, int32_t info1,
                                 int16_t info2) {
  if (record == nullptr || !AppendPictureInfo(picture, info1, info2)) return;
  SetSizedHandle(record, eLK_Picture, picture);
}

void PA_SetRealVariable(PA_VarBlock* record, double value) { SetValue(record, eLK_Real, value); }
void PA_SetLongintVariable(PA_VarBlock* record, int32_t value) {
  SetValue(record, eLK_Longint, value);
}
void PA_SetTimeVariable(PA_VarBlock* record, int32_t value) { SetValue(record, eLK_Time, value); }
void PA_SetDateVariable(PA_VarBlock* record, int16_t day, int16_t month, int16_t year) {
  SetValue(record, eLK_Date, PA_VarDate{day, month, year});
}
void PA_SetBooleanVariable(PA_VarBlock* record, uint8_t value) {
  SetValue(record, eLK_Boolean, value);
}

PA_VarBlock PA_GetVariable(const char* name) {
  PA_VarBlock result = Empty(eLK_Undefined);
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.handle = &result;
  VariableCall(eLS_GetVariable, eLS_GetInterprocessVariable, name, block);
  return result;
}

void PA_SetVariable(const char* name, PA_VarBlock value, uint8_t flag) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.handle = &value;
  block.flag = flag;
  VariableCall(eLS_SetVariable, eLS_SetInterprocessVariable, name, block);
}

void PA_ClearVariable(PA_VarBlock* record) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.handle = record;
  xcapi::CallHost(eLS_ClearVariable, block, xcapi::ErrorRule::Cleared);
}
