// The calendar steps, week numbers, n-th weekdays, month grid and date arithmetic against
// independent references: Python's calendar, datetime and zoneinfo and python-dateutil
// (tests/ical/calendar_steps_oracle.py), for every week start, first weekday and kind of year.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "CICalendarDateTime.h"
#include "CICalendarDuration.h"
#include "CICalendarRecurrence.h"
#include "CICalendarUtils.h"
#include "ical_test_support.h"

namespace {

#ifndef _WIN32  // the Python oracle cannot be started under Wine

using iCal::CICalendarDateTime;
using iCal::CICalendarDuration;

// A job for the oracle and the engine's answer to it, compared line by line.
struct Checks {
  std::vector<std::string> jobs;
  std::vector<std::string> ours;
  void Add(std::string job, std::string answer) {
    jobs.push_back(std::move(job));
    ours.push_back(std::move(answer));
  }
};

std::vector<std::string> RunOracle(const std::vector<std::string>& jobs) {
  const std::string in = testing::TempDir() + "calendar-steps-" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream out(in);
    for (const std::string& job : jobs) out << job << '\n';
  }
  const std::string command = "/usr/bin/python3 " TK_SOURCE_DIR "/tests/ical/calendar_steps_oracle.py " + in;
  std::vector<std::string> lines;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
      if (c != '\n') {
        line.push_back(static_cast<char>(c));
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    pclose(pipe);
  }
  std::remove(in.c_str());
  return lines;
}

void ExpectOracleAgrees(const Checks& checks) {
  const std::vector<std::string> python = RunOracle(checks.jobs);
  ASSERT_EQ(python.size(), checks.jobs.size()) << "the oracle did not run under /usr/bin/python3";
  int mismatches = 0;
  for (size_t i = 0; i < python.size(); ++i)
    if (python[i] != checks.ours[i] && ++mismatches <= 10)
      ADD_FAILURE() << checks.jobs[i] << "\n  engine: " << checks.ours[i] << "\n  python: " << python[i];
  EXPECT_EQ(mismatches, 0);
}

std::string DateText(const CICalendarDateTime& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay());
  return text;
}

std::string Fields(const CICalendarDateTime& d) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHours(),
                d.GetMinutes(), d.GetSeconds());
  return text;
}

// The years whose 1 January falls on each weekday, leap and common, with years of 53 weeks
// under every week start, century years and the years around today.
std::vector<int32_t> SampleYears() {
  std::vector<int32_t> years = {1900, 2000, 2100};
  for (int32_t y = 2004; y <= 2032; ++y) years.push_back(y);
  return years;
}

// Whether year is the first of the sample years whose 1 January falls on its weekday and that
// are leap or common as it is (or a century year).
bool FirstOfItsKind(int32_t year) {
  const auto kind = [](int32_t y) { return CICalendarDateTime(y, 1, 1).GetDayOfWeek() * 2 + (iCal::IsLeapYear(y) ? 1 : 0); };
  if (year % 100 == 0) return true;
  for (int32_t earlier : SampleYears())
    if (earlier % 100 != 0 && earlier < year && kind(earlier) == kind(year)) return false;
  return true;
}

class MonthGridOracle : public ::testing::Test {
 protected:
  void TearDown() override { gFirstDayOfWeek = 0; }
};

// Every month of two centuries under every first day of the week: months of 4 (a February of
// 28 days that begins on the first day), 5 and 6 rows.
TEST_F(MonthGridOracle, EveryMonthAndFirstWeekdayAsPythonsCalendarLaysItOut) {
  Checks checks;
  size_t rows[7] = {};
  for (int32_t first = 0; first < 7; ++first) {
    gFirstDayOfWeek = first;
    for (int32_t year = 1900; year <= 2100; ++year) {
      for (int32_t month = 1; month <= 12; ++month) {
        CICalendarDateTime from(year, month, 1);
        CICalendarDateTime to(year, month + 1, 1);
        to.Normalise();
        std::vector<std::vector<int32_t>> weeks;
        int32_t today[2];
        from.GetMonthGrid(to, weeks, today);
        ++rows[std::min<size_t>(weeks.size(), 6)];
        std::string cells;
        for (const auto& week : weeks) {
          for (int32_t cell : week) {
            const int32_t low = cell & 0xFF;
            char text[24];
            std::snprintf(text, sizeof text, "%s%04d%02d%02d%c", cells.empty() ? "" : " ", cell >> 16, (cell >> 8) & 0xFF,
                          low >= 128 ? low - 128 : 128 - low, low >= 128 ? 'i' : 'o');
            cells += text;
          }
        }
        checks.Add("grid " + std::to_string(first) + " " + std::to_string(year) + " " + std::to_string(month), cells);
      }
    }
  }
  EXPECT_GT(rows[4], 0u);
  EXPECT_GT(rows[5], 0u);
  EXPECT_GT(rows[6], 0u);
  ExpectOracleAgrees(checks);
}

