// Date-times: calendar rules, normalisation, posix time, comparison, zones, text forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CICalendarClock.h"
#include "CICalendarDateTime.h"
#include "CICalendarDateTimeKey.h"
#include "CICalendarDuration.h"
#include "CICalendarManager.h"
#include "CICalendarTimezoneOffset.h"
#include "CICalendarUtils.h"
#include "ical_test_support.h"

namespace {

using iCal::CICalendarDateTime;
using iCal::CICalendarTimezone;
using icaltest::DT;

std::string Fields(const CICalendarDateTime& d) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHours(),
                d.GetMinutes(), d.GetSeconds());
  return buf;
}

CICalendarDateTime Normalised(int y, int mo, int d, int h, int mi, int s) {
  CICalendarDateTime v(y, mo, d, h, mi, s);
  v.Normalise();
  return v;
}

// Fixture zones: "Plus1" is one hour east of UTC, "Minus1" one hour west.
int32_t FixtureOffsets(const cdstring& tzid, const CICalendarDateTime&) {
  if (tzid == "Plus1") return 3600;
  if (tzid == "Minus1") return -3600;
  return 0;
}

class FixtureZones : public ::testing::Test {
 protected:
  void SetUp() override { mPrevious = iCal::SetTimezoneOffsetLookup(&FixtureOffsets); }
  void TearDown() override { iCal::SetTimezoneOffsetLookup(mPrevious); }
  iCal::TimezoneOffsetLookup mPrevious = nullptr;
};

const CICalendarTimezone kUTC(true, cdstring());
const CICalendarTimezone kPlus1(false, cdstring("Plus1"));
const CICalendarTimezone kMinus1(false, cdstring("Minus1"));

TEST(CalendarRules, LeapYearsAndMonthTables) {
  const struct {
    int year;
    bool leap;
  } years[] = {{1600, true}, {1700, false}, {1752, true}, {1800, false}, {1900, false}, {2000, true},
               {2100, false}, {2023, false}, {2024, true}, {0, true}, {-4, true}, {-1, false}, {-100, false}};
  for (const auto& y : years) EXPECT_EQ(iCal::IsLeapYear(y.year), y.leap) << y.year;

  EXPECT_EQ(iCal::DaysInMonth(2, 2024), 29);
  EXPECT_EQ(iCal::DaysInMonth(2, 2023), 28);
  EXPECT_EQ(iCal::DaysInMonth(12, 2023), 31);
  EXPECT_EQ(iCal::DaysInMonth(0, 2023), 0);
  EXPECT_EQ(iCal::DaysUptoMonth(0, 2023), 0);
  EXPECT_EQ(iCal::DaysUptoMonth(3, 2023), 59);
  EXPECT_EQ(iCal::DaysUptoMonth(3, 2024), 60);
  EXPECT_EQ(iCal::DaysUptoMonth(12, 2024), 335);
}

// Every day from 1600 to 2500 as Python's datetime counts it (tests/ical/gregorian_days.py):
// the day count from 1970 and back, the weekday, the posix time, the day reached by stepping
// days from 1970, and the ISO 8601 week.
#ifndef _WIN32  // the Python oracle cannot be started under Wine
TEST(CalendarRules, EveryDayFrom1600To2500AsPythonCountsIt) {
  FILE* pipe = popen("/usr/bin/python3 " TK_SOURCE_DIR "/tests/ical/gregorian_days.py", "r");
  ASSERT_NE(pipe, nullptr);
  int32_t year, month, day, weekday, isoYear, isoWeek;
  long long days;
  size_t read = 0;
  int mismatches = 0;
  const auto nextDay = [&] {
    return std::fscanf(pipe, "%d %d %d %lld %d %d %d", &year, &month, &day, &days, &weekday, &isoYear, &isoWeek) == 7;
  };
  while (nextDay()) {
    ++read;
    const CICalendarDateTime date(year, month, day, 0, 0, 0, &kUTC);
    int64_t backYear = 0;
    int32_t backMonth = 0;
    int64_t backDay = 0;
    iCal::CivilFromDays(days, backYear, backMonth, backDay);
    int32_t weekYear = 0;
    const int32_t week = date.GetWeekNo(1, weekYear);
    const CICalendarDateTime stepped = Normalised(1970, 1, static_cast<int>(days) + 1, 0, 0, 0);
    const bool agrees = date.DaysSince1970Wide() == days && date.GetDayOfWeek() == weekday &&
                        date.GetPosixTime() == days * 86400 && backYear == year && backMonth == month &&
                        backDay == day && week == isoWeek && weekYear == isoYear && Fields(stepped) == Fields(date);
    if (!agrees && ++mismatches <= 10)
      ADD_FAILURE() << Fields(date) << ": days " << date.DaysSince1970Wide() << " (python " << days << "), weekday "
                    << date.GetDayOfWeek() << " (" << weekday << "), back " << backYear << "-" << backMonth << "-"
                    << backDay << ", week " << weekYear << "-" << week << " (" << isoYear << "-" << isoWeek
                    << "), stepped " << Fields(stepped);
  }
  pclose(pipe);
  EXPECT_EQ(read, 329084u) << "python3 did not list every day";
  EXPECT_EQ(mismatches, 0);
}
#endif

