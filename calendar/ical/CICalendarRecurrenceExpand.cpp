// Expansion of a recurrence rule into instance date-times, with the rule's instance cache.
//
// How a rule expands:
// - A rule without BY parts steps its start by the frequency (a monthly start on the 31st
//   visits only months with a 31st, one on 29 February only leap years, as RFC 5545 drops
//   the dates that months lack).
// - A rule with BY parts walks an anchor: at each step the anchor becomes a candidate set
//   (CICalendarRecurrenceSets.cpp), whose sorted candidates from the start on are the
//   instances, until COUNT, UNTIL or the range end. The BY parts act on the set in the order
//   BYMONTH, BYWEEKNO, BYYEARDAY, BYMONTHDAY, BYDAY, BYHOUR, BYMINUTE, BYSECOND; each one either
//   expands it (every candidate times every value) or limits it (keeps the candidates that
//   match a value), by the frequency ("-" is a part the frequency does not use):
//
//                 YEARLY   MONTHLY  WEEKLY   DAILY    HOURLY   MINUTELY SECONDLY
//     BYMONTH     note 3   limit    limit    limit    limit    limit    limit
//     BYWEEKNO    expand   -        limit    limit    limit    limit    limit
//     BYYEARDAY   expand   -        -        -        limit    limit    limit
//     BYMONTHDAY  expand   expand   -        limit    limit    limit    limit
//     BYDAY       note 1   note 2   expand   limit    limit    limit    limit
//     BYHOUR      expand   expand   expand   expand   limit    limit    limit
//     BYMINUTE    expand   expand   expand   expand   expand   limit    limit
//     BYSECOND    expand   expand   expand   expand   expand   expand   limit
//
//   1: limits beside BYYEARDAY or BYMONTHDAY, else expands to the weekdays of the week
//      (BYWEEKNO), of the month (BYMONTH) or of the year. 2: limits beside BYMONTHDAY or
//      BYYEARDAY, else expands to the weekdays of the month. 3: limits beside BYWEEKNO or
//      BYYEARDAY (after them and BYDAY), else expands.
//   A yearly set then drops the dates that do not exist (31 February) and, with BYWEEKNO, the
//   days outside the anchor's year. BYSETPOS comes last: it sorts the set and keeps the
//   candidates at its positions.
// - The anchor must reach every period the rule may pick days from: a monthly rule whose BY
//   parts choose the day steps an anchor on the 1st, so no month is skipped; a yearly rule
//   whose BY parts choose the month or day keeps the start's month and day, unnormalised, so
//   that 29 February does not turn into 1 March and move the anchor's month.
// - An instance that repeats one already yielded is dropped before COUNT counts it: a candidate
//   equal to the start (which is always the first instance), a candidate repeated within its
//   set, and a wall-clock time in a forward change's gap, which stands for the instant of a
//   wall-clock time after the gap (CICalendarRepeatFilter).
// - The cache holds every instance from the start up to the end of the widest range asked so
//   far. When its values are normalised, strictly ascending, in one zone and alike date-only or
//   timed (a date-only one without a time of day), as generation leaves them, the cache keeps
//   their field keys alone (CICalendarDateTimeKey.h; 8 bytes a value instead of a 72-byte
//   date-time), makes the date-times from them when asked, and answers the keys themselves to a
//   series that makes its instances from numbers (ExpandKeys). Otherwise, when the values are
//   normalised and ascending, it keeps their wall keys beside them. Either way a range is found
//   by halving the keys (a field key orders such values as their wall keys do): whatever the
//   zones, a value more than the widest offset change before the range start (or after its
//   end) by wall-clock time lies outside the range, and one more than that after the start and
//   before the end lies inside it, so only the values near the two ends are compared exactly.
//   The places found are kept for the next question of the same range (a month redrawn), until
//   the cache changes; the next range (the next month) is searched from them.
// - Limits keep every expansion finite whatever the rule and range (CICalendarRecurrence.h):
//   at most kMaxCandidates candidates per set, kMaxSteps anchor steps and kMaxInstances
//   instances per generation; a generation that reaches one stops there as if at the range
//   end (a set the candidate limit cut yields nothing), and its cache is good only up to its
//   last instance.
#include <algorithm>
#include <cstdint>

