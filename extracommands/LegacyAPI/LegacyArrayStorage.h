// Element storage of the older array kinds, shared by the array functions: element sizes and
// the address of an element when an access is valid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PluginRecords.h"

namespace xcapi {

constexpr size_t kStringArrayHeader = 2;  // the int16 element size of a kind 21 array

bool IsArrayKind(uint8_t kind);
// Bytes of one element (kind 21: the size its data gives); 0 for booleans and other kinds.
int32_t ElementSize(uint8_t kind, const char* data);
// Bytes of storage for elements 0..count; -1 when it cannot be said.
int64_t StorageBytes(uint8_t kind, int64_t count, int32_t stringSize);
// The element data when element `index` of an array of that kind may be accessed (the kind
// matches, the handle and its data are there, 0 <= index <= count; kind 21 also needs an
// element size of at least 1), else null.
char* Storage(const PA_VarBlock& array, uint8_t kind, int32_t index);
// The address of element `index` inside the storage (not for booleans).
char* ElementIn(char* data, uint8_t kind, int32_t index);
// Storage then ElementIn.
char* Element(const PA_VarBlock& array, uint8_t kind, int32_t index);

}  // namespace xcapi
