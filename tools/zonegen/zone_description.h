// Turns the data of one compiled zone into the observances of its VTIMEZONE.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "civil_time.h"
#include "tzif_reader.h"

namespace zonegen {

// One STANDARD or DAYLIGHT component. Onsets are local wall-clock times in
// the offset in force before the change (offsetFrom).
struct Observance {
  bool daylight = false;
  int32_t offsetFrom = 0;  // seconds east of UTC
  int32_t offsetTo = 0;
  std::string name;        // TZNAME; empty when the zone gives none
  CivilTime start;         // DTSTART
  std::vector<CivilTime> moreOnsets;  // RDATE values, ascending
  std::string rrule;       // RRULE value; empty for dated observances
};

struct ZoneDescription {
  std::string tzid;
  std::vector<Observance> observances;  // ascending by start
  std::vector<std::string> warnings;    // things a reader of the file may get wrong
};

// The first onset of every zone: 1 January 1601, the start of the Windows
// file-time epoch, before any recorded change of civil time.
constexpr int64_t kFirstOnsetYear = 1601;
// Rule changes that no yearly rule can express are listed as dates up to here.
constexpr int64_t kLastListedYear = 2200;
// The first year from which yearly rules are used: readers that count days
// with a simplified leap-year rule get weekdays right from 1901 to 2100.
constexpr int64_t kFirstRuleYear = 1902;
// iCalendar writes years with four digits: later changes are left out.
constexpr int64_t kLastWrittenYear = 9999;
// UTC-OFFSET values have two digits of hours.
constexpr int32_t kLargestOffset = 99 * 3600 + 59 * 60 + 59;

bool DescribeZone(const std::string& tzid, const TzifData& data, ZoneDescription& out,
                  std::string& error);

}  // namespace zonegen
