// HeldElementCount: how many elements of a host array parameter a routine may read. The count in
// the array's record is the host's claim; the elements that exist are those its handle holds.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Elements 1 to the answer lie wholly inside the array's handle: the smaller of the record's
// count and what the handle's size holds. 0 for no array, a claim below 1, no handle or no data,
// and a handle whose size the host does not answer. Asks the host for the size (a host call).
int32_t HeldElementCount(const PA_VarBlock& array);
