#include "PA_Variables.h"

#include <cstring>

#include "HostCall.h"
#include "PA_Arrays.h"
#include "PA_Memory.h"
#include "PA_Pictures.h"
#include "PA_Text.h"
#include "PA_Unistrings.h"

using namespace tkpa;

uint8_t UnifyVarKind(uint8_t kind) {
  switch (kind) {
    case eVK_OlderText0:
    case eVK_OlderText2:
    case eVK_OlderText24:
      return eVK_Text;
    case eVK_OlderTextArray18:
    case eVK_OlderTextArray21:
      return eVK_ArrayText;
    default:
      return kind;
  }
}

int32_t VarValueBytes(uint8_t kind) {
  if (IsArrayKind(kind)) return static_cast<int32_t>(kArrayHeaderBytes);
  switch (kind) {
    case eVK_Real:
      return 8;
    case eVK_TableFieldReference:
      return 4;  // field and table; the zero word after them is not copied
    case eVK_Date:
      return 6;
    case eVK_Boolean:
      return 1;
    case eVK_Longint:
    case eVK_Time:
      return 4;
    case eVK_Picture:
    case eVK_Pointer:
      return 8;
    case eVK_Blob:
      return static_cast<int32_t>(sizeof(PA_VarBlob));
    case eVK_Text:
      return static_cast<int32_t>(sizeof(PA_Unistring));
    default:
      return 0;
  }
}

PA_VarBlock UndefinedVarBlock() {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = eVK_Undefined;
  return record;
}

namespace {

PA_VarBlock ZeroRecord(uint8_t kind) {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = kind;
  return record;
}

// Starts a value of the kind: kind byte set, reference byte 0 (the value bytes are then written).
void Begin(PA_VarBlock* record, uint8_t kind) {
  record->kind = kind;
  record->reference = 0;
}

// An empty array: count 0, current 0, and a new handle holding element 0 with its empty value.
void CreateEmptyArray(PA_VarBlock& record) {
  const uint8_t kind = record.kind;
  // Element 0 of a new array: its bytes, and the owned host value it starts with.
  uint8_t element[sizeof(PA_PointerBlock)] = {};
  int32_t bytes = ArrayElementSize(kind);
  if (kind == eVK_ArrayBoolean || kind == eVK_ArrayInteger) bytes = 2;
  // The handle first: a picture or string made for element 0 without a handle to hold it would
  // be owned by nobody.
  const HostHandle handle = NewHandleHolding(bytes);
  if (handle != nullptr && *handle != nullptr) {
    if (kind == eVK_ArrayPicture) {
      StoreAt(element, PA_CreatePicture(nullptr, 0));
    } else if (kind == eVK_ArrayText) {
      StoreAt(element, PA_CreateUnistring(u""));
    }
    std::memcpy(*handle, element, static_cast<size_t>(bytes));
  }
  PA_VarArray header{0, handle, 0};
  record.value.array = header;
}

// Removes an interprocess prefix from the name in text buffer 1 and answers whether there was
// one: "<>" everywhere, and the lozenge U+25CA in the calendar plug-in.
bool TakeInterprocessPrefix(char16_t (&name)[256]) {
  int prefix = 0;
  if (name[0] == u'<' && name[1] == u'>') prefix = 2;
#ifdef TK_CALENDAR_COPY
  if (name[0] == u'\u25CA') prefix = 1;
#endif
  if (prefix == 0) return false;
  // The shift is the bounded copy of a 256-byte buffer, so at most 127 units remain.
  PA_CopyUnichars(name + prefix, name, 256);
  return true;
}

}  // namespace

PA_VarBlock PA_CreateVariable(uint8_t kind) {
  PA_VarBlock record = ZeroRecord(kind);
  switch (kind) {
    case eVK_Picture:
      record.value.picture = PA_CreatePicture(nullptr, 0);
      break;
    case eVK_Blob: {
      PA_VarBlob blob{0, PA_NewHandle(0)};
      record.value.blob = blob;
      break;
    }
    case eVK_Text:
      record.value.text = PA_CreateUnistring(u"");
      break;
    case eVK_ArrayReal:
    case eVK_ArrayInteger:
    case eVK_ArrayLongint:
    case eVK_ArrayDate:
    case eVK_ArrayPicture:
    case eVK_ArrayBoolean:
    case eVK_ArrayBlob:
    case eVK_ArrayTime:
    case eVK_ArrayText:
      CreateEmptyArray(record);
      break;
#ifdef TK_CALENDAR_COPY
    case eVK_TableFieldReference:
      // The calendar plug-in's copy gives this kind an empty picture too.
      record.value.picture = PA_CreatePicture(nullptr, 0);
      break;
#endif
    default:
      // Real, date, boolean, longint and time are 0; arrays of arrays, pointer arrays, pointers,
      // references, undefined and integer records get no value.
      break;
  }
  return record;
}

