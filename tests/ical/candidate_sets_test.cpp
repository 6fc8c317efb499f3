// Candidate sets: each BY part under each frequency, and BYSETPOS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ical_test_support.h"

namespace {

using Dates = std::vector<std::string>;
using icaltest::Expand;

struct Case {
  const char* name;
  const char* rule;
  const char* start;
  const char* from;
  const char* to;
  Dates expected;
};

class CandidateSets : public ::testing::TestWithParam<Case> {};

TEST_P(CandidateSets, Expands) {
  const Case& c = GetParam();
  EXPECT_EQ(Expand(c.rule, c.start, c.from, c.to), c.expected) << c.rule << " from " << c.start;
}

const Case kCases[] = {
    {"YearlyLastSundayOfOctober", "FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", "20241027T020000", "20240101T000000",
     "20260101T000000", {"20241027T020000", "20251026T020000"}},
    {"YearlySecondSundayOfMarch", "FREQ=YEARLY;BYMONTH=3;BYDAY=2SU", "20240310T020000", "20240101T000000",
     "20260101T000000", {"20240310T020000", "20250309T020000"}},
    {"MonthlyLastWeekday", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "20240101T090000", "20240101T000000",
     "20240601T000000",
     {"20240101T090000", "20240131T090000", "20240229T090000", "20240329T090000", "20240430T090000",
      "20240531T090000"}},
    // A monthly rule whose BY parts choose the day visits every month, whatever the start's day.
    {"MonthlyChosenDayVisitsEveryMonth", "FREQ=MONTHLY;BYMONTHDAY=15", "20240131", "20240101", "20240601",
     {"20240131", "20240215", "20240315", "20240415", "20240515"}},
    {"MonthlyNoChosenDaySkipsShortMonths", "FREQ=MONTHLY;BYHOUR=9", "20240131T090000", "20240101T000000",
     "20240701T000000", {"20240131T090000", "20240331T090000", "20240531T090000"}},
    // Days a month lacks are dropped, not rolled into the next month.
    {"MonthlyDay31SkipsShortMonths", "FREQ=MONTHLY;BYMONTHDAY=31", "20240115T100000", "20240101T000000",
     "20240701T000000", {"20240115T100000", "20240131T100000", "20240331T100000", "20240531T100000"}},
    {"MonthlyDayMinus31SkipsShortMonths", "FREQ=MONTHLY;BYMONTHDAY=-31", "20240101", "20240101", "20240601",
     {"20240101", "20240301", "20240501"}},
    {"MonthlyLastDay", "FREQ=MONTHLY;BYMONTHDAY=-1", "20240101", "20240101", "20240501",
     {"20240101", "20240131", "20240229", "20240331", "20240430"}},
    {"MonthlyFifthMondayOnlyWhereItExists", "FREQ=MONTHLY;BYDAY=5MO;COUNT=3", "20240101", "20240101", "20240501",
     {"20240101", "20240129", "20240429"}},
    {"WeeklyTwoDaysWeekStartSunday", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR;WKST=SU", "20240505", "20240501",
     "20240601", {"20240505", "20240506", "20240510", "20240520", "20240524"}},
    {"WeeklyTwoDaysWeekStartMonday", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR", "20240505", "20240501", "20240601",
     {"20240505", "20240513", "20240517", "20240527", "20240531"}},
    {"YearlyMonthDayUsesAnchorMonth", "FREQ=YEARLY;BYMONTHDAY=1", "20240315", "20240101", "20270101",
     {"20240315", "20250301", "20260301"}},
    {"DailyLimitedToJanuary", "FREQ=DAILY;BYMONTH=1;COUNT=4", "20240615", "20240101", "20260101",
     {"20240615", "20250101", "20250102", "20250103"}},
    {"FridayThe13th", "FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", "20240101", "20240101", "20250101",
     {"20240101", "20240913", "20241213"}},
    {"YearlyFirstMondayOnSecond", "FREQ=YEARLY;BYDAY=1MO;BYMONTHDAY=2", "20240915", "20240101", "20310101",
     {"20240915", "20300902"}},
    {"SetPosZeroPicksNothing", "FREQ=MONTHLY;BYMONTHDAY=1;BYSETPOS=0", "20240115", "20240101", "20250101",
     {"20240115"}},
    {"YearlyBymonthDropsDaysTheMonthLacks", "FREQ=YEARLY;BYMONTH=2,3;COUNT=3", "20250131", "20250101", "20300101",
     {"20250131", "20250331", "20260331"}},
    // A yearly anchor keeps 29 February: BYMONTH takes the start's day, not 1 March's.
    {"YearlyBymonthFrom29February", "FREQ=YEARLY;BYMONTH=2,3;COUNT=4", "20240229", "20240101", "20300101",
     {"20240229", "20240329", "20250329", "20260329"}},
    {"YearDayFirstAndLast", "FREQ=YEARLY;BYYEARDAY=1,-1", "20240101", "20240101", "20260101",
     {"20240101", "20241231", "20250101", "20251231"}},
    {"YearDay366OnlyInLeapYears", "FREQ=YEARLY;BYYEARDAY=366,-366", "20240101", "20240101", "20290101",
     {"20240101", "20241231", "20280101", "20281231"}},
    {"YearlyFiftyThirdWeekdayOnlyWhereItExists", "FREQ=YEARLY;BYDAY=53MO,-53SU", "20240101", "20240101",
     "20300101", {"20240101", "20241230", "20280102", "20291231"}},
    {"SetPosRepeatsAPosition", "FREQ=DAILY;BYSETPOS=1,1;BYHOUR=8,9;COUNT=3", "20240510T080000", "20240501T000000",
     "20240601T000000", {"20240510T080000", "20240511T080000", "20240511T080000"}},
    {"MonthlyBydayEveryTuesday", "FREQ=MONTHLY;BYDAY=TU;COUNT=6", "20240102", "20240101", "20250101",
     {"20240102", "20240109", "20240116", "20240123", "20240130", "20240206"}},
    {"MonthlyNegativeOrdinal", "FREQ=MONTHLY;BYDAY=-2FR;COUNT=3", "20240119", "20240101", "20250101",
     {"20240119", "20240216", "20240322"}},
    // ISO 8601 weeks: week 1 holds the year's first Thursday; alone, BYWEEKNO keeps the
    // start's weekday.
    {"YearlyByWeekNoKeepsTheStartWeekday", "FREQ=YEARLY;BYWEEKNO=1,10", "20240106", "20240101", "20260101",
     {"20240106", "20240309", "20250104", "20250308"}},
    {"YearlyWeekOneMayBeginInDecember", "FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO", "20240101", "20240101", "20270101",
     {"20240101", "20241230", "20251229"}},
    {"YearlyLastWeekReachesIntoJanuary", "FREQ=YEARLY;BYWEEKNO=52;BYDAY=SA,SU", "20110101", "20110101", "20120201",
     {"20110101", "20110102", "20111231", "20120101"}},
    {"YearlyWeek53OnlyWhereItExists", "FREQ=YEARLY;BYWEEKNO=53;BYDAY=MO", "20200101", "20200101", "20270101",
     {"20200101", "20201228", "20261228"}},
    {"YearlyLastWeekWithWeekStartSunday", "FREQ=YEARLY;BYWEEKNO=-1;BYDAY=SU;WKST=SU", "20240101", "20240101",
     "20260101", {"20240101", "20241222", "20251228"}},
    {"YearlyByWeekNoWithDays", "FREQ=YEARLY;BYWEEKNO=2;BYDAY=MO,SU", "20240108", "20240101", "20250101",
     {"20240108", "20240114"}},
    {"WeeklyByWeekNoLimit", "FREQ=WEEKLY;BYWEEKNO=2,3", "20240101", "20240101", "20240301",
     {"20240101", "20240108", "20240115"}},
    {"DailyByWeekNoNegativeCountsFromTheLastWeek", "FREQ=DAILY;BYWEEKNO=-1", "20240101", "20240101", "20250101",
     {"20240101", "20241223", "20241224", "20241225", "20241226", "20241227", "20241228", "20241229"}},
    {"DailyByMonthDayNegativeLimit", "FREQ=DAILY;BYMONTHDAY=-1,-2", "20240101", "20240101", "20240401",
     {"20240101", "20240130", "20240131", "20240228", "20240229", "20240330", "20240331"}},
    {"DailyByDayOrdinalCountsInMonth", "FREQ=DAILY;BYDAY=1MO,-1FR", "20240101", "20240101", "20240301",
     {"20240101", "20240126", "20240205", "20240223"}},
    {"HourlyLimitsAndMinuteExpand", "FREQ=HOURLY;BYHOUR=9,17;BYMINUTE=0,30;COUNT=5", "20240101T090000",
     "20240101T000000", "20240201T000000",
     {"20240101T090000", "20240101T093000", "20240101T170000", "20240101T173000", "20240102T090000"}},
    {"MinutelyLimitsToHour", "FREQ=MINUTELY;INTERVAL=20;BYHOUR=10;COUNT=4", "20240101T100000", "20240101T000000",
     "20240201T000000", {"20240101T100000", "20240101T102000", "20240101T104000", "20240102T100000"}},
    {"SecondlyLimits", "FREQ=SECONDLY;BYSECOND=0;BYMINUTE=0;COUNT=3", "20240101T100000", "20240101T000000",
     "20240201T000000", {"20240101T100000", "20240101T110000", "20240101T120000"}},
    {"DailyBySecondExpand", "FREQ=DAILY;BYSECOND=15,45;COUNT=3", "20240101T100015", "20240101T000000",
     "20240201T000000", {"20240101T100015", "20240101T100045", "20240102T100015"}},
    {"ByHourOutOfRangeIsStoredAndSorted", "FREQ=DAILY;BYHOUR=25;COUNT=2", "20240101T010000", "20240101T000000",
     "20240201T000000", {"20240101T010000", "20240101T250000"}},
    {"YearlyBydayInYear", "FREQ=YEARLY;BYDAY=20MO;COUNT=2", "20240513", "20240101", "20300101",
     {"20240513", "20250519"}},
    {"YearlyBydayWithBymonthEveryDay", "FREQ=YEARLY;BYMONTH=2;BYDAY=TH;COUNT=6", "20240201", "20240101", "20300101",
     {"20240201", "20240208", "20240215", "20240222", "20240229", "20250206"}},
    {"MonthlyBySetPosSecondAndLast", "FREQ=MONTHLY;BYMONTHDAY=5,10,15;BYSETPOS=2,-1;COUNT=5", "20240105",
     "20240101", "20250101", {"20240105", "20240110", "20240115", "20240210", "20240215"}},
};

INSTANTIATE_TEST_SUITE_P(Table, CandidateSets, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
