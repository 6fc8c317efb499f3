// Routine parameters and results of the older interface. Parameter i is the pointer at index
// i - 1 of the PluginBlock's array; a missing array, element or result slot reads as zero and is
// never written.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// The text record of a text parameter or result: int16 length, then the host handle.
#pragma pack(push, 2)
struct PA_LegacyText {
  int16_t length;
  HostHandle handle;
};
#pragma pack(pop)
static_assert(sizeof(PA_LegacyText) == 10);
static_assert(offsetof(PA_LegacyText, handle) == 2);

int16_t PA_GetShortParameter(PluginBlock* block, int16_t index);
int32_t PA_GetLongParameter(PluginBlock* block, int16_t index);
// Into a 256-byte buffer in the switches' form.
void PA_GetStringParameter(PluginBlock* block, int16_t index, char* buffer);
// Into the buffer (null: the byte count alone); answers the byte count.
int32_t PA_GetTextParameter(PluginBlock* block, int16_t index, char* buffer);
// The picture's handle; its 6-byte trailer goes to the outs (zeros when the handle is null or
// shorter than 6 bytes).
HostHandle PA_GetPictureHandleParameter(PluginBlock* block, int16_t index, int32_t* info1,
                                        int16_t* info2);
// The BLOB's bytes into the buffer (null: the size alone); answers the size.
int32_t PA_GetBlobParameter(PluginBlock* block, int16_t index, void* buffer);
HostHandle PA_GetBlobHandleParameter(PluginBlock* block, int16_t index);
PA_VarBlock PA_GetVariableParameter(PluginBlock* block, int16_t index);
int64_t PA_GetPointerParameter(PluginBlock* block, int16_t index);

void PA_SetShortParameter(PluginBlock* block, int16_t index, int16_t value);
void PA_SetLongParameter(PluginBlock* block, int16_t index, int32_t value);
void PA_SetStringParameter(PluginBlock* block, int16_t index, const char* string);
void PA_SetTextParameter(PluginBlock* block, int16_t index, const char* text, int32_t length);
// False (and the BLOB unchanged) when the new handle cannot be made.
bool PA_SetBlobParameter(PluginBlock* block, int16_t index, const void* data, int32_t length);

void PA_ReturnShort(PluginBlock* block, int16_t value);
void PA_ReturnLong(PluginBlock* block, int32_t value);
void PA_ReturnText(PluginBlock* block, const char* text, int32_t length);