void PA_SetStringVariable(PA_VarBlock* record, PA_Unistring* string) {
  if (record == nullptr || string == nullptr) return;
  Begin(record, eVK_Text);
  record->value.text = *string;
}

void PA_SetBlobVariable(PA_VarBlock* record, const void* buffer, int32_t size) {
  if (record == nullptr) return;
  int16_t error = 0;
  const HostHandle handle = CopyToNewHandle(buffer, size, &error);
  // Bytes that cannot be copied into a handle (no memory, a negative size) leave the record as it
  // was, with the copy's error: an empty blob handed on would empty the variable it is set into,
  // as only a null buffer asks, and read as success.
  if (error != 0) {
    sErrorCode = error;
    return;
  }
  // Without a handle (a null buffer) the blob is empty: its size never claims bytes that no handle
  // holds.
  PA_VarBlob blob{handle != nullptr ? size : 0, handle};
  Begin(record, eVK_Blob);
  record->value.blob = blob;
}

int32_t PA_SetBlobHandleVariable(PA_VarBlock* record, HostHandle handle) {
  if (record == nullptr) return 0;
  const int32_t size = handle != nullptr ? PA_GetHandleSize(handle) : 0;
  PA_VarBlob blob{size, handle};
  Begin(record, eVK_Blob);
  record->value.blob = blob;
  return size;
}

void PA_SetPictureVariable(PA_VarBlock* record, HostPicture picture) {
  if (record == nullptr) return;
  Begin(record, eVK_Picture);
  record->value.picture = picture;
}

void PA_SetRealVariable(PA_VarBlock* record, double value) {
  if (record == nullptr) return;
  Begin(record, eVK_Real);
  record->value.real = value;
}

void PA_SetLongintVariable(PA_VarBlock* record, int32_t value) {
  if (record == nullptr) return;
  Begin(record, eVK_Longint);
  record->value.longint = value;
}

void PA_SetTimeVariable(PA_VarBlock* record, int32_t seconds) {
  if (record == nullptr) return;
  Begin(record, eVK_Time);
  record->value.time = seconds;
}

void PA_SetDateVariable(PA_VarBlock* record, int16_t day, int16_t month, int16_t year) {
  if (record == nullptr) return;
  Begin(record, eVK_Date);
  PA_VarDate date{day, month, year};
  record->value.date = date;
}

void PA_SetBooleanVariable(PA_VarBlock* record, uint8_t value) {
  if (record == nullptr) return;
  Begin(record, eVK_Boolean);
  record->value.boolean = value;
}

void PA_SetOperationVariable(PA_VarBlock* record, char16_t operation) {
  if (record == nullptr) return;
  record->kind = 0;
  record->reference = 1;
  switch (operation) {
    case u'*':
      record->value.bytes[0] = 3;
      break;
    case u'<':
      record->value.bytes[0] = 4;
      break;
    case u'>':
      record->value.bytes[0] = 5;
      break;
    default:
      break;
  }
}

void PA_SetTableFieldVariable(PA_VarBlock* record, int16_t table, int16_t field) {
  if (record == nullptr) return;
  record->kind = eVK_TableFieldReference;
  record->reference = 1;
  PA_VarTableField reference{field, table, 0};
  record->value.tableField = reference;
}

void PA_SetVariableOrFieldReference(PA_VarBlock* record, const PA_PointerBlock* pointer) {
  if (record == nullptr) return;
  switch (PA_GetPointerKind(pointer)) {
    case 1:
    case 2:
      PA_SetTableFieldVariable(record, pointer->target.tableField.table,
                               pointer->target.tableField.field);
      break;
    case 0: {
      // The host's scope codes of variable references, by pointer scope.
      static const uint8_t kPointerScopeToTKScope[4] = {26, 9, 35, 13};
      const uint8_t scope = pointer->scope;
      if (scope > 3) return;
      const auto* source = reinterpret_cast<const uint8_t*>(pointer);
      auto* target = reinterpret_cast<uint8_t*>(record);
      target[0] = kPointerScopeToTKScope[scope];
      target[1] = 1;
      std::memcpy(target + 2, source + 2, 32);
      std::memcpy(target + 34, source + 34, 4);
      target[38] = scope;
      std::memcpy(target + 40, source + 38, 4);
      break;
    }
    default:
      break;
  }
}

