/*
 * Reads the database structure (tables, fields, relations) and gets or sets field values of each
 * type through host calls. Structure queries start from a block carrying the shared
 * sVirtualStructureMode, which the relation calls reset to 0; value calls start from a block with
 * only table and field. Value getters share one selector and setters another, and each wrapper
 * merely picks the block member for its type. Pointer queries join the two sides by translating
 * field types into variable kinds. Apart from the table count, host errors are left in sErrorCode
 * for the caller to check.
 */
#include "PA_Fields.h"

#include "HostCall.h"
#include "PA_Memory.h"
#include "PA_Text.h"
#include "PA_Variables.h"

using namespace tkpa;

namespace {

// Counted in bytes, as PA_CopyUnichars expects: 256 units of 2 bytes are 512.
constexpr int32_t kNameBytes = 256 * static_cast<int32_t>(sizeof(char16_t));

// A structure call: table and field named, the structure mode in param4.
HostCallBlock StructureBlock(int16_t table, int16_t field) {
  // The mode is read afresh for each block, so changing sVirtualStructureMode affects the next
  // structure query at once.
  HostCallBlock block;
  ClearBlock(block);
  block.table = table;
  block.field = field;
  block.param4 = sVirtualStructureMode;
  return block;
}

// Hands text buffer 1 back to the caller, or an empty name when the host reported an error.
void NameOut(const HostCallBlock& block, bool answered, char16_t* name) {
  if (name == nullptr) return;
  // On failure only the first unit is written, which is enough to make the name empty; without it
  // the caller would go on with whatever its buffer held before.
  if (!answered || block.error != 0) {
    name[0] = 0;
    return;
  }
  PA_CopyUnichars(block.text1, name, kNameBytes);
}

// The table, field and choice-list name calls differ only in selector and fields.
void NameCall(int32_t selector, int16_t table, int16_t field, bool withMode, char16_t* name) {
  // The host is called even when name is null, so sErrorCode still reports whether the table or
  // field was accepted.
  HostCallBlock block = StructureBlock(table, field);
  if (!withMode) block.param4 = 0;
  const bool answered = CallHost(selector, block, ErrorRule::HostError);
  NameOut(block, answered, name);
}

// Kind of what a pointer designates: -1 none, 0 variable, 1 table, 2 field.
HostCallBlock ValueBlock(int16_t table, int16_t field) {
  // Unlike StructureBlock, this one does not set the structure mode: value calls do not carry it.
  HostCallBlock block;
  ClearBlock(block);  // also the handle and field-handle presets of the value calls
  block.table = table;
  block.field = field;
  return block;
}

// The whole block is returned because the value sits in a different member for each type. Nothing
// here checks that the getter matches the field, so the caller must know the field's type, for
// example from PA_GetFieldProperties.
HostCallBlock GetValue(int16_t table, int16_t field) {
  HostCallBlock block = ValueBlock(table, field);
  CallHost(eHS_GetFieldValue, block, ErrorRule::HostError);
  return block;
}

void SetValue(HostCallBlock& block) { CallHost(eHS_SetFieldValue, block, ErrorRule::HostError); }

}  // namespace

int16_t PA_CountTables() {
  HostCallBlock block = StructureBlock(0, 0);
  CallHost(eHS_CountTables, block, ErrorRule::Cleared);
  return static_cast<int16_t>(block.param1);
}

int16_t PA_CountFields(int16_t table) {
  HostCallBlock block = StructureBlock(table, 0);
  CallHost(eHS_CountFields, block, ErrorRule::HostError);
  return static_cast<int16_t>(block.param1);
}

void PA_GetTableName(int16_t table, char16_t* name) {
  NameCall(eHS_TableInfo, table, 0, true, name);
}

bool PA_IsTableVisible(int16_t table) {
  HostCallBlock block = StructureBlock(table, 0);
  CallHost(eHS_TableInfo, block, ErrorRule::HostError);
  // Only the low byte is the flag: 0x0001 reads as visible, while 0x0100 does not. The selector is
  // the one PA_GetTableName uses, with the name in text1 and this flag in param1.
  return (block.param1 & 0xFF) != 0;
}

