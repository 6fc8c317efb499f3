// The seam between date-times and the zone database. iCal::CICalendar::GetTimezoneOffset (the
// process-wide time-zone calendar) installs itself here when it exists; until then, and for
// every TZID the database does not hold, the offset is 0.
#pragma once

#include <cstdint>

#include "cdstring.h"

namespace iCal {

class CICalendarDateTime;

// Offset from UTC in seconds of the zone tzid at the date-time at. A UTC date-time names an
// instant: the answer is the offset in effect from then on. Any other is a wall-clock time of
// the zone: a time that occurs twice (the hour a backward change repeats) takes the offset
// before the change, and one that never occurs (inside a forward change's gap) takes the offset
// before the gap, as RFC 5545 section 3.3.5 reads them; the time of a backward change itself
// takes the new offset. Before the zone's first change the offset is the one that change
// starts from (its TZOFFSETFROM).
using TimezoneOffsetLookup = int32_t (*)(const cdstring& tzid, const CICalendarDateTime& at);

// Installs the zone database's lookup (null removes it); answers the previous one.
TimezoneOffsetLookup SetTimezoneOffsetLookup(TimezoneOffsetLookup lookup);

// The installed lookup's answer; 0 for an empty TZID or when no lookup is installed.
int32_t LookupTimezoneOffset(const cdstring& tzid, const CICalendarDateTime& at);

}  // namespace iCal
