// The seam between date-times and the zone database. iCal::CICalendar::GetTimezoneOffset (the
// process-wide time-zone calendar) installs itself here when it exists; until then, and for
// every TZID the database does not hold, the offset is 0.
#pragma once

#include <cstdint>

#include "cdstring.h"

namespace iCal {

class CICalendarDateTime;

// Offset from UTC in seconds of the zone tzid at the local date-time at.
using TimezoneOffsetLookup = int32_t (*)(const cdstring& tzid, const CICalendarDateTime& at);

// Installs the zone database's lookup (null removes it); answers the previous one.
TimezoneOffsetLookup SetTimezoneOffsetLookup(TimezoneOffsetLookup lookup);

// The installed lookup's answer; 0 for an empty TZID or when no lookup is installed.
int32_t LookupTimezoneOffset(const cdstring& tzid, const CICalendarDateTime& at);

}  // namespace iCal
