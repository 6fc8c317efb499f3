#include "CICalendarUtils.h"

namespace iCal {

namespace {

constexpr int32_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t kDaysUptoMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

bool IsLeapYearWide(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsLeapYear(int32_t year) { return IsLeapYearWide(year); }

int32_t DaysInMonth(int32_t month, int32_t year) {
  if (month == 0) return 0;
  int64_t y = year;
  int64_t m = month;
  if (m < 1 || m > 12) {
    y += FloorDiv(m - 1, 12);
    m = FloorMod(m - 1, 12) + 1;
  }
  if (m == 2 && IsLeapYearWide(y)) return 29;
  return kDaysInMonth[m - 1];
}

int32_t DaysUptoMonth(int32_t month, int32_t year) {
  if (month == 0) return 0;
  if (month >= 1 && month <= 12) return kDaysUptoMonth[month - 1] + ((month > 2 && IsLeapYear(year)) ? 1 : 0);
  const int64_t y = int64_t(year) + FloorDiv(int64_t(month) - 1, 12);
  const int32_t m = static_cast<int32_t>(FloorMod(int64_t(month) - 1, 12) + 1);
  return ClampToInt32(DaysFromCivil(y, m, 1) - DaysBeforeYear(year));
}

int64_t DaysBeforeYear(int64_t year) { return DaysFromCivil(year, 1, 1); }

int64_t DaysSince1970Of(int32_t year, int32_t month, int64_t day) {
  // Months within the year are the common case, answered without the normalising look-up.
  if (month >= 1 && month <= 12) return DaysFromCivil(year, month, day);
  return DaysBeforeYear(year) + DaysUptoMonth(month, year) + day - 1;
}

int32_t DayOfWeekOf(int32_t year, int32_t month, int64_t day) {
  return static_cast<int32_t>(FloorMod(DaysSince1970Of(year, month, day) + 4, 7));
}

}  // namespace iCal
