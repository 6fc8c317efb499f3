#include "LegacyStructure.h"

#include <algorithm>
#include <cstring>

#include "LayerErrors.h"
#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyStrings.h"

namespace {

LegacyCallBlock TableFieldBlock(int16_t table, int16_t field) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.table = table;
  block.field = field;
  block.param4 = sVirtualStructureMode;
  return block;
}

}  // namespace

int32_t PA_CountTables() {
  LegacyCallBlock block = TableFieldBlock(0, 0);
  xcapi::CallHost(eLS_CountTables, block, xcapi::ErrorRule::HostError);
  return static_cast<int32_t>(block.param1);
}

void PA_GetTableName(int16_t table, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  LegacyCallBlock block = TableFieldBlock(table, 0);
  xcapi::CallHost(eLS_TableInfo, block, xcapi::ErrorRule::HostError);
  if (block.error == 0) {
    ToUserString(block.string8, buffer);
    NoteUnconvertedString(block.string8, buffer);
  }
}

void PA_GetFieldProperties(int16_t table, int16_t field, int32_t* type, int16_t* length,
                           uint8_t* indexed, int32_t* attributes) {
  LegacyCallBlock block = TableFieldBlock(table, field);
  xcapi::CallHost(eLS_FieldProperties, block, xcapi::ErrorRule::HostError);
  if (type != nullptr) *type = static_cast<int32_t>(block.param1);
  if (length != nullptr) *length = static_cast<int16_t>(block.param2);
  if (indexed != nullptr) *indexed = static_cast<uint8_t>(block.param3);
  if (attributes != nullptr) *attributes = static_cast<int32_t>(block.param4);
}

void PA_GetFieldRelation(int16_t table, int16_t field, int16_t* relatedTable, int16_t* relatedField) {
  LegacyCallBlock block = TableFieldBlock(table, field);
  xcapi::CallHost(eLS_FieldRelation, block, xcapi::ErrorRule::HostError);
  if (relatedTable != nullptr) *relatedTable = static_cast<int16_t>(block.param1);
  if (relatedField != nullptr) *relatedField = static_cast<int16_t>(block.param2);
}

void PA_GetFieldList(int16_t table, int16_t field, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  LegacyCallBlock block = TableFieldBlock(table, field);
  xcapi::CallHost(eLS_FieldRelation, block, xcapi::ErrorRule::HostError);
  if (block.error == 0) {
    // A name the host did not convert is no empty name: the conversion's error stays, or memory
    // full when the host left the conversion unanswered (as for a table's name).
    ToUserString(block.string8, buffer);
    NoteUnconvertedString(block.string8, buffer);
  }
}

void PA_GetTableAndFieldNumbers(const char* name, int16_t* table, int16_t* field) {
  LegacyCallBlock block = TableFieldBlock(0, 0);
  // A name the host did not convert is not looked up as an empty one; the outputs stay.
  if (name != nullptr && !FromUserStringCut(name, block.string8, 255)) return;
  xcapi::CallHost(eLS_TableAndFieldNumbers, block, xcapi::ErrorRule::HostError);
  if (table != nullptr) *table = block.table;
  if (field != nullptr) *field = block.field;
}

int16_t GetTableInfo(int16_t table, int16_t* first, int16_t* second) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  block.table = table;
  xcapi::CallHost(eLS_TableInfo, block, xcapi::ErrorRule::HostError);
  if (block.error == 0) {
    if (first != nullptr) *first = static_cast<int16_t>(block.param1);
    if (second != nullptr) *second = static_cast<int16_t>(block.param2);
  }
  return block.error;
}

HostHandle PA_NewFieldList() {
  // The count is written into the first two bytes: a smaller handle is no list.
  HostHandle list = PA_NewHandleChecked(2);
  if (list != nullptr) {
    char* data = PA_LockHandle(list);
    if (data != nullptr) std::memset(data, 0, 2);
    PA_UnlockHandle(list);
  }
  return list;
}

