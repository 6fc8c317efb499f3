// Recurrence sets: RRULE, RDATE, EXRULE and EXDATE combined, sorted and without repeats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CICalendarTimezoneOffset.h"
#include "ical_test_support.h"

namespace {

using Dates = std::vector<std::string>;
using iCal::CICalendarDateTimeList;
using iCal::CICalendarRecurrenceSet;
using icaltest::DT;
using icaltest::Range;
using icaltest::Rule;
using icaltest::Texts;

Dates ExpandSet(CICalendarRecurrenceSet& set, const char* start, const char* from, const char* to) {
  CICalendarDateTimeList out;
  set.Expand(DT(start), Range(from, to), out);
  return Texts(out);
}

TEST(RecurrenceSet, ExdateRemovesAnInstance) {
  CICalendarRecurrenceSet set;
  set.AddRule(Rule("FREQ=DAILY;COUNT=5"));
  EXPECT_EQ(ExpandSet(set, "20240510", "20240501", "20240601"),
            (Dates{"20240510", "20240511", "20240512", "20240513", "20240514"}));
  set.AddExdate(DT("20240512"));
  EXPECT_EQ(ExpandSet(set, "20240510", "20240501", "20240601"),
            (Dates{"20240510", "20240511", "20240513", "20240514"}));
}

TEST(RecurrenceSet, AnyExruleRemovesTheStart) {
  CICalendarRecurrenceSet set;
  set.AddRule(Rule("FREQ=WEEKLY"));
  set.AddExrule(Rule("FREQ=YEARLY;BYMONTH=12"));
  EXPECT_EQ(ExpandSet(set, "20240501", "20240501", "20240601"),
            (Dates{"20240508", "20240515", "20240522", "20240529"}));
}

TEST(RecurrenceSet, RdatesMergeSortedAndOnce) {
  CICalendarRecurrenceSet set;
  set.AddRule(Rule("FREQ=DAILY;COUNT=3"));
  set.AddDate(DT("20240511T100000"));  // equal to an instance
  set.AddDate(DT("20240509T080000"));
  set.AddDate(DT("20240701T080000"));  // outside the range
  EXPECT_EQ(ExpandSet(set, "20240510T100000", "20240501T000000", "20240601T000000"),
            (Dates{"20240509T080000", "20240510T100000", "20240511T100000", "20240512T100000"}));
}

// 02:00 on the day clocks move forward in New York is read with the offset before the change:
// the instant of 03:00. An RDATE at 03:00 and a rule's 02:00 are one instance.
class RecurrenceSetInZone : public icaltest::FixtureZones {};

TEST_F(RecurrenceSetInZone, RdateAtTheInstantOfAGapTimeIsOneInstance) {
  iCal::CICalendarDateTime start = DT("20240310T000000");
  start.SetTimezoneID("America/New_York");
  iCal::CICalendarDateTime rdate = DT("20240310T030000");
  rdate.SetTimezoneID("America/New_York");
  iCal::CICalendarDateTime from = start;
  iCal::CICalendarDateTime to = DT("20240310T040000");
  to.SetTimezoneID("America/New_York");
  CICalendarRecurrenceSet set;
  set.AddRule(Rule("FREQ=HOURLY;COUNT=3"));
  set.AddDate(rdate);
  CICalendarDateTimeList out;
  set.Expand(start, iCal::CICalendarPeriod(from, to), out);
  EXPECT_EQ(Texts(out), (Dates{"20240310T000000", "20240310T010000", "20240310T020000"}));
}

TEST(RecurrenceSet, PeriodRdateCountsByItsStart) {
  CICalendarRecurrenceSet set;
  iCal::CICalendarPeriod period;
  period.Parse("20240430T220000/20240501T020000");
  set.AddDate(period.GetStart());
  EXPECT_EQ(ExpandSet(set, "20240401T100000", "20240501T000000", "20240601T000000"), Dates{});
}

TEST(RecurrenceSet, StartOutsideRangeStillCounts) {
  CICalendarRecurrenceSet set;
  set.AddRule(Rule("FREQ=DAILY;COUNT=3"));
  EXPECT_EQ(ExpandSet(set, "20240430", "20240501", "20240601"), (Dates{"20240501", "20240502"}));
}

TEST(RecurrenceSet, OutIsAppendedTo) {
  CICalendarRecurrenceSet set;
  set.AddRule(Rule("FREQ=DAILY;COUNT=2"));
  CICalendarDateTimeList out;
  set.Expand(DT("20240510"), Range("20240501", "20240601"), out);
  set.Expand(DT("20240510"), Range("20240501", "20240601"), out);
  EXPECT_EQ(Texts(out), (Dates{"20240510", "20240511", "20240510", "20240511"}));
}

TEST(RecurrenceSet, DateStartAndSameDayRdateAreOne) {
  CICalendarRecurrenceSet set;
  set.AddDate(DT("20240510T100000"));
  EXPECT_EQ(ExpandSet(set, "20240510", "20240501", "20240601"), Dates{"20240510"});
}

TEST(RecurrenceSet, EmptySetYieldsTheStartInRange) {
  CICalendarRecurrenceSet set;
  EXPECT_FALSE(set.HasRecurrence());
  EXPECT_EQ(ExpandSet(set, "20240510", "20240501", "20240601"), Dates{"20240510"});
  EXPECT_EQ(ExpandSet(set, "20240610", "20240501", "20240601"), Dates{});
}

TEST(RecurrenceSet, DateOnlyExdateRemovesTimedInstancesOfItsDay) {
  CICalendarRecurrenceSet set;
  set.AddRule(Rule("FREQ=DAILY;BYHOUR=9,17;COUNT=4"));
  set.AddExdate(DT("20240510"));
  EXPECT_EQ(ExpandSet(set, "20240510T090000", "20240501T000000", "20240601T000000"),
            (Dates{"20240511T090000", "20240511T170000"}));
}

// Zones one hour apart: the same instant written in two zones is one instance.
int32_t TwoZones(const cdstring& tzid, const iCal::CICalendarDateTime&) { return tzid == "East" ? 3600 : 0; }

TEST(RecurrenceSet, MixedZonesSortByInstantAndMatchAcrossZones) {
  const iCal::TimezoneOffsetLookup previous = iCal::SetTimezoneOffsetLookup(&TwoZones);
  const iCal::CICalendarTimezone east(false, cdstring("East"));
  const iCal::CICalendarTimezone utc(true, cdstring());
  CICalendarRecurrenceSet set;
  set.AddDate(iCal::CICalendarDateTime(2024, 5, 10, 12, 0, 0, &east));  // 11:00 UTC
  set.AddDate(iCal::CICalendarDateTime(2024, 5, 10, 10, 30, 0, &utc));
  set.AddDate(iCal::CICalendarDateTime(2024, 5, 10, 11, 0, 0, &utc));  // the same instant as the first
  set.AddDate(iCal::CICalendarDateTime(2024, 5, 10, 9, 0, 0));         // floating
  set.AddDate(iCal::CICalendarDateTime(2024, 5, 11));                  // date-only
  set.AddExdate(iCal::CICalendarDateTime(2024, 5, 10, 11, 30, 0, &east));  // 10:30 UTC
  CICalendarDateTimeList out;
  set.Expand(iCal::CICalendarDateTime(2024, 5, 10, 8, 0, 0, &utc),
             iCal::CICalendarPeriod(DT("20240501T000000Z"), DT("20240601T000000Z")), out);
  // Of the two writings of 11:00 UTC the first in sort order (instant, then fields) stays.
  EXPECT_EQ(Texts(out), (Dates{"20240510T080000Z", "20240510T090000", "20240510T110000Z", "20240511"}));
  iCal::SetTimezoneOffsetLookup(previous);
}

}  // namespace
