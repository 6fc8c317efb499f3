// Small helpers shared by the iCalendar engine tests.
#pragma once

#include <string>
#include <vector>

#include "CICalendarDateTime.h"
#include "CICalendarPeriod.h"
#include "CICalendarRecurrence.h"
#include "CICalendarRecurrenceSet.h"

namespace icaltest {

// A date-time read from iCalendar text (floating unless the text ends in Z).
inline iCal::CICalendarDateTime DT(const char* text) {
  iCal::CICalendarDateTime d;
  d.Parse(text);
  return d;
}

inline std::vector<std::string> Texts(const iCal::CICalendarDateTimeList& list) {
  std::vector<std::string> out;
  for (const auto& d : list) out.emplace_back(d.GetText().c_str());
  return out;
}

inline iCal::CICalendarRecurrence Rule(const char* text) {
  iCal::CICalendarRecurrence rule;
  rule.Parse(text);
  return rule;
}

inline iCal::CICalendarPeriod Range(const char* from, const char* to) { return iCal::CICalendarPeriod(DT(from), DT(to)); }

// The instances of one rule from start over [from, to).
inline std::vector<std::string> Expand(const char* rule, const char* start, const char* from, const char* to) {
  iCal::CICalendarRecurrence r = Rule(rule);
  iCal::CICalendarDateTimeList out;
  r.Expand(DT(start), Range(from, to), out);
  return Texts(out);
}

}  // namespace icaltest
