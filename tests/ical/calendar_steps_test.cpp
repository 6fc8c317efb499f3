// Calendar steps: stepping by a frequency, week numbers, n-th weekdays and the month grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CICalendarDateTime.h"
#include "CICalendarRecurrence.h"
#include "ical_test_support.h"

namespace {

using iCal::CICalendarDateTime;
using icaltest::DT;

std::string Stepped(const char* from, int32_t freq, int32_t count) {
  CICalendarDateTime d = DT(from);
  d.OffsetByFrequency(freq, count);
  return d.GetText().c_str();
}

TEST(CalendarSteps, OffsetByFrequency) {
  const struct {
    const char* from;
    int32_t freq, count;
    const char* to;
  } cases[] = {
      {"20240131", iCal::eRecurrence_MONTHLY, 1, "20240331"},
      {"20230130", iCal::eRecurrence_MONTHLY, 1, "20230330"},
      {"20240115", iCal::eRecurrence_MONTHLY, 1, "20240215"},
      {"20240229", iCal::eRecurrence_MONTHLY, 12, "20280229"},
      // 29 February steps to the next year that has one (RFC 5545 drops the dates a year lacks).
      {"20240229", iCal::eRecurrence_YEARLY, 1, "20280229"},
      {"20960229T090000", iCal::eRecurrence_YEARLY, 1, "21040229T090000"},
      {"20000229", iCal::eRecurrence_YEARLY, 100, "24000229"},
      {"20240228", iCal::eRecurrence_YEARLY, 1, "20250228"},
      {"20240101", iCal::eRecurrence_WEEKLY, 2, "20240115"},
      {"20240331", iCal::eRecurrence_MONTHLY, -1, "20240131"},
      {"20241231T235959", iCal::eRecurrence_SECONDLY, 1, "20250101T000000"},
      {"20241231T2359", iCal::eRecurrence_MINUTELY, 1, "20241231"},  // too short for a time: a date
      {"20240101T120000", iCal::eRecurrence_HOURLY, -13, "20231231T230000"},
      {"20240101", 99, 5, "20240101"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Stepped(c.from, c.freq, c.count), c.to) << c.from << " freq " << c.freq << " x" << c.count;
}

TEST(CalendarSteps, MonthlyStepAlwaysEnds) {
  // A start beyond its month's end and steps that keep landing on months of the same length.
  CICalendarDateTime d(2024, 4, 31, 0, 0, 0);
  d.OffsetByFrequency(iCal::eRecurrence_MONTHLY, 12);
  EXPECT_STREQ(d.GetText().c_str(), "20250501T000000");
  CICalendarDateTime zero(2024, 1, 31, 0, 0, 0);
  zero.OffsetByFrequency(iCal::eRecurrence_MONTHLY, 0);
  EXPECT_STREQ(zero.GetText().c_str(), "20240131T000000");
  CICalendarDateTime huge(2024, 1, 31, 0, 0, 0);
  huge.OffsetByFrequency(iCal::eRecurrence_MONTHLY, INT32_MAX);
  EXPECT_GE(huge.GetYear(), 2024);
}

// Weeks as RFC 5545 numbers them (ISO 8601 with Monday): week 1 is the first week with four
// days in the year, so early January may belong to the last week before it and late December
// to week 1 after it; WKST moves where weeks begin.
TEST(CalendarSteps, WeekNumbers) {
  const struct {
    const char* date;
    int32_t weekStart;
    int32_t week;
    int32_t weekYear;
  } gets[] = {{"20230101", 1, 52, 2022}, {"20230102", 1, 1, 2023}, {"20210101", 1, 53, 2020},
              {"20210104", 1, 1, 2021},  {"20241229", 1, 52, 2024}, {"20241230", 1, 1, 2025},
              {"20201231", 1, 53, 2020}, {"20240515", 1, 20, 2024}, {"20230101", 0, 1, 2023},
              {"20230107", 0, 1, 2023},  {"20230108", 0, 2, 2023}};
  for (const auto& g : gets) {
    int32_t weekYear = 0;
    EXPECT_EQ(DT(g.date).GetWeekNo(g.weekStart, weekYear), g.week) << g.date << " WKST " << g.weekStart;
    EXPECT_EQ(weekYear, g.weekYear) << g.date;
  }
  EXPECT_EQ(DT("20241230").GetWeekNo(), 1);  // Monday is the default week start

  const struct {
    const char* date;
    int32_t n;
    const char* result;
  } sets[] = {{"19990101", 20, "19990521"},  // a Friday stays a Friday
              {"19990517", 20, "19990517"}, {"20240515", 1, "20240103"}, {"20240101", 20, "20240513"},
              {"20201228", -1, "20201228"}, {"20200601", -1, "20201228"}, {"20240515", 0, "20240515"},
              {"20250106", 1, "20241230"}, {"20241231", 1, "20240102"}};
  for (const auto& s : sets) {
    CICalendarDateTime d = DT(s.date);
    d.SetWeekNo(s.n);
    EXPECT_STREQ(d.GetText().c_str(), s.result) << s.date << " week " << s.n;
  }
  for (int32_t year : {2015, 2020, 2026}) EXPECT_EQ(CICalendarDateTime::WeeksInYear(year), 53) << year;
  EXPECT_EQ(CICalendarDateTime::WeeksInYear(2024), 52);

  // SetWeekNo and GetWeekNo agree: every day of a few years, under every week start, is found
  // again from its own week number.
  for (int32_t weekStart = 0; weekStart < 7; ++weekStart) {
    for (CICalendarDateTime d = DT("20191201"); d.GetYear() < 2027; d.SetDay(d.GetDay() + 1), d.Normalise()) {
      int32_t weekYear = 0;
      const int32_t week = d.GetWeekNo(weekStart, weekYear);
      ASSERT_GE(week, 1);
      ASSERT_LE(week, CICalendarDateTime::WeeksInYear(weekYear, weekStart));
      CICalendarDateTime again(d);
      again.SetYear(weekYear);
      again.SetMonth(6);
      again.SetDay(15);
      again.Normalise();
      // Moving to mid-June keeps the weekday only by chance, so go to the same weekday first.
      again.SetDay(again.GetDay() + (d.GetDayOfWeek() - again.GetDayOfWeek()));
      again.Normalise();
      again.SetWeekNo(week, weekStart);
      ASSERT_STREQ(again.GetText().c_str(), d.GetText().c_str()) << "WKST " << weekStart;
    }
  }
}

TEST(CalendarSteps, NthWeekday) {
  const struct {
    const char* date;
    bool inYear;
    int32_t n, weekday;
    const char* result;
  } cases[] = {
      {"20240315", false, 1, 1, "20240304"},  {"20240315", false, -1, 5, "20240329"},
      {"20240215", false, 5, 1, "20240304"},  {"20240215", false, -1, 4, "20240229"},
      {"20240215", false, 0, 4, "20240201"},  {"20240515", true, 1, 0, "20240107"},
      {"20240515", true, -1, 0, "20241229"},  {"20230515", true, -1, 0, "20231231"},
      {"20240515", true, 53, 1, "20241230"},  {"20240515", true, 0, 3, "20240101"},
  };
  for (const auto& c : cases) {
    CICalendarDateTime d = DT(c.date);
    if (c.inYear)
      d.SetDayOfWeekInYear(c.n, c.weekday);
    else
      d.SetDayOfWeekInMonth(c.n, c.weekday);
    EXPECT_STREQ(d.GetText().c_str(), c.result) << c.date << " n " << c.n << " weekday " << c.weekday;
  }
  EXPECT_TRUE(DT("20240329").IsDayOfWeekInMonth(-1, 5));
  EXPECT_FALSE(DT("20240322").IsDayOfWeekInMonth(-1, 5));
  EXPECT_TRUE(DT("20240322").IsDayOfWeekInMonth(0, 5));
  EXPECT_FALSE(DT("20240322").IsDayOfWeekInMonth(0, 4));
  EXPECT_TRUE(DT("20240322").IsDayOfWeekInMonth(4, 5));
}

// The grid cell of a date: (year << 16) | (month << 8) | low byte.
int32_t Cell(int y, int m, int d, bool inside) { return (y << 16) | (m << 8) | (inside ? d + 128 : 128 - d); }

class MonthGrid : public ::testing::Test {
 protected:
  void TearDown() override { gFirstDayOfWeek = 0; }
};

TEST_F(MonthGrid, WeekStartingOnMonday) {
  gFirstDayOfWeek = 1;
  std::vector<std::vector<int32_t>> weeks;
  int32_t today[2];
  DT("20240301").GetMonthGrid(DT("20240401"), weeks, today);
  ASSERT_EQ(weeks.size(), 5u);
  EXPECT_EQ(weeks[0], (std::vector<int32_t>{Cell(2024, 2, 26, false), Cell(2024, 2, 27, false),
                                            Cell(2024, 2, 28, false), Cell(2024, 2, 29, false),
                                            Cell(2024, 3, 1, true), Cell(2024, 3, 2, true), Cell(2024, 3, 3, true)}));
  EXPECT_EQ(weeks[0][0] & 0xFF, 102);
  EXPECT_EQ(weeks[4][6], Cell(2024, 3, 31, true));
  EXPECT_EQ(today[0], -1);
  EXPECT_EQ(today[1], -1);
}

TEST_F(MonthGrid, WeekStartingOnSundayGetsOutsideDaysAfter) {
  gFirstDayOfWeek = 0;
  std::vector<std::vector<int32_t>> weeks;
  int32_t today[2];
  DT("20240301").GetMonthGrid(DT("20240401"), weeks, today);
  ASSERT_EQ(weeks.size(), 6u);
  EXPECT_EQ(weeks[0][5], Cell(2024, 3, 1, true));
  EXPECT_EQ(weeks[0][4], Cell(2024, 2, 29, false));
  EXPECT_EQ(weeks[5][0], Cell(2024, 3, 31, true));
  for (int col = 1; col <= 6; ++col) EXPECT_EQ(weeks[5][col], Cell(2024, 4, col, false));
}

// A month of a zone counts its days by the calendar: the change to summer time makes March an
// hour short, and 31 March lost its place in the month (shown as a day after it).
class ZonedMonthGrid : public icaltest::FixtureZones {
 protected:
  void TearDown() override {
    gFirstDayOfWeek = 0;
    icaltest::FixtureZones::TearDown();
  }
};

TEST_F(ZonedMonthGrid, DaysAcrossAnOffsetChange) {
  const struct {
    const char* zone;
    const char* first;
    const char* last;
    int32_t lastMonth, lastDay;  // the last day inside the range
    int inside;
  } cases[] = {
      {"Fixture/NewYork", "20240301", "20240401", 3, 31, 31},
      {"Fixture/NewYork", "20240301T000000", "20240401T000000", 3, 31, 31},
      {"Fixture/Paris", "20240301", "20240401", 3, 31, 31},
      {"Fixture/Paris", "20241001", "20241101", 10, 31, 31},
      {"Fixture/NewYork", "20241101", "20241201", 11, 30, 30},
      {"Fixture/Paris", "20240325", "20240401", 3, 31, 7},
  };
  gFirstDayOfWeek = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.first);
    CICalendarDateTime first = DT(c.first);
    CICalendarDateTime last = DT(c.last);
    first.SetTimezoneID(c.zone);
    last.SetTimezoneID(c.zone);
    std::vector<std::vector<int32_t>> weeks;
    int32_t today[2];
    first.GetMonthGrid(last, weeks, today);
    int inside = 0;
    int32_t lastInside = 0;
    for (const auto& week : weeks)
      for (int32_t cell : week)
        if ((cell & 0xFF) >= 128) {
          ++inside;
          lastInside = cell;
        }
    EXPECT_EQ(inside, c.inside);
    EXPECT_EQ(lastInside, Cell(2024, c.lastMonth, c.lastDay, true));
  }
}

TEST_F(MonthGrid, TodayAndEmptyRange) {
  const CICalendarDateTime today = CICalendarDateTime::GetToday();
  CICalendarDateTime first(today.GetYear(), today.GetMonth(), 1);
  CICalendarDateTime last(first);
  last.SetMonth(last.GetMonth() + 1);
  last.Normalise();
  std::vector<std::vector<int32_t>> weeks;
  int32_t at[2];
  first.GetMonthGrid(last, weeks, at);
  ASSERT_GE(at[0], 0);
  EXPECT_EQ(weeks[at[0]][at[1]], Cell(today.GetYear(), today.GetMonth(), today.GetDay(), true));

  first.GetMonthGrid(first, weeks, at);  // a range shorter than a day makes no row
  EXPECT_TRUE(weeks.empty());
  last.GetMonthGrid(first, weeks, at);  // a backwards range too
  EXPECT_TRUE(weeks.empty());
}

}  // namespace
