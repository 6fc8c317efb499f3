// Array variables of the older kinds. The record holds the element count n at 2, the element
// handle at 6 and the current element at 14; the handle holds elements 0 to n:
//   13 arrays 16 bytes (the first 16 bytes of an array record)   14 reals 8
//   15 integers 2     16 longints 4     17 dates 6     18 texts 10 (a text record)
//   19 pictures 8 (a handle with its trailer)     20 pointers 42 (a pointer record)
//   21 strings: fixed-size host strings, the size being the first int16 of the data and
//      element i starting at byte 2 + i x size
//   22 booleans: one bit each, least significant first
// An element access with another kind, a null handle or an index outside 0..n answers 0 or an
// empty value and writes nothing. Elements are read and written through the handle's data; the
// setters that call the host keep the handle locked around the call.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Bit i of a bit table: byte i / 8, mask 1 << (i % 8).
bool GetBitInTable(const uint8_t* bits, int32_t index);
void SetBitInTable(uint8_t* bits, int32_t index, bool value);

// Makes the record's element handle holding element 0 (string arrays: 256-byte elements).
void CreateEmptyArray(PA_VarBlock* record);

int32_t PA_GetArrayNbElements(const PA_VarBlock& array);  // -1 for a kind that is no array
int16_t PA_GetArrayCurrent(const PA_VarBlock& array);     // -1 for a kind that is no array
void PA_SetArrayCurrent(PA_VarBlock* array, int16_t current);
int16_t PA_GetStringArrayElementSize(const PA_VarBlock& array);  // 0 for another kind
// Resizes the element handle to count + 1 elements; the elements cut off release their texts,
// pictures and arrays; new elements are empty. Nothing for a negative or unchanged count; when
// the host refuses the size, the count changes only if the array shrank.
void PA_ResizeArray(PA_VarBlock* array, int32_t count);
// The elements 1..n that the array's handle holds: its count, or fewer when the handle is shorter
// than that count needs (0 for a kind that is no array, or when the host does not tell the
// handle's size). The element readers trust the count: a record from outside is measured first.
int32_t HeldElementCount(const PA_VarBlock& array);

int16_t PA_GetIntegerInArray(const PA_VarBlock& array, int32_t index);
int32_t PA_GetLongintInArray(const PA_VarBlock& array, int32_t index);
double PA_GetRealInArray(const PA_VarBlock& array, int32_t index);
// Each part written when its pointer is not null (zeros for an invalid access).
void PA_GetDateInArray(const PA_VarBlock& array, int32_t index, int16_t* day, int16_t* month,
                       int16_t* year);
// Kind 21: into a 256-byte buffer in the switches' form; answers the number of characters the
// element holds as read (a 0 byte among them ends the string in the buffer).
int32_t PA_GetStringInArray(const PA_VarBlock& array, int32_t index, char* buffer);
// Kind 18: into a buffer of `capacity` bytes, cut to fit and always terminated; answers the
// bytes kept.
int32_t PA_GetTextInArray(const PA_VarBlock& array, int32_t index, char* buffer, int32_t capacity);
// Kind 18: the length the element's text record gives, without asking the host (0 for an
// invalid access). A text the host did not hand over reads as empty; this tells it from one that is.
int16_t PA_GetTextLengthInArray(const PA_VarBlock& array, int32_t index);
// Kind 19: the bytes without the trailer (null buffer: the count alone) and the trailer.
int32_t PA_GetPictureInArray(const PA_VarBlock& array, int32_t index, void* buffer,
                             int32_t* info1, int16_t* info2);
HostHandle PA_GetPictureHandleInArray(const PA_VarBlock& array, int32_t index, int32_t* info1,
                                      int16_t* info2);  // still the array's
uint8_t PA_GetBooleanInArray(const PA_VarBlock& array, int32_t index);
// A record whose first 16 bytes are the element; kind 5 for an invalid access.
PA_VarBlock PA_GetArrayInArray(const PA_VarBlock& array, int32_t index);
PA_PointerBlock PA_GetPointerInArray(const PA_VarBlock& array, int32_t index);

void PA_SetIntegerInArray(PA_VarBlock* array, int32_t index, int16_t value);
void PA_SetLongintInArray(PA_VarBlock* array, int32_t index, int32_t value);
void PA_SetRealInArray(PA_VarBlock* array, int32_t index, double value);
void PA_SetDateInArray(PA_VarBlock* array, int32_t index, int16_t day, int16_t month, int16_t year);
// Kind 21: the host string cut to the element's size less its length byte.
void PA_SetStringInArray(PA_VarBlock* array, int32_t index, const char* string);
// Kind 18: a new text replaces the element's (freed after).
void PA_SetTextInArray(PA_VarBlock* array, int32_t index, const char* text, int32_t length);
// Kind 19: a new picture handle of the bytes and trailer replaces the element's.
void PA_SetPictureInArray(PA_VarBlock* array, int32_t index, const void* data, int32_t size,
                          int32_t info1, int16_t info2);
// Kind 19: the handle gets the trailer and replaces the element's picture; the array owns it.
void PA_SetPictureHandleInArray(PA_VarBlock* array, int32_t index, HostHandle picture,
                                int32_t info1, int16_t info2);
void PA_SetBooleanInArray(PA_VarBlock* array, int32_t index, uint8_t value);
// Only an array of the kind of element 0; the element's old array is released unless it is the
// one stored.
void PA_SetArrayInArray(PA_VarBlock* array, int32_t index, PA_VarBlock element);
void PA_SetPointerInArray(PA_VarBlock* array, int32_t index, const PA_PointerBlock& pointer);
