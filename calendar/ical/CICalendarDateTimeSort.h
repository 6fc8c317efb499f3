// Ordering and matching of date-time lists by CompareDateTime.
//
// CompareDateTime is not a strict weak order over every mix of values: a date-only value equals
// every time of its day, and a floating value is compared by its fields with any zone while
// two named zones are compared by instant. Sorting must never hand std::sort such a relation,
// so a list where CompareDateTime is an order (all values date-only, or all timed with at most
// one zone besides floating: every candidate set of a rule) is sorted by it exactly, and any
// other list by a per-value key (instant, then date-only first, then fields) that agrees with
// it on every pair CompareDateTime can order consistently.
#pragma once

#include <cstdint>
#include <vector>

#include "CICalendarDateTime.h"

namespace iCal {

using CICalendarDateTimeList = std::vector<CICalendarDateTime>;

// Stable ascending sort.
void SortDateTimes(CICalendarDateTimeList& list);

// Removes each value that compares equal to the one kept before it (runs of a sorted list).
void RemoveRepeatedDateTimes(CICalendarDateTimeList& list);

// Answers whether a value compares equal to any value of a fixed list, in logarithmic time.
class CICalendarDateTimeMatcher {
 public:
  explicit CICalendarDateTimeMatcher(const CICalendarDateTimeList& values);
  bool Contains(const CICalendarDateTime& value) const;

 private:
  struct FieldKey {
    int32_t year, month, day;
    int32_t timed;  // 0 date-only, 1 timed: date-only values of a day come first
    int32_t hours, minutes, seconds;
    size_t index;
  };
  struct InstantKey {
    int64_t posix;
    size_t index;
  };
  const CICalendarDateTimeList& mValues;
  std::vector<FieldKey> mByFields;
  std::vector<InstantKey> mByInstant;  // timed values with a zone
};

}  // namespace iCal
