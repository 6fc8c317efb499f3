// Paths and names that reach the file system or a program from string parameters.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Whether the host string of string parameter `index` holds a 0 byte among its characters. The
// host's strings carry their length, but a path is read as a zero-terminated string: such a
// string would be cut at the 0 and name another file ("data.txt\0.new" names data.txt), so the
// routines that take paths refuse it.
bool StringParameterHoldsZero(PluginBlock* block, int16_t index);
