// Proleptic Gregorian calendar arithmetic on 64-bit second counts.
#pragma once

#include <cstdint>

namespace zonegen {

// A broken-down wall-clock time (no zone attached).
struct CivilTime {
  int64_t year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
};

bool IsLeapYear(int64_t year);
int DaysInMonth(int64_t year, int month);

// Days from 1970-01-01 to the given date (negative before it).
int64_t DaysFromCivil(int64_t year, int month, int day);
// 0 Sunday .. 6 Saturday for a day count from DaysFromCivil.
int DayOfWeek(int64_t days);

// Seconds since 1970-01-01 00:00:00 of the same calendar, and back.
int64_t SecondsFromCivil(const CivilTime& t);
CivilTime CivilFromSeconds(int64_t seconds);

// Integer division and remainder rounding toward negative infinity.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
inline int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

}  // namespace zonegen
