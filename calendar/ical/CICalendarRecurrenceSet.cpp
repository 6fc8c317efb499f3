#include "CICalendarRecurrenceSet.h"

#include "CICalendarDateTimeSort.h"

namespace iCal {

namespace {

bool InRange(const CICalendarDateTime& t, const CICalendarPeriod& range) {
  return t.CompareDateTime(range.GetStart()) >= 0 && t.CompareDateTime(range.GetEnd()) < 0;
}

}  // namespace

void CICalendarRecurrenceSet::Expand(const CICalendarDateTime& start, const CICalendarPeriod& range,
                                     CICalendarDateTimeList& out) {
  CICalendarDateTimeList included;
  if (InRange(start, range)) included.push_back(start);
  for (CICalendarRecurrence& rule : mRrules) rule.Expand(start, range, included);
  for (const CICalendarDateTime& date : mRdates)
    if (InRange(date, range)) included.push_back(date);
  SortDateTimes(included);
  RemoveRepeatedDateTimes(included);

  // Every EXRULE lists the start as its own first instance, so any EXRULE removes the start.
  CICalendarDateTimeList excluded;
  for (CICalendarRecurrence& rule : mExrules) rule.Expand(start, range, excluded);
  for (const CICalendarDateTime& date : mExdates)
    if (InRange(date, range)) excluded.push_back(date);
  if (excluded.empty()) {
    out.insert(out.end(), included.begin(), included.end());
    return;
  }
  SortDateTimes(excluded);
  RemoveRepeatedDateTimes(excluded);
  const CICalendarDateTimeMatcher matcher(excluded);
  for (const CICalendarDateTime& t : included)
    if (!matcher.Contains(t)) out.push_back(t);
}

}  // namespace iCal
