// Calendar rules of the engine: the Gregorian calendar for every year (proleptic before 1582,
// year 0 and negative years counted astronomically), month lengths, the days before a month,
// day counts from 1970-01-01 and back, plus the overflow-safe integer helpers that the date
// arithmetic shares.
#pragma once

#include <cstdint>
#include <limits>

namespace iCal {

// Divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(int32_t year);
bool IsLeapYearWide(int64_t year);

// Days of the month: month 0 gives 0; a month outside 1 to 12 counts as the month it
// normalises to (13 is January of the next year), so no table is ever read out of range.
int32_t DaysInMonth(int32_t month, int32_t year);

// Days of the year before the 1st of the month: month 0 gives 0; a month outside 1 to 12 gives
// the days from 1 January of the year to the 1st of the month it normalises to.
int32_t DaysUptoMonth(int32_t month, int32_t year);

// Days from 1 January 1970 to 1 January of year.
int64_t DaysBeforeYear(int64_t year);

// Days from 1 January 1970 to the date (month 1 to 12, any day: a day beyond the month runs on
// into the months after it), and back. Exact for every year of 64-bit day counts that the
// date arithmetic meets (years far beyond 32 bits). Inline: every posix time and weekday asks.
//
// The day counts run on years that begin on 1 March, so that the leap day ends each year, and
// on eras of 400 years (146097 days), after which the Gregorian calendar repeats; within an era
// every count is non-negative, so it is divided unsigned.
namespace civil {
constexpr int64_t kDaysPerEra = 146097;
constexpr int64_t kEpochFromMarch0 = 719468;  // days from 1 March of year 0 to 1 January 1970
}  // namespace civil

inline int64_t DaysFromCivil(int64_t year, int32_t month, int64_t day) {
  const int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const uint64_t yearOfEra = static_cast<uint64_t>(y - era * 400);                      // 0 to 399
  const uint64_t monthFromMarch = static_cast<uint64_t>(month > 2 ? month - 3 : month + 9);  // 0 to 11
  const uint64_t daysBeforeMonth = (153 * monthFromMarch + 2) / 5;
  const uint64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + daysBeforeMonth;
  return era * civil::kDaysPerEra + static_cast<int64_t>(dayOfEra) + day - 1 - civil::kEpochFromMarch0;
}

inline void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int64_t& day) {
  const int64_t z = days + civil::kEpochFromMarch0;
  const int64_t era = (z >= 0 ? z : z - (civil::kDaysPerEra - 1)) / civil::kDaysPerEra;
  const uint64_t dayOfEra = static_cast<uint64_t>(z - era * civil::kDaysPerEra);  // 0 to 146096
  const uint64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // from 1 March
  const uint64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                                  // 0 March ... 11 February
  day = static_cast<int64_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  month = static_cast<int32_t>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// Days from 1970-01-01 as date-times count them: DaysFromCivil, with a month outside 1 to 12
// counted as DaysUptoMonth counts it (month 0 as January).
int64_t DaysSince1970Of(int32_t year, int32_t month, int64_t day);
// 0 Sunday ... 6 Saturday, from that day count.
int32_t DayOfWeekOf(int32_t year, int32_t month, int64_t day);

// Division and remainder rounding toward minus infinity; the remainder lies in 0 to d - 1.
inline int64_t FloorDiv(int64_t a, int64_t d) { return a / d - ((a % d != 0) && ((a < 0) != (d < 0))); }
inline int64_t FloorMod(int64_t a, int64_t d) { return a - FloorDiv(a, d) * d; }

inline int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace iCal
