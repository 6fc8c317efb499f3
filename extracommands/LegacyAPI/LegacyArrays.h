// Array variables of the older kinds, read from a copied 260-byte variable record. An index
// outside 0..count, another kind or a null handle answers 0 or an empty value.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

int32_t PA_GetArrayNbElements(const PA_VarBlock& array);  // -1 for a kind that is no array
int16_t PA_GetIntegerInArray(const PA_VarBlock& array, int32_t index);
int32_t PA_GetLongintInArray(const PA_VarBlock& array, int32_t index);
// Kind 21: into a 256-byte buffer in the switches' form.
void PA_GetStringInArray(const PA_VarBlock& array, int32_t index, char* buffer);
// Kind 18: into a buffer of `capacity` bytes, cut to fit and always terminated; answers the
// bytes kept.
int32_t PA_GetTextInArray(const PA_VarBlock& array, int32_t index, char* buffer, int32_t capacity);
