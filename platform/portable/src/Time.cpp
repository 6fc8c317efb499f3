#include "portable/Time.h"

#include <climits>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tkport {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (month 1 to 12), counted
// in eras of 400 years, which all have the same 146097 days.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

bool GmTime(std::time_t seconds, std::tm* parts) {
  const int64_t all = static_cast<int64_t>(seconds);
  const int64_t days = FloorDiv(all, kSecondsPerDay);
  const int64_t secondOfDay = all - days * kSecondsPerDay;
  // The inverse of DaysFromCivil.
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 is March
  const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2);
  if (year - 1900 < INT_MIN || year - 1900 > INT_MAX) return false;

  std::tm out{};
  out.tm_year = static_cast<int>(year - 1900);
  out.tm_mon = static_cast<int>(month - 1);
  out.tm_mday = static_cast<int>(day);
  out.tm_hour = static_cast<int>(secondOfDay / 3600);
  out.tm_min = static_cast<int>(secondOfDay % 3600 / 60);
  out.tm_sec = static_cast<int>(secondOfDay % 60);
  const int64_t fromThursday = days + 4;  // 1970-01-01 was a Thursday
  out.tm_wday = static_cast<int>(fromThursday - FloorDiv(fromThursday, 7) * 7);
  out.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
  out.tm_isdst = 0;
  *parts = out;
  return true;
}

std::time_t TimeGm(std::tm* parts) {
  // Months carry into years first; every other field is a plain count of its unit.
  const int64_t month = parts->tm_mon;
  const int64_t year = static_cast<int64_t>(parts->tm_year) + 1900 + FloorDiv(month, 12);
  const int64_t monthOfYear = month - FloorDiv(month, 12) * 12;
  const int64_t days = DaysFromCivil(year, monthOfYear + 1, 1) + parts->tm_mday - 1;
  const int64_t seconds = days * kSecondsPerDay + int64_t{parts->tm_hour} * 3600 +
                          int64_t{parts->tm_min} * 60 + parts->tm_sec;
  const auto result = static_cast<std::time_t>(seconds);
  if (static_cast<int64_t>(result) != seconds || !GmTime(result, parts)) return -1;
  return result;
}

#ifdef _WIN32

namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 UTC.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr int64_t kTicksPerSecond = 10000000;

bool SystemTimeOfSeconds(int64_t seconds, SYSTEMTIME& out) {
  if (seconds < -kSecondsFrom1601To1970 ||
      seconds > INT64_MAX / kTicksPerSecond - kSecondsFrom1601To1970) {
    return false;
  }
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<uint64_t>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
  FILETIME file;
  file.dwLowDateTime = ticks.LowPart;
  file.dwHighDateTime = ticks.HighPart;
  return FileTimeToSystemTime(&file, &out) != 0;
}

bool SecondsOfSystemTime(const SYSTEMTIME& time, int64_t& seconds) {
  FILETIME file;
  if (SystemTimeToFileTime(&time, &file) == 0) return false;
  ULARGE_INTEGER ticks;
  ticks.LowPart = file.dwLowDateTime;
  ticks.HighPart = file.dwHighDateTime;
  seconds = static_cast<int64_t>(ticks.QuadPart / kTicksPerSecond) - kSecondsFrom1601To1970;
  return true;
}

// Whether a local time that lies offset seconds ahead of UTC is daylight-saving time in the
// system's zone.
int DaylightFlag(int64_t offset) {
  TIME_ZONE_INFORMATION zone;
  if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return 0;
  return offset != -int64_t{zone.Bias} * 60 ? 1 : 0;
}

// The local time of seconds by the zone's rules of the system, for the times its run-time
// refuses (before 1970, after 3000).
bool LocalTimeByZone(std::time_t seconds, std::tm* parts) {
  SYSTEMTIME utc, local;
  int64_t localSeconds = 0;
  if (!SystemTimeOfSeconds(seconds, utc) ||
      SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == 0 ||
      !SecondsOfSystemTime(local, localSeconds) || !GmTime(localSeconds, parts)) {
    return false;
  }
  parts->tm_isdst = DaylightFlag(localSeconds - seconds);
  return true;
}

}  // namespace

bool LocalTime(std::time_t seconds, std::tm* parts) {
  return localtime_s(parts, &seconds) == 0 || LocalTimeByZone(seconds, parts);
}

std::time_t MakeLocalTime(std::tm* parts) {
  std::tm made = *parts;
  const std::time_t seconds = std::mktime(&made);
  if (seconds != -1) {
    *parts = made;
    return seconds;
  }
  // The fields carried by UTC arithmetic give the local wall time, which the zone's rules turn
  // into UTC.
  // TimeGm fails only for a year near the ends of an int, which the range of SYSTEMTIME refuses.
  std::tm wall = *parts;
  TimeGm(&wall);
  const int64_t year = int64_t{wall.tm_year} + 1900;
  if (year < 1601 || year > 30827) return -1;
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(wall.tm_year + 1900);
  local.wMonth = static_cast<WORD>(wall.tm_mon + 1);
  local.wDayOfWeek = static_cast<WORD>(wall.tm_wday);
  local.wDay = static_cast<WORD>(wall.tm_mday);
  local.wHour = static_cast<WORD>(wall.tm_hour);
  local.wMinute = static_cast<WORD>(wall.tm_min);
  local.wSecond = static_cast<WORD>(wall.tm_sec);
  SYSTEMTIME utc;
  int64_t utcSeconds = 0;
  if (TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) == 0 ||
      !SecondsOfSystemTime(utc, utcSeconds) || !LocalTime(utcSeconds, parts)) {
    return -1;
  }
  return static_cast<std::time_t>(utcSeconds);
}

#else

bool LocalTime(std::time_t seconds, std::tm* parts) {
  return localtime_r(&seconds, parts) != nullptr;
}

std::time_t MakeLocalTime(std::tm* parts) { return std::mktime(parts); }

#endif

std::size_t FormatTime(char* out, std::size_t size, const char* format, const std::tm& parts) {
  static constexpr char kC89Directives[] = "aAbBcdHIjmMpSUwWxXyYZ%";
  if (size > 0) out[0] = 0;
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == 0 || std::strchr(kC89Directives, *p) == nullptr) return 0;
  }
  return std::strftime(out, size, format, &parts);
}

}  // namespace tkport