#include "CICalendarDateTimeKey.h"
#include "CICalendarDateTimeSort.h"
#include "CICalendarRecurrence.h"
#include "CICalendarSharedZones.h"
#include "CICalendarUtils.h"

namespace iCal {

namespace {

bool Before(const CICalendarDateTime& a, const CICalendarDateTime& b) { return a.CompareDateTime(b) < 0; }

// Advances current by one frequency step; false when the step did not move it forward (a
// date-only start under an hourly frequency, or a year at the end of the 32-bit range), in
// which case no later instance can ever come.
bool Advance(CICalendarDateTime& current, RecurrenceFrequency freq, int32_t interval) {
  const CICalendarDateTime previous(current);
  current.OffsetByFrequency(freq, interval);
  return Before(previous, current);
}

// A yearly anchor's step: the year alone moves, the month and day stay as the start has them.
bool AdvanceYear(CICalendarDateTime& current, int32_t interval) {
  const int64_t year = int64_t(current.GetYear()) + interval;
  if (year > INT32_MAX) return false;
  current.SetYear(static_cast<int32_t>(year));
  return true;
}

// The wall keys of the values, when every value is normalised and none comes before the one
// before it by wall-clock time; false (keys emptied) otherwise.
bool AscendingWallKeys(const CICalendarDateTimeList& items, std::vector<int64_t>& keys) {
  keys.clear();
  keys.reserve(items.size());
  int64_t previous = INT64_MIN;
  for (const CICalendarDateTime& i : items) {
    int64_t seconds = 0;
    if (!WallKey(i, seconds) || seconds < previous) {
      keys.clear();
      return false;
    }
    keys.push_back(seconds);
    previous = seconds;
  }
  return true;
}

bool InRange(const CICalendarDateTime& value, const CICalendarPeriod& range) {
  return !Before(value, range.GetStart()) && Before(value, range.GetEnd());
}

// Calls take(i), in order, for each place i of the cache whose value lies in the range, where
// slice holds the places found for it: the values near the range's ends are asked of inRange(i),
// those between them are in it (see the top of this file).
template <class Slice, class InRangeAt, class Take>
void ForEachInSlice(const Slice& slice, InRangeAt inRange, Take take) {
  for (size_t i = slice.first; i != slice.inner; ++i)
    if (inRange(i)) take(i);
  for (size_t i = slice.inner; i != slice.innerEnd; ++i) take(i);
  for (size_t i = slice.innerEnd; i != slice.last; ++i)
    if (inRange(i)) take(i);
}

// The first place from from on whose key is at least key, where every key before from is less:
// steps of growing length from from, then halving within the last step, so that a place near
// from is found reading keys near it.
size_t FirstAtLeast(const std::vector<int64_t>& keys, size_t from, int64_t key) {
  const size_t n = keys.size();
  size_t below = from;  // every key before it is less than key
  size_t probe = from;
  for (size_t step = 1; probe < n && keys[probe] < key; step *= 2) {
    below = probe + 1;
    probe = below + step;
  }
  const auto begin = keys.cbegin();
  return size_t(std::lower_bound(begin + below, begin + std::min(probe, n), key) - begin);
}

}  // namespace

void CICalendarRecurrence::ClearCache() {
  mCached = false;
  mFullyCached = false;
  mCacheAscending = false;
  mKeyed = false;
  mRecurrences.clear();
  mCacheWallKeys.clear();
  mCacheKeys.clear();
}

bool CICalendarRecurrence::KeepAsKeys() {
  if (mRecurrences.empty()) return false;
  const CICalendarDateTime& first = mRecurrences.front();
  const bool dateOnly = first.IsDateOnly();
  std::vector<int64_t> keys;
  keys.reserve(mRecurrences.size());
  for (const CICalendarDateTime& value : mRecurrences) {
    int64_t wall = 0;
    int64_t key = 0;
    // The wall key's checks hold for normalised values alone.
    if (value.IsDateOnly() != dateOnly || !SameZoneValue(value.GetTimezone(), first.GetTimezone()) ||
        !WallKey(value, wall) || !FieldKey(value, key) || (!keys.empty() && key <= keys.back()) ||
        (dateOnly && (value.GetHours() != 0 || value.GetMinutes() != 0 || value.GetSeconds() != 0)))
      return false;
    keys.push_back(key);
  }
  const CICalendarTimezone* zone = ShareZone(first.GetTimezone());
  if (zone == nullptr) return false;
  mCacheKeys = std::move(keys);
  mKeyedZone = zone;
  mKeyedDateOnly = dateOnly;
  mKeyed = true;
  CICalendarDateTimeList().swap(mRecurrences);  // the keys stand for the values
  return true;
}

void CICalendarRecurrence::Refresh(const CICalendarDateTime& start, const CICalendarPeriod& range) {
  if (mCached && start.CompareDateTime(mCacheStart) != 0) ClearCache();
  if (!mCached || (!mFullyCached && Before(mCacheUpto, range.GetEnd()))) {
    ClearCache();
    mCutShort = false;
    if (!mUsable)
      mFullyCached = true;
    else
      mFullyCached = IsSimpleRule() ? SimpleExpand(start, range.GetEnd(), mRecurrences)
                                    : ComplexExpand(start, range.GetEnd(), mRecurrences);
    mCached = true;
    mCacheStart = start;
    mCacheUpto = range.GetEnd();
    // A generation cut short by a limit is good only up to its last instance.
    if (!mFullyCached && mCutShort && !mRecurrences.empty()) mCacheUpto = mRecurrences.back();
    if (!KeepAsKeys()) mCacheAscending = AscendingWallKeys(mRecurrences, mCacheWallKeys);
    mSliceValid = false;
  }
  // Without keys every cached value is compared exactly.
  if (!(mKeyed ? FindSlice(mCacheKeys, true, range) : mCacheAscending && FindSlice(mCacheWallKeys, false, range))) {
    mSliceValid = false;
    mSlice = CachedSlice{0, 0, 0, 0, 0, mKeyed ? mCacheKeys.size() : mRecurrences.size()};
  }
}

bool CICalendarRecurrence::FindSlice(const std::vector<int64_t>& keys, bool fieldKeys,
                                     const CICalendarPeriod& range) {
  int64_t from = 0;
  int64_t to = 0;
  if (!WallKey(range.GetStart(), from) || !WallKey(range.GetEnd(), to)) return false;
  if (mSliceValid && mSlice.from == from && mSlice.to == to) return true;
  // The bounds of the four places, as keys of the cache's kind: a field key orders normalised
  // values as their wall keys do.
  int64_t bounds[4] = {from - kWidestOffsetChange, from + kWidestOffsetChange, to - kWidestOffsetChange + 1,
                       to + kWidestOffsetChange};
  if (fieldKeys)
    for (int64_t& bound : bounds)
      if (!FieldKeyOfSeconds(bound, false, bound)) return false;
  // The first place is searched from the last range's when that lies before it (the next
  // month), else in the whole cache; each further place from the one before it.
  size_t first = 0;
  if (mSliceValid && mSlice.first <= keys.size() && (mSlice.first == 0 || keys[mSlice.first - 1] < bounds[0]))
    first = mSlice.first;
  mSlice.from = from;
  mSlice.to = to;
  mSlice.first = FirstAtLeast(keys, first, bounds[0]);
  mSlice.inner = FirstAtLeast(keys, mSlice.first, bounds[1]);
  mSlice.innerEnd = FirstAtLeast(keys, mSlice.inner, bounds[2]);
  mSlice.last = FirstAtLeast(keys, mSlice.innerEnd, bounds[3]);
  mSliceValid = true;
  return true;
}

void CICalendarRecurrence::Expand(const CICalendarDateTime& start, const CICalendarPeriod& range,
                                  CICalendarDateTimeList& out) {
  Refresh(start, range);
  out.reserve(out.size() + (mSlice.last - mSlice.first));
  if (mKeyed) {
    const auto value = [this](size_t i) { return FromFieldKey(mCacheKeys[i], mKeyedDateOnly, *mKeyedZone); };
    ForEachInSlice(mSlice, [&](size_t i) { return InRange(value(i), range); },
                   [&](size_t i) { out.push_back(value(i)); });
  } else {
    ForEachInSlice(mSlice, [&](size_t i) { return InRange(mRecurrences[i], range); },
                   [&](size_t i) { out.push_back(mRecurrences[i]); });
  }
}

bool CICalendarRecurrence::ExpandKeys(const CICalendarDateTime& start, const CICalendarPeriod& range,
                                      std::vector<int64_t>& keys) {
  Refresh(start, range);
  if (!mKeyed) return false;
  keys.reserve(keys.size() + (mSlice.last - mSlice.first));
  ForEachInSlice(
      mSlice, [&](size_t i) { return InRange(FromFieldKey(mCacheKeys[i], mKeyedDateOnly, *mKeyedZone), range); },
      [&](size_t i) { keys.push_back(mCacheKeys[i]); });
  return true;
}

CICalendarDateTimeList CICalendarRecurrence::GetCachedItems() const {
  if (!mKeyed) return mRecurrences;
  CICalendarDateTimeList values;
  values.reserve(mCacheKeys.size());
  for (const int64_t key : mCacheKeys) values.push_back(FromFieldKey(key, mKeyedDateOnly, *mKeyedZone));
  return values;
}

bool CICalendarRecurrence::SimpleExpand(const CICalendarDateTime& start, const CICalendarDateTime& upto,
                                        CICalendarDateTimeList& items) {
  mCutShort = false;
  CICalendarDateTime current(start);
  // Each step moves the wall-clock time forward, so only an instant can repeat.
  const bool mayRepeat = CICalendarRepeatFilter::InstantsMayRepeat(start);
  CICalendarRepeatFilter repeats(start);
  const size_t first = items.size();  // this generation's instances begin here
  int64_t n = 0;
  for (size_t steps = 0;; ++steps) {
    if (!Before(current, upto)) return false;
    if (steps >= kMaxSteps || items.size() >= kMaxInstances) {
      mCutShort = true;
      return false;
    }
    const bool kept =
        steps == 0 || !mayRepeat || repeats.IsNew(current, items.data() + first, items.size() - first);
    if (kept) items.push_back(current);
    const bool moved = Advance(current, mFreq, mInterval);
    if (mUseCount) {
      if (kept && ++n >= mCount) return true;
    } else if (mUseUntil && Before(mUntil, current)) {
      return true;
    }
    if (!moved) return true;
  }
}

bool CICalendarRecurrence::ComplexExpand(const CICalendarDateTime& start, const CICalendarDateTime& upto,
                                         CICalendarDateTimeList& items) {
  mCutShort = false;
  mStartWeekday = start.GetDayOfWeek();
  const size_t first = items.size();  // this generation's instances begin here
  items.push_back(start);
  CICalendarRepeatFilter repeats(start);
  int64_t n = 0;
  if (mUseCount) {
    n = 1;
    if (mCount <= 1) return true;
  }
  // How the anchor steps; see the top of this file.
  enum class Step { kFrequency, kMonthFromFirst, kYearKeepingDate } step = Step::kFrequency;
  if (mFreq == eRecurrence_MONTHLY && (!mByMonthDay.empty() || (!mByDay.empty() && mByYearDay.empty())))
    step = Step::kMonthFromFirst;
  else if (mFreq == eRecurrence_YEARLY && (!mByMonth.empty() || !mByWeekNo.empty() || !mByYearDay.empty() ||
                                           !mByMonthDay.empty() || !mByDay.empty()))
    step = Step::kYearKeepingDate;
  CICalendarDateTime current(start);
  if (step == Step::kMonthFromFirst) current.SetDay(1);
  CICalendarDateTimeList set;
  for (size_t steps = 0;; ++steps) {
    if (steps >= kMaxSteps || items.size() >= kMaxInstances) {
      mCutShort = true;
      return false;
    }
    GenerateSet(current, set);
    if (mSetCutShort) {
      mCutShort = true;
      return false;
    }
    SortDateTimes(set);
    for (const CICalendarDateTime& c : set) {
      if (Before(c, start)) continue;
      if (!Before(c, upto)) return false;
      if (mUseUntil && Before(mUntil, c)) return true;
      // A repeat (the start among the candidates included) is one instance, counted once.
      if (!repeats.IsNew(c, items.data() + first, items.size() - first)) continue;
      items.push_back(c);
      if (mUseCount && ++n >= mCount) return true;
    }
    if (!Before(current, upto)) return false;
    const bool moved = step == Step::kYearKeepingDate ? AdvanceYear(current, mInterval)
                                                      : Advance(current, mFreq, mInterval);
    if (!moved) return true;
  }
}

}  // namespace iCal
