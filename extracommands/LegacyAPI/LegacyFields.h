// Values of the fields of a table's current record through the older interface: -17 reads and
// -18 writes, with the table and field numbers in the block (no structure mode). Strings cross in
// the block's string field; texts, BLOBs and pictures in the handle at offset 414, with the
// text's length at 412 (-1 for a BLOB or a picture); reals, longints and times, integers, dates
// and booleans in the block's value fields. Every call follows the host-error rule.
//
// Ownership: a handle the host answers is a copy. The readers into a buffer free it after the
// copy; the handle readers hand it to the caller. A handle given to a writer passes to the host
// when the host takes the value; a handle a writer makes from a buffer is freed again when the
// host answers an error.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Into a 256-byte buffer in the switches' form; empty on an error.
void PA_GetStringField(int16_t table, int16_t field, char* buffer);
// As ToUserText: into the buffer (null: the count alone); answers the byte count (0 on an error).
int32_t PA_GetTextField(int16_t table, int16_t field, char* buffer);
int32_t PA_GetBlobField(int16_t table, int16_t field, void* buffer);  // null: the size alone
HostHandle PA_GetBlobHandleField(int16_t table, int16_t field);      // null on an error
// The bytes without the trailer (null buffer: the count alone) and the trailer.
int32_t PA_GetPictureField(int16_t table, int16_t field, void* buffer, int32_t* info1,
                           int16_t* info2);
HostHandle PA_GetPictureHandleField(int16_t table, int16_t field, int32_t* info1, int16_t* info2);
double PA_GetRealField(int16_t table, int16_t field);
int32_t PA_GetLongintField(int16_t table, int16_t field);
int32_t PA_GetTimeField(int16_t table, int16_t field);
int16_t PA_GetIntegerField(int16_t table, int16_t field);
void PA_GetDateField(int16_t table, int16_t field, int16_t* day, int16_t* month, int16_t* year);
bool PA_GetBooleanField(int16_t table, int16_t field);

void PA_SetStringField(int16_t table, int16_t field, const char* string);
void PA_SetTextField(int16_t table, int16_t field, const char* text, int32_t length);
void PA_SetBlobField(int16_t table, int16_t field, const void* data, int32_t size);
void PA_SetBlobHandleField(int16_t table, int16_t field, HostHandle handle);
void PA_SetPictureField(int16_t table, int16_t field, const void* data, int32_t size, int32_t info1,
                        int16_t info2);
// The handle gets the trailer appended first; nothing is sent when it cannot.
void PA_SetPictureHandleField(int16_t table, int16_t field, HostHandle picture, int32_t info1,
                              int16_t info2);
void PA_SetRealField(int16_t table, int16_t field, double value);
void PA_SetLongintField(int16_t table, int16_t field, int32_t value);
void PA_SetTimeField(int16_t table, int16_t field, int32_t value);
void PA_SetIntegerField(int16_t table, int16_t field, int16_t value);
void PA_SetDateField(int16_t table, int16_t field, int16_t day, int16_t month, int16_t year);
void PA_SetBooleanField(int16_t table, int16_t field, uint8_t value);
