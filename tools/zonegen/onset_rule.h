// Rewrites the day-and-time rules of POSIX TZ strings into yearly iCalendar
// recurrence rules (RRULE) whose onsets fall on the same local dates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "posix_tz.h"

namespace zonegen {

// FREQ=YEARLY with the parts below; absent parts are 0, -1 or empty.
struct YearlyRule {
  int month = 0;               // BYMONTH
  int weekday = -1;            // BYDAY weekday, 0 Sunday .. 6 Saturday
  int ordinal = 0;             // BYDAY ordinal: 1..4, -1 for the last; 0 for every such weekday
  std::vector<int> monthDays;  // BYMONTHDAY (negative counts from the month's end)
  int yearDay = 0;             // BYYEARDAY

  std::string Text() const;
  // Whether the rule has an onset on the date (days since 1970-01-01).
  bool Matches(int64_t day) const;
};

// The yearly rules that together name the local date of a change, and its
// local time of day, brought into 0..23 hours.
struct RewrittenRule {
  std::vector<YearlyRule> rules;
  int32_t timeOfDay = 0;  // 0 .. 86399
};

// A time of day outside 0..24 hours moves the change to another day: "M3.4.4/50"
// is 02:00 on the Saturday after the fourth Thursday, written as BYDAY=SA with
// BYMONTHDAY=24..30. When the moved window of days spans two months, each month
// gets a rule of its own (exactly one of them has an onset in a given year).
// Every BYMONTHDAY value is valid in every year of its month, as readers differ
// on days past a month's end. Answers false when no such set exists (a window
// that starts in February and runs past its 28th, or a Julian day moved across
// 29 February); the caller then lists the changes as dates.
bool RewriteRuleDate(const RuleDate& rule, RewrittenRule& out);

}  // namespace zonegen
