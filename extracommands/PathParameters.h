// Paths and names that reach the file system or a program from string parameters.
#pragma once

#include <cstdint>
#include <string>

#include "PluginRecords.h"

// Whether the host string of string parameter `index` holds a 0 byte among its characters (among
// its first `within` characters, for a name that is cut to them). The host's strings carry their
// length, but a path is read as a zero-terminated string: such a string would be cut at the 0 and
// name another file ("data.txt\0.new" names data.txt), so the routines that take paths refuse it,
// and routine 44 a table's name.
bool StringParameterHoldsZero(PluginBlock* block, int16_t index, size_t within = 255);

// Whether a path (UTF-8) names a plain file, or nothing yet. Routine 19 opens only such a path: a
// folder opens for reading in the C run-time here (a stream that reads nothing), and opening a
// pipe waits until another program opens its other end, which may be never.
bool NamesAPlainFileOrNothing(const std::string& path);
