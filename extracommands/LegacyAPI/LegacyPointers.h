// The host's 42-byte pointer records (to a variable, a table or a field) and the values they
// point at. A variable pointer (kind byte 1) carries the variable's name as a host string of at
// most 31 characters at offset 2 and its scope at offset 1; scope 2 is an interprocess variable.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

constexpr uint8_t kPointerToVariable = 1;
constexpr uint8_t kPointerScopeInterprocess = 2;

// -1 for a null pointer, 0 a variable, 1 a table, 2 a field. Local; sErrorCode untouched.
int32_t PA_GetPointerKind(const PA_PointerBlock* pointer);
// The table and field of a table or field pointer (zeros for a variable or null pointer).
void PA_GetPointerTableField(const PA_PointerBlock* pointer, int16_t* table, int16_t* field);
void PA_CopyPointerRecord(const PA_PointerBlock* source, PA_PointerBlock* destination);

// The variable a variable pointer names, through the variable requests (-19 or -125); kind 5 and
// eLE_NullPointerValue without a call for any other pointer.
PA_VarBlock PA_GetPointedVariable(const PA_PointerBlock* pointer);
// Sets that variable (-20 or -126), handing the record's handles to the host.
void PA_SetPointedVariable(const PA_PointerBlock* pointer, PA_VarBlock value);

// What any pointer points at (-585, a copy the caller releases with PA_ClearVariable); kind 5
// without a call for a null pointer. sErrorCode 0 first, then the host's error.
PA_VarBlock PA_GetPointerValue(const PA_PointerBlock* pointer);
// -586; eLE_NullPointerValue without a call for a null pointer.
void PA_SetPointerValue(const PA_PointerBlock* pointer, PA_VarBlock value);
// The kind of what the pointer points at: PA_GetPointerValue, then the copy is released (-410)
// keeping the error of the first call; 5 for a null pointer.
uint8_t PA_GetPointerValueKind(const PA_PointerBlock* pointer);
