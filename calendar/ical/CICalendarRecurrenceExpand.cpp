// Expansion of a recurrence rule into instance date-times, with the rule's instance cache.
#include "CICalendarDateTimeSort.h"
#include "CICalendarRecurrence.h"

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

}  // namespace

void CICalendarRecurrence::Expand(const CICalendarDateTime& start, const CICalendarPeriod& range,
                                  CICalendarDateTimeList& out) {
  if (mCached && start.CompareDateTime(mCacheStart) != 0) ClearCache();
  if (!mCached || (!mFullyCached && Before(mCacheUpto, range.GetEnd()))) {
    mRecurrences.clear();
    mFullyCached = IsSimpleRule() ? SimpleExpand(start, range.GetEnd(), mRecurrences)
                                  : ComplexExpand(start, range.GetEnd(), mRecurrences);
    mCached = true;
    mCacheStart = start;
    mCacheUpto = range.GetEnd();
    // A generation cut short by a limit is good only up to its last instance.
    if (!mFullyCached && mCutShort && !mRecurrences.empty()) mCacheUpto = mRecurrences.back();
  }
  const auto inRange = [&range](const CICalendarDateTime& i) {
    return !Before(i, range.GetStart()) && Before(i, range.GetEnd());
  };
  size_t count = 0;
  for (const CICalendarDateTime& i : mRecurrences) count += inRange(i) ? 1 : 0;
  out.reserve(out.size() + count);
  for (const CICalendarDateTime& i : mRecurrences)
    if (inRange(i)) out.push_back(i);
}

bool CICalendarRecurrence::SimpleExpand(const CICalendarDateTime& start, const CICalendarDateTime& upto,
                                        CICalendarDateTimeList& items) {
  mCutShort = false;
  CICalendarDateTime current(start);
  int64_t n = 0;
  for (size_t steps = 0;; ++steps) {
    if (!Before(current, upto)) return false;
    if (steps >= kMaxSteps || items.size() >= kMaxInstances) {
      mCutShort = true;
      return false;
    }
    items.push_back(current);
    const bool moved = Advance(current, mFreq, mInterval);
    if (mUseCount) {
      if (++n >= mCount) return true;
    } else if (mUseUntil && Before(mUntil, current)) {
      return true;
    }
    if (!moved) return true;
  }
}

bool CICalendarRecurrence::ComplexExpand(const CICalendarDateTime& start, const CICalendarDateTime& upto,
                                         CICalendarDateTimeList& items) {
  mCutShort = false;
  items.push_back(start);
  int64_t n = 0;
  if (mUseCount) {
    n = 1;
    if (mCount <= 1) return true;
  }
  CICalendarDateTime current(start);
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
      if (c.CompareDateTime(start) == 0) continue;
      items.push_back(c);
      if (mUseCount && ++n >= mCount) return true;
    }
    if (!Before(current, upto)) return false;
    if (!Advance(current, mFreq, mInterval)) return true;
  }
}

}  // namespace iCal
