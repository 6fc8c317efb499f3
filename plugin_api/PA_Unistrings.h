// Host Unicode strings (selectors -611 to -614). The record travels in the block's PA_Unistring
// slot; the string functions leave sErrorCode untouched, so a caller checks the returned record
// (a null text pointer) to see whether a call failed.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

PA_Unistring PA_CreateUnistring(const char16_t* text);
// The host replaces the record's text by a copy of text (which may point into the old text); the
// caller's record then holds the host's new length and pointer.
void PA_SetUnistring(PA_Unistring* record, const char16_t* text);
// The host frees the text; the caller's record is then all zero whatever the host answered.
void PA_DisposeUnistring(PA_Unistring* record);

// Comparisons answer 0 when the texts are equal and non-zero otherwise; the option bytes pass
// through to the host. sErrorCode is cleared. When the host reports an error or leaves the
// answer unwritten the answer is "not equal" (1), so a failed comparison never reads as a match.
int8_t PA_CompareUniBuffers(const char16_t* text1, int32_t length1, const char16_t* text2,
                            int32_t length2, uint8_t option2, uint8_t option1);
int8_t PA_CompareUnichars(const char16_t* text1, const char16_t* text2, uint8_t option2,
                          uint8_t option1);
int8_t PA_CompareUnistrings(PA_Unistring* string1, PA_Unistring* string2, uint8_t option2,
                            uint8_t option1);