uint8_t PA_GetVariableKind(PA_VarBlock record) { return UnifyVarKind(record.kind); }

int32_t PA_GetLongintVariable(PA_VarBlock record) {
  return record.kind == eVK_Longint ? record.value.longint : 0;
}

int32_t PA_GetTimeVariable(PA_VarBlock record) {
  return record.kind == eVK_Time ? record.value.time : 0;
}

double PA_GetRealVariable(PA_VarBlock record) {
  return record.kind == eVK_Real ? record.value.real : 0.0;
}

uint8_t PA_GetBooleanVariable(PA_VarBlock record) {
  return record.kind == eVK_Boolean ? record.value.boolean : 0;
}

HostPicture PA_GetPictureVariable(PA_VarBlock record) {
  return record.kind == eVK_Picture ? record.value.picture : nullptr;
}

HostHandle PA_GetBlobHandleVariable(PA_VarBlock record) {
  return record.kind == eVK_Blob ? record.value.blob.handle : nullptr;
}

int32_t PA_GetBlobVariable(PA_VarBlock record, void* buffer, int32_t bufferSize) {
  if (record.kind != eVK_Blob) return 0;
  // Bytes the host holds but that cannot be copied out answer 0 with that error: a count of 0
  // alone reads as an empty blob.
  int16_t error = 0;
  const int32_t count = CopyFromHandle(record.value.blob.handle, buffer, bufferSize, &error);
  if (error != 0) sErrorCode = error;
  return count;
}

void PA_GetDateVariable(PA_VarBlock record, int16_t* day, int16_t* month, int16_t* year) {
  if (record.kind != eVK_Date) return;
  const PA_VarDate date = record.value.date;
  if (day != nullptr) *day = date.day;
  if (month != nullptr) *month = date.month;
  if (year != nullptr) *year = date.year;
}

PA_VarBlock PA_GetVariable(const char16_t* name) {
  PA_VarBlock result = UndefinedVarBlock();
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  const bool interprocess = TakeInterprocessPrefix(block.text1);
  block.handle = &result;
  CallHost(interprocess ? eHS_GetInterprocessVariable : eHS_GetVariable, block,
           ErrorRule::HostError);
  return result;
}

void PA_SetVariable(const char16_t* name, PA_VarBlock value, uint8_t flag) {
  HostCallBlock block;
  ClearBlock(block);
  PutText(block.text1, name);
  const bool interprocess = TakeInterprocessPrefix(block.text1);
  block.handle = &value;
  block.flag = flag;
  CallHost(interprocess ? eHS_SetInterprocessVariable : eHS_SetVariable, block,
           ErrorRule::HostError);
}

PA_Unistring PA_GetStringVariable(PA_VarBlock record) {
  HostCallBlock block;
  ClearBlock(block);
  block.handle = &record;
  CallHost(eHS_GetStringVariable, block, ErrorRule::Untouched);
  return block.unistring;
}

void PA_ClearVariable(PA_VarBlock* record) {
  HostCallBlock block;
  ClearBlock(block);
  block.pointer1 = record;
  CallHost(eHS_ClearVariable, block, ErrorRule::Cleared);
}

int32_t PA_GetPointerKind(const PA_PointerBlock* pointer) {
  if (pointer == nullptr) return -1;
  if (pointer->pointerKind == 1) return 0;
  return pointer->target.tableField.field != 0 ? 2 : 1;
}

PA_VarBlock PA_GetPointerValue(PA_PointerBlock* pointer) {
  PA_VarBlock result = UndefinedVarBlock();
  sErrorCode = 0;
  if (pointer == nullptr) return result;
  HostCallBlock block;
  ClearBlock(block);
  block.handle = &result;
  block.param1 = PointerParam(pointer);
  CallHost(eHS_GetPointerValue, block, ErrorRule::HostError);
  return result;
}

void PA_SetPointerValue(PA_PointerBlock* pointer, PA_VarBlock value) {
  if (!LayerCheck(pointer != nullptr, eLE_NullPointerValue)) return;
  HostCallBlock block;
  ClearBlock(block);
  block.handle = &value;
  block.param1 = PointerParam(pointer);
  CallHost(eHS_SetPointerValue, block, ErrorRule::HostError);
}
