// Durations and periods: seconds to counts, DURATION and PERIOD text.
#include <gtest/gtest.h>

#include "CICalendarDuration.h"
#include "CICalendarPeriod.h"
#include "ical_test_support.h"

namespace {

using iCal::CICalendarDuration;
using iCal::CICalendarPeriod;

TEST(Duration, FromSeconds) {
  const struct {
    int64_t seconds;
    bool forward;
    int weeks, days, hours, minutes, secs;
    const char* text;
  } cases[] = {
      {0, true, 0, 0, 0, 0, 0, "PT0S"},
      {1209600, true, 2, 0, 0, 0, 0, "P2W"},
      {1209601, true, 0, 14, 0, 0, 1, "P14DT1S"},
      {-90061, false, 0, 1, 1, 1, 1, "-P1DT1H1M1S"},
      {3605, true, 0, 0, 1, 0, 5, "PT1H0M5S"},
      {300, true, 0, 0, 0, 5, 0, "PT5M"},
      {86400, true, 0, 1, 0, 0, 0, "P1D"},
      {-604800, false, 1, 0, 0, 0, 0, "-P1W"},
  };
  for (const auto& c : cases) {
    CICalendarDuration d(c.seconds);
    EXPECT_EQ(d.GetForward(), c.forward) << c.seconds;
    EXPECT_EQ(d.GetWeeks(), c.weeks) << c.seconds;
    EXPECT_EQ(d.GetDays(), c.days) << c.seconds;
    EXPECT_EQ(d.GetHours(), c.hours) << c.seconds;
    EXPECT_EQ(d.GetMinutes(), c.minutes) << c.seconds;
    EXPECT_EQ(d.GetSeconds(), c.secs) << c.seconds;
    EXPECT_EQ(d.GetTotalSeconds(), c.seconds);
    EXPECT_STREQ(d.GetText().c_str(), c.text) << c.seconds;
  }
}

TEST(Duration, Parse) {
  const struct {
    const char* text;
    bool forward;
    int weeks, days, hours, minutes, seconds;
  } cases[] = {
      {"P1DT12H", true, 0, 1, 12, 0, 0},
      {"-P2W", false, 2, 0, 0, 0, 0},
      {"+PT90M", true, 0, 0, 0, 90, 0},
      {"1D", true, 0, 0, 0, 0, 0},
      {"P1W2D", true, 0, 9, 0, 0, 0},  // weeks beside days are read whole, as days
      {"PT1H30M15S", true, 0, 0, 1, 30, 15},
      {"PT15S", true, 0, 0, 0, 0, 15},
      {"P2DT", true, 0, 2, 0, 0, 0},
      {"P1D2H", true, 0, 1, 0, 0, 0},       // H without T: reading stops after D
      {"PT5S3M", true, 0, 0, 0, 0, 5},      // out of order: what came before stays
      {"P99999999999D", true, 0, 0, 0, 0, 0},  // out of range ends the reading
      {"P-5D", true, 0, 0, 0, 0, 0},
      {"", true, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CICalendarDuration d;
    d.Parse(c.text);
    EXPECT_EQ(d.GetForward(), c.forward) << c.text;
    EXPECT_EQ(d.GetWeeks(), c.weeks) << c.text;
    EXPECT_EQ(d.GetDays(), c.days) << c.text;
    EXPECT_EQ(d.GetHours(), c.hours) << c.text;
    EXPECT_EQ(d.GetMinutes(), c.minutes) << c.text;
    EXPECT_EQ(d.GetSeconds(), c.seconds) << c.text;
  }
}

// Whether a text is read whole as a duration, what it adds up to, and how it is written back:
// always in a form the grammar allows (weeks alone, or days and a time).
TEST(Duration, ReadWholeAndWrittenInTheGrammar) {
  const struct {
    const char* text;
    bool whole;
    int64_t seconds;
    const char* written;
  } cases[] = {
      {"-P1W6DT15H", true, -(13 * 86400 + 15 * 3600), "-P13DT15H"},
      {"P1WT1H", true, 7 * 86400 + 3600, "P7DT1H"},
      {"P2W", true, 14 * 86400, "P2W"},
      {"P0W1D", true, 86400, "P1D"},
      {"PT15M ", true, 900, "PT15M"},
      {"P1D2H", false, 86400, "P1D"},
      {"PT5S3M", false, 5, "PT5S"},
      {"P2DT", false, 2 * 86400, "P2D"},
      {"P306783379W1D", false, (int64_t(306783379) * 7 + 1) * 86400, "P306783379W"},  // days beyond 32 bits
      {"PT", false, 0, "PT0S"},
      {"P", false, 0, "PT0S"},
      {"19980403T120000Z", false, 0, "PT0S"},
      {"", false, 0, "PT0S"},
  };
  for (const auto& c : cases) {
    CICalendarDuration d;
    EXPECT_EQ(d.Parse(c.text), c.whole) << c.text;
    EXPECT_EQ(d.GetTotalSeconds(), c.seconds) << c.text;
    EXPECT_STREQ(d.GetText().c_str(), c.written) << c.text;
  }
}

TEST(Duration, LargestCountsStayExact) {
  CICalendarDuration d;
  d.Parse("P2147483647W");
  EXPECT_EQ(d.GetTotalSeconds(), int64_t(2147483647) * 604800);
  d.Parse("-P2147483647W");
  EXPECT_EQ(d.GetTotalSeconds(), -int64_t(2147483647) * 604800);
}

// Counts of up to ten digits and longer ones (leading zeros included) read alike at the edge of
// the 32-bit range.
TEST(Duration, CountsAroundTenDigits) {
  const struct {
    const char* text;
    int64_t seconds;
  } cases[] = {
      {"P2147483647D", int64_t(2147483647) * 86400},
      {"P2147483648D", 0},  // out of range: nothing read
      {"P9999999999D", 0},
      {"P00000000001D", 86400},
      {"P000000000002147483647D", int64_t(2147483647) * 86400},
      {"P000000000002147483648D", 0},
      {"PT0000000000S", 0},
      {"PT1234567890S", 1234567890},
      {"P1DT01H", 86400 + 3600},
  };
  for (const auto& c : cases) {
    CICalendarDuration d;
    d.Parse(c.text);
    EXPECT_EQ(d.GetTotalSeconds(), c.seconds) << c.text;
  }
}

TEST(Period, StartAndDuration) {
  CICalendarPeriod p;
  p.Parse("19970101T180000Z/PT5H30M");
  EXPECT_TRUE(p.GetStart().IsUTC());
  EXPECT_EQ(p.GetStart().GetHours(), 18);
  EXPECT_TRUE(p.GetUseDuration());
  EXPECT_EQ(p.GetDuration().GetHours(), 5);
  EXPECT_EQ(p.GetDuration().GetMinutes(), 30);
  EXPECT_STREQ(p.GetEnd().GetText().c_str(), "19970101T233000Z");
  EXPECT_STREQ(p.GetText().c_str(), "19970101T180000Z/PT5H30M");
}

TEST(Period, StartAndEnd) {
  CICalendarPeriod p;
  p.Parse("19970101T180000Z/19970102T070000Z");
  EXPECT_FALSE(p.GetUseDuration());
  EXPECT_EQ(p.GetDuration().GetTotalSeconds(), 46800);
  EXPECT_EQ(p.GetDuration().GetDays(), 0);
  EXPECT_EQ(p.GetDuration().GetHours(), 13);
  EXPECT_STREQ(p.GetText().c_str(), "19970101T180000Z/19970102T070000Z");
}

// A duration's sign is part of its text: "+PT2H" ends where "PT2H" ends and is written back
// with its sign; a negative one ends before the start and keeps its sign too.
TEST(Period, SignedDuration) {
  const struct {
    const char* text;
    const char* end;
  } cases[] = {
      {"19970308T160000Z/+PT2H", "19970308T180000Z"},
      {"19970308T160000Z/PT2H", "19970308T180000Z"},
      {"19970308T160000Z/+P1W", "19970315T160000Z"},
      {"19970308T160000Z/-PT2H", "19970308T140000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CICalendarPeriod p;
    p.Parse(c.text);
    EXPECT_TRUE(p.GetUseDuration());
    EXPECT_STREQ(p.GetEnd().GetText().c_str(), c.end);
    EXPECT_STREQ(p.GetText().c_str(), c.text);
    CICalendarPeriod copy(p);
    EXPECT_STREQ(copy.GetText().c_str(), c.text);
  }
}

TEST(Period, TextWithoutSlashChangesNothing) {
  CICalendarPeriod p(icaltest::DT("20240101T100000"), icaltest::DT("20240101T120000"));
  p.Parse("19970101T180000Z");
  EXPECT_STREQ(p.GetText().c_str(), "20240101T100000/20240101T120000");
  EXPECT_EQ(p.GetDuration().GetHours(), 2);
}

}  // namespace
