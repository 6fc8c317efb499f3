// Reading the host arrays an area binds by name, element by element, straight from the records
// the binding resolved: element i (from 1) of an array of n elements exists for 1 <= i <= n.
// A missing element, an array of another kind than the reader expects or a record that is no
// array reads as the null date, the fallback number or an empty text. The readers call nothing;
// only HeldElementCount and FitArrayToStorage ask the host (the size of an array's storage).
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "PluginRecords.h"

struct VNHostDate {
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
};

// How many elements of a host array may be read: the count in the array's record is the host's
// claim; the elements that exist are those its handle holds. Elements 1 to the answer lie wholly
// inside the handle: the smaller of the record's count and what the handle's size holds. 0 for no
// array, a claim below 1, no handle or no data, and a handle whose size the host does not answer.
int32_t HeldElementCount(const PA_VarBlock& array);
// Whether the storage of an array the host answered holds every element its header counts (the
// element handle's size, asked of the host). A host that could not copy an array's elements may
// answer a header without storage or with less: the count is then cut to the elements the storage
// holds (0 when there is none or its size cannot be asked), so that no reader or writer goes past
// the handle, and the answer is no usable array. A record that is no array fits.
[[nodiscard]] bool FitArrayToStorage(PA_VarBlock& array);
// The element count of an array record; 0 for a record that is no array or has no elements.
int32_t HostArrayCount(const PA_VarBlock& array);
// Element row of a date array (kind 17).
VNHostDate HostDateInArray(const PA_VarBlock& array, int32_t row);
// Element row of a text array (kind 34 only: the older text-array kinds read as empty).
void HostTextInArray(const PA_VarBlock& array, int32_t row, XF::UString& out);
// Element row of a real (truncated toward zero), integer, longint or time array as an int32;
// fallback for a missing element, another kind, or a real that is not a number. Reals beyond
// the int32 range (infinities included) are clamped to it.
int32_t GetNumberInArray(const PA_VarBlock& array, int32_t row, int32_t fallback);
