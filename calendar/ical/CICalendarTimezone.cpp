#include "CICalendarTimezone.h"

#include "CICalendarManager.h"
#include "CICalendarTimezoneOffset.h"

namespace iCal {

namespace {
TimezoneOffsetLookup sOffsetLookup = nullptr;
}  // namespace

TimezoneOffsetLookup SetTimezoneOffsetLookup(TimezoneOffsetLookup lookup) {
  const TimezoneOffsetLookup previous = sOffsetLookup;
  sOffsetLookup = lookup;
  return previous;
}

int32_t LookupTimezoneOffset(const cdstring& tzid, const CICalendarDateTime& at) {
  if (tzid.empty() || sOffsetLookup == nullptr) return 0;
  return sOffsetLookup(tzid, at);
}

bool CICalendarTimezone::Equivalent(const CICalendarTimezone& other) const {
  if (IsFloating() || other.IsFloating()) return true;
  if (mUTC != other.mUTC) return false;
  return mUTC || mTimezone == other.mTimezone;
}

bool CICalendarTimezone::Identical(const CICalendarTimezone& other) const {
  if (mUTC != other.mUTC) return false;
  return mUTC || mTimezone == other.mTimezone;
}

int32_t CICalendarTimezone::TimeZoneSecondsOffset(const CICalendarDateTime& at) const {
  if (mUTC) return 0;
  if (!mTimezone.empty()) return LookupTimezoneOffset(mTimezone, at);
  return LookupTimezoneOffset(CICalendarManager::DefaultTimezoneID(), at);
}

}  // namespace iCal
