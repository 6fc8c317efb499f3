// The POSIX TZ strings that end TZif files ("CET-1CEST,M3.5.0,M10.5.0/3"):
// parsing, and the transitions they give for a year.
#pragma once

#include <cstdint>
#include <string>

namespace zonegen {

// The day of a year on which a change happens, and the local time of day of
// the change (in the offset in force before it). tzdata writes times of day
// from -167 to 167 hours ("M3.5.0/-1" is 23:00 on the Saturday before the last
// Sunday of March).
struct RuleDate {
  enum class Kind {
    kJulian,         // "Jn": day 1..365, 29 February never counted
    kZeroBased,      // "n": day 0..365, 29 February counted
    kMonthWeekDay,   // "Mm.w.d": weekday d of week w (5 = last) of month m
  };
  Kind kind = Kind::kMonthWeekDay;
  int day = 0;      // kJulian, kZeroBased
  int month = 0;    // kMonthWeekDay: 1..12
  int week = 0;     // kMonthWeekDay: 1..5
  int weekday = 0;  // kMonthWeekDay: 0 Sunday .. 6 Saturday
  int32_t timeOfDay = 7200;  // seconds after local midnight of that day
};

struct PosixTz {
  std::string stdName;
  int32_t stdOffset = 0;  // seconds east of UTC
  bool hasDst = false;
  std::string dstName;
  int32_t dstOffset = 0;  // seconds east of UTC
  RuleDate dstStart;      // change from standard to daylight time
  RuleDate dstEnd;        // change from daylight to standard time
};

// Reads a TZ string as tzdata writes them. False with a reason for text that
// does not follow the grammar.
bool ParsePosixTz(const std::string& text, PosixTz& out, std::string& error);

// Days since 1970-01-01 of the day a rule names in a year (before its time of
// day is added).
int64_t RuleDay(const RuleDate& rule, int64_t year);

// The UTC instant of a rule's change in a year, given the offset in force
// before the change.
int64_t RuleInstant(const RuleDate& rule, int64_t year, int32_t offsetBefore);

// True when the rules keep daylight time all year (tzdata writes such zones
// as "XXX3EDT,0/0,J365/25"): each year's end meets the next year's start.
bool IsPermanentDst(const PosixTz& tz);

}  // namespace zonegen