void PA_GetFieldName(int16_t table, int16_t field, char16_t* name) {
  NameCall(eHS_FieldInfo, table, field, true, name);
}

void PA_GetFieldProperties(int16_t table, int16_t field, int32_t* type, int16_t* length,
                           uint8_t* indexed, int32_t* attributes) {
  HostCallBlock block = StructureBlock(table, field);
  // A preset that is no real field type: if the host writes nothing, the type reads as -1, which
  // FieldTypeToVarKind turns into undefined. A preset of 0 would pass for a text field.
  block.param1 = -1;
  CallHost(eHS_FieldInfo, block, ErrorRule::HostError);
  if (type != nullptr) *type = static_cast<int32_t>(block.param1);
  if (length != nullptr) *length = static_cast<int16_t>(block.param2);
  if (indexed != nullptr) *indexed = static_cast<uint8_t>(block.param3);
  // param4 has two roles: it took the structure mode to the host and now brings back the
  // attributes.
  if (attributes != nullptr) *attributes = static_cast<int32_t>(block.param4);
}

void PA_GetTableAndFieldNumbers(const char16_t* name, int16_t* table, int16_t* field) {
  HostCallBlock block = StructureBlock(0, 0);
  // The name goes in through text buffer 1; the numbers come back in the block's own table and
  // field members, which start at 0.
  PutText(block.text1, name);
  CallHost(eHS_TableAndFieldNumbers, block, ErrorRule::HostError);
  if (table != nullptr) *table = block.table;
  if (field != nullptr) *field = block.field;
}

void PA_GetFieldRelation(int16_t table, int16_t field, int16_t* relatedTable,
                         int16_t* relatedField) {
  HostCallBlock block = StructureBlock(table, field);
  block.param4 = 0;  // no structure mode on the relation calls
  // One call answers both the related table and field here and the choice-list name that
  // PA_GetFieldList takes from text1.
  CallHost(eHS_FieldRelation, block, ErrorRule::HostError);
  if (relatedTable != nullptr) *relatedTable = static_cast<int16_t>(block.param1);
  if (relatedField != nullptr) *relatedField = static_cast<int16_t>(block.param2);
}

void PA_GetFieldList(int16_t table, int16_t field, char16_t* listName) {
  NameCall(eHS_FieldRelation, table, field, false, listName);
}

void PA_TableAndFieldPopup(int16_t first, int16_t second, int16_t* table, int16_t* field) {
  HostCallBlock block = StructureBlock(0, 0);
  block.param1 = first;
  block.param2 = second;
  CallHost(eHS_TableAndFieldPopup, block, ErrorRule::HostError);
  if (table != nullptr) *table = block.table;
  if (field != nullptr) *field = block.field;
}

// The table is chosen by the caller and goes in with the block, so only the field is read back;
// PA_TableAndFieldPopup starts from 0, 0 and returns both.
void PA_FieldPopup(int16_t first, int16_t second, int16_t table, int16_t* field) {
  HostCallBlock block = StructureBlock(table, 0);
  block.param1 = first;
  block.param2 = second;
  CallHost(eHS_FieldPopup, block, ErrorRule::HostError);
  if (field != nullptr) *field = block.field;
}

// Field types and variable kinds are numbered independently, so a field type must never be used as
// a kind directly. Several types share a kind: 9 and 25 both become eVK_Longint. An unlisted
// number, including the -1 of an unanswered query, becomes eVK_Undefined.
int32_t FieldTypeToVarKind(int32_t fieldType) {
  switch (fieldType) {
    case 0:
    case 2:
      return eVK_Text;
    case 1:
    case 35:
      return eVK_Real;
    case 3:
      return eVK_Picture;
    case 4:
      return eVK_Date;
    case 6:
      return eVK_Boolean;
    case 8:
      return eVK_Integer;
    case 9:
    case 25:
      return eVK_Longint;
    case 11:
      return eVK_Time;
    case 30:
      return eVK_Blob;
    default:
      return eVK_Undefined;
  }
}