// The n-th weekday of a month (1st to 5th, last to 5th last) and of a year (1st to 53rd, last to
// 53rd last), where the month or year has one.
TEST(CalendarStepsOracle, NthWeekdayOfMonthAndYearAsDateutilFindsIt) {
  Checks checks;
  for (int32_t year : SampleYears()) {
    if (!FirstOfItsKind(year)) continue;  // a year is laid out as the years of its kind are
    for (int32_t weekday = 0; weekday < 7; ++weekday) {
      const auto found = [&](CICalendarDateTime d, bool inYear, int32_t n) -> std::string {
        const int32_t month = d.GetMonth();
        if (inYear)
          d.SetDayOfWeekInYear(n, weekday);
        else
          d.SetDayOfWeekInMonth(n, weekday);
        // A count beyond the month or year runs into the next one: it has no such weekday.
        if (d.GetYear() != year || (!inYear && d.GetMonth() != month)) return "-";
        return DateText(d);
      };
      for (int32_t month = 1; month <= 12; ++month) {
        std::string answer;
        for (int32_t n : {1, 2, 3, 4, 5, -1, -2, -3, -4, -5})
          answer += (answer.empty() ? "" : " ") + found(CICalendarDateTime(year, month, 17), false, n);
        checks.Add("nth " + std::to_string(year) + " " + std::to_string(month) + " " + std::to_string(weekday), answer);
      }
      std::string answer;
      for (int32_t sign : {1, -1})
        for (int32_t n = 1; n <= 53; ++n)
          answer += (answer.empty() ? "" : " ") + found(CICalendarDateTime(year, 7, 17), true, sign * n);
      checks.Add("nthy " + std::to_string(year) + " " + std::to_string(weekday), answer);
    }
  }
  ExpectOracleAgrees(checks);
}

// Week numbers under every WKST, with week 53 and the first days of January in the last week of
// the year before and the last days of December in week 1 of the year after.
TEST(CalendarStepsOracle, WeekNumbersUnderEveryWeekStartAsDateutilCountsThem) {
  Checks checks;
  for (int32_t weekStart = 0; weekStart < 7; ++weekStart) {
    for (int32_t year : SampleYears()) {
      std::string answer;
      for (CICalendarDateTime d(year, 1, 1); d.GetYear() == year; d.SetDay(d.GetDay() + 1), d.Normalise()) {
        int32_t weekYear = 0;
        const int32_t week = d.GetWeekNo(weekStart, weekYear);
        answer += (answer.empty() ? "" : " ") + std::to_string(week) + ":" + std::to_string(weekYear);
      }
      checks.Add("week " + std::to_string(weekStart) + " " + std::to_string(year), answer);
    }
  }
  ExpectOracleAgrees(checks);
}

// One step of each frequency is the instance that follows the start in a rule of that frequency
// and interval: a 31st visits only months of 31 days, 29 February only leap years, and steps
// cross month and year ends.
TEST(CalendarStepsOracle, StepByFrequencyIsTheNextInstanceOfDateutilsRule) {
  Checks checks;
  std::mt19937 rng(20240229);
  const int32_t intervals[] = {1, 2, 3, 5, 7, 12, 13, 25, 48, 100, 400};
  for (int i = 0; i < 3000; ++i) {
    const int32_t year = 1950 + static_cast<int32_t>(rng() % 150);
    const int32_t month = 1 + static_cast<int32_t>(rng() % 12);
    const int32_t length = iCal::DaysInMonth(month, year);
    // Mostly the last days of a month, where the steps differ.
    const int32_t day = rng() % 3 != 0 ? length - static_cast<int32_t>(rng() % 3) : 1 + static_cast<int32_t>(rng() % length);
    const int32_t frequency = static_cast<int32_t>(rng() % 7);
    const int32_t count = intervals[rng() % (sizeof intervals / sizeof intervals[0])];
    CICalendarDateTime start(year, month, day, static_cast<int32_t>(rng() % 24), static_cast<int32_t>(rng() % 60),
                             static_cast<int32_t>(rng() % 60));
    CICalendarDateTime stepped(start);
    stepped.OffsetByFrequency(frequency, count);
    checks.Add("step " + std::to_string(frequency) + " " + std::to_string(count) + " " + Fields(start), Fields(stepped));
  }
  ExpectOracleAgrees(checks);
}

