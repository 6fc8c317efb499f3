// Tables and fields through the older interface, and the field-definition list that creates a
// table: a host handle holding an int16 count and up to 511 entries of 66 bytes.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

constexpr int16_t kMaxFieldsInList = 511;
constexpr int32_t kFieldEntrySize = 66;

int32_t PA_CountTables();
// Into a 256-byte buffer in the switches' form; empty when the host reports an error.
void PA_GetTableName(int16_t table, char* buffer);
void PA_GetFieldProperties(int16_t table, int16_t field, int32_t* type, int16_t* length,
                           uint8_t* indexed, int32_t* attributes);
void PA_GetFieldRelation(int16_t table, int16_t field, int16_t* relatedTable, int16_t* relatedField);
void PA_GetFieldList(int16_t table, int16_t field, char* buffer);
void PA_GetTableAndFieldNumbers(const char* name, int16_t* table, int16_t* field);

// Sends the table-information request (-11) for the table; on success the outs get the two
// answer words. Answers the block's error field.
int16_t GetTableInfo(int16_t table, int16_t* first, int16_t* second);

HostHandle PA_NewFieldList();
void PA_AddFieldToList(HostHandle list, const char* name, int32_t type, int16_t length,
                       uint16_t attributes);
// Sends the creation request and frees the list; the texts may be null.
void PA_CreateTable(HostHandle list, const char* tableName, const char* extra1, const char* extra2);
bool IsValidFieldDefinition(int32_t type, int32_t length);