void PA_GetPointerValueProperties(PA_PointerBlock* pointer, int32_t* kind, int32_t* second,
                                  int32_t* third) {
  // Cleared first because a pointer that designates nothing returns without a host call, and an
  // older error would then look like this function's own.
  sErrorCode = 0;
  if (kind != nullptr) *kind = eVK_Undefined;
  const int32_t pointerKind = PA_GetPointerKind(pointer);
  // A field pointer is resolved from the structure: its type is translated and its length becomes
  // the second value. third is not written on this path, so a caller that reads it must initialise
  // it.
  if (pointerKind == 2) {
    int32_t type = -1;
    int16_t length = 0;
    PA_GetFieldProperties(pointer->target.tableField.table, pointer->target.tableField.field,
                          &type, &length, nullptr, nullptr);
    if (second != nullptr) *second = length;
    if (kind != nullptr) *kind = FieldTypeToVarKind(type);
    return;
  }
  if (pointerKind < 0) return;
  HostCallBlock block;
  ClearBlock(block);
  block.param1 = PointerParam(pointer);
  // If the call fails, kind stays undefined as set at the start, and second and third keep what
  // the caller had in them.
  if (!CallHost(eHS_PointerValueProperties, block, ErrorRule::HostError)) return;
  if (kind != nullptr) {
    // The kind travels in the low 16 bits; only byte-sized kinds can be older text kinds.
    const int16_t answered = static_cast<int16_t>(block.param1);
    *kind = answered >= 0 && answered <= 0xFF ? UnifyVarKind(static_cast<uint8_t>(answered))
                                              : answered;
  }
  if (second != nullptr) *second = static_cast<int32_t>(block.param2);
  if (third != nullptr) *third = static_cast<int32_t>(block.param3);
}

int32_t PA_GetPointerValueKind(PA_PointerBlock* pointer) {
  int32_t kind = eVK_Undefined;
  PA_GetPointerValueProperties(pointer, &kind, nullptr, nullptr);
  return kind;
}

PA_Unistring PA_GetStringField(int16_t table, int16_t field) {
  return GetValue(table, field).unistring;
}

// Copies at most bufferSize bytes into the caller's buffer and returns the number copied. Because
// the count alone cannot separate an empty blob from a failed copy, check sErrorCode when it is 0.
int32_t PA_GetBlobField(int16_t table, int16_t field, void* buffer, int32_t bufferSize) {
  const HostCallBlock block = GetValue(table, field);
  const HostHandle handle = static_cast<HostHandle>(block.fieldHandle);
  // There is nothing to copy or dispose of here. After a host error sErrorCode keeps that error; a
  // null handle without one is simply an empty blob.
  if (block.error != 0 || handle == nullptr) return 0;
  int16_t copyError = 0;
  const int32_t count = CopyFromHandle(handle, buffer, bufferSize, &copyError);
  // The host answered a copy of the blob that nobody else will free.
  PA_DisposeHandle(handle);
  // Bytes that could not be copied out leave that error: a count of 0 alone reads as an empty
  // blob.
  sErrorCode = copyError;
  return count;
}

// The handle is passed on without being disposed of, so the caller takes over the host's copy and
// has to release it with PA_DisposeHandle. Null means an error or an empty blob; sErrorCode tells
// which.
HostHandle PA_GetBlobHandleField(int16_t table, int16_t field) {
  const HostCallBlock block = GetValue(table, field);
  return block.error == 0 ? static_cast<HostHandle>(block.fieldHandle) : nullptr;
}

HostPicture PA_GetPictureField(int16_t table, int16_t field) {
  const HostCallBlock block = GetValue(table, field);
  return block.error == 0 ? block.picture : nullptr;
}

