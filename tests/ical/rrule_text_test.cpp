// RRULE text in and out.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "CICalendarRecurrence.h"
#include "ical_test_support.h"

namespace {

using iCal::CICalendarRecurrence;
using icaltest::Rule;

TEST(RRuleText, RoundTrip) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=10", "FREQ=WEEKLY;COUNT=10;BYDAY=MO,WE,FR"},
      {"FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10"},
      {"freq=daily", "FREQ=DAILY"},  // part names and values without regard to case
      {"FREQ=daily;count=5", "FREQ=DAILY;COUNT=5"},
      // Without a FREQ first the rule is unusable and writes nothing.
      {"COUNT=5;FREQ=DAILY", ""},
      {"FREQ=FORTNIGHTLY;COUNT=3", ""},
      // Blanks around parts and list items, as some producers write them, are skipped.
      {"FREQ=DAILY ;COUNT=5", "FREQ=DAILY;COUNT=5"},
      {"FREQ= WEEKLY;BYDAY=MO, TU ,WE", "FREQ=WEEKLY;BYDAY=MO,TU,WE"},
      {"FREQ=MONTHLY;BYMONTHDAY=1 , -1;BYSETPOS= 2", "FREQ=MONTHLY;BYMONTHDAY=1,-1;BYSETPOS=2"},
      {"FREQ=DAILY;COUNT=3;UNTIL=20250101", "FREQ=DAILY;COUNT=3"},
      {"FREQ=DAILY;UNTIL=20250101;COUNT=3", "FREQ=DAILY;UNTIL=20250101"},
      {"FREQ=DAILY;UNTIL=20250101T120000Z", "FREQ=DAILY;UNTIL=20250101T120000Z"},
      {"FREQ=MONTHLY;BYMONTHDAY=1;BYMONTHDAY=15", "FREQ=MONTHLY;BYMONTHDAY=1"},
      {"FREQ=MONTHLY;BYMONTHDAY=1,x,15", "FREQ=MONTHLY;BYMONTHDAY=1,0"},
      {"FREQ=DAILY;UNTIL=2025", "FREQ=DAILY;UNTIL=19700101T000000"},
      {"FREQ=DAILY;COUNT=0", "FREQ=DAILY;COUNT=1"},
      {"FREQ=DAILY;INTERVAL=-2", "FREQ=DAILY"},
      {"FREQ=DAILY;X-NAME=1;INTERVAL=2", "FREQ=DAILY"},
      {"FREQ=WEEKLY;WKST=SU", "FREQ=WEEKLY;WKST=SU"},
      {"FREQ=WEEKLY;WKST=MO", "FREQ=WEEKLY"},
      {"FREQ=WEEKLY;WKST=XX;INTERVAL=2", "FREQ=WEEKLY"},
      {"FREQ=DAILY;BYDAY=+2TU", "FREQ=DAILY;BYDAY=2TU"},
      {"FREQ=DAILY;BYDAY=MO,XX,TU", "FREQ=DAILY;BYDAY=MO"},
      {"FREQ=DAILY;BYDAY=mo;INTERVAL=3", "FREQ=DAILY;INTERVAL=3;BYDAY=MO"},
      {"FREQ=DAILY;INTERVAL=2;INTERVAL=4", "FREQ=DAILY;INTERVAL=4"},
      {"FREQ=DAILY;BYMINUTE=99999999999,5", "FREQ=DAILY"},  // out of range ends the list
      {"FREQ=DAILY;BYMINUTE=", "FREQ=DAILY;BYMINUTE=0"},
      {"FREQ=DAILY;COUNT=99999999999", "FREQ=DAILY;COUNT=2147483647"},
      {"FREQ=\"DAILY\";COUNT=2", ""},
      {"\"FREQ=DAILY\";COUNT=2", "FREQ=DAILY;COUNT=2"},
      {"FREQ=DAILY;;COUNT=2", "FREQ=DAILY"},  // an empty token ends the reading
      {"", ""},
      {"FREQ=SECONDLY;BYSECOND=0,30;BYMINUTE=1;BYHOUR=2;BYMONTHDAY=-1;BYYEARDAY=100;BYWEEKNO=-3;BYMONTH=13;BYSETPOS=-1,2",
       "FREQ=SECONDLY;BYSECOND=0,30;BYMINUTE=1;BYHOUR=2;BYMONTHDAY=-1;BYYEARDAY=100;BYWEEKNO=-3;BYMONTH=13;BYSETPOS=-1,2"},
  };
  for (const auto& c : cases) EXPECT_STREQ(Rule(c.in).GetText().c_str(), c.out) << c.in;
}

