/*
 * Turns a POSIX TZ string into two UTC offsets and two yearly change rules, then computes when
 * those rules fire. ParsePosixTz drives one Reader from left to right: standard name and offset,
 * then optionally the daylight name, its offset and the rules. RuleDay places a parsed rule in a
 * year, RuleInstant adds its time of day and removes the offset, and IsPermanentDst compares the
 * instants of neighbouring years.
 */
#include "posix_tz.h"

#include <cctype>

#include "civil_time.h"

namespace zonegen {
namespace {

class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}
  bool AtEnd() const { return i_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++i_;
    return true;
  }

  // A zone abbreviation: three or more letters, or "<...>" of letters,
  // digits, '+' and '-'.
  bool Name(std::string& name) {
    name.clear();
    if (Take('<')) {
      while (!AtEnd() && Peek() != '>') {
        const char c = s_[i_++];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-') return false;
        name += c;
      }
      return Take('>') && name.size() >= 3;
    }
    while (std::isalpha(static_cast<unsigned char>(Peek()))) name += s_[i_++];
    return name.size() >= 3;
  }

  // [+-]hh[:mm[:ss]] with hh up to maxHours, as signed seconds.
  bool Hms(int maxHours, int32_t& seconds) {
    int sign = 1;
    if (Take('-')) {
      sign = -1;
    } else {
      Take('+');
    }
    int hours = 0, minutes = 0, secs = 0;
    if (!Number(0, maxHours, hours)) return false;
    if (Take(':')) {
      if (!Number(0, 59, minutes, 2)) return false;
      if (Take(':') && !Number(0, 59, secs, 2)) return false;
    }
    seconds = sign * (hours * 3600 + minutes * 60 + secs);
    return true;
  }

  bool Number(int low, int high, int& value, size_t exactDigits = 0) {
    size_t digits = 0;
    value = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
      value = value * 10 + (s_[i_++] - '0');
      // Checking after each digit keeps the value at or below high before the next multiplication,
      // so a long run of digits cannot overflow.
      if (value > high) return false;
      ++digits;
    }
    if (digits == 0 || (exactDigits != 0 && digits != exactDigits)) return false;
    return value >= low;
  }

  bool Rule(RuleDate& rule) {
    if (Take('M')) {
      rule.kind = RuleDate::Kind::kMonthWeekDay;
      if (!Number(1, 12, rule.month) || !Take('.') || !Number(1, 5, rule.week) || !Take('.') ||
          !Number(0, 6, rule.weekday)) {
        return false;
      }
    } else if (Take('J')) {
      rule.kind = RuleDate::Kind::kJulian;
      if (!Number(1, 365, rule.day)) return false;
    } else {
      rule.kind = RuleDate::Kind::kZeroBased;
      if (!Number(0, 365, rule.day)) return false;
    }
    rule.timeOfDay = 7200;
    if (Take('/')) return Hms(167, rule.timeOfDay);
    return true;
  }

 private:
  const std::string& s_;
  size_t i_ = 0;
};

}  // namespace

bool ParsePosixTz(const std::string& text, PosixTz& out, std::string& error) {
  out = PosixTz();
  Reader r(text);
  int32_t west = 0;
  if (!r.Name(out.stdName) || !r.Hms(24, west)) {
    error = "bad standard time in TZ string \"" + text + "\"";
    return false;
  }
  // POSIX counts offsets west of Greenwich as positive, so the sign flips: "CET-1" reads as -3600
  // and is stored as 3600.
  out.stdOffset = -west;
  if (r.AtEnd()) return true;

  if (!r.Name(out.dstName)) {
    error = "bad daylight time name in TZ string \"" + text + "\"";
    return false;
  }
  out.hasDst = true;
  out.dstOffset = out.stdOffset + 3600;
  // The daylight offset is optional. Anything but a comma or the end must be one here, so stray
  // text fails in Hms.
  if (r.Peek() != ',' && !r.AtEnd()) {
    if (!r.Hms(24, west)) {
      error = "bad daylight time offset in TZ string \"" + text + "\"";
      return false;
    }
    out.dstOffset = -west;
  }
  if (r.AtEnd()) {
    // No rules given: the usual default of the TZ implementations.
    out.dstStart = RuleDate{RuleDate::Kind::kMonthWeekDay, 0, 3, 2, 0, 7200};
    out.dstEnd = RuleDate{RuleDate::Kind::kMonthWeekDay, 0, 11, 1, 0, 7200};
    return true;
  }
  // The order of these calls is the grammar itself, and the final AtEnd rejects text left over
  // after the second rule.
  if (!r.Take(',') || !r.Rule(out.dstStart) || !r.Take(',') || !r.Rule(out.dstEnd) || !r.AtEnd()) {
    error = "bad rule in TZ string \"" + text + "\"";
    return false;
  }
  return true;
}

int64_t RuleDay(const RuleDate& rule, int64_t year) {
  const int64_t jan1 = DaysFromCivil(year, 1, 1);
  switch (rule.kind) {
    case RuleDate::Kind::kJulian: {
      // Day n counts 1 January as 1 and never 29 February.
      int64_t day = jan1 + rule.day - 1;
      // J60 is 1 March in every year. In a leap year jan1 + 59 is 29 February, so one more day is
      // added.
      if (IsLeapYear(year) && rule.day >= 60) ++day;
      return day;
    }
    case RuleDate::Kind::kZeroBased:
      return jan1 + rule.day;
    case RuleDate::Kind::kMonthWeekDay:
      break;
  }
  const int64_t first = DaysFromCivil(year, rule.month, 1);
  // Steps to the first wanted weekday of the month, then on by whole weeks. For M3.5.0 in 2023, 1
  // March is a Wednesday, so FloorMod(0 - 3, 7) is 4 and gives 5 March; four more weeks overshoot
  // into 2 April, and the loop below steps back to 26 March.
  int64_t day = first + FloorMod(rule.weekday - DayOfWeek(first), 7) + 7 * (rule.week - 1);
  const int64_t next = first + DaysInMonth(year, rule.month);
  while (day >= next) day -= 7;  // week 5 means the last one
  return day;
}

int64_t RuleInstant(const RuleDate& rule, int64_t year, int32_t offsetBefore) {
  return RuleDay(rule, year) * 86400 + rule.timeOfDay - offsetBefore;
}

bool IsPermanentDst(const PosixTz& tz) {
  if (!tz.hasDst) return false;
  // Checked over a leap year and the years around it.
  for (int64_t year = 2023; year <= 2025; ++year) {
    // Each change is taken in the offset before it. For "XXX3EDT,0/0,J365/25" the end is 01:00 on
    // 1 January at -7200 and the start is 00:00 at -10800, both 03:00 UTC.
    const int64_t end = RuleInstant(tz.dstEnd, year, tz.dstOffset);
    const int64_t nextStart = RuleInstant(tz.dstStart, year + 1, tz.stdOffset);
    if (end != nextStart) return false;
  }
  return true;
}

}  // namespace zonegen