void PA_AddFieldToList(HostHandle list, const char* name, int32_t type, int16_t length,
                       uint16_t attributes) {
  if (!tkpa::LayerCheck(list != nullptr, eLE_FieldListMissing)) return;
  const int16_t count = tkpa::LoadAt<int16_t>(*list);
  if (!tkpa::LayerCheck(count >= 0 && count < kMaxFieldsInList, eLE_FieldListFull)) return;
  if (!PA_SetHandleSizeChecked(list, (count + 1) * kFieldEntrySize + 2)) return;
  // A name the host did not convert is not added as an empty one (the room made for it stays
  // unused: the count says what the list holds).
  unsigned char hostName[32] = {};
  if (!FromUserStringCut(name != nullptr ? name : "", hostName, 31)) return;
  char* data = PA_LockHandle(list);
  if (data == nullptr) {
    // No place to write the entry: the field is not in the list, and the caller must not take
    // it as added (a table would be made without it).
    const int16_t error = sErrorCode != 0 ? sErrorCode : kLegacyMemoryFull;
    PA_UnlockHandle(list);
    sErrorCode = error;
    return;
  }
  // Bytes the entry does not name are left as the resize left them, except those zeroed below.
  char* entry = data + 2 + kFieldEntrySize * count;
  std::memcpy(entry, hostName, sizeof hostName);
  entry[32] = static_cast<char>(type & 0xFF);
  tkpa::StoreAt(entry + 34, length);
  tkpa::StoreAt(entry + 36, int16_t{0});
  std::memset(entry + 40, 0, 8);
  tkpa::StoreAt(entry + 48, attributes);
  std::memset(entry + 50, 0, 10);
  uint16_t word60 = tkpa::LoadAt<uint16_t>(entry + 60);
  word60 &= 0x3FFF;
  tkpa::StoreAt(entry + 60, word60);
  tkpa::StoreAt(entry + 62, int16_t{0});
  tkpa::StoreAt(entry + 64, int16_t{0});
  tkpa::StoreAt(data, static_cast<int16_t>(count + 1));
  PA_UnlockHandle(list);
  sErrorCode = 0;
}

void PA_CreateTable(HostHandle list, const char* tableName, const char* extra1, const char* extra2) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  unsigned char* bytes = xcapi::BlockBytes(block);
  HostHandle extraHandle = nullptr;
  int16_t extraLength = 0;
  if (extra2 != nullptr) {
    unsigned char host[256] = {};
    if (!FromUserStringCut(extra2, host, kLegacySecondStringMax)) {
      // A text the host did not convert is not sent as an empty one: no table is made without
      // it, and the list goes as it would after a request.
      const int16_t error = sErrorCode;
      PA_DisposeHandle(list);
      sErrorCode = error;
      return;
    }
    extraLength = host[0];
    // The text's characters are copied into the handle: one smaller than the text is no place
    // for them.
    extraHandle = PA_NewHandleChecked(extraLength);
    if (extraHandle == nullptr && extraLength > 0) {
      // The text cannot be handed over: no table is made without it, and the list goes as it
      // would after a request. The memory error stays for the caller.
      const int16_t error = sErrorCode != 0 ? sErrorCode : kLegacyMemoryFull;
      PA_DisposeHandle(list);
      sErrorCode = error;
      return;
    }
    if (extraHandle != nullptr && extraLength > 0) {
      char* data = PA_LockHandle(extraHandle);
      if (data != nullptr) std::memcpy(data, host + 1, static_cast<size_t>(extraLength));
      PA_UnlockHandle(extraHandle);
      if (data == nullptr) {
        // The text could not be written into its handle: as when the handle cannot be made, no
        // table is made with a text nobody wrote.
        const int16_t error = sErrorCode != 0 ? sErrorCode : kLegacyMemoryFull;
        PA_DisposeHandle(extraHandle);
        PA_DisposeHandle(list);
        sErrorCode = error;
        return;
      }
    }
  }
  tkpa::StoreAt(bytes + kLegacyTextLengthAt, extraLength);
  tkpa::StoreAt(bytes + kLegacyTextHandleAt, static_cast<void*>(extraHandle));
  // The first extra text and the table name, as the second: not converted, nothing is sent.
  const bool converted =
      (extra1 == nullptr ||
       FromUserStringCut(extra1, bytes + kLegacySecondStringAt, kLegacySecondStringMax)) &&
      (list == nullptr ||
       FromUserStringCut(tableName != nullptr ? tableName : "", block.string8, 31));
  if (list == nullptr) {
    sErrorCode = eLE_FieldListMissing;
  } else if (!converted) {
    const int16_t error = sErrorCode;
    PA_DisposeHandle(list);
    sErrorCode = error;
  } else {
    block.handle = list;
    xcapi::CallHost(eLS_CreateTable, block, xcapi::ErrorRule::HostError);
    const int16_t error = block.error;
    PA_DisposeHandle(list);
    sErrorCode = error;
  }
  if (extraHandle != nullptr) {
    const int16_t error = sErrorCode;
    PA_DisposeHandle(extraHandle);
    sErrorCode = error;
  }
}

bool IsValidFieldDefinition(int32_t type, int32_t length) {
  switch (type) {
    case 0:
      return length >= 2 && length <= 80;
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 10: case 11: case 30:
      return true;
    default:
      return false;
  }
}
