// Checks the VTIMEZONEs of a zone file against zdump with two independent
// readers:
// - libical's own time-zone code, asked for the offset at UTC instants;
// - a model of the calendar engine's look-up (local wall-clock times, latest
//   onset not after the time wins, onsets expanded by libical's recurrence
//   iterator), asked at the local time of each instant. Where a local time is
//   repeated or skipped, any offset that the local time has at some instant
//   is accepted.
// The instants are every change from zdump (the second before and the
// second of it) and the midpoints between changes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "zdump_reader.h"

namespace zonegen_test {

struct CheckReport {
  size_t zones = 0;
  size_t instants = 0;
  std::vector<std::string> failures;  // at most a few per zone
};

// zoneText: the decompressed iCalendar text. Instants from the start of
// firstYear to the end of lastYear are checked.
CheckReport CheckZonesAgainstZdump(const std::string& zoneText, const std::map<std::string, ZdumpZone>& zdump,
                                   int firstYear, int lastYear);

std::string Gunzip(const std::string& bytes);

}  // namespace zonegen_test
