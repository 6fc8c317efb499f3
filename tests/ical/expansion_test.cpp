// The expansion cache of one rule. The instances of rules over ranges are cases of
// fixtures/recurrence_cases.txt (recurrence_cases_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ical_test_support.h"

namespace {

using iCal::CICalendarDateTimeList;
using icaltest::DT;
using icaltest::Range;
using icaltest::Rule;
using icaltest::Texts;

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
