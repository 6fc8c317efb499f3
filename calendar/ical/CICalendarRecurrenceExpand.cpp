// Expansion of a recurrence rule into instance date-times, with the rule's instance cache.
//
// How a rule expands:
// - A rule without BY parts steps its start by the frequency (a monthly start on the 31st
//   visits only months with a 31st, as RFC 5545 drops the dates that months lack).
// - A rule with BY parts walks an anchor: at each step the anchor becomes a candidate set
//   (CICalendarRecurrenceSets.cpp), whose sorted candidates from the start on are the
//   instances, until COUNT, UNTIL or the range end. The BY parts act on the set in the order
//   BYMONTH, BYWEEKNO, BYYEARDAY, BYMONTHDAY, BYDAY, BYHOUR, BYMINUTE, BYSECOND; each one either
//   expands it (every candidate times every value) or limits it (keeps the candidates that
//   match a value), by the frequency ("-" is a part the frequency does not use):
//
//                 YEARLY   MONTHLY  WEEKLY   DAILY    HOURLY   MINUTELY SECONDLY
//     BYMONTH     expand   limit    limit    limit    limit    limit    limit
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
//      BYYEARDAY, else expands to the weekdays of the month.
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
//   far. When its values are normalised and ascending by their wall-clock times (as generation
//   leaves them), a range is found in it by halving: whatever the zones, a value more than the
//   widest offset change before the range start (or after its end) by wall-clock time lies
//   outside the range, so only the values between those two points are compared exactly.
// - Limits keep every expansion finite whatever the rule and range (CICalendarRecurrence.h):
//   at most kMaxCandidates candidates per set, kMaxSteps anchor steps and kMaxInstances
//   instances per generation; a generation that reaches one stops there as if at the range
//   end, and its cache is good only up to its last instance.
#include <algorithm>
#include <cstdint>

#include "CICalendarDateTimeKey.h"
#include "CICalendarDateTimeSort.h"
#include "CICalendarRecurrence.h"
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

// Seconds from 1970-01-01 00:00 to a normalised value's wall-clock time (its zone aside);
// false for a value whose fields are not all in their ranges.
bool WallSeconds(const CICalendarDateTime& d, int64_t& seconds) {
  if (d.GetMonth() < 1 || d.GetMonth() > 12 || d.GetDay() < 1 || d.GetDay() > DaysInMonth(d.GetMonth(), d.GetYear()) ||
      d.GetHours() < 0 || d.GetHours() > 23 || d.GetMinutes() < 0 || d.GetMinutes() > 59 || d.GetSeconds() < 0 ||
      d.GetSeconds() > 59)
    return false;
  seconds = ((d.DaysSince1970Wide() * 24 + d.GetHours()) * 60 + d.GetMinutes()) * 60 + d.GetSeconds();
  return true;
}

// Whether every value is normalised and none comes before the one before it by wall-clock time.
bool AscendingByWallClock(const CICalendarDateTimeList& items) {
  int64_t previous = INT64_MIN;
  for (const CICalendarDateTime& i : items) {
    int64_t seconds = 0;
    if (!WallSeconds(i, seconds) || seconds < previous) return false;
    previous = seconds;
  }
  return true;
}

}  // namespace

void CICalendarRecurrence::Expand(const CICalendarDateTime& start, const CICalendarPeriod& range,
                                  CICalendarDateTimeList& out) {
  if (mCached && start.CompareDateTime(mCacheStart) != 0) ClearCache();
  if (!mCached || (!mFullyCached && Before(mCacheUpto, range.GetEnd()))) {
    mRecurrences.clear();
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
    mCacheAscending = AscendingByWallClock(mRecurrences);
  }
  auto first = mRecurrences.cbegin();
  auto last = mRecurrences.cend();
  int64_t from = 0;
  int64_t to = 0;
  if (mCacheAscending && WallSeconds(range.GetStart(), from) && WallSeconds(range.GetEnd(), to)) {
    const auto wallBefore = [](int64_t limit) {
      return [limit](const CICalendarDateTime& i) {
        int64_t seconds = 0;
        WallSeconds(i, seconds);
        return seconds < limit;
      };
    };
    first = std::partition_point(first, last, wallBefore(from - kWidestOffsetChange));
    last = std::partition_point(first, last, wallBefore(to + kWidestOffsetChange));
  }
  const auto inRange = [&range](const CICalendarDateTime& i) {
    return !Before(i, range.GetStart()) && Before(i, range.GetEnd());
  };
  size_t count = 0;
  for (auto i = first; i != last; ++i) count += inRange(*i) ? 1 : 0;
  out.reserve(out.size() + count);
  for (auto i = first; i != last; ++i)
    if (inRange(*i)) out.push_back(*i);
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
