// Calendar steps of a date-time: stepping by a recurrence frequency, week numbers and n-th
// weekdays of a year or a month.
#include <cstdint>

#include "CICalendarDateTime.h"
#include "CICalendarRecurrence.h"
#include "CICalendarUtils.h"

namespace iCal {

namespace {

// A MONTHLY step keeps looking for a month long enough for the day, a YEARLY one from 29
// February for a leap year; a normalised day always finds one within a few steps, so this
// bound only ends searches that cannot succeed.
constexpr int kMaxMonthSearch = 4096;

int32_t Mod7(int64_t x) { return static_cast<int32_t>(FloorMod(x, 7)); }

int32_t WeekdayOfJanuaryFirst(int32_t year) { return DayOfWeekOf(year, 1, 1); }

// Days from 1 January of year to the first day of its week 1 (-3 to 3): weeks begin on
// weekStart, and week 1 is the first that has at least four days in the year (ISO 8601 when
// weeks begin on Monday).
int64_t FirstWeekOffset(int32_t year, int32_t weekStart) {
  const int64_t intoWeek = Mod7(int64_t(WeekdayOfJanuaryFirst(year)) - weekStart);
  return intoWeek <= 3 ? -intoWeek : 7 - intoWeek;
}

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
    case eRecurrence_YEARLY: {
      // 29 February goes on to the next year of the steps that has one: RFC 5545 drops the
      // dates a year lacks, and rolling into 1 March would leave the day there for good.
      int64_t year = int64_t(mYear) + count;
      if (mMonth == 2 && mDay == 29 && count != 0)
        for (int i = 0; i < kMaxMonthSearch && !IsLeapYear(ClampToInt32(year)); ++i) year += count;
      SetWideFields(year, mMonth, mDay, mHours, mMinutes, mSeconds);
      return;
    }
    default:
      Normalise();
      return;
  }
}

void CICalendarDateTime::SetWeekNo(int32_t n, int32_t weekStart) {
  if (n == 0) return;
  const int64_t week = n > 0 ? int64_t(n) : int64_t(WeeksInYear(mYear, weekStart)) + n + 1;
  const int64_t position = Mod7(int64_t(GetDayOfWeek()) - weekStart);
  SetWideFields(mYear, 1, 1 + FirstWeekOffset(mYear, weekStart) + 7 * (week - 1) + position, mHours, mMinutes,
                mSeconds);
}

int32_t CICalendarDateTime::GetWeekNo(int32_t weekStart) const {
  int32_t weekYear = mYear;
  return GetWeekNo(weekStart, weekYear);
}

int32_t CICalendarDateTime::GetWeekNo(int32_t weekStart, int32_t& weekYear) const {
  // Days from 1 January of the value's year; week 1 of a year may begin in December before it,
  // and its last week may end in January after it.
  const int64_t day = int64_t(DaysUptoMonth(mMonth, mYear)) + mDay - 1;
  const int64_t first = FirstWeekOffset(mYear, weekStart);
  weekYear = mYear;
  if (day < first) {
    weekYear = ClampToInt32(int64_t(mYear) - 1);
    const int64_t previousLength = IsLeapYear(weekYear) ? 366 : 365;
    return ClampToInt32((day + previousLength - FirstWeekOffset(weekYear, weekStart)) / 7 + 1);
  }
  const int64_t length = IsLeapYear(mYear) ? 366 : 365;
  if (mYear < INT32_MAX && day >= length + FirstWeekOffset(mYear + 1, weekStart)) {
    weekYear = mYear + 1;
    return 1;
  }
  return ClampToInt32((day - first) / 7 + 1);
}

int32_t CICalendarDateTime::WeeksInYear(int32_t year, int32_t weekStart) {
  if (year == INT32_MAX) return 52;
  const int64_t length = IsLeapYear(year) ? 366 : 365;
  const int64_t days = length + FirstWeekOffset(year + 1, weekStart) - FirstWeekOffset(year, weekStart);
  return days / 7 >= 53 ? 53 : 52;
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
