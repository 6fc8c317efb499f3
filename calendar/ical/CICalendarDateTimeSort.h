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

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "CICalendarDateTime.h"

namespace iCal {

using CICalendarDateTimeList = std::vector<CICalendarDateTime>;

// Stable ascending sort.
void SortDateTimes(CICalendarDateTimeList& list);

// Removes each value of a sorted list that repeats one kept before it (CICalendarRepeatFilter).
void RemoveRepeatedDateTimes(CICalendarDateTimeList& list);

// Tells the instances of a recurrence, met in ascending order, that repeat one already kept:
// one that compares equal to the last kept, or, both timed in a named zone, one that stands for
// the same instant as any kept. The second kind comes from a forward change of the offset: a
// wall-clock time in its gap is read with the offset before the change (RFC 5545 3.3.5), so it
// is the instant of a wall-clock time after the gap, met later. An instance counts once.
class CICalendarRepeatFilter {
 public:
  // first is the first value kept.
  explicit CICalendarRepeatFilter(const CICalendarDateTime& first);

  // Whether value repeats none of the kept values, kept[0] to kept[count - 1] in the order they
  // were met (first among them); a new value counts as kept from then on (the caller keeps it).
  bool IsNew(const CICalendarDateTime& value, const CICalendarDateTime* kept, size_t count);

  // Whether values of the zone of value can stand for one instant with different wall-clock
  // times: timed values of a named zone, whose offset may change.
  static bool InstantsMayRepeat(const CICalendarDateTime& value);

 private:
  void NoteInstant(const CICalendarDateTime& value);

  bool mAnyInstant = false;
  int64_t mLatestInstant = 0;  // the latest posix time of a kept value of a named zone
};

// Answers whether a value compares equal to any value of a fixed list, in logarithmic time.
class CICalendarDateTimeMatcher {
 public:
  explicit CICalendarDateTimeMatcher(const CICalendarDateTimeList& values);
  bool Contains(const CICalendarDateTime& value) const;
  // Removes from keys, from the place from on, the values that Contains matches, given as
  // ascending field keys (CICalendarDateTimeKey.h) of values in zone, date-only or not alike.
  // Only those within the widest offset change of a matched value by wall-clock time are made
  // into date-times and asked: no value farther apart compares equal. False, keys unchanged,
  // when some value of the list has no wall key (the caller then asks Contains of each).
  bool RemoveMatchedKeys(std::vector<int64_t>& keys, size_t from, bool dateOnly, const CICalendarTimezone& zone) const;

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
  // The field keys that bound each value's neighbourhood, the widest offset change either side
  // of its wall key, ascending; fewer than the values when some value has none.
  std::vector<std::pair<int64_t, int64_t>> mNear;
  std::vector<FieldKey> mByFields;
  std::vector<InstantKey> mByInstant;  // timed values with a zone
};

}  // namespace iCal
