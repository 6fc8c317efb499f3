// iCal::CICalendarTimezone: the zone of a date-time: UTC, named (a TZID), or floating (a local
// time that belongs to no zone: not UTC and no TZID).
#pragma once

#include <cstdint>

#include "cdstring.h"

namespace iCal {

class CICalendarDateTime;

class CICalendarTimezone {
 public:
  CICalendarTimezone() = default;  // floating
  CICalendarTimezone(bool utc, const cdstring& tzid) : mUTC(utc), mTimezone(tzid) {}
  CICalendarTimezone(const CICalendarTimezone&) = default;
  CICalendarTimezone(CICalendarTimezone&&) noexcept = default;
  CICalendarTimezone& operator=(const CICalendarTimezone&) = default;
  CICalendarTimezone& operator=(CICalendarTimezone&&) noexcept = default;
  ~CICalendarTimezone() = default;

  bool GetUTC() const { return mUTC; }
  void SetUTC(bool utc) { mUTC = utc; }
  const cdstring& GetTimezoneID() const { return mTimezone; }
  void SetTimezoneID(const cdstring& tzid) { mTimezone = tzid; }

  bool IsFloating() const { return !mUTC && mTimezone.empty(); }
  // UTC or named: the value has an absolute instant of its own.
  bool HasZone() const { return !IsFloating(); }

  // True when either zone is floating, or both are UTC, or both carry the same TZID.
  bool Equivalent(const CICalendarTimezone& other) const;
  // The same kind and, for named zones, the same TZID (floating only matches floating).
  bool Identical(const CICalendarTimezone& other) const;

  // Offset from UTC in seconds at the given date-time: 0 for UTC; otherwise the zone
  // database's answer for the TZID (the manager's default TZID when this one is empty). A
  // UTC date-time asks for the offset in effect at that instant; any other is read as a
  // wall-clock time of this zone (see CICalendarTimezoneOffset.h).
  int32_t TimeZoneSecondsOffset(const CICalendarDateTime& at) const;

 private:
  bool mUTC = false;
  cdstring mTimezone;
};

}  // namespace iCal
