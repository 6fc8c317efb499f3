#include "CICalendarDateTime.h"

#include "CICalendarDuration.h"
#include "CICalendarManager.h"
#include "CICalendarUtils.h"

namespace iCal {

namespace {

CICalendarTimezone ZoneOrDefault(const CICalendarTimezone* zone) {
  return zone != nullptr ? *zone : CICalendarManager::DefaultTimezone();
}

// Carries value into range [0, unit) and returns the carry, rounding toward minus infinity.
int64_t Carry(int64_t& value, int64_t unit) {
  const int64_t carry = FloorDiv(value, unit);
  value -= carry * unit;
  return carry;
}

}  // namespace

// Components make several date-times each: the default zone is copied from the manager in
// place, with no zone made and destroyed in between (floating stays as constructed).
CICalendarDateTime::CICalendarDateTime() {
  if (const CICalendarManager* manager = CICalendarManager::sICalendarManager)
    mTimezone = manager->GetDefaultTimezone();
}

CICalendarDateTime::CICalendarDateTime(int32_t year, int32_t month, int32_t day, const CICalendarTimezone* zone)
    : mYear(year), mMonth(month), mDay(day), mDateOnly(true), mTimezone(ZoneOrDefault(zone)) {}

CICalendarDateTime::CICalendarDateTime(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes,
                                       int32_t seconds, const CICalendarTimezone* zone)
    : mYear(year),
      mMonth(month),
      mDay(day),
      mHours(hours),
      mMinutes(minutes),
      mSeconds(seconds),
      mTimezone(ZoneOrDefault(zone)) {}

void CICalendarDateTime::Normalise() { SetWideFields(mYear, mMonth, mDay, mHours, mMinutes, mSeconds); }

void CICalendarDateTime::SetWideFields(int64_t year, int64_t month, int64_t day, int64_t hours, int64_t minutes,
                                       int64_t seconds) {
  // Every input is a 32-bit field plus at most a few 32-bit steps, so the carries below stay
  // far from the 64-bit limits.
  minutes += Carry(seconds, 60);
  hours += Carry(minutes, 60);
  day += Carry(hours, 24);
  if (mDateOnly) hours = minutes = seconds = 0;
  year += Carry(--month, 12);
  ++month;
  const int32_t y32 = ClampToInt32(year);
  if (year != y32 || day < 1 || day > DaysInMonth(static_cast<int32_t>(month), y32)) {
    // The same result as stepping month by month, reached through the day count.
    int32_t m32 = 1;
    CivilFromDays(DaysFromCivil(year, static_cast<int32_t>(month), day), year, m32, day);
    month = m32;
  }
  mYear = ClampToInt32(year);
  mMonth = static_cast<int32_t>(month);
  mDay = static_cast<int32_t>(day);
  mHours = static_cast<int32_t>(hours);
  mMinutes = static_cast<int32_t>(minutes);
  mSeconds = static_cast<int32_t>(seconds);
  mPosixValid = false;
}

CICalendarDateTime CICalendarDateTime::operator+(const CICalendarDuration& duration) const {
  CICalendarDateTime sum(*this);
  sum.SetWideFields(mYear, mMonth, mDay, mHours, mMinutes, int64_t(mSeconds) + duration.GetTotalSeconds());
  return sum;
}

CICalendarDuration CICalendarDateTime::operator-(const CICalendarDateTime& other) const {
  CICalendarDuration result;
  if (mTimezone.HasZone() && other.mTimezone.HasZone()) {
    result.SetDuration(GetPosixTime() - other.GetPosixTime());
    return result;
  }
  // A floating side is read as a wall-clock time in the other side's zone; two floating values
  // are subtracted as if both were UTC.
  CICalendarDateTime a(*this);
  CICalendarDateTime b(other);
  if (a.mTimezone.HasZone()) {
    b.SetTimezone(a.mTimezone);
  } else if (b.mTimezone.HasZone()) {
    a.SetTimezone(b.mTimezone);
  } else {
    a.SetTimezone(CICalendarTimezone(true, cdstring()));
    b.SetTimezone(CICalendarTimezone(true, cdstring()));
  }
  result.SetDuration(a.GetPosixTime() - b.GetPosixTime());
  return result;
}

int32_t CICalendarDateTime::CompareDateTime(const CICalendarDateTime& other) const {
  auto cmp = [](int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); };
  int32_t r;
  if (mDateOnly || other.mDateOnly) {
    if ((r = cmp(mYear, other.mYear)) != 0) return r;
    if ((r = cmp(mMonth, other.mMonth)) != 0) return r;
    return cmp(mDay, other.mDay);
  }
  if (!mTimezone.Equivalent(other.mTimezone)) return cmp(GetPosixTime(), other.GetPosixTime());
  if ((r = cmp(mYear, other.mYear)) != 0) return r;
  if ((r = cmp(mMonth, other.mMonth)) != 0) return r;
  if ((r = cmp(mDay, other.mDay)) != 0) return r;
  if ((r = cmp(mHours, other.mHours)) != 0) return r;
  if ((r = cmp(mMinutes, other.mMinutes)) != 0) return r;
  return cmp(mSeconds, other.mSeconds);
}

int64_t CICalendarDateTime::DaysSince1970Wide() const { return DaysSince1970Of(mYear, mMonth, mDay); }

int32_t CICalendarDateTime::DaysSince1970() const { return ClampToInt32(DaysSince1970Wide()); }

int32_t CICalendarDateTime::GetDayOfWeek() const { return static_cast<int32_t>(FloorMod(DaysSince1970Wide() + 4, 7)); }

int32_t CICalendarDateTime::ZoneOffset() const { return mTimezone.TimeZoneSecondsOffset(*this); }

int64_t CICalendarDateTime::GetPosixTime() const {
  if (mPosixValid && mTimezone.HasZone()) return mPosix;
  mPosix = ((DaysSince1970Wide() * 24 + mHours) * 60 + mMinutes) * 60 + mSeconds - ZoneOffset();
  mPosixValid = true;
  return mPosix;
}

void CICalendarDateTime::AdjustTimezone(const CICalendarTimezone& zone) {
  if (mTimezone.Equivalent(zone)) return;
  const int64_t oldOffset = ZoneOffset();
  // The new zone's offset is the one in effect at the instant itself: asked with the UTC
  // fields of the instant, not with the old wall-clock fields, which near an offset change
  // lie on the other side of it.
  CICalendarDateTime instant(*this);
  instant.mTimezone = CICalendarTimezone(true, cdstring());
  instant.mDateOnly = false;
  instant.SetWideFields(mYear, mMonth, mDay, mHours, mMinutes, int64_t(mSeconds) - oldOffset);
  const int64_t newOffset = zone.TimeZoneSecondsOffset(instant);
  mTimezone.SetUTC(zone.GetUTC());
  mTimezone.SetTimezoneID(zone.GetTimezoneID());
  SetWideFields(mYear, mMonth, mDay, mHours, mMinutes, int64_t(mSeconds) + newOffset - oldOffset);
}

void CICalendarDateTime::AdjustToUTC() {
  if (mTimezone.GetUTC()) return;
  const int64_t oldOffset = ZoneOffset();
  mTimezone = CICalendarTimezone(true, cdstring());
  SetWideFields(mYear, mMonth, mDay, mHours, mMinutes, int64_t(mSeconds) - oldOffset);
}

CICalendarDateTime CICalendarDateTime::GetAdjustedTime(const CICalendarTimezone& zone) const {
  CICalendarDateTime copy(*this);
  copy.AdjustTimezone(zone);
  return copy;
}

}  // namespace iCal