// The numeric getters return the block member whatever the outcome, so a 0 needs a look at
// sErrorCode before it is taken as the stored value.
double PA_GetRealField(int16_t table, int16_t field) { return GetValue(table, field).real; }
int32_t PA_GetLongintField(int16_t table, int16_t field) {
  return GetValue(table, field).longValue;
}
int32_t PA_GetTimeField(int16_t table, int16_t field) { return GetValue(table, field).longValue; }
int16_t PA_GetIntegerField(int16_t table, int16_t field) {
  return GetValue(table, field).shortValue;
}

void PA_GetDateField(int16_t table, int16_t field, int16_t* day, int16_t* month, int16_t* year) {
  const HostCallBlock block = GetValue(table, field);
  if (day != nullptr) *day = block.day;
  if (month != nullptr) *month = block.month;
  if (year != nullptr) *year = block.year;
}

bool PA_GetBooleanField(int16_t table, int16_t field) {
  // Only the low byte counts, so -1 (0xFFFF) and 1 both read as true, while 0x0100 reads as false.
  return (GetValue(table, field).shortValue & 0xFF) != 0;
}

void PA_SetStringField(int16_t table, int16_t field, PA_Unistring* text) {
  HostCallBlock block = ValueBlock(table, field);
  // A null text still leads to a set call, with the string member left as ClearBlock prepared it.
  // Otherwise the structure is copied but not its characters, which must stay valid during the
  // call.
  if (text != nullptr) block.unistring = *text;
  SetValue(block);
}

void PA_SetBlobField(int16_t table, int16_t field, const void* buffer, int32_t size) {
  HostCallBlock block = ValueBlock(table, field);
  int16_t copyError = 0;
  // The bytes are copied into a new handle before the host is involved, so a failed copy returns
  // with the field unchanged.
  block.fieldHandle = CopyToNewHandle(buffer, size, &copyError);
  if (copyError != 0) {
    // No copy of the caller's bytes: a null handle would empty the field, as a null buffer asks,
    // and the set would answer success with the data lost.
    sErrorCode = copyError;
    return;
  }
  block.fieldFlag = -1;
  SetValue(block);
}

// The caller's own handle goes to the host without the copy that PA_SetBlobField makes, and with
// the same field flag.
void PA_SetBlobHandleField(int16_t table, int16_t field, HostHandle handle) {
  HostCallBlock block = ValueBlock(table, field);
  block.fieldHandle = handle;
  block.fieldFlag = -1;
  SetValue(block);
}

void PA_SetPictureField(int16_t table, int16_t field, HostPicture picture) {
  HostCallBlock block = ValueBlock(table, field);
  block.picture = picture;
  SetValue(block);
}

void PA_SetRealField(int16_t table, int16_t field, double value) {
  HostCallBlock block = ValueBlock(table, field);
  block.real = value;
  SetValue(block);
}

void PA_SetLongintField(int16_t table, int16_t field, int32_t value) {
  HostCallBlock block = ValueBlock(table, field);
  block.longValue = value;
  SetValue(block);
}

// A time travels in the same 32-bit member as a long integer, in both directions, so the longint
// setter serves unchanged.
void PA_SetTimeField(int16_t table, int16_t field, int32_t value) {
  PA_SetLongintField(table, field, value);
}

void PA_SetIntegerField(int16_t table, int16_t field, int16_t value) {
  HostCallBlock block = ValueBlock(table, field);
  block.shortValue = value;
  SetValue(block);
}

// The three parts are passed on as given, with no range check here; an impossible date is left to
// the host.
void PA_SetDateField(int16_t table, int16_t field, int16_t day, int16_t month, int16_t year) {
  HostCallBlock block = ValueBlock(table, field);
  block.day = day;
  block.month = month;
  block.year = year;
  SetValue(block);
}

void PA_SetBooleanField(int16_t table, int16_t field, uint8_t value) {
  HostCallBlock block = ValueBlock(table, field);
  // For example 1 stays 1, while 0xFF becomes -1 (0xFFFF); the low byte is unchanged either way,
  // and that is the part PA_GetBooleanField tests.
  block.shortValue = static_cast<int8_t>(value);  // the byte sign-extended
  SetValue(block);
}
