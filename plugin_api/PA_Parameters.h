// A routine's parameters and result, read and written in place through the PluginBlock.
// Parameter numbers count from 1; the routine passes only numbers it declares.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

int16_t PA_GetShortParameter(PluginBlock* block, int16_t index);
int32_t PA_GetLongParameter(PluginBlock* block, int16_t index);
double PA_GetDoubleParameter(PluginBlock* block, int16_t index);
PA_Unistring* PA_GetStringParameter(PluginBlock* block, int16_t index);  // belongs to the host
HostPicture PA_GetPictureParameter(PluginBlock* block, int16_t index);
// Copies the blob's bytes into buffer (at most bufferSize) and answers the bytes written; with a
// null buffer, the blob's size; 0 when the slot holds no handle. The blob functions leave the
// error word as it was, except that a transfer that fails (the bytes cannot be copied out, or
// into a new handle) leaves its error there.
int32_t PA_GetBlobParameter(PluginBlock* block, int16_t index, void* buffer, int32_t bufferSize);
HostHandle PA_GetBlobHandleParameter(PluginBlock* block, int16_t index);
void PA_GetDateParameter(PluginBlock* block, int16_t index, int16_t* day, int16_t* month,
                         int16_t* year);
int32_t PA_GetTimeParameter(PluginBlock* block, int16_t index);
PA_VarBlock PA_GetVariableParameter(PluginBlock* block, int16_t index);
PA_PointerBlock* PA_GetPointerParameter(PluginBlock* block, int16_t index);

void PA_SetShortParameter(PluginBlock* block, int16_t index, int16_t value);
void PA_SetLongParameter(PluginBlock* block, int16_t index, int32_t value);
void PA_SetDoubleParameter(PluginBlock* block, int16_t index, double value);
// Frees the picture already in the slot (when not null), then stores the new one.
void PA_SetPictureParameter(PluginBlock* block, int16_t index, HostPicture picture);
// Stores a new handle with a copy of the bytes; the handle already in the slot is not freed.
// When no copy can be made the slot keeps its handle.
void PA_SetBlobParameter(PluginBlock* block, int16_t index, const void* buffer, int32_t size);
void PA_SetBlobHandleParameter(PluginBlock* block, int16_t index, HostHandle handle);
void PA_SetDateParameter(PluginBlock* block, int16_t index, int16_t day, int16_t month,
                         int16_t year);
void PA_SetTimeParameter(PluginBlock* block, int16_t index, int32_t value);
// With clear, releases the parameter's current value first; then copies the kind byte, the
// reference byte and the value part of the kind's layout, leaving the other bytes as they were.
void PA_SetVariableParameter(PluginBlock* block, int16_t index, PA_VarBlock value, uint8_t clear);

// Integer, longint and time results fill the 8-byte slot sign-extended; real, text and date
// results go where the slot points.
void PA_ReturnShort(PluginBlock* block, int16_t value);
void PA_ReturnLong(PluginBlock* block, int32_t value);
void PA_ReturnTime(PluginBlock* block, int32_t value);
void PA_ReturnDouble(PluginBlock* block, double value);
void PA_ReturnString(PluginBlock* block, const char16_t* text);
void PA_ReturnPicture(PluginBlock* block, HostPicture picture);
void PA_ReturnBlob(PluginBlock* block, const void* buffer, int32_t size);  // nothing without a copy
void PA_ReturnBlobHandle(PluginBlock* block, HostHandle handle);
void PA_ReturnDate(PluginBlock* block, int16_t day, int16_t month, int16_t year);
