// Tables and fields: structure questions (counts, names, properties, relations, choice lists,
// numbers from a name, the host's pickers), what a host pointer points to, and the values of the
// current record's fields.
//
// Structure calls send the module's structure mode (sVirtualStructureMode) in param4, except the
// relation and choice-list calls and the field-value calls. Name buffers hold at least 256 units:
// names cross as at most 255 units and a terminating 0.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Structure information. PA_CountTables follows the cleared rule, the others the host-error rule.
int16_t PA_CountTables();
int16_t PA_CountFields(int16_t table);
// The name goes into the buffer (empty when the host reports an error; nothing for a null buffer).
void PA_GetTableName(int16_t table, char16_t* name);
bool PA_IsTableVisible(int16_t table);
void PA_GetFieldName(int16_t table, int16_t field, char16_t* name);
// Each output written when its pointer is non-null, whatever the host answered.
void PA_GetFieldProperties(int16_t table, int16_t field, int32_t* type, int16_t* length,
                           uint8_t* indexed, int32_t* attributes);
void PA_GetTableAndFieldNumbers(const char16_t* name, int16_t* table, int16_t* field);
void PA_GetFieldRelation(int16_t table, int16_t field, int16_t* relatedTable,
                         int16_t* relatedField);
// Name of the field's choice list (empty on an error).
void PA_GetFieldList(int16_t table, int16_t field, char16_t* listName);
void PA_TableAndFieldPopup(int16_t first, int16_t second, int16_t* table, int16_t* field);
void PA_FieldPopup(int16_t first, int16_t second, int16_t table, int16_t* field);

// Pointers. The kind of what the pointer designates (5 when nothing is known).
int32_t PA_GetPointerValueKind(PA_PointerBlock* pointer);
// Kind, and for a field its length in second; for a variable or table what the host answers in
// second and third. A null pointer gives kind 5 and sErrorCode 0 without a host call.
void PA_GetPointerValueProperties(PA_PointerBlock* pointer, int32_t* kind, int32_t* second,
                                  int32_t* third);
// The variable kind that holds a value of the field type (5 for an unknown type).
int32_t FieldTypeToVarKind(int32_t fieldType);

// Field values of the table's current record (host-error rule).
// The string belongs to the caller (PA_DisposeUnistring).
PA_Unistring PA_GetStringField(int16_t table, int16_t field);
// Copies at most bufferSize bytes of the blob into buffer and answers how many it wrote (the
// blob's size for a null buffer); 0 on an error. The host's copy of the blob is freed.
int32_t PA_GetBlobField(int16_t table, int16_t field, void* buffer, int32_t bufferSize);
// The handle belongs to the caller; null on an error.
HostHandle PA_GetBlobHandleField(int16_t table, int16_t field);
HostPicture PA_GetPictureField(int16_t table, int16_t field);  // null on an error
double PA_GetRealField(int16_t table, int16_t field);
int32_t PA_GetLongintField(int16_t table, int16_t field);
int32_t PA_GetTimeField(int16_t table, int16_t field);
int16_t PA_GetIntegerField(int16_t table, int16_t field);
void PA_GetDateField(int16_t table, int16_t field, int16_t* day, int16_t* month, int16_t* year);
bool PA_GetBooleanField(int16_t table, int16_t field);

void PA_SetStringField(int16_t table, int16_t field, PA_Unistring* text);
// The new handle made from the buffer passes to the host. A null buffer empties the field; when
// the bytes of a buffer cannot be copied into a handle (no memory, a negative size) the field is
// left as it was and the error word holds the copy's error.
void PA_SetBlobField(int16_t table, int16_t field, const void* buffer, int32_t size);
void PA_SetBlobHandleField(int16_t table, int16_t field, HostHandle handle);
void PA_SetPictureField(int16_t table, int16_t field, HostPicture picture);
void PA_SetRealField(int16_t table, int16_t field, double value);
void PA_SetLongintField(int16_t table, int16_t field, int32_t value);
void PA_SetTimeField(int16_t table, int16_t field, int32_t value);
void PA_SetIntegerField(int16_t table, int16_t field, int16_t value);
void PA_SetDateField(int16_t table, int16_t field, int16_t day, int16_t month, int16_t year);
void PA_SetBooleanField(int16_t table, int16_t field, uint8_t value);
