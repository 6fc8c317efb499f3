#include "CICalendarRecurrenceSet.h"

#include <algorithm>

#include "CICalendarDateTimeSort.h"

namespace iCal {

namespace {

bool InRange(const CICalendarDateTime& t, const CICalendarPeriod& range) {
  return t.CompareDateTime(range.GetStart()) >= 0 && t.CompareDateTime(range.GetEnd()) < 0;
}

// Appends to out the dates that lie in the range.
void AppendInRange(const CICalendarDateTimeList& dates, const CICalendarPeriod& range, CICalendarDateTimeList& out) {
  for (const CICalendarDateTime& date : dates)
    if (InRange(date, range)) out.push_back(date);
}

}  // namespace

void CICalendarRecurrenceSet::Expand(const CICalendarDateTime& start, const CICalendarPeriod& range,
                                     CICalendarDateTimeList& out) {
  // The instances are gathered in out itself when it is empty (an expansion's own list), so
  // that they are copied once; otherwise apart, and appended at the end.
  CICalendarDateTimeList apart;
  CICalendarDateTimeList& included = out.empty() ? out : apart;
  if (InRange(start, range)) included.push_back(start);
  for (CICalendarRecurrence& rule : mRrules) rule.Expand(start, range, included);
  AppendInRange(mRdates, range, included);
  SortDateTimes(included);
  RemoveRepeatedDateTimes(included);

  // Every EXRULE lists the start as its own first instance, so any EXRULE removes the start.
  CICalendarDateTimeList excluded;
  for (CICalendarRecurrence& rule : mExrules) rule.Expand(start, range, excluded);
  AppendInRange(mExdates, range, excluded);
  if (!excluded.empty()) {
    SortDateTimes(excluded);
    RemoveRepeatedDateTimes(excluded);
    const CICalendarDateTimeMatcher matcher(excluded);
    included.erase(std::remove_if(included.begin(), included.end(),
                                  [&matcher](const CICalendarDateTime& t) { return matcher.Contains(t); }),
                   included.end());
  }
  if (&included != &out) out.insert(out.end(), included.begin(), included.end());
}

bool CICalendarRecurrenceSet::ExpandKeys(const CICalendarDateTime& start, const CICalendarPeriod& range,
                                         std::vector<int64_t>& keys, const CICalendarTimezone*& zone,
                                         bool& dateOnly) {
  if (mRrules.size() != 1 || !mExrules.empty() || !mRdates.empty()) return false;
  // The rule's values begin with the start itself, which is all the set adds to them; EXDATEs
  // then remove what they match, as Expand removes them.
  CICalendarRecurrence& rule = mRrules.front();
  const size_t before = keys.size();
  if (!rule.ExpandKeys(start, range, keys)) return false;
  zone = rule.GetKeyedZone();
  dateOnly = rule.IsKeyedDateOnly();
  CICalendarDateTimeList excluded;
  AppendInRange(mExdates, range, excluded);
  if (excluded.empty() || CICalendarDateTimeMatcher(excluded).RemoveMatchedKeys(keys, before, dateOnly, *zone))
    return true;
  keys.resize(before);
  return false;
}

}  // namespace iCal
