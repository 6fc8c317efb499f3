// Arrays inside host variables. An array record's value is a header: the element count n at 2,
// the element HostHandle at 6 and the current element at 14. The handle holds n+1 elements,
// numbered 0 to n; element 0 exists in every array.
//
// Element access reads and writes through the handle's data pointer and calls the host only
// where an element owns host data that must be freed, or when the storage is resized. Invalid
// access (another kind, a null element handle, an element number outside 0 to n) gives the
// getter's default and leaves the array unchanged for a setter.
//
// Which kinds are arrays and the size of their elements and storage: IsArrayKind,
// ArrayElementSize and ArrayStorageBytes in PluginRecords.h.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Header functions.
bool PA_IsArrayVariable(const PA_VarBlock* record);
int32_t PA_GetArrayNbElements(PA_VarBlock record);  // -1 when not an array
int16_t PA_GetArrayCurrent(PA_VarBlock record);     // -1 when not an array
void PA_SetArrayCurrent(PA_VarBlock* record, int16_t current);
// Resizes the element storage to count+1 elements: elements cut off release what they own, new
// elements are empty. When the host refuses the new size the count changes only if the array
// shrank. A count whose storage would not fit an int32 size is refused with eLE_ArrayTooLarge.
// The old count is the header's, clamped to what the handle holds (its size is asked first): a
// header claiming more elements than its storage never makes the layer read past the handle.
void PA_ResizeArray(PA_VarBlock* record, int32_t count);

// Element getters. Owned values (texts, pictures, blob handles, nested arrays) still belong to
// the array.
int16_t PA_GetIntegerInArray(PA_VarBlock record, int32_t index);
int32_t PA_GetLongintInArray(PA_VarBlock record, int32_t index);  // longint or time arrays
int32_t PA_GetTimeInArray(PA_VarBlock record, int32_t index);
double PA_GetRealInArray(PA_VarBlock record, int32_t index);
// Writes each part whose pointer is not null: the element's, or 0 when the access is invalid.
void PA_GetDateInArray(PA_VarBlock record, int32_t index, int16_t* day, int16_t* month,
                       int16_t* year);
PA_Unistring PA_GetStringInArray(PA_VarBlock record, int32_t index);
HostPicture PA_GetPictureInArray(PA_VarBlock record, int32_t index);
PA_VarBlob PA_GetBlobInArray(PA_VarBlock record, int32_t index);
uint8_t PA_GetBooleanInArray(PA_VarBlock record, int32_t index);
PA_PointerBlock PA_GetPointerInArray(PA_VarBlock record, int32_t index);
// A record whose first 16 bytes are the element; kind 5 when the access is invalid.
PA_VarBlock PA_GetArrayInArray(PA_VarBlock record, int32_t index);

// Element setters. The record's header is only read. Setters of owned values dispose of the
// element's old value and the array takes over the new one; storing the value the element already
// holds disposes of nothing.
void PA_SetIntegerInArray(PA_VarBlock* record, int32_t index, int16_t value);
void PA_SetLongintInArray(PA_VarBlock* record, int32_t index, int32_t value);  // longint or time
void PA_SetTimeInArray(PA_VarBlock* record, int32_t index, int32_t value);
void PA_SetRealInArray(PA_VarBlock* record, int32_t index, double value);
void PA_SetDateInArray(PA_VarBlock* record, int32_t index, int16_t day, int16_t month,
                       int16_t year);
// Nothing for a null string.
void PA_SetStringInArray(PA_VarBlock* record, int32_t index, PA_Unistring* string);
// Nothing for a null picture.
void PA_SetPictureInArray(PA_VarBlock* record, int32_t index, HostPicture picture);
void PA_SetBlobInArray(PA_VarBlock* record, int32_t index, PA_VarBlob blob);
void PA_SetBooleanInArray(PA_VarBlock* record, int32_t index, uint8_t value);
void PA_SetPointerInArray(PA_VarBlock* record, int32_t index, PA_PointerBlock pointer);
// Only an element of the kind of element 0; the element's old array is released unless it is
// the one being stored.
void PA_SetArrayInArray(PA_VarBlock* record, int32_t index, PA_VarBlock element);
