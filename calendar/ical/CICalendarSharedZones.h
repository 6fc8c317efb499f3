// iCal::ShareZone: one lasting copy of each zone value that expanded instances refer to.
//
// A month of a large calendar makes hundreds of thousands of instances, nearly all in a handful
// of zones. An instance keeps a pointer to its zone's shared copy instead of a copy of its own
// (a zone carries its TZID text), which keeps the instance within one cache line.
//
// Shared copies are never changed and live until the module's statics go, so a pointer to one
// may be kept by any object that does not outlive the module. Zones are shared by their exact
// value (the UTC flag and the TZID text, even the TZID of a UTC zone). Any thread may ask.
// Text from outside can name any number of zones: past a bound the table takes no more, and
// ShareZone answers null (the caller then keeps a copy of its own).
#pragma once

#include <cstddef>

#include "CICalendarTimezone.h"

namespace iCal {

// The shared copy of zone, or null when the table holds kMostSharedZones zones already.
const CICalendarTimezone* ShareZone(const CICalendarTimezone& zone);

// Whether two zones are one value for sharing: the same UTC flag and the same TZID text.
inline bool SameZoneValue(const CICalendarTimezone& a, const CICalendarTimezone& b) {
  return a.GetUTC() == b.GetUTC() && a.GetTimezoneID() == b.GetTimezoneID();
}

constexpr size_t kMostSharedZones = 4096;

}  // namespace iCal
