// Local text and memory functions: no host call, sErrorCode untouched.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

char16_t* PA_GetUnistring(PA_Unistring* record);
int32_t PA_GetUnistringLength(PA_Unistring* record);
// Units before the first 0 unit; 0 for a null pointer.
int32_t PA_GetUnicharsLength(const char16_t* text);
// Copies units until a 0 unit, a null source or (byteSize - 2) / 2 units, then writes a 0 unit
// (nothing at all for a null destination or a byte size below 2). A cut that would split a
// surrogate pair ends before the pair.
void PA_CopyUnichars(const char16_t* source, char16_t* destination, int32_t byteSize);
// Copies count bytes, backwards when the destination starts inside the source range; nothing
// when either pointer is null or the count is not positive.
void PA_MoveBlock(const void* source, void* destination, int32_t count);
