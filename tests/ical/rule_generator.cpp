#include "rule_generator.h"

#include <cstdio>
#include <set>

namespace icaltest {

namespace {
const char* const kWeekdayCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
}  // namespace

std::string RuleGenerator::NumberList(int count, int lo, int hi, bool signedValues) {
  signedValues = signedValues && !mPositiveOnly;
  std::set<int> values;
  while (static_cast<int>(values.size()) < count) {
    int v = Pick(lo, hi);
    if (signedValues && Chance(30)) v = -v;
    values.insert(v);
  }
  std::string text;
  for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
  return text;
}

// count distinct weekdays, either all with ordinals from -maxOrdinal to maxOrdinal or all
// without (python-dateutil drops the plain ones of a mixed list).
std::string RuleGenerator::Weekdays(int count, int maxOrdinal) {
  std::set<int> days;
  while (static_cast<int>(days.size()) < count) days.insert(Pick(0, 6));
  const bool ordinals = maxOrdinal > 0 && Chance(50);
  std::string text;
  for (int d : days) {
    if (!text.empty()) text += ",";
    if (ordinals) {
      int ordinal = Pick(1, maxOrdinal);
      if (Chance(40)) ordinal = -ordinal;
      text += std::to_string(ordinal);
    }
    text += kWeekdayCodes[d];
  }
  return text;
}

GeneratedRule RuleGenerator::Next() {
  GeneratedRule g;
  char seed[32];
  const int minute = 15 * Pick(0, 3);
  // Now and then the last days of a month, 29 February of a leap year among them, which the
  // frequency steps of a rule without BY parts must find again in later months and years.
  int year = Pick(1990, 2040);
  int month = Pick(1, 12);
  const int lastDay = month == 2 ? (year % 4 == 0 ? 29 : 28) : (month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31);
  int day = Chance(10) ? Pick(28, lastDay) : Pick(1, 28);
  if (Chance(5)) {
    year -= year % 4;  // a leap year: none between 1990 and 2040 is a century
    month = 2;
    day = 29;
  }
  std::snprintf(seed, sizeof seed, "%04d%02d%02dT%02d%02d00", year, month, day, Pick(0, 23), minute);
  g.seed = seed;

  // Under COUNT or BYSETPOS a negative and a positive value could name one date twice: this
  // engine keeps such repeats in the candidate set (a named difference); keep to positive
  // values there.
  const int ending = Pick(0, 9);
  const bool useSetPos = Chance(20);
  mPositiveOnly = ending < 4 || useSetPos;
  std::string rule;
  const int kind = Pick(0, 99);
  auto interval = [this]() { return Chance(30) ? ";INTERVAL=" + std::to_string(Pick(2, 4)) : std::string(); };
  auto timeParts = [this](bool hours) {
    std::string parts;
    if (hours && Chance(25)) parts += ";BYHOUR=" + NumberList(Pick(1, 3), 0, 23, false);
    if (Chance(15)) parts += ";BYMINUTE=" + NumberList(Pick(1, 2), 0, 59, false);
    return parts;
  };
  auto setPos = [&]() { return useSetPos ? ";BYSETPOS=" + NumberList(Pick(1, 2), 1, 3, true) : std::string(); };

  if (kind < 30) {  // YEARLY
    rule = "FREQ=YEARLY" + interval();
    switch (Pick(0, 7)) {
      case 6:
      case 7:  // no BY parts: the start's month and day every year that has them
        break;
      case 0:
        rule += ";BYMONTH=" + NumberList(Pick(1, 3), 1, 12, false);
        break;
      case 1:
        rule += ";BYMONTH=" + NumberList(Pick(1, 2), 1, 12, false) + ";BYMONTHDAY=" + NumberList(Pick(1, 3), 1, 31, true);
        if (Chance(30)) rule += ";BYDAY=" + Weekdays(Pick(1, 4), 0);
        break;
      case 2:
        rule += ";BYMONTH=" + NumberList(Pick(1, 2), 1, 12, false) + ";BYDAY=" + Weekdays(Pick(1, 3), 5);
        break;
      case 3:
        rule += ";BYDAY=" + Weekdays(Pick(1, 2), 53);
        break;
      case 4:
        // Week numbers, week 53 and weeks counted from the end included; weeks begin on WKST.
        // python-dateutil misses the days of early January that belong to week 52 or 53 of the
        // year before (it counts that year's weeks from the wrong year's length), and the days of
        // December in week 1 when it is named as -52 or -53: weeks stop at 51 and -50 here, and
        // the named rules of differential_test.cpp reach the last weeks.
        rule += ";BYWEEKNO=" + NumberList(Pick(1, 3), 1, 51, false);
        if (!mPositiveOnly && Chance(40)) rule += "," + std::to_string(-Pick(1, 50));
        rule += ";BYDAY=" + Weekdays(Pick(1, 3), 0);
        if (Chance(40)) rule += std::string(";WKST=") + kWeekdayCodes[Pick(0, 6)];
        break;
      default:
        rule += ";BYYEARDAY=" + NumberList(Pick(1, 3), 1, 365, true);
        if (Chance(30)) rule += ";BYDAY=" + Weekdays(Pick(2, 5), 0);
        break;
    }
    rule += timeParts(true) + setPos();
    g.rangeDays = 366 * Pick(2, 5);
  } else if (kind < 55) {  // MONTHLY
    rule = "FREQ=MONTHLY" + interval();
    if (Chance(20)) rule += ";BYMONTH=" + NumberList(Pick(3, 8), 1, 12, false);
    if (Chance(50)) {
      rule += ";BYMONTHDAY=" + NumberList(Pick(1, 4), 1, 31, true);
      if (Chance(30)) rule += ";BYDAY=" + Weekdays(Pick(2, 5), 0);
    } else {
      rule += ";BYDAY=" + Weekdays(Pick(1, 4), 5);
    }
    rule += timeParts(true) + setPos();
    g.rangeDays = 31 * Pick(6, 18);
  } else if (kind < 75) {  // WEEKLY
    rule = "FREQ=WEEKLY" + interval();
    if (Chance(80)) rule += ";BYDAY=" + Weekdays(Pick(1, 4), 0);
    if (Chance(30)) rule += std::string(";WKST=") + kWeekdayCodes[Pick(0, 6)];
    // No BYSETPOS: python-dateutil's first week holds only the days from the start on.
    rule += timeParts(true);
    g.rangeDays = 7 * Pick(8, 40);
  } else if (kind < 93) {  // DAILY
    rule = "FREQ=DAILY" + interval();
    if (Chance(25)) rule += ";BYMONTH=" + NumberList(Pick(2, 6), 1, 12, false);
    if (Chance(25)) rule += ";BYMONTHDAY=" + NumberList(Pick(2, 6), 1, 31, true);
    if (Chance(35)) rule += ";BYDAY=" + Weekdays(Pick(1, 5), 0);
    rule += timeParts(true) + setPos();
    g.rangeDays = Pick(30, 200);
  } else {  // HOURLY
    rule = "FREQ=HOURLY" + interval();
    if (Chance(50)) rule += ";BYHOUR=" + NumberList(Pick(2, 8), 0, 23, false);
    if (Chance(30)) rule += ";BYDAY=" + Weekdays(Pick(2, 5), 0);
    rule += timeParts(false);
    g.rangeDays = Pick(2, 20);
  }
  g.rule = rule;

  g.untilSeconds = -1;
  if (ending < 4) {
    g.ending = ";COUNT=" + std::to_string(Pick(1, 25));
  } else if (ending < 7) {
    // UNTIL inside the range, at a time of day that may or may not meet an instance.
    g.untilSeconds = int64_t(Pick(0, g.rangeDays)) * 86400 + (Chance(50) ? 0 : int64_t(Pick(0, 86399)));
  }
  return g;
}

}  // namespace icaltest
