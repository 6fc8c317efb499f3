// Expansion of one rule: the simple and general paths, COUNT, UNTIL, the range and the cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ical_test_support.h"

namespace {

using Dates = std::vector<std::string>;
using iCal::CICalendarDateTimeList;
using icaltest::DT;
using icaltest::Expand;
using icaltest::Range;
using icaltest::Rule;
using icaltest::Texts;

struct Case {
  const char* name;
  const char* rule;
  const char* start;
  const char* from;
  const char* to;
  Dates expected;
};

class Expansion : public ::testing::TestWithParam<Case> {};

TEST_P(Expansion, Expands) {
  const Case& c = GetParam();
  EXPECT_EQ(Expand(c.rule, c.start, c.from, c.to), c.expected) << c.rule << " from " << c.start;
}

const Case kCases[] = {
    {"DailyCount", "FREQ=DAILY;COUNT=3", "20240510T100000", "20240501T000000", "20240601T000000",
     {"20240510T100000", "20240511T100000", "20240512T100000"}},
    {"UntilIsInclusive", "FREQ=DAILY;UNTIL=20240512T100000", "20240510T100000", "20240501T000000", "20240601T000000",
     {"20240510T100000", "20240511T100000", "20240512T100000"}},
    {"RangeEndExclusiveAndStartFiltered", "FREQ=WEEKLY", "20240501", "20240508", "20240515", {"20240508"}},
    {"StartAfterUntilIsStillDelivered", "FREQ=DAILY;UNTIL=20240101", "20240510", "20240501", "20240601",
     {"20240510"}},
    {"ComplexStartAfterUntil", "FREQ=DAILY;BYHOUR=9;UNTIL=20240101T000000", "20240510T090000", "20240501T000000",
     "20240601T000000", {"20240510T090000"}},
    {"MonthlyFrom31st", "FREQ=MONTHLY", "20240131", "20240101", "20250101",
     {"20240131", "20240331", "20240531", "20240731", "20240831", "20241031", "20241231"}},
    {"MonthlyFrom31stCountSkipsShortMonths", "FREQ=MONTHLY;COUNT=3", "20240131", "20240101", "20250101",
     {"20240131", "20240331", "20240531"}},
    {"YearlyFrom29February", "FREQ=YEARLY", "20240229", "20240101", "20270101", {"20240229", "20250301", "20260301"}},
    {"StartBeforeRangeCountsTowardsCount", "FREQ=DAILY;COUNT=3", "20240430", "20240501", "20240601",
     {"20240501", "20240502"}},
    {"YearlyByMonthSkipsBeforeStart", "FREQ=YEARLY;BYMONTH=1", "20240615", "20240101", "20260101",
     {"20240615", "20250115"}},
    {"DailyByHourWithCount", "FREQ=DAILY;BYHOUR=9,17;COUNT=3", "20240510T090000", "20240501T000000",
     "20240601T000000", {"20240510T090000", "20240510T170000", "20240511T090000"}},
    {"CountOneIsTheStart", "FREQ=DAILY;BYHOUR=9;COUNT=1", "20240510T090000", "20240501T000000", "20240601T000000",
     {"20240510T090000"}},
    {"StartNotMatchingRuleIsFirst", "FREQ=MONTHLY;BYMONTHDAY=10;COUNT=2", "20240505", "20240501", "20240701",
     {"20240505", "20240510"}},
    {"Interval", "FREQ=DAILY;INTERVAL=10;COUNT=3", "20240101", "20240101", "20250101",
     {"20240101", "20240111", "20240121"}},
    {"UtcUntilWithFloatingStart", "FREQ=HOURLY;UNTIL=20240101T020000Z", "20240101T000000", "20240101T000000",
     "20240102T000000", {"20240101T000000", "20240101T010000", "20240101T020000"}},
    {"DateOnlyStartUnderHourlyEnds", "FREQ=HOURLY", "20240101", "20240101", "20240301", {"20240101"}},
    {"MonthDayZeroKeepsTheAnchor", "FREQ=MONTHLY;BYMONTHDAY=0", "20240101", "20240101", "20240501",
     {"20240101", "20240201", "20240301", "20240401"}},
    {"NeverMatchingRuleYieldsOnlyTheStart", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", "20240101", "20240101",
     "20340101", {"20240101"}},
};

INSTANTIATE_TEST_SUITE_P(Table, Expansion, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ExpansionCache, CompleteRuleIsNeverGeneratedAgain) {
  iCal::CICalendarRecurrence rule = Rule("FREQ=DAILY;COUNT=3");
  CICalendarDateTimeList out;
  rule.Expand(DT("20240510T100000"), Range("20240501T000000", "20240601T000000"), out);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_TRUE(rule.IsCacheComplete());
  out.clear();
  rule.Expand(DT("20240510T100000"), Range("20240601T000000", "20240701T000000"), out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(rule.GetCachedItems().size(), 3u);
  EXPECT_STREQ(rule.GetCacheUpto().GetText().c_str(), "20240601T000000");
}

TEST(ExpansionCache, ExtendsOnlyBeyondTheCacheEnd) {
  iCal::CICalendarRecurrence rule = Rule("FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU");
  CICalendarDateTimeList out;
  rule.Expand(DT("19701025T030000"), Range("19701025T030000", "20250101T000000"), out);
  ASSERT_EQ(out.size(), 55u);
  EXPECT_STREQ(out[1].GetText().c_str(), "19711031T030000");
  EXPECT_STREQ(out.back().GetText().c_str(), "20241027T030000");
  EXPECT_FALSE(rule.IsCacheComplete());

  // A range inside the cache is answered from it.
  out.clear();
  rule.Expand(DT("19701025T030000"), Range("20000101T000000", "20010101T000000"), out);
  EXPECT_EQ(Texts(out), (std::vector<std::string>{"20001029T030000"}));
  EXPECT_STREQ(rule.GetCacheUpto().GetText().c_str(), "20250101T000000");

  out.clear();
  rule.Expand(DT("19701025T030000"), Range("19701025T030000", "20260101T000000"), out);
  ASSERT_EQ(out.size(), 56u);
  EXPECT_STREQ(out.back().GetText().c_str(), "20251026T030000");
}

TEST(ExpansionCache, AnotherStartDropsTheCacheAnEqualOneKeepsIt) {
  iCal::CICalendarRecurrence rule = Rule("FREQ=DAILY;COUNT=2");
  CICalendarDateTimeList out;
  rule.Expand(DT("20240510T100000"), Range("20240501T000000", "20240601T000000"), out);
  out.clear();
  rule.Expand(DT("20240520T100000"), Range("20240501T000000", "20240601T000000"), out);
  EXPECT_EQ(Texts(out), (std::vector<std::string>{"20240520T100000", "20240521T100000"}));

  // The same day as a date compares equal: the cache stays and keeps the earlier form.
  out.clear();
  rule.Expand(DT("20240520"), Range("20240501T000000", "20240601T000000"), out);
  EXPECT_EQ(Texts(out), (std::vector<std::string>{"20240520T100000", "20240521T100000"}));
}

TEST(ExpansionCache, CopiesCarryTheCache) {
  iCal::CICalendarRecurrence rule = Rule("FREQ=DAILY;COUNT=2");
  CICalendarDateTimeList out;
  rule.Expand(DT("20240510T100000"), Range("20240501T000000", "20240601T000000"), out);
  iCal::CICalendarRecurrence copy(rule);
  EXPECT_TRUE(copy.IsCacheValid());
  EXPECT_EQ(copy.GetCachedItems().size(), 2u);
}

TEST(ExpansionCache, OutIsAppendedTo) {
  iCal::CICalendarRecurrence rule = Rule("FREQ=DAILY;COUNT=2");
  CICalendarDateTimeList out;
  rule.Expand(DT("20240510"), Range("20240501", "20240601"), out);
  rule.Expand(DT("20240510"), Range("20240501", "20240601"), out);
  EXPECT_EQ(out.size(), 4u);
}

}  // namespace
