#include "portable/Time.h"

#include <climits>
#include <cstdint>
#include <cstring>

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

bool LocalTime(std::time_t seconds, std::tm* parts) {
#ifdef _WIN32
  return localtime_s(parts, &seconds) == 0;
#else
  return localtime_r(&seconds, parts) != nullptr;
#endif
}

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
