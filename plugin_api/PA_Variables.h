// Host variables: the PA_VarBlock record, the functions that build and read it locally, and the
// host calls that read and write variables by name and through host pointers.
//
// Ownership: a record holding a text, picture, blob or array owns that host data. Its owner
// releases it with PA_ClearVariable or hands the record to the host (PA_SetVariable, or as a
// method or command parameter). PA_GetVariable hands out a deep copy that the caller owns.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Maps the older text kinds 0, 2 and 24 to 33 and the older text array kinds 18 and 21 to 34.
uint8_t UnifyVarKind(uint8_t kind);

// Bytes of the value part (from offset 2) that record copies carry for a kind; 0 for kinds
// without a value layout.
int32_t VarValueBytes(uint8_t kind);

// A record of kind 5 (undefined) with every other byte zero: the preset of every record a host
// call should fill, so that a call that fails reads as "no value".
PA_VarBlock UndefinedVarBlock();

// Record builders. Local except where a new empty host value is made (PA_CreateVariable) or a
// blob's bytes are copied into a new handle.
//
// A record of the kind with its empty value; the other bytes are 0. Text, picture, blob and array
// kinds get new host data that the record owns.
PA_VarBlock PA_CreateVariable(uint8_t kind);
// Kind 33; the record takes over the string (nothing for a null string).
void PA_SetStringVariable(PA_VarBlock* record, PA_Unistring* string);
// Kind 30 with a new handle holding a copy of the bytes; a null buffer gives an empty blob with
// no handle and no host call. When the bytes cannot be copied into a handle the record is left as
// it was and the copy's error is in the error word.
void PA_SetBlobVariable(PA_VarBlock* record, const void* buffer, int32_t size);
// Kind 30 holding the handle (the record takes it over); answers and stores its byte size.
int32_t PA_SetBlobHandleVariable(PA_VarBlock* record, HostHandle handle);
void PA_SetPictureVariable(PA_VarBlock* record, HostPicture picture);
void PA_SetRealVariable(PA_VarBlock* record, double value);
void PA_SetLongintVariable(PA_VarBlock* record, int32_t value);
void PA_SetTimeVariable(PA_VarBlock* record, int32_t seconds);
void PA_SetDateVariable(PA_VarBlock* record, int16_t day, int16_t month, int16_t year);
void PA_SetBooleanVariable(PA_VarBlock* record, uint8_t value);
// A query operator: kind byte 0, reference byte 1, and value byte 3, 4 or 5 for '*', '<', '>'.
void PA_SetOperationVariable(PA_VarBlock* record, char16_t operation);
// A table and field reference: kind 3, reference byte 1, field at 2, table at 4, 0 at 6.
void PA_SetTableFieldVariable(PA_VarBlock* record, int16_t table, int16_t field);
// A reference built from a host pointer: a table or field reference, or a variable reference
// whose kind byte is the variable's scope code. A null pointer, or a variable pointer whose
// scope is outside 0 to 3, leaves the record unchanged.
void PA_SetVariableOrFieldReference(PA_VarBlock* record, const PA_PointerBlock* pointer);

// Record readers (local; a record of another kind gives the default).
uint8_t PA_GetVariableKind(PA_VarBlock record);
int32_t PA_GetLongintVariable(PA_VarBlock record);
int32_t PA_GetTimeVariable(PA_VarBlock record);
double PA_GetRealVariable(PA_VarBlock record);
uint8_t PA_GetBooleanVariable(PA_VarBlock record);
HostPicture PA_GetPictureVariable(PA_VarBlock record);
HostHandle PA_GetBlobHandleVariable(PA_VarBlock record);
// Copies the blob's bytes into buffer (never more than bufferSize) and answers the count; with a
// null buffer, the blob's byte count. 0 for another kind; 0 with the transfer's error in the error
// word when the bytes cannot be copied out (the error word is otherwise left as it was).
int32_t PA_GetBlobVariable(PA_VarBlock record, void* buffer, int32_t bufferSize);
void PA_GetDateVariable(PA_VarBlock record, int16_t* day, int16_t* month, int16_t* year);

// Host calls.
//
// Reads a process variable, or an interprocess one for a name that starts with "<>" (in the
// calendar plug-in also with U+25CA); host-error rule. The result record is preset to kind 5, so
// an unanswered call reads as undefined.
PA_VarBlock PA_GetVariable(const char16_t* name);
// Hands the record's data to the host, which disposes of the variable's previous value.
void PA_SetVariable(const char16_t* name, PA_VarBlock value, uint8_t flag);
// The text of any text kind (older kinds included) as a new host string; untouched rule.
PA_Unistring PA_GetStringVariable(PA_VarBlock record);
// The host releases what the record holds (selector -410, cleared rule).
void PA_ClearVariable(PA_VarBlock* record);

// -1 for a null pointer, 0 a variable, 1 a table, 2 a field. Local, untouched rule.
int32_t PA_GetPointerKind(const PA_PointerBlock* pointer);
// The value the pointer points to; kind 5 without a host call for a null pointer.
PA_VarBlock PA_GetPointerValue(PA_PointerBlock* pointer);
// Sets what the pointer points to; eLE_NullPointerValue without a host call for a null pointer.
void PA_SetPointerValue(PA_PointerBlock* pointer, PA_VarBlock value);
