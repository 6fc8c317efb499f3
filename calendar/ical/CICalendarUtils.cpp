#include "CICalendarUtils.h"

namespace iCal {

namespace {

constexpr int32_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t kDaysUptoMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int64_t kFirstGregorianYear = 1753;

// Multiples of k among the years [a, b).
int64_t MultiplesIn(int64_t a, int64_t b, int64_t k) { return FloorDiv(b - 1, k) - FloorDiv(a - 1, k); }

// Leap years among the years [a, b), a <= b.
int64_t LeapYearsIn(int64_t a, int64_t b) {
  int64_t count = 0;
  const int64_t julianEnd = b < kFirstGregorianYear ? b : kFirstGregorianYear;
  if (a < julianEnd) count += MultiplesIn(a, julianEnd, 4);
  const int64_t gregorianStart = a > kFirstGregorianYear ? a : kFirstGregorianYear;
  if (gregorianStart < b)
    count += MultiplesIn(gregorianStart, b, 4) - MultiplesIn(gregorianStart, b, 100) +
             MultiplesIn(gregorianStart, b, 400);
  return count;
}

int64_t DaysUptoMonthWide(int32_t month, bool leap) { return kDaysUptoMonth[month - 1] + ((leap && month > 2) ? 1 : 0); }

}  // namespace

bool IsLeapYearWide(int64_t year) {
  if (year < kFirstGregorianYear) return year % 4 == 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int64_t DaysFromCivil(int64_t year, int32_t month, int64_t day) {
  return DaysBeforeYear(year) + DaysUptoMonthWide(month, IsLeapYearWide(year)) + day - 1;
}

void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int64_t& day) {
  // Estimate with the mean year of the rule in force, then step to the exact year.
  int64_t y = 1970 + FloorDiv(days * 400, 146097);
  if (y < kFirstGregorianYear) y = kFirstGregorianYear + FloorDiv((days - DaysBeforeYear(kFirstGregorianYear)) * 4, 1461);
  while (DaysBeforeYear(y) > days) --y;
  while (DaysBeforeYear(y + 1) <= days) ++y;
  const int64_t dayOfYear = days - DaysBeforeYear(y);
  const bool leap = IsLeapYearWide(y);
  int32_t m = 1;
  while (m < 12 && dayOfYear >= DaysUptoMonthWide(m + 1, leap)) ++m;
  year = y;
  month = m;
  day = dayOfYear - DaysUptoMonthWide(m, leap) + 1;
}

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
  const int64_t m = FloorMod(int64_t(month) - 1, 12) + 1;
  const int64_t within = kDaysUptoMonth[m - 1] + ((m > 2 && IsLeapYearWide(y)) ? 1 : 0);
  return ClampToInt32(DaysBeforeYear(y) - DaysBeforeYear(year) + within);
}

int64_t DaysSince1970Of(int32_t year, int32_t month, int64_t day) {
  const int64_t y = int64_t(year) - 1970;
  int64_t leapDays;
  if (y > 2)
    leapDays = (y + 1) / 4;
  else if (y >= -1)
    leapDays = 0;
  else
    leapDays = (y - 2) / 4;
  // Months within the year are the common case, answered here without a call.
  const int64_t daysUptoMonth = month >= 1 && month <= 12
                                    ? kDaysUptoMonth[month - 1] + ((month > 2 && IsLeapYearWide(year)) ? 1 : 0)
                                    : DaysUptoMonth(month, year);
  return 365 * y + leapDays + daysUptoMonth + day - 1;
}

int32_t DayOfWeekOf(int32_t year, int32_t month, int64_t day) {
  return static_cast<int32_t>(FloorMod(DaysSince1970Of(year, month, day) + 4, 7));
}

int64_t DaysBeforeYear(int64_t year) {
  if (year >= 1970) return 365 * (year - 1970) + LeapYearsIn(1970, year);
  return -(365 * (1970 - year) + LeapYearsIn(year, 1970));
}

}  // namespace iCal
