// Routine parameters and results of the older interface. Parameter i is the pointer at index
// i - 1 of the PluginBlock's array; a missing array, element or result slot reads as zero and is
// never written. Integer, longint and time results fill the first 4 bytes of the result slot;
// handles fill all 8; real, string and date results go where the slot points, and a text result
// into the text record the slot points at.
#pragma once

#include <cstdint>

#include "LegacySlots.h"
#include "PluginRecords.h"

int16_t PA_GetShortParameter(PluginBlock* block, int16_t index);
int32_t PA_GetLongParameter(PluginBlock* block, int16_t index);
double PA_GetDoubleParameter(PluginBlock* block, int16_t index);
int32_t PA_GetTimeParameter(PluginBlock* block, int16_t index);
// Each part written when its pointer is not null.
void PA_GetDateParameter(PluginBlock* block, int16_t index, int16_t* day, int16_t* month,
                         int16_t* year);
// Into a 256-byte buffer in the switches' form.
void PA_GetStringParameter(PluginBlock* block, int16_t index, char* buffer);
// Into a 256-byte buffer in the given form (kFormZeroTerminated or kFormLengthPrefixed) and the
// switches' character set. A routine that needs another form asks for it here rather than
// changing the switch around the read: the host may run other routines of the module while it
// converts the string, and they read their strings in the switch's form.
void PA_GetStringParameterInForm(PluginBlock* block, int16_t index, char* buffer, int16_t form);
// Into the buffer (null: the byte count alone); answers the byte count.
int32_t PA_GetTextParameter(PluginBlock* block, int16_t index, char* buffer);
// A text parameter counted to size a buffer, then read into that buffer. The host may run
// routines of the module while it counts, and one of them may store another text in the
// parameter (freeing the one counted): read with a second PA_GetTextParameter, a longer text
// would be copied past the end of a buffer sized for the first. So the count is taken again
// until the parameter still holds the handle counted (count -1 when it never does), and the read
// takes only that handle's bytes, only while the parameter holds it.
struct LegacyCountedText {
  HostHandle handle;
  int32_t count;
};
LegacyCountedText PA_CountTextParameter(PluginBlock* block, int16_t index);
// The counted text into a buffer of at least text.count bytes; answers the byte count, or -1
// (nothing read) when the parameter no longer holds the counted text.
int32_t PA_ReadCountedTextParameter(PluginBlock* block, int16_t index,
                                    const LegacyCountedText& text, char* buffer);
// The picture's bytes without the trailer into the buffer (null: the count alone), the trailer
// to the outs; answers the count.
int32_t PA_GetPictureParameter(PluginBlock* block, int16_t index, void* buffer, int32_t* info1,
                               int16_t* info2);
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
void PA_SetDoubleParameter(PluginBlock* block, int16_t index, double value);
void PA_SetTimeParameter(PluginBlock* block, int16_t index, int32_t value);
void PA_SetDateParameter(PluginBlock* block, int16_t index, int16_t day, int16_t month,
                         int16_t year);
void PA_SetStringParameter(PluginBlock* block, int16_t index, const char* string);
// Answers false when the new text could not be made (the parameter keeps its old text).
bool PA_SetTextParameter(PluginBlock* block, int16_t index, const char* text, int32_t length);
// A new picture handle of the bytes and the trailer replaces the parameter's (freed after).
void PA_SetPictureParameter(PluginBlock* block, int16_t index, const void* data, int32_t size,
                            int32_t info1, int16_t info2);
// The handle gets the trailer appended and replaces the parameter's picture; it then belongs to
// the parameter. Nothing changes when the trailer cannot be appended.
void PA_SetPictureHandleParameter(PluginBlock* block, int16_t index, HostHandle picture,
                                  int32_t info1, int16_t info2);
// False (and the BLOB unchanged) when the new handle cannot be made.
bool PA_SetBlobParameter(PluginBlock* block, int16_t index, const void* data, int32_t length);
// Stores the handle; the one already there is not freed.
void PA_SetBlobHandleParameter(PluginBlock* block, int16_t index, HostHandle handle);
// With clear, releases the parameter's current value first (-410), unless the new value holds
// the same handle (a value changed in place); then copies the kind byte, the reference byte and
// the value bytes of the kind's layout.
void PA_SetVariableParameter(PluginBlock* block, int16_t index, PA_VarBlock value, uint8_t clear);

void PA_ReturnShort(PluginBlock* block, int16_t value);
void PA_ReturnLong(PluginBlock* block, int32_t value);
void PA_ReturnTime(PluginBlock* block, int32_t value);
void PA_ReturnDouble(PluginBlock* block, double value);
void PA_ReturnDate(PluginBlock* block, int16_t day, int16_t month, int16_t year);
// Into the host string the slot points at.
void PA_ReturnString(PluginBlock* block, const char* string);
// Answers false when the host made no text (the result keeps the text it held).
bool PA_ReturnText(PluginBlock* block, const char* text, int32_t length);
void PA_ReturnPicture(PluginBlock* block, const void* data, int32_t size, int32_t info1,
                      int16_t info2);
void PA_ReturnPictureHandle(PluginBlock* block, HostHandle picture, int32_t info1, int16_t info2);
void PA_ReturnBlob(PluginBlock* block, const void* data, int32_t size);
void PA_ReturnBlobHandle(PluginBlock* block, HostHandle handle);
