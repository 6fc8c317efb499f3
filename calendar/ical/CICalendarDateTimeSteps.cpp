// Calendar steps of a date-time: stepping by a recurrence frequency, week numbers and n-th
// weekdays of a year or a month.
#include "CICalendarDateTime.h"
#include "CICalendarRecurrence.h"
#include "CICalendarUtils.h"

namespace iCal {

namespace {

// A MONTHLY step keeps looking for a month long enough for the day; a normalised day always
// finds one within a few steps, so this bound only ends searches that cannot succeed.
constexpr int kMaxMonthSearch = 4096;

int32_t Mod7(int64_t x) { return static_cast<int32_t>(FloorMod(x, 7)); }

int32_t WeekdayOfJanuaryFirst(int32_t year) { return DayOfWeekOf(year, 1, 1); }

}  // namespace

void CICalendarDateTime::OffsetByFrequency(int32_t frequency, int32_t count) {
  switch (frequency) {
    case eRecurrence_SECONDLY:
      SetWideFields(mYear, mMonth, mDay, mHours, mMinutes, int64_t(mSeconds) + count);
      return;
    case eRecurrence_MINUTELY:
      SetWideFields(mYear, mMonth, mDay, mHours, int64_t(mMinutes) + count, mSeconds);
      return;
    case eRecurrence_HOURLY:
      SetWideFields(mYear, mMonth, mDay, int64_t(mHours) + count, mMinutes, mSeconds);
      return;
    case eRecurrence_DAILY:
      SetWideFields(mYear, mMonth, int64_t(mDay) + count, mHours, mMinutes, mSeconds);
      return;
    case eRecurrence_WEEKLY:
      SetWideFields(mYear, mMonth, int64_t(mDay) + 7 * int64_t(count), mHours, mMinutes, mSeconds);
      return;
    case eRecurrence_MONTHLY: {
      // A value whose day lies beyond its month could otherwise search without end.
      if (mDay < 1 || mDay > 28 || mMonth < 1 || mMonth > 12) Normalise();
      int64_t year = mYear;
      int64_t month = mMonth;
      for (int i = 0; i < kMaxMonthSearch; ++i) {
        month += count;
        year += FloorDiv(month - 1, 12);
        month = FloorMod(month - 1, 12) + 1;
        if (mDay <= DaysInMonth(static_cast<int32_t>(month), ClampToInt32(year)) || count == 0) break;
      }
      SetWideFields(year, month, mDay, mHours, mMinutes, mSeconds);
      return;
    }
    case eRecurrence_YEARLY:
      SetWideFields(int64_t(mYear) + count, mMonth, mDay, mHours, mMinutes, mSeconds);
      return;
    default:
      Normalise();
      return;
  }
}

void CICalendarDateTime::SetWeekNo(int32_t n) {
  const int32_t w = WeekdayOfJanuaryFirst(mYear);
  auto shift = [this](int64_t d) {
    if (d > 0)
      SetWideFields(mYear, 1, d, mHours, mMinutes, mSeconds);
    else if (d < 0)
      SetWideFields(int64_t(mYear) + 1, 1, d + 1, mHours, mMinutes, mSeconds);
  };
  if (w <= 4) shift(7 * int64_t(n) - w - 7);
  shift(7 * int64_t(n) - w);
}

int32_t CICalendarDateTime::GetWeekNo() const {
  const int64_t w = WeekdayOfJanuaryFirst(mYear);
  const int64_t d = int64_t(DaysUptoMonth(mMonth, mYear)) + mDay;
  const int64_t k = (w == 5 || w == 6) ? w + d - 7 : w + d;
  return ClampToInt32(k / 7 + 1);
}

void CICalendarDateTime::SetDayOfWeekInYear(int32_t n, int32_t weekday) {
  const int64_t c = WeekdayOfJanuaryFirst(mYear);
  int64_t day = 1;
  if (n > 0) {
    day = 7 * (int64_t(n) - 1) + Mod7(int64_t(weekday) - c) + 1;
  } else if (n < 0) {
    const int64_t leap = IsLeapYear(mYear) ? 1 : 0;
    const int64_t e = Mod7(c + 364 + leap);
    day = 365 + leap - Mod7(e - weekday) + 7 * (int64_t(n) + 1);
  }
  SetWideFields(mYear, 1, day, mHours, mMinutes, mSeconds);
}

void CICalendarDateTime::SetDayOfWeekInMonth(int32_t n, int32_t weekday) {
  const int64_t c = DayOfWeekOf(mYear, mMonth, 1);
  int64_t day = 1;
  if (n > 0) {
    day = 7 * (int64_t(n) - 1) + Mod7(int64_t(weekday) - c) + 1;
  } else if (n < 0) {
    const int64_t length = DaysInMonth(mMonth, mYear);
    const int64_t e = Mod7(length + c - 1);
    day = length - Mod7(e - weekday) + 7 * (int64_t(n) + 1);
  }
  SetWideFields(mYear, mMonth, day, mHours, mMinutes, mSeconds);
}

bool CICalendarDateTime::IsDayOfWeekInMonth(int32_t n, int32_t weekday) const {
  if (GetDayOfWeek() != weekday) return false;
  if (n == 0) return true;
  CICalendarDateTime moved(*this);
  moved.SetDayOfWeekInMonth(n, weekday);
  return moved.mYear == mYear && moved.mMonth == mMonth && moved.mDay == mDay;
}

}  // namespace iCal
