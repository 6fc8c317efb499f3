#include "onset_rule.h"

#include "civil_time.h"

namespace zonegen {
namespace {

const char* const kWeekdayCodes[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// The shortest length a month has in any year.
int ShortestMonthLength(int month) { return month == 2 ? 28 : DaysInMonth(2001, month); }

int PreviousMonth(int month) { return month == 1 ? 12 : month - 1; }
int NextMonth(int month) { return month == 12 ? 1 : month + 1; }

YearlyRule WeekdayInDays(int month, int weekday, std::vector<int> days) {
  YearlyRule r;
  r.month = month;
  r.weekday = weekday;
  r.monthDays = std::move(days);
  return r;
}

// "Mm.w.d" moved by shift days (not 0).
bool RewriteMonthWeekDay(const RuleDate& rule, int shift, std::vector<YearlyRule>& out) {
  const int weekday = static_cast<int>(FloorMod(rule.weekday + shift, 7));
  std::vector<int> previous, current, next;
  if (rule.week <= 4) {
    // Days a..a+6 counted from the first of the month (0 and below fall into
    // the month before, counted there from its end).
    const int first = 7 * (rule.week - 1) + 1 + shift;
    const int shortest = ShortestMonthLength(rule.month);
    for (int d = first; d <= first + 6; ++d) {
      if (d <= 0) {
        previous.push_back(d - 1);
      } else if (d <= shortest) {
        current.push_back(d);
      } else if (rule.month == 2) {
        return false;  // depends on the year's length of February
      } else {
        next.push_back(d - shortest);
      }
    }
  } else {
    // The last such weekday lies in the last seven days, -7..-1 from the
    // month's end; a shift past the end reaches into the next month.
    for (int d = -7 + shift; d <= -1 + shift; ++d) {
      if (d <= -1) {
        current.push_back(d);
      } else {
        next.push_back(d + 1);
      }
    }
  }
  if (!previous.empty()) out.push_back(WeekdayInDays(PreviousMonth(rule.month), weekday, previous));
  if (!current.empty()) out.push_back(WeekdayInDays(rule.month, weekday, current));
  if (!next.empty()) out.push_back(WeekdayInDays(NextMonth(rule.month), weekday, next));
  return true;
}

}  // namespace

std::string YearlyRule::Text() const {
  std::string s = "FREQ=YEARLY";
  if (month != 0) s += ";BYMONTH=" + std::to_string(month);
  if (weekday >= 0) {
    s += ";BYDAY=";
    if (ordinal != 0) s += std::to_string(ordinal);
    s += kWeekdayCodes[weekday];
  }
  if (!monthDays.empty()) {
    s += ";BYMONTHDAY=";
    for (size_t i = 0; i < monthDays.size(); ++i) {
      if (i > 0) s += ',';
      s += std::to_string(monthDays[i]);
    }
  }
  if (yearDay != 0) s += ";BYYEARDAY=" + std::to_string(yearDay);
  return s;
}

bool YearlyRule::Matches(int64_t day) const {
  const CivilTime date = CivilFromSeconds(day * 86400);
  const int length = DaysInMonth(date.year, date.month);
  if (month != 0 && date.month != month) return false;
  if (yearDay != 0 && day - DaysFromCivil(date.year, 1, 1) + 1 != yearDay) return false;
  if (!monthDays.empty()) {
    bool found = false;
    for (int d : monthDays) found = found || d == date.day || (d < 0 && length + d + 1 == date.day);
    if (!found) return false;
  }
  if (weekday >= 0) {
    if (DayOfWeek(day) != weekday) return false;
    if (ordinal > 0 && (date.day - 1) / 7 + 1 != ordinal) return false;
    if (ordinal < 0 && (length - date.day) / 7 + 1 != -ordinal) return false;
  }
  return true;
}

bool RewriteRuleDate(const RuleDate& rule, RewrittenRule& out) {
  out = RewrittenRule();
  const int shift = static_cast<int>(FloorDiv(rule.timeOfDay, 86400));
  out.timeOfDay = rule.timeOfDay - shift * 86400;
  switch (rule.kind) {
    case RuleDate::Kind::kMonthWeekDay: {
      if (shift == 0) {
        YearlyRule r;
        r.month = rule.month;
        r.weekday = rule.weekday;
        r.ordinal = rule.week == 5 ? -1 : rule.week;
        out.rules.push_back(r);
        return true;
      }
      return RewriteMonthWeekDay(rule, shift, out.rules);
    }
    case RuleDate::Kind::kJulian: {
      // Day 59 is 28 February and day 60 is 1 March in every year; a move
      // that crosses between them lands on different dates in leap years.
      const int target = rule.day + shift;
      if ((rule.day <= 59) != (target <= 59)) return false;
      const int inYear = static_cast<int>(FloorMod(target - 1, 365)) + 1;
      const CivilTime date = CivilFromSeconds((DaysFromCivil(2001, 1, 1) + inYear - 1) * 86400);
      YearlyRule r;
      r.month = date.month;
      r.monthDays.push_back(date.day);
      out.rules.push_back(r);
      return true;
    }
    case RuleDate::Kind::kZeroBased: {
      const int target = rule.day + 1 + shift;
      if (target < 1 || target > 365) return false;
      YearlyRule r;
      r.yearDay = target;
      out.rules.push_back(r);
      return true;
    }
  }
  return false;
}

}  // namespace zonegen
