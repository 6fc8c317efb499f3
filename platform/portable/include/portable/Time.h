// Calendar time: UTC conversions computed here rather than asked of the C library (whose
// functions differ by system, and on Windows stop at 1970), the local zone's conversion, and a
// strftime restricted to what every system's run-time answers.
//
// Thread-safe: nothing here keeps state.
#pragma once

#include <cstddef>
#include <ctime>

namespace tkport {

// The UTC calendar time of `seconds` (the proleptic Gregorian calendar, any year an int holds),
// with tm_wday, tm_yday and tm_isdst = 0 filled in; false when the year does not fit.
[[nodiscard]] bool GmTime(std::time_t seconds, std::tm* parts);

// The inverse of GmTime, as timegm: fields outside their ranges carry into the next larger ones,
// and *parts is rewritten with the normalised time. Answers -1 (as timegm does) when the result
// cannot be represented.
std::time_t TimeGm(std::tm* parts);

// The calendar time of `seconds` in the system's local zone; false when the system cannot
// represent it. Times before 1970 are answered on Windows too, whose run-time refuses them.
[[nodiscard]] bool LocalTime(std::time_t seconds, std::tm* parts);

// mktime: the seconds of the local calendar time *parts, whose fields outside their ranges carry
// into the next larger ones, and *parts rewritten with the normalised time. Answers -1 (as mktime
// does) when the result cannot be represented. On Windows, where the run-time's mktime stops at
// 1970, the years before it are converted by the zone's rules of the system (tm_isdst is then
// left to them, as -1 asks).
std::time_t MakeLocalTime(std::tm* parts);

// strftime limited to the directives of C89, the set that every run-time answers (%a %A %b %B
// %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %Z %%). A format with any other directive
// ("%T", "%F", "%e", ...) answers 0 with an empty text on every system, which is what some
// run-times do, so the fault shows where it is written and not only on one system.
std::size_t FormatTime(char* out, std::size_t size, const char* format, const std::tm& parts);

}  // namespace tkport