TEST(CalendarRules, MonthsOutsideTheYearNeverLeaveTheTables) {
  // Month 13 is January of the next year, month 14 February of it, -1 November before.
  EXPECT_EQ(iCal::DaysInMonth(13, 2023), 31);
  EXPECT_EQ(iCal::DaysInMonth(14, 2023), 29);
  EXPECT_EQ(iCal::DaysInMonth(-1, 2024), 30);
  EXPECT_EQ(iCal::DaysInMonth(INT32_MAX, INT32_MAX), 31);
  EXPECT_EQ(iCal::DaysUptoMonth(13, 2023), 365);
  EXPECT_EQ(iCal::DaysUptoMonth(-1, 2024), -61);
  EXPECT_EQ(iCal::DaysUptoMonth(INT32_MIN, 2024), INT32_MIN);  // clamped, not wrapped
}

TEST(DateTime, Normalise) {
  const struct {
    CICalendarDateTime in;
    const char* out;
  } cases[] = {
      {CICalendarDateTime(2024, 1, 32, 0, 0, 0), "2024-02-01 00:00:00"},
      {CICalendarDateTime(2023, 3, 0, 0, 0, 0), "2023-02-28 00:00:00"},
      {CICalendarDateTime(2024, 3, 0, 0, 0, 0), "2024-02-29 00:00:00"},
      {CICalendarDateTime(2024, 1, -365, 0, 0, 0), "2022-12-31 00:00:00"},
      {CICalendarDateTime(2023, 12, 31, 23, 59, 75), "2024-01-01 00:00:15"},
      {CICalendarDateTime(2024, 1, 1, 0, 0, -1), "2023-12-31 23:59:59"},
      {CICalendarDateTime(2023, 13, 1, 0, 0, 0), "2024-01-01 00:00:00"},
      {CICalendarDateTime(2023, 0, 1, 0, 0, 0), "2022-12-01 00:00:00"},
      {CICalendarDateTime(2023, -11, 1, 0, 0, 0), "2022-01-01 00:00:00"},
      {CICalendarDateTime(2023, 2, 29, 0, 0, 0), "2023-03-01 00:00:00"},
      {CICalendarDateTime(1752, 12, 31, 0, 0, 1440 * 60), "1753-01-01 00:00:00"},
      // Days far outside the month take the same way as stepping month by month.
      {CICalendarDateTime(2000, 1, 146097 + 1, 0, 0, 0), "2400-01-01 00:00:00"},
      {CICalendarDateTime(1700, 1, 365 + 1, 0, 0, 0), "1701-01-01 00:00:00"},
      {CICalendarDateTime(2100, 2, 29, 0, 0, 0), "2100-03-01 00:00:00"},
  };
  for (const auto& c : cases) {
    CICalendarDateTime v(c.in);
    v.Normalise();
    EXPECT_EQ(Fields(v), c.out) << Fields(c.in);
  }
  CICalendarDateTime dateOnly(2024, 5, 1);
  dateOnly.SetHours(5);
  dateOnly.Normalise();
  EXPECT_EQ(Fields(dateOnly), "2024-05-01 00:00:00");
}

