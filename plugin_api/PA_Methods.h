// Host-language code: creating and changing methods, EXECUTE (-30) and EXECUTE FUNCTION (-31),
// tokenised code, calls of host methods and commands by number with PA_VarBlock parameters, and
// localised strings from 'STR#' lists.
//
// Result records start as kind 5 (undefined) and own what they hold: the caller releases them
// with PA_ClearVariable. Tokens cross as a handle made from the caller's buffer and freed by the
// wrapper after the call.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Host-error rule. Attribute bits go one per field: bit 1 param1, bit 0 param2, bit 2 param3,
// bit 3 param4, bit 5 the table field, bit 4 the field field.
void PA_CreateMethod(const char16_t* name, int16_t attributes, PA_Unistring* code,
                     const char16_t* secondName);
void PA_ModifyMethod(const char16_t* name, PA_Unistring* code);
void PA_ExecuteMethod(PA_Unistring* text);
PA_VarBlock PA_ExecuteFunction(PA_Unistring* text);

// Copies the tokens into buffer (never more than bufferSize bytes; a null buffer asks only their
// count) and answers the count; 0 when the host reports an error, or when the tokens cannot be
// copied out (that error stays in the error word).
int32_t PA_Tokenize(PA_Unistring* text, void* buffer, int32_t bufferSize);
// The functions below that take tokens make no call when the tokens cannot be copied into a
// handle (no memory, a negative size): the copy's error stays in the error word, a function
// result reads undefined and a text empty.
PA_Unistring PA_Detokenize(const void* buffer, int32_t size);
// The host swaps the tokens' byte order; the result is copied back into buffer (a copy that
// fails leaves its error when the call reported none).
void PA_ByteSwapTokens(void* buffer, int32_t size);
void PA_ExecuteTokens(const void* buffer, int32_t size);
PA_VarBlock PA_ExecuteTokensAsFunction(const void* buffer, int32_t size);

int32_t PA_GetMethodID(const char16_t* name);  // host-error rule
// The host works on copies of the parameter records; the caller keeps owning them. A negative
// count (or a count without records) is refused with eLE_BadParameterList and no call. When the
// slots for the records cannot be made or filled, no call is made; when the result slot cannot be
// read back, the result reads undefined. Either way the memory error stays in the error word
// (-108 when the host answered no memory and no error).
PA_VarBlock PA_ExecuteMethodByID(int32_t id, PA_VarBlock* parameters, int16_t count);
int32_t PA_GetCommandID(const char16_t* name);  // cleared rule
// The command's name into output (256 units). Cleared rule.
void PA_GetCommandName(int16_t command, char16_t* output);
// The host reads and may change the caller's parameter records in place. A negative count (or a
// count without records) is refused with eLE_BadParameterList and no call. When the list of the
// records' addresses cannot be made, no call is made and the memory error stays in the error
// word (-108 when the host answered no memory and no error).
PA_VarBlock PA_ExecuteCommandByID(int32_t command, PA_VarBlock* parameters, int16_t count);

// Item `item` of 'STR#' list `list`, from the module's own lists ("PLUG") when own is true, else
// from the host's; a new host string the caller disposes. Untouched rule.
PA_Unistring PA_LocaliseStringByID(int32_t list, int32_t item, uint8_t own);
PA_Unistring PA_LocaliseString(const char16_t* name, uint8_t own);
