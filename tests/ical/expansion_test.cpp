// The expansion cache of one rule. The instances of rules over ranges are cases of
// fixtures/recurrence_cases.txt (recurrence_cases_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CICalendarTimezoneOffset.h"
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

// Zones whose wall-clock times lie far from UTC: eleven hours west and thirteen east.
int32_t FarZones(const cdstring& tzid, const iCal::CICalendarDateTime&) {
  if (tzid == "Minus11") return -11 * 3600;
  if (tzid == "Plus13") return 13 * 3600;
  return 0;
}

iCal::CICalendarDateTime InZone(const char* text, const char* tzid) {
  iCal::CICalendarDateTime d = DT(text);
  if (tzid != nullptr) d.SetTimezoneID(tzid);
  return d;
}

// A cache that holds more than the range answers with the instances that comparing every cached
// one with the range finds, also where an instance's wall-clock time lies outside the range and
// its instant inside (or the other way round).
TEST(ExpansionCache, RangeInsideTheCacheGivesWhatAFullScanGives) {
  const iCal::TimezoneOffsetLookup previous = iCal::SetTimezoneOffsetLookup(&FarZones);
  const struct {
    const char* rule;
    const char* start;
    const char* startZone;
    const char* from;
    const char* to;
    const char* rangeZone;
    size_t instances;
  } cases[] = {
      {"FREQ=DAILY", "20240301T200000", "Minus11", "20240310T000000Z", "20240312T000000Z", nullptr, 2},
      {"FREQ=DAILY", "20240301T100000", "Plus13", "20240310T000000Z", "20240312T000000Z", nullptr, 2},
      {"FREQ=HOURLY;INTERVAL=5", "20240301T000000Z", nullptr, "20240310T000000", "20240311T000000", "Minus11", 5},
      {"FREQ=DAILY", "20240301T100000", nullptr, "20240310T000000", "20240312T000000", "Plus13", 2},
      {"FREQ=DAILY", "20240301", nullptr, "20240310T120000Z", "20240312T120000Z", nullptr, 2},
      {"FREQ=WEEKLY;BYDAY=SU,MO", "20240303", nullptr, "20240310", "20240312", nullptr, 2},
      // Ranges longer than twice the widest offset change: the values in their middle are taken
      // without comparing, those near either end are compared.
      {"FREQ=DAILY", "20240301T200000", "Minus11", "20240310T000000Z", "20240320T000000Z", nullptr, 10},
      {"FREQ=DAILY", "20240301T100000", "Plus13", "20240310T000000Z", "20240320T000000Z", nullptr, 10},
      {"FREQ=HOURLY;INTERVAL=7", "20240301T000000Z", nullptr, "20240310T000000", "20240317T000000", "Plus13", 24},
      {"FREQ=DAILY", "20240301", nullptr, "20240310T120000Z", "20240318T120000Z", "Minus11", 8},
  };
  const iCal::CICalendarPeriod wide(DT("20240301T000000Z"), DT("20240401T000000Z"));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " from " + c.start);
    const iCal::CICalendarDateTime start = InZone(c.start, c.startZone);
    const iCal::CICalendarPeriod range(InZone(c.from, c.rangeZone), InZone(c.to, c.rangeZone));
    iCal::CICalendarRecurrence rule = Rule(c.rule);
    CICalendarDateTimeList all;
    rule.Expand(start, wide, all);
    CICalendarDateTimeList scanned;
    for (const iCal::CICalendarDateTime& i : all)
      if (i.CompareDateTime(range.GetStart()) >= 0 && i.CompareDateTime(range.GetEnd()) < 0) scanned.push_back(i);
    CICalendarDateTimeList out;
    rule.Expand(start, range, out);
    EXPECT_EQ(Texts(out), Texts(scanned));
    EXPECT_EQ(out.size(), c.instances);
  }
  iCal::SetTimezoneOffsetLookup(previous);
}

// The places of a range in the cache are kept for the next question of the same range: every
// answer is the one a rule that never answered before gives, whatever the rule, its start and
// its cache went through in between.
TEST(ExpansionCache, KeptPlacesOfARangeFollowEveryChange) {
  const iCal::CICalendarPeriod march = Range("20240301T000000", "20240401T000000");
  const iCal::CICalendarPeriod april = Range("20240401T000000", "20240501T000000");
  const iCal::CICalendarPeriod wide = Range("20240101T000000", "20250101T000000");
  const iCal::CICalendarDateTime start = DT("20240105T090000");
  const iCal::CICalendarDateTime later = DT("20240202T070000");
  iCal::CICalendarRecurrence rule = Rule("FREQ=DAILY;BYHOUR=9,17");
  const struct Step {
    const char* what;
    void (*change)(iCal::CICalendarRecurrence&);
    const iCal::CICalendarDateTime& start;
    const iCal::CICalendarPeriod& range;
  } steps[] = {
      {"first question", nullptr, start, march},
      {"the same range again", nullptr, start, march},
      {"another range", nullptr, start, april},
      {"the first range again", nullptr, start, march},
      {"another interval", [](iCal::CICalendarRecurrence& r) { r.SetInterval(3); }, start, march},
      {"a count", [](iCal::CICalendarRecurrence& r) { r.SetCount(40); }, start, march},
      {"another start", nullptr, later, march},
      {"a cache grown wider", nullptr, later, wide},
      {"the first range in the wider cache", nullptr, later, march},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.change != nullptr) step.change(rule);
    iCal::CICalendarRecurrence fresh = rule;
    fresh.SetInterval(fresh.GetInterval());  // drops the copied cache
    CICalendarDateTimeList expected;
    fresh.Expand(step.start, step.range, expected);
    CICalendarDateTimeList out;
    rule.Expand(step.start, step.range, out);
    EXPECT_EQ(Texts(out), Texts(expected));
  }
}

}  // namespace