TEST(DateTime, NormaliseOfExtremeFieldsEndsAndStaysInRange) {
  CICalendarDateTime v(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
  v.Normalise();
  EXPECT_EQ(v.GetYear(), INT32_MAX);  // clamped
  EXPECT_GE(v.GetMonth(), 1);
  EXPECT_LE(v.GetMonth(), 12);
  CICalendarDateTime w(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
  w.Normalise();
  EXPECT_EQ(w.GetYear(), INT32_MIN);
  EXPECT_GE(w.GetDay(), 1);
  EXPECT_LE(w.GetDay(), 31);
  CICalendarDateTime x(2024, 1, INT32_MAX, 0, 0, 0);
  x.Normalise();
  EXPECT_EQ(Fields(x), Fields(Normalised(2024, 1, 1, 0, 0, 0) + iCal::CICalendarDuration(int64_t(INT32_MAX - 1) * 86400)));
}

TEST(DateTime, DayOfWeekAndPosixTime) {
  EXPECT_EQ(DT("19700101").GetDayOfWeek(), 4);
  EXPECT_EQ(DT("20240101").GetDayOfWeek(), 1);
  EXPECT_EQ(DT("19691231").GetDayOfWeek(), 3);
  EXPECT_EQ(DT("19700102T000000Z").GetPosixTime(), 86400);
  EXPECT_EQ(DT("20000101T000000Z").GetPosixTime(), 946684800);
  EXPECT_EQ(DT("20240229T123456Z").GetPosixTime(), 1709210096);
  EXPECT_EQ(DT("19690101T000000Z").GetPosixTime(), -31536000);
  EXPECT_EQ(DT("20240101").DaysSince1970(), 19723);
  // Centuries are leap years only when divisible by 400, before 1901 and after 2100 too.
  EXPECT_EQ(DT("19000101T000000Z").GetPosixTime(), -2208988800);
  EXPECT_EQ(DT("18000101T000000Z").GetPosixTime(), -5364662400);
  EXPECT_EQ(DT("21010101T000000Z").GetPosixTime(), 4133980800);
  EXPECT_EQ(DT("21010103").GetDayOfWeek(), 1);  // a Monday
  EXPECT_EQ(DT("19000301").GetDayOfWeek(), 4);  // a Thursday
}

TEST(DateTime, Compare) {
  EXPECT_EQ(DT("20240501").CompareDateTime(DT("20240501T100000")), 0);
  EXPECT_EQ(DT("20240501T100000").CompareDateTime(DT("20240501T090000Z")), 1);  // floating: by fields
  EXPECT_EQ(DT("20240501T090000Z").CompareDateTime(DT("20240501T100000")), -1);
  EXPECT_EQ(DT("20240502").CompareDateTime(DT("20240501T235959")), 1);
  EXPECT_EQ(DT("20240501T100000Z").CompareDateTime(DT("20240501T100000Z")), 0);
}

TEST_F(FixtureZones, CompareAcrossNamedZonesUsesInstants) {
  CICalendarDateTime a(2024, 1, 15, 13, 0, 0, &kPlus1);  // 12:00 UTC
  CICalendarDateTime b(2024, 1, 15, 12, 0, 0, &kUTC);
  CICalendarDateTime c(2024, 1, 15, 11, 30, 0, &kMinus1);  // 12:30 UTC
  EXPECT_EQ(a.CompareDateTime(b), 0);
  EXPECT_EQ(c.CompareDateTime(a), 1);
  EXPECT_EQ(a.GetPosixTime(), b.GetPosixTime());
}

TEST_F(FixtureZones, AdjustTimezone) {
  CICalendarDateTime floating(2024, 1, 15, 12, 0, 0);
  floating.AdjustTimezone(kPlus1);
  EXPECT_TRUE(floating.GetTimezone().IsFloating());
  EXPECT_EQ(Fields(floating), "2024-01-15 12:00:00");

  CICalendarDateTime utc(2024, 1, 15, 12, 0, 0, &kUTC);
  utc.AdjustTimezone(kUTC);
  EXPECT_EQ(Fields(utc), "2024-01-15 12:00:00");
  utc.AdjustTimezone(kPlus1);
  EXPECT_EQ(Fields(utc), "2024-01-15 13:00:00");
  EXPECT_STREQ(utc.GetTimezoneID().c_str(), "Plus1");

  CICalendarDateTime early(2024, 1, 15, 0, 30, 0, &kUTC);
  EXPECT_EQ(Fields(early.GetAdjustedTime(kMinus1)), "2024-01-14 23:30:00");

  CICalendarDateTime named(2024, 1, 15, 13, 0, 0, &kPlus1);
  named.AdjustToUTC();
  EXPECT_TRUE(named.IsUTC());
  EXPECT_EQ(Fields(named), "2024-01-15 12:00:00");
}

TEST_F(FixtureZones, DifferenceReadsFloatingInTheOtherZone) {
  CICalendarDateTime named(2024, 1, 15, 13, 0, 0, &kPlus1);
  CICalendarDateTime floating(2024, 1, 15, 12, 0, 0);
  // The floating side is read as 12:00 in Plus1: one hour apart.
  EXPECT_EQ((named - floating).GetTotalSeconds(), 3600);
  EXPECT_EQ((floating - named).GetTotalSeconds(), -3600);
  CICalendarDateTime utc(2024, 1, 15, 12, 0, 0, &kUTC);
  EXPECT_EQ((named - utc).GetTotalSeconds(), 0);
}

TEST(DateTime, DifferenceAndSum) {
  const iCal::CICalendarDuration twoDays = DT("20240301T000000") - DT("20240228T000000");
  EXPECT_EQ(twoDays.GetDays(), 2);
  EXPECT_EQ(twoDays.GetWeeks(), 0);
  const iCal::CICalendarDuration twoWeeks = DT("20240315T000000") - DT("20240301T000000");
  EXPECT_EQ(twoWeeks.GetWeeks(), 2);
  EXPECT_EQ(twoWeeks.GetDays(), 0);
  // Differences beyond 68 years are kept whole (1900 is not a leap year, 2000 is).
  EXPECT_EQ((DT("21000101T000000Z") - DT("19000101T000000Z")).GetTotalSeconds(), int64_t(73049) * 86400);

  iCal::CICalendarDuration minusOneDay;
  minusOneDay.Parse("-P1D");
  EXPECT_EQ(Fields(DT("20240301T000000") + minusOneDay), "2024-02-29 00:00:00");
  iCal::CICalendarDuration zero;
  EXPECT_EQ(Fields(CICalendarDateTime(2024, 1, 31, 0, 0, 3600 * 24) + zero), "2024-02-01 00:00:00");
}

TEST(DateTime, Text) {
  EXPECT_STREQ(CICalendarDateTime(2024, 7, 4).GetText().c_str(), "20240704");
  EXPECT_STREQ(CICalendarDateTime(2024, 7, 4, 9, 5, 3, &kUTC).GetText().c_str(), "20240704T090503Z");
  EXPECT_STREQ(CICalendarDateTime(2024, 7, 4, 9, 5, 3).GetText().c_str(), "20240704T090503");
  EXPECT_STREQ(CICalendarDateTime(12345, 1, 1).GetText().c_str(), "123450101");
  // Around the edge of the plain digits: fields out of their ranges keep printf's form, cut at
  // 10, 18 and 17 characters.
  const struct {
    CICalendarDateTime value;
    const char* text;
  } edges[] = {
      {CICalendarDateTime(9999, 12, 31, 23, 59, 59, &kUTC), "99991231T235959Z"},
      {CICalendarDateTime(0, 1, 1), "00000101"},
      {CICalendarDateTime(-1, 1, 1), "-0010101"},
      {CICalendarDateTime(2024, 100, 1), "202410001"},
      {CICalendarDateTime(1234567, 12, 31), "1234567123"},
      {CICalendarDateTime(2024, 7, 4, 100, 100, 100), "20240704T10010010"},
      {CICalendarDateTime(2024, 7, 4, 9, -5, 3, &kUTC), "20240704T09-503Z"},
  };
  for (const auto& e : edges) {
    EXPECT_STREQ(e.value.GetText().c_str(), e.text);
    std::string appended = "x";
    e.value.AppendText(appended);
    EXPECT_EQ(appended, std::string("x") + e.text);
  }
}

TEST(DateTime, Parse) {
  const struct {
    const char* text;
    bool dateOnly;
    bool utc;
    const char* fields;
  } cases[] = {
      {"20240704", true, false, "2024-07-04 00:00:00"},
      {"20240704T090503", false, false, "2024-07-04 09:05:03"},
      {"20240704T090503Z", false, true, "2024-07-04 09:05:03"},
      {"20240704X090503", true, false, "2024-07-04 00:00:00"},
      {"20240704T09x503", false, false, "2024-07-04 09:00:03"},  // a field that is no number reads as 0
      {"2024070xT090503", false, false, "2024-07-00 09:05:03"},
      {"2024-12-01", true, false, "2024--1-02 00:00:00"},  // misread, repaired only by Normalise
      {"abcdefgh", true, false, "0000-00-00 00:00:00"},
  };
  for (const auto& c : cases) {
    const CICalendarDateTime d = DT(c.text);
    EXPECT_EQ(d.IsDateOnly(), c.dateOnly) << c.text;
    EXPECT_EQ(d.IsUTC(), c.utc) << c.text;
    EXPECT_EQ(Fields(d), c.fields) << c.text;
  }
  CICalendarDateTime unchanged(2020, 2, 2, 2, 2, 2);
  unchanged.Parse("2024");
  EXPECT_EQ(Fields(unchanged), "2020-02-02 02:02:02");
  // A misread month stays inside the tables: the day of week and posix time are those of the
  // normalised date.
  CICalendarDateTime misread = DT("2024-12-01");
  CICalendarDateTime repaired(misread);
  repaired.Normalise();
  EXPECT_EQ(misread.GetDayOfWeek(), repaired.GetDayOfWeek());
}

TEST(DateTime, TimeOfDay) {
  const struct {
    int hours, minutes;
    const char* twelve;
    const char* twentyFour;
  } cases[] = {{0, 7, "12:07 AM", "00:07"}, {12, 30, "12:30 PM", "12:30"}, {13, 5, "1:05 PM", "13:05"},
               {11, 59, "11:59 AM", "11:59"}};
  for (const auto& c : cases) {
    const CICalendarDateTime d(2024, 1, 1, c.hours, c.minutes, 42);
    EXPECT_STREQ(d.GetTime(true).c_str(), c.twelve);
    EXPECT_STREQ(d.GetTime(false).c_str(), c.twentyFour);
  }
}

TEST(Manager, DefaultZoneOfNewDateTimes) {
  EXPECT_EQ(iCal::CICalendarManager::sICalendarManager, nullptr);
  EXPECT_TRUE(CICalendarDateTime().GetTimezone().IsFloating());
  {
    iCal::CICalendarManager manager;
    EXPECT_EQ(iCal::CICalendarManager::sICalendarManager, &manager);
    manager.SetDefaultTimezone(kUTC);
    EXPECT_TRUE(CICalendarDateTime(2024, 1, 1).IsUTC());
    EXPECT_TRUE(CICalendarDateTime().IsUTC());
    manager.SetDefaultTimezone(iCal::CICalendarTimezone(false, "Europe/Berlin"));
    EXPECT_STREQ(CICalendarDateTime().GetTimezoneID().c_str(), "Europe/Berlin");
    manager.SetDefaultTimezone(kUTC);
    {
      iCal::CICalendarManager second;  // copies the current default zone
      EXPECT_TRUE(second.GetDefaultTimezone().GetUTC());
      second.InitManager();
      EXPECT_TRUE(CICalendarDateTime().GetTimezone().IsFloating());
    }
    EXPECT_EQ(iCal::CICalendarManager::sICalendarManager, nullptr);
  }
  EXPECT_TRUE(CICalendarDateTime().GetTimezone().IsFloating());
}

TEST(DateTime, NowAndToday) {
  const CICalendarDateTime now = CICalendarDateTime::GetNowUTC();
  EXPECT_TRUE(now.IsUTC());
  EXPECT_GE(now.GetYear(), 2024);
  const CICalendarDateTime today = CICalendarDateTime::GetToday();
  EXPECT_TRUE(today.IsDateOnly());
  const CICalendarDateTime todayUTC = CICalendarDateTime::GetToday(&kUTC);
  EXPECT_TRUE(todayUTC.IsDateOnly());
  EXPECT_TRUE(todayUTC.IsUTC());
  EXPECT_FALSE(CICalendarDateTime::GetNow().IsDateOnly());
}

// Which texts read as a date or date-time: every digit position refuses a non-digit, including
// the bytes just below '0' and just above '9'.
TEST(DateTime, DateTimeTextRecognised) {
  struct Case {
    const char* text;
    bool readable;
  };
  const Case cases[] = {
      {"20240229", true},          {"20240229T235960", true},  {"20240229T235959Z", true},
      {"20240229T235959 ", true},  {"20230229", false},        {"20241301", false},
      {"20240100", false},         {"20240101T240000", false}, {"20240101T006000", false},
      {"20240101X000000", false},  {"20240101T000000X", false}, {"2024010", false},
      {"202401011", false},        {"20240101T00000", false},  {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CICalendarDateTime::IsDateTimeText(c.text, std::strlen(c.text)), c.readable) << c.text;
  for (const char* base : {"20240101", "20240101T000000", "20240101T000000Z"}) {
    const size_t len = std::strlen(base);
    for (size_t i = 0; i < len; ++i) {
      if (base[i] < '0' || base[i] > '9') continue;
      for (const char bad : {'/', ':', 'a', ' '}) {
        std::string text(base);
        text[i] = bad;
        EXPECT_FALSE(CICalendarDateTime::IsDateTimeText(text.data(), text.size())) << text;
      }
    }
  }
}

// The clock's seconds split into UTC fields, across leap days, centuries and the ends of the
// clock range the engine splits itself.
std::time_t gFixedClock = 0;

TEST(DateTime, NowUTCFieldsFromTheClock) {
  struct Case {
    std::time_t clock;
    int32_t year, month, day, hours, minutes, seconds;
  };
  const Case cases[] = {
      {0, 1970, 1, 1, 0, 0, 0},
      {-1, 1969, 12, 31, 23, 59, 59},
      {951868799, 2000, 2, 29, 23, 59, 59},
      {951868800, 2000, 3, 1, 0, 0, 0},
      {1709251199, 2024, 2, 29, 23, 59, 59},
      {4107542399, 2100, 2, 28, 23, 59, 59},
      {4107542400, 2100, 3, 1, 0, 0, 0},
      {7258118399, 2199, 12, 31, 23, 59, 59},
      {7258118400, 2200, 1, 1, 0, 0, 0},
  };
  iCal::SetClock([] { return gFixedClock; });
  for (const Case& c : cases) {
    gFixedClock = c.clock;
    const CICalendarDateTime now = CICalendarDateTime::GetNowUTC();
    EXPECT_TRUE(now.IsUTC()) << c.clock;
    EXPECT_EQ(now.GetYear(), c.year) << c.clock;
    EXPECT_EQ(now.GetMonth(), c.month) << c.clock;
    EXPECT_EQ(now.GetDay(), c.day) << c.clock;
    EXPECT_EQ(now.GetHours(), c.hours) << c.clock;
    EXPECT_EQ(now.GetMinutes(), c.minutes) << c.clock;
    EXPECT_EQ(now.GetSeconds(), c.seconds) << c.clock;
  }
  iCal::SetClock(nullptr);
}

}  // namespace

// A field key moved by a number of seconds gives the key of the date-time moved as normalising
// its fields moves it: days within a month, across month and year ends, leap days, years
// before 1 and lengths of either sign.
TEST(DateTimeKey, StepMovesTheKeyAsNormalisingMovesTheFields) {
  const int starts[][6] = {{2024, 3, 15, 9, 30, 0}, {2024, 3, 28, 23, 59, 59}, {2024, 1, 1, 0, 0, 0},
                           {2023, 12, 31, 22, 0, 0}, {2024, 2, 28, 12, 0, 0}, {2023, 2, 28, 12, 0, 0},
                           {2024, 2, 29, 0, 0, 1}, {2024, 4, 30, 18, 45, 30}, {1, 1, 1, 0, 0, 0},
                           {-44, 3, 15, 6, 7, 8}, {0, 12, 31, 23, 0, 0}, {9999, 12, 31, 23, 59, 59}};
  const int64_t lengths[] = {0,      1,      59,     3599,       2700,       86399,       86400,
                             86401,  -1,     -86400, 13 * 86400, 27 * 86400, 40 * 86400,  400 * 86400 + 7,
                             -31 * 86400 - 5, int64_t(50) * 366 * 86400};
  for (const auto& s : starts) {
    for (const bool dateOnly : {false, true}) {
      CICalendarDateTime start(s[0], s[1], s[2], dateOnly ? 0 : s[3], dateOnly ? 0 : s[4], dateOnly ? 0 : s[5]);
      int64_t key = 0;
      ASSERT_TRUE(iCal::FieldKey(start, key));
      for (const int64_t length : lengths) {
        SCOPED_TRACE(Fields(start) + (dateOnly ? " date" : "") + " + " + std::to_string(length));
        CICalendarDateTime moved(start);
        moved.SetWideFields(start.GetYear(), start.GetMonth(), start.GetDay(), start.GetHours(), start.GetMinutes(),
                            int64_t(start.GetSeconds()) + length);
        if (dateOnly) {
          moved.SetHours(0);
          moved.SetMinutes(0);
          moved.SetSeconds(0);
        }
        int64_t expected = 0;
        ASSERT_TRUE(iCal::FieldKey(moved, expected));
        int64_t after = 0;
        ASSERT_TRUE(iCal::FieldKeyStep(length, dateOnly).Apply(key, after));
        EXPECT_EQ(after, expected) << Fields(moved);
      }
    }
  }
}
