// Rules and values at the edges: expansion always ends, stays bounded and never overflows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ical_test_support.h"

namespace {

using iCal::CICalendarDateTimeList;
using iCal::CICalendarRecurrence;
using icaltest::DT;
using icaltest::Range;
using icaltest::Rule;

struct Case {
  const char* name;
  const char* rule;
  const char* start;
  const char* from;
  const char* to;
  size_t atMost;
};

class Robustness : public ::testing::TestWithParam<Case> {};

TEST_P(Robustness, EndsBounded) {
  const Case& c = GetParam();
  CICalendarRecurrence rule = Rule(c.rule);
  CICalendarDateTimeList out;
  rule.Expand(DT(c.start), Range(c.from, c.to), out);
  EXPECT_LE(out.size(), c.atMost) << c.rule;
  EXPECT_LE(rule.GetCachedItems().size(), CICalendarRecurrence::kMaxInstances);
  // Asking again must also end.
  rule.Expand(DT(c.start), Range(c.from, c.to), out);
}

const Case kCases[] = {
    {"HugeYearlyInterval", "FREQ=YEARLY;INTERVAL=2147483647", "20240101", "20240101", "99991231", 1},
    {"HugeSecondlyInterval", "FREQ=SECONDLY;INTERVAL=2147483647;BYSECOND=1", "20240101T000000", "20240101T000000",
     "99991231T000000", 100},
    {"HugeMonthlyIntervalFrom31st", "FREQ=MONTHLY;INTERVAL=2147483647", "20240131", "20240101", "99991231", 2},
    {"UnnormalisedStart", "FREQ=MONTHLY;INTERVAL=12", "20240431", "20240101", "20300101", 10},
    {"MonthThirteen", "FREQ=YEARLY;BYMONTH=13,-5,0;BYMONTHDAY=-1;BYDAY=MO", "20240101", "20240101", "20300101", 100},
    {"WeekNumbersOutOfRange", "FREQ=YEARLY;BYWEEKNO=2147483647,-2147483648,0,-60;BYDAY=MO", "20240101",
     "20240101", "20300101", 100},
    {"YearDaysOutOfRange", "FREQ=YEARLY;BYYEARDAY=2147483647,-2147483648", "20240101", "20240101", "20300101", 100},
    {"OrdinalsOutOfRange", "FREQ=MONTHLY;BYDAY=2147483647MO,-2147483648FR", "20240101", "20240101", "20300101",
     100},
    {"NeverMatchesOverCenturies", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=31", "20240101", "20240101", "99991231", 1},
    {"EverySecondForAYearIsCut", "FREQ=SECONDLY", "20240101T000000", "20240101T000000", "20250101T000000",
     CICalendarRecurrence::kMaxInstances},
    {"HugeCandidateProduct",
     "FREQ=YEARLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23;"
     "BYMINUTE=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30",
     "20240101T000000", "20240101T000000", "20260101T000000", CICalendarRecurrence::kMaxInstances},
    {"DateOnlyStartEverySecond", "FREQ=SECONDLY;BYHOUR=1", "20240101", "20240101", "20250101", 1},
    {"FarFutureRange", "FREQ=YEARLY", "20240101", "20240101", "21474836", 1000000},
};

INSTANTIATE_TEST_SUITE_P(Table, Robustness, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Robustness, CutGenerationRebuildsWhenAskedFurther) {
  CICalendarRecurrence rule = Rule("FREQ=SECONDLY");
  CICalendarDateTimeList out;
  rule.Expand(DT("20240101T000000"), Range("20240101T000000", "20250101T000000"), out);
  EXPECT_EQ(out.size(), CICalendarRecurrence::kMaxInstances);
  EXPECT_FALSE(rule.IsCacheComplete());
  // The cache claims only what it generated.
  EXPECT_EQ(rule.GetCacheUpto().CompareDateTime(rule.GetCachedItems().back()), 0);
}

TEST(Robustness, ExtremeDateTimeArithmetic) {
  iCal::CICalendarDateTime d(INT32_MAX, 12, 31, 23, 59, 59);
  d.OffsetByFrequency(iCal::eRecurrence_YEARLY, INT32_MAX);
  EXPECT_EQ(d.GetYear(), INT32_MAX);
  d.OffsetByFrequency(iCal::eRecurrence_SECONDLY, INT32_MAX);
  EXPECT_EQ(d.GetYear(), INT32_MAX);
  (void)d.GetPosixTime();
  (void)d.GetDayOfWeek();
  (void)d.GetWeekNo();
  d.SetWeekNo(INT32_MIN);
  d.SetDayOfWeekInYear(INT32_MIN, 3);
  d.SetDayOfWeekInMonth(INT32_MAX, 3);
  iCal::CICalendarDateTime e(INT32_MIN, 1, 1, 0, 0, 0);
  EXPECT_GE((d - e).GetDays(), 0);
}

}  // namespace

// A candidate set larger than kMaxCandidates cannot be built whole. Its values do not come in
// date order (every Monday of the year before any Tuesday), so what a cut set holds has gaps
// and its last candidate is not the year's last: BYSETPOS would pick a wrong one. Whatever the
// engine yields of such a rule must be instances the rule really has, without gaps.
TEST(Robustness, CutCandidateSetYieldsNoWrongInstance) {
  const std::string everyMinute =
      "FREQ=YEARLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,"
      "23;BYMINUTE=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,"
      "35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59";
  {
    // The last minute of each year.
    CICalendarRecurrence rule = Rule((everyMinute + ";BYSETPOS=-1").c_str());
    CICalendarDateTimeList out;
    rule.Expand(DT("20240101T000000"), Range("20240101T000000", "20260101T000000"), out);
    const std::vector<std::string> real = {"20240101T000000", "20241231T235900", "20251231T235900"};
    for (const std::string& text : icaltest::Texts(out))
      EXPECT_NE(std::find(real.begin(), real.end(), text), real.end()) << text;
  }
  {
    // Every minute: whatever is yielded follows on from the start minute by minute.
    CICalendarRecurrence rule = Rule(everyMinute.c_str());
    CICalendarDateTimeList out;
    rule.Expand(DT("20240101T000000"), Range("20240101T000000", "20250101T000000"), out);
    ASSERT_FALSE(out.empty());
    for (size_t i = 1; i < out.size(); ++i)
      ASSERT_EQ((out[i] - out[i - 1]).GetTotalSeconds(), 60) << out[i].GetText().c_str();
  }
}
