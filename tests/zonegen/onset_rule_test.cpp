// Footer rules rewritten as yearly RRULEs: libical expands each rewrite, and
// its onsets must be the rule's own dates, one a year, from 1970 to 2100.
#include "onset_rule.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstdint>
#include <set>

#include "civil_time.h"
#include "posix_tz.h"

namespace zonegen {
namespace {

RuleDate ParseRule(const std::string& text) {
  // Wrap the rule in a TZ string so the real parser reads it.
  PosixTz tz;
  std::string error;
  EXPECT_TRUE(ParsePosixTz("AAA0BBB," + text + ",M1.1.0", tz, error)) << text << ": " << error;
  return tz.dstStart;
}

constexpr int64_t kFirstYear = 1970;
constexpr int64_t kLastYear = 2100;

// The dates (days since 1970) on which libical lets the rule recur from
// dtstart up to the end of kLastYear.
std::vector<int64_t> LibicalDays(const std::string& rrule, const CivilTime& dtstart) {
  std::vector<int64_t> days;
  struct icalrecurrencetype recur = icalrecurrencetype_from_string(rrule.c_str());
  EXPECT_NE(ICAL_NO_RECURRENCE, recur.freq) << rrule;
  icaltimetype start = icaltime_null_time();
  start.year = static_cast<int>(dtstart.year);
  start.month = dtstart.month;
  start.day = dtstart.day;
  icalrecur_iterator* it = icalrecur_iterator_new(recur, start);
  if (!it) {
    ADD_FAILURE() << "libical refuses " << rrule;
    return days;
  }
  for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && t.year <= kLastYear;
       t = icalrecur_iterator_next(it)) {
    days.push_back(DaysFromCivil(t.year, t.month, t.day));
  }
  icalrecur_iterator_free(it);
  return days;
}

TEST(OnsetRule, RewritesNameTheRuleDatesInEveryYear) {
  const char* rules[] = {
      "M3.5.0",      "M10.5.0/3",   "M3.2.0",     "M11.1.0",     "M9.5.0/2:45", "M4.1.0/3:45",
      "M3.5.0/-1",   "M3.5.0/-2",   "M10.5.0/0",  "M3.4.4/26",   "M3.4.4/50",   "M10.4.4/50",
      "M4.5.5/0",    "M10.5.4/24",  "M9.1.6/24",  "M4.1.6/24",   "M9.1.6/22",   "M1.1.0/-24",
      "M12.5.0/48",  "M4.1.0/-25",  "M2.5.0/24",  "M2.1.0/-24",  "M3.1.0/-48",  "M2.4.0/-24",
      "M3.5.0/167",  "M3.1.0/-167", "M8.5.3/100", "J60/25",      "J59/-1",      "J1/-1",
      "J365/25",     "J79/24",      "59/0",       "58/24",       "100/-30",
  };
  for (const char* text : rules) {
    const RuleDate rule = ParseRule(text);
    RewrittenRule rewritten;
    ASSERT_TRUE(RewriteRuleDate(rule, rewritten)) << text;
    EXPECT_EQ(FloorMod(rule.timeOfDay, 86400), rewritten.timeOfDay) << text;

    // The local dates of the changes, as the rule defines them.
    std::set<int64_t> expected;
    for (int64_t y = kFirstYear; y <= kLastYear + 1; ++y) {
      const int64_t day = FloorDiv(RuleDay(rule, y) * 86400 + rule.timeOfDay, 86400);
      if (CivilFromSeconds(day * 86400).year <= kLastYear) expected.insert(day);
    }
    // Each rewrite starts on the first of those dates in its own month.
    std::multiset<int64_t> got;
    for (const YearlyRule& r : rewritten.rules) {
      int64_t first = INT64_MIN;
      for (int64_t d : expected) {
        const CivilTime c = CivilFromSeconds(d * 86400);
        if (r.month == 0 || c.month == r.month) {
          first = d;
          break;
        }
      }
      ASSERT_NE(INT64_MIN, first) << text << " " << r.Text() << " never fires";
      for (int64_t d : LibicalDays(r.Text(), CivilFromSeconds(first * 86400))) got.insert(d);
    }
    EXPECT_EQ(std::multiset<int64_t>(expected.begin(), expected.end()), got) << text;
  }
}

TEST(OnsetRule, UsesPlainRulesForTimesWithinTheDay) {
  struct Case {
    const char* rule;
    const char* text;
  };
  const Case cases[] = {
      {"M3.5.0", "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU"},
      {"M3.2.0", "FREQ=YEARLY;BYMONTH=3;BYDAY=2SU"},
      {"M9.1.6/22", "FREQ=YEARLY;BYMONTH=9;BYDAY=1SA"},
      {"M10.5.4/24", "FREQ=YEARLY;BYMONTH=10;BYDAY=FR;BYMONTHDAY=-6,-5,-4,-3,-2,-1"},
      {"J79/24", "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=21"},
      {"59/0", "FREQ=YEARLY;BYYEARDAY=60"},
  };
  for (const Case& c : cases) {
    RewrittenRule rewritten;
    ASSERT_TRUE(RewriteRuleDate(ParseRule(c.rule), rewritten)) << c.rule;
    ASSERT_FALSE(rewritten.rules.empty()) << c.rule;
    EXPECT_EQ(c.text, rewritten.rules[0].Text()) << c.rule;
  }
}

TEST(OnsetRule, RefusesRulesWhoseDateDependsOnLeapYears) {
  // A window of days that starts in February and runs past the 28th, a
  // Julian day moved across 29 February, a zero-based day moved out of its
  // year.
  const char* rules[] = {"M2.4.0/48", "M2.4.0/24", "M2.4.0/167", "J59/24", "J60/-1", "365/0", "0/-1"};
  for (const char* text : rules) {
    RewrittenRule rewritten;
    EXPECT_FALSE(RewriteRuleDate(ParseRule(text), rewritten)) << text;
  }
}

}  // namespace
}  // namespace zonegen