// A duration added to a date-time moves its wall clock, as Python adds a timedelta to a datetime,
// across month ends, leap days, year ends and the days on which the clocks change; the
// difference of the two values is the time between their instants.
class DurationArithmetic : public icaltest::FixtureZones {};

TEST_F(DurationArithmetic, AddedAndSubtractedAsPythonsDatetime) {
  struct Zone {
    const char* ours;
    const char* python;
  };
  const Zone zones[] = {{nullptr, "-"}, {"Fixture/Paris", "Europe/Paris"}, {"Fixture/NewYork", "America/New_York"},
                        {"America/New_York", "America/New_York"}, {"Fixture/Kolkata", "Asia/Kolkata"}};
  const int64_t lengths[] = {1, -1, 1800, 3600, -3600, 7200, 82800, 86400, -86400, 90000, 604800, 31 * 86400};
  Checks checks;
  std::mt19937 rng(1997);
  const auto check = [&](const Zone& zone, CICalendarDateTime start, int64_t seconds) {
    if (zone.ours != nullptr) start.SetTimezoneID(zone.ours);
    const CICalendarDateTime end = start + CICalendarDuration(seconds);
    checks.Add(std::string("add ") + zone.python + " " + Fields(start) + " " + std::to_string(seconds),
               Fields(end) + " " + std::to_string((end - start).GetTotalSeconds()));
  };
  for (const Zone& zone : zones) {
    // Every quarter hour of the nights of the changes of 2024 (Paris: 31 March and 27 October;
    // New York: 10 March and 3 November), and the ends of months and years around them.
    for (const char* night : {"20240309", "20240310", "20240330", "20240331", "20241026", "20241027", "20241102",
                              "20241103"}) {
      for (int32_t quarter = 0; quarter < 4 * 5; ++quarter) {
        CICalendarDateTime start = icaltest::DT(night);
        start = CICalendarDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), quarter / 4, 15 * (quarter % 4), 0);
        for (int64_t seconds : lengths) check(zone, start, seconds);
      }
    }
    for (const char* edge : {"20240131T233000", "20240228T120000", "20240229T000000", "20230228T235959",
                             "20231231T235959", "20241231T230000", "20250101T000000", "21000228T120000"})
      for (int64_t seconds : lengths) check(zone, icaltest::DT(edge), seconds);
    // Random values and lengths of up to three years either way, within the years that the
    // fixture zones describe (from 2007 on).
    for (int i = 0; i < 300; ++i) {
      const int32_t year = 2011 + static_cast<int32_t>(rng() % 23);
      const int32_t month = 1 + static_cast<int32_t>(rng() % 12);
      CICalendarDateTime start(year, month, 1 + static_cast<int32_t>(rng() % iCal::DaysInMonth(month, year)),
                               static_cast<int32_t>(rng() % 24), static_cast<int32_t>(rng() % 60),
                               static_cast<int32_t>(rng() % 60));
      check(zone, start, static_cast<int64_t>(rng() % 200000000) - 100000000);
    }
  }
  // Floating values of the whole range Python's datetime holds, with lengths of up to 2000 years.
  for (int i = 0; i < 2000; ++i) {
    const int32_t year = 2001 + static_cast<int32_t>(rng() % 5997);
    const int32_t month = 1 + static_cast<int32_t>(rng() % 12);
    CICalendarDateTime start(year, month, 1 + static_cast<int32_t>(rng() % iCal::DaysInMonth(month, year)),
                             static_cast<int32_t>(rng() % 24), static_cast<int32_t>(rng() % 60),
                             static_cast<int32_t>(rng() % 60));
    check(zones[0], start, static_cast<int64_t>(rng() % 126230400000ull) - 63115200000ll);
  }
  ExpectOracleAgrees(checks);
}

#endif

}  // namespace