// Every name of a rule (part, frequency, weekday) is read alike in upper, lower and mixed case:
// names written as rules write them are matched byte for byte, others without regard to case.
TEST(RRuleText, NamesInAnyCase) {
  const auto spellings = [](const std::string& name) {
    std::string lower = name;
    std::string mixed = name;
    for (size_t i = 0; i < name.size(); ++i) {
      lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
      if (i % 2 == 1) mixed[i] = lower[i];
    }
    return std::vector<std::string>{name, lower, mixed};
  };
  const char* const frequencies[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
  for (int i = 0; i < 7; ++i) {
    for (const std::string& freq : spellings(frequencies[i])) {
      for (const std::string& part : spellings("FREQ=")) {
        const CICalendarRecurrence r = Rule((part + freq).c_str());
        EXPECT_TRUE(r.IsUsable()) << part << freq;
        EXPECT_EQ(r.GetFreq(), i) << part << freq;
      }
    }
  }
  const char* const weekdays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  for (int i = 0; i < 7; ++i) {
    for (const std::string& day : spellings(weekdays[i])) {
      const CICalendarRecurrence r = Rule(("FREQ=WEEKLY;BYDAY=" + day + ",2" + day + ";WKST=" + day).c_str());
      ASSERT_EQ(r.GetByDay().size(), 2u) << day;
      EXPECT_EQ(r.GetByDay()[0], CICalendarRecurrence::WeekdayNum(0, static_cast<iCal::RecurrenceWeekday>(i))) << day;
      EXPECT_EQ(r.GetByDay()[1], CICalendarRecurrence::WeekdayNum(2, static_cast<iCal::RecurrenceWeekday>(i))) << day;
      EXPECT_EQ(r.GetWeekStart(), i) << day;
    }
  }
  const struct {
    const char* part;  // with its value
    const char* text;  // the rule FREQ=DAILY with it, as written back
  } parts[] = {
      {"UNTIL=20250101", "FREQ=DAILY;UNTIL=20250101"},  {"COUNT=4", "FREQ=DAILY;COUNT=4"},
      {"INTERVAL=3", "FREQ=DAILY;INTERVAL=3"},          {"BYSECOND=5", "FREQ=DAILY;BYSECOND=5"},
      {"BYMINUTE=6", "FREQ=DAILY;BYMINUTE=6"},          {"BYHOUR=7", "FREQ=DAILY;BYHOUR=7"},
      {"BYDAY=TU", "FREQ=DAILY;BYDAY=TU"},              {"BYMONTHDAY=8", "FREQ=DAILY;BYMONTHDAY=8"},
      {"BYYEARDAY=9", "FREQ=DAILY;BYYEARDAY=9"},        {"BYWEEKNO=10", "FREQ=DAILY;BYWEEKNO=10"},
      {"BYMONTH=11", "FREQ=DAILY;BYMONTH=11"},          {"BYSETPOS=12", "FREQ=DAILY;BYSETPOS=12"},
      {"WKST=SU", "FREQ=DAILY;WKST=SU"},
      // Names that begin like a part, or a part's name and more, are no parts: the reading ends.
      {"BYMONTHX=1;COUNT=2", "FREQ=DAILY"},             {"BYMONTHDAYS=1;COUNT=2", "FREQ=DAILY"},
      {"COUNTS=1;INTERVAL=2", "FREQ=DAILY"},
  };
  for (const auto& c : parts) {
    const std::string part = c.part;
    const size_t equals = part.find('=');
    for (const std::string& name : spellings(part.substr(0, equals))) {
      const std::string text = "FREQ=DAILY;" + name + part.substr(equals);
      EXPECT_STREQ(Rule(text.c_str()).GetText().c_str(), c.text) << text;
    }
  }
}

TEST(RRuleText, ParsedFields) {
  const CICalendarRecurrence r = Rule("FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=10");
  EXPECT_EQ(r.GetFreq(), iCal::eRecurrence_WEEKLY);
  EXPECT_TRUE(r.GetUseCount());
  EXPECT_EQ(r.GetCount(), 10);
  ASSERT_EQ(r.GetByDay().size(), 3u);
  EXPECT_EQ(r.GetByDay()[1], CICalendarRecurrence::WeekdayNum(0, iCal::eRecurrence_WEEKDAY_WE));

  const CICalendarRecurrence cleared = Rule("garbage");
  EXPECT_FALSE(cleared.IsUsable());
  EXPECT_EQ(cleared.GetInterval(), 1);
  EXPECT_FALSE(cleared.GetUseCount());
  EXPECT_FALSE(cleared.GetUseUntil());
  EXPECT_TRUE(cleared.IsSimpleRule());
  EXPECT_TRUE(Rule("FREQ=DAILY").IsUsable());

  const CICalendarRecurrence until = Rule("FREQ=DAILY;UNTIL=2025");
  EXPECT_TRUE(until.GetUseUntil());
  EXPECT_STREQ(until.GetUntil().GetText().c_str(), "19700101T000000");
}

// A rule without a frequency never recurs: its component occurs at its start alone, and as an
// exclusion it removes nothing.
TEST(RRuleText, UnusableRuleYieldsNothing) {
  for (const char* text : {"FREQ=FORTNIGHTLY", "COUNT=3;FREQ=DAILY", ""}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(icaltest::Expand(text, "20240101T090000", "20240101T000000", "20300101T000000").empty());
    iCal::CICalendarRecurrenceSet set;
    set.AddRule(Rule(text));
    set.AddExrule(Rule(text));
    iCal::CICalendarDateTimeList out;
    set.Expand(icaltest::DT("20240101T090000"), icaltest::Range("20240101T000000", "20300101T000000"), out);
    EXPECT_EQ(icaltest::Texts(out), std::vector<std::string>{"20240101T090000"});
  }
}

TEST(RRuleText, ParseDropsTheCache) {
  CICalendarRecurrence r = Rule("FREQ=DAILY;COUNT=2");
  iCal::CICalendarDateTimeList out;
  r.Expand(icaltest::DT("20240101T000000"), icaltest::Range("20240101T000000", "20240201T000000"), out);
  EXPECT_TRUE(r.IsCacheValid());
  r.Parse("FREQ=DAILY;COUNT=2");
  EXPECT_FALSE(r.IsCacheValid());
  EXPECT_TRUE(r.GetCachedItems().empty());
}

}  // namespace
