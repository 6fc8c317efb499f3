// Reader of compiled time-zone files (TZif, version 2 and later): the 64-bit
// transition data and the POSIX TZ rule footer that governs later times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zonegen {

struct LocalTimeType {
  int32_t utcOffset = 0;  // seconds east of UTC
  bool isDst = false;
  std::string abbreviation;
};

struct TzifData {
  int version = 0;                      // 2, 3, 4 ...
  std::vector<int64_t> transitionTimes;  // UTC seconds, ascending
  std::vector<uint8_t> transitionTypes;  // index into types, one per transition
  std::vector<LocalTimeType> types;      // types[0] applies before the first transition
  bool hasLeapSeconds = false;
  std::string footer;                    // POSIX TZ string; empty when absent
};

// Reads a whole TZif file. Answers false with a reason for anything that is
// not a well-formed file of version 2 or later; never reads out of bounds.
bool ParseTzif(const std::string& bytes, TzifData& out, std::string& error);

}  // namespace zonegen
