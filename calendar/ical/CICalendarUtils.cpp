#include "CICalendarUtils.h"

namespace iCal {

namespace {

constexpr int32_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t kDaysUptoMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The day counts below run on years that begin on 1 March, so that the leap day ends each
// year, and on eras of 400 years (146097 days), after which the Gregorian calendar repeats.
constexpr int64_t kDaysPerEra = 146097;
// Days from 1 March of year 0 to 1 January 1970.
constexpr int64_t kEpochFromMarch0 = 719468;

}  // namespace

bool IsLeapYearWide(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsLeapYear(int32_t year) { return IsLeapYearWide(year); }

int64_t DaysFromCivil(int64_t year, int32_t month, int64_t day) {
  const int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = FloorDiv(y, 400);
  const int64_t yearOfEra = y - era * 400;                                       // 0 to 399
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // from 1 March
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPerEra + dayOfEra - kEpochFromMarch0;
}

void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int64_t& day) {
  const int64_t z = days + kEpochFromMarch0;
  const int64_t era = FloorDiv(z, kDaysPerEra);
  const int64_t dayOfEra = z - era * kDaysPerEra;  // 0 to 146096
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // from 1 March
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 March ... 11 February
  day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  month = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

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
