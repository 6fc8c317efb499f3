// Numbers that order date-times as CompareDateTime orders them by their fields, so that sorting
// and searching compare integers instead of date-times.
//
// A key packs the fields into one 64-bit integer whose order is the lexicographic order of
// (year, month, day[, hours, minutes, seconds]): the year times 2^26, then 4 bits of month, 5
// of day, 5 of hours, 6 of minutes and 6 of seconds. Every normalised value fits; a field that
// does not (a value not yet normalised) makes the key unavailable, and the caller compares the
// date-times themselves instead.
#pragma once

#include <cstdint>

#include "CICalendarDateTime.h"

namespace iCal {

// Offsets from UTC lie within a day either way, so two readings of one wall-clock time (in two
// zones, or as a floating time) stand for instants less than two days apart.
constexpr int64_t kWidestOffsetChange = 2 * 86400;

namespace datetimekey {
constexpr int64_t kYearUnit = int64_t(1) << 26;
inline bool Fits(int32_t v, int32_t bits) { return v >= 0 && v < (int32_t(1) << bits); }
}  // namespace datetimekey

// Orders as CompareDateTime orders two values when either is date-only: year, month, day.
inline bool DateKey(const CICalendarDateTime& d, int64_t& key) {
  using namespace datetimekey;
  if (!Fits(d.GetMonth(), 4) || !Fits(d.GetDay(), 5)) return false;
  key = int64_t(d.GetYear()) * kYearUnit + (int64_t(d.GetMonth()) << 22 | int64_t(d.GetDay()) << 17);
  return true;
}

// Orders as CompareDateTime orders two timed values in equivalent zones: every field.
inline bool FieldKey(const CICalendarDateTime& d, int64_t& key) {
  using namespace datetimekey;
  if (!DateKey(d, key) || !Fits(d.GetHours(), 5) || !Fits(d.GetMinutes(), 6) || !Fits(d.GetSeconds(), 6))
    return false;
  key += int64_t(d.GetHours()) << 12 | int64_t(d.GetMinutes()) << 6 | int64_t(d.GetSeconds());
  return true;
}

}  // namespace iCal
