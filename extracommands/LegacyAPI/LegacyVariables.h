// Host variables of the older kinds, as 260-byte PA_VarBlock records (kind byte at 0):
//   0 string: host string at 2             1 real: double at 2
//   2 text: text record (length, handle) at 2
//   4 date: day, month, year at 2, 4, 6     6 boolean: byte at 2
//   9 longint, 11 time: int32 at 2          10 picture, 30 BLOB: int32 size at 2, handle at 6
//   13 to 22 arrays (LegacyArrays.h)        23 pointer: address at 2
//   24 string: int16 maximum length (256) at 2, host string at 4
//
// Ownership: a record holding a text, picture, BLOB or array owns those handles. PA_GetVariable
// hands out a copy that the caller releases with PA_ClearVariable or gives back with
// PA_SetVariable, which hands the record's handles to the host. The setters below overwrite the
// record without releasing what it held: release it first.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

enum PA_LegacyVariableKind : uint8_t {
  eLK_String = 0,
  eLK_Real = 1,
  eLK_Text = 2,
  eLK_Date = 4,
  eLK_Undefined = 5,
  eLK_Boolean = 6,
  eLK_Longint = 9,
  eLK_Picture = 10,
  eLK_Time = 11,
  eLK_ArrayOfArrays = 13,
  eLK_ArrayReal = 14,
  eLK_ArrayInteger = 15,
  eLK_ArrayLongint = 16,
  eLK_ArrayDate = 17,
  eLK_ArrayText = 18,
  eLK_ArrayPicture = 19,
  eLK_ArrayPointer = 20,
  eLK_ArrayString = 21,
  eLK_ArrayBoolean = 22,
  eLK_Pointer = 23,
  eLK_FixedString = 24,
  eLK_Blob = 30,
};

// The largest host string: a length byte and 255 characters.
constexpr int16_t kHostStringSize = 256;

// Bytes of the value part (from offset 2) that a record of the kind carries; 0 for kinds without
// a value.
int32_t LegacyVarValueBytes(uint8_t kind);

// Removes "<>" from the start of a host string (a variable name) and answers whether it was
// there: such a name is an interprocess variable's.
bool StripInterprocessVariableName(unsigned char* hostName);

// A record of the kind with its empty value: texts, pictures and BLOBs get a new empty handle,
// arrays an element handle holding element 0 (string arrays with 256-byte elements).
PA_VarBlock PA_CreateVariable(uint8_t kind);
uint8_t PA_GetVariableKind(const PA_VarBlock& record);  // the older kind byte as it is

// Readers: a record of another kind gives the empty value.
// Kinds 0 and 24, into a 256-byte buffer in the switches' form.
void PA_GetStringVariable(const PA_VarBlock& record, char* buffer);
// Kind 2, as ToUserText: into the buffer (null: the count alone); answers the byte count.
int32_t PA_GetTextVariable(const PA_VarBlock& record, char* buffer);
int32_t PA_GetBlobVariable(const PA_VarBlock& record, void* buffer);  // null: the size alone
HostHandle PA_GetBlobHandleVariable(const PA_VarBlock& record);
// Kind 10: the bytes without the trailer (null buffer: the count alone) and the trailer.
int32_t PA_GetPictureVariable(const PA_VarBlock& record, void* buffer, int32_t* info1,
                              int16_t* info2);
HostHandle PA_GetPictureHandleVariable(const PA_VarBlock& record, int32_t* info1, int16_t* info2);
double PA_GetRealVariable(const PA_VarBlock& record);
int32_t PA_GetLongintVariable(const PA_VarBlock& record);
int32_t PA_GetTimeVariable(const PA_VarBlock& record);
void PA_GetDateVariable(const PA_VarBlock& record, int16_t* day, int16_t* month, int16_t* year);
uint8_t PA_GetBooleanVariable(const PA_VarBlock& record);

// Builders. Kind 24 for strings; the handle-holding kinds take a new handle made from the bytes
// (the record keeps its kind and value when none can be made) or the given handle.
void PA_SetStringVariable(PA_VarBlock* record, const char* string);
void PA_SetTextVariable(PA_VarBlock* record, const char* text, int32_t length);
void PA_SetBlobVariable(PA_VarBlock* record, const void* data, int32_t size);
int32_t PA_SetBlobHandleVariable(PA_VarBlock* record, HostHandle handle);  // answers the size
void PA_SetPictureVariable(PA_VarBlock* record, const void* data, int32_t size, int32_t info1,
                           int16_t info2);
// The handle gets the trailer appended; nothing changes when it cannot.
void PA_SetPictureHandleVariable(PA_VarBlock* record, HostHandle picture, int32_t info1,
                                 int16_t info2);
void PA_SetRealVariable(PA_VarBlock* record, double value);
void PA_SetLongintVariable(PA_VarBlock* record, int32_t value);
void PA_SetTimeVariable(PA_VarBlock* record, int32_t value);
void PA_SetDateVariable(PA_VarBlock* record, int16_t day, int16_t month, int16_t year);
void PA_SetBooleanVariable(PA_VarBlock* record, uint8_t value);

// Host calls (host-error rule). The name goes as a host string in the string field; a name that
// starts with "<>" goes without it through the interprocess selector. An unknown name gives
// kind 5.
PA_VarBlock PA_GetVariable(const char* name);
void PA_SetVariable(const char* name, PA_VarBlock value, uint8_t flag);
// The host releases what the record holds (-410, the record's address in the handle field;
// cleared rule).
void PA_ClearVariable(PA_VarBlock* record);
