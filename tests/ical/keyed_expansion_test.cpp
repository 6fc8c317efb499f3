// A rule whose generated values are normalised, ascending and in one zone keeps its cache as
// field keys, and a series of that one rule expands into instances made from the keys. Both
// must give what the date-times give: the cache answers the values generation made, and the
// instances equal those of the same series expanded through date-times (forced here by an
// RDATE long before every period asked), with EXDATEs and overridden instances removing theirs.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentExpanded.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarRecurrenceSet.h"
#include "CICalendarVEvent.h"
#include "ical_test_support.h"

namespace {

using namespace iCal;
using icaltest::Range;

const char* const kZone =
    "BEGIN:VTIMEZONE\r\nTZID:Z\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

struct Series {
  const char* name;
  const char* start;  // the DTSTART line
  const char* end;    // the DTEND or DURATION line
  const char* rule;
  const char* rdate;  // an RDATE line of the start's kind long before every period asked
};

const Series kSeries[] = {
    {"floating daily", "DTSTART:20240110T093000", "DURATION:PT45M", "FREQ=DAILY", "RDATE:19000101T093000"},
    {"past midnight", "DTSTART:20240110T233000", "DURATION:PT2H", "FREQ=DAILY", "RDATE:19000101T233000"},
    {"UTC on three weekdays", "DTSTART:20240105T150000Z", "DTEND:20240105T160000Z", "FREQ=WEEKLY;BYDAY=MO,WE,FR",
     "RDATE:19000101T150000Z"},
    {"a zone across its spring change", "DTSTART;TZID=Z:20240320T023000", "DURATION:PT1H", "FREQ=DAILY",
     "RDATE;TZID=Z:19000101T023000"},
    {"a zone's last weekday", "DTSTART;TZID=Z:20240131T180000", "DTEND;TZID=Z:20240131T190000",
     "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "RDATE;TZID=Z:19000101T180000"},
    {"all day on the 31st", "DTSTART;VALUE=DATE:20240131", "DTEND;VALUE=DATE:20240201", "FREQ=MONTHLY",
     "RDATE;VALUE=DATE:19000101"},
    {"all day with a timed end", "DTSTART;VALUE=DATE:20231229", "DTEND:20231231T120000", "FREQ=WEEKLY",
     "RDATE;VALUE=DATE:19000101"},
    {"into the next year", "DTSTART:20231231T220000", "DURATION:P1DT3H", "FREQ=MONTHLY;BYMONTHDAY=-1",
     "RDATE:19000101T220000"},
    {"hourly with a count", "DTSTART:20240229T200000", "DURATION:PT30M", "FREQ=HOURLY;INTERVAL=7;COUNT=200",
     "RDATE:19000101T200000"},
    {"a leap day", "DTSTART;VALUE=DATE:20200229", "DURATION:P1D", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29",
     "RDATE;VALUE=DATE:19000101"},
};

// Periods in the order asked: the next ones grow the caches, the later ones lie inside them.
const char* const kPeriods[][2] = {
    {"20240301T000000", "20240401T000000"},      // a floating month with the zone's change in it
    {"20240331T003000Z", "20240331T023000Z"},    // a UTC period around that change
    {"20240311T093000", "20240312T093000"},      // ends where a daily instance starts
    {"20280101T000000", "20280301T000000"},      // years ahead: the caches grow
    {"20240101T000000", "20240105T150000Z"},     // back inside them, ending at a UTC instance
    {"20240229", "20240302"},                    // date-only bounds
};

std::unique_ptr<CICalendar> ParseSeries(const Series& s) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
  text += kZone;
  for (const char* uid : {"keyed", "dated"}) {
    text += std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTAMP:20230101T000000Z\r\n" + s.start + "\r\n" + s.end +
            "\r\nRRULE:" + s.rule + "\r\n";
    if (std::string(uid) == "dated") text += std::string(s.rdate) + "\r\n";
    text += "END:VEVENT\r\n";
  }
  text += "END:VCALENDAR\r\n";
  auto cal = std::make_unique<CICalendar>();
  std::istringstream in(text);
  EXPECT_TRUE(cal->Parse(in));
  return cal;
}

std::string Describe(const CICalendarDateTime& d) {
  std::ostringstream text;
  text << d.GetYear() << '-' << d.GetMonth() << '-' << d.GetDay() << ' ' << d.GetHours() << ':' << d.GetMinutes()
       << ':' << d.GetSeconds() << (d.IsDateOnly() ? " date" : "") << (d.IsUTC() ? " utc" : "") << " ["
       << d.GetTimezoneID().c_str() << ']';
  return text.str();
}

std::vector<std::string> Instances(CICalendarComponentRecur& series, const CICalendarPeriod& period) {
  CICalendarExpandedList list;
  series.ExpandPeriod(period, list);
  std::vector<std::string> out;
  for (const auto& e : list)
    out.push_back(Describe(e->GetInstanceStart()) + " / " + Describe(e->GetInstanceEnd()) +
                  (e->IsInstance() ? " i" : ""));
  CICalendarComponentExpanded::Release(list);
  return out;
}

std::vector<std::string> Instances(CICalendar& cal, const char* uid, const CICalendarPeriod& period) {
  auto* series = dynamic_cast<CICalendarComponentRecur*>(cal.GetVEvents().Find(uid));
  EXPECT_NE(series, nullptr);
  if (series == nullptr) return {};
  return Instances(*series, period);
}

TEST(KeyedExpansion, SeriesGiveTheInstancesOfTheirDateTimes) {
  for (const Series& s : kSeries) {
    SCOPED_TRACE(s.name);
    const auto cal = ParseSeries(s);
    size_t instances = 0;
    for (const auto& p : kPeriods) {
      SCOPED_TRACE(std::string(p[0]) + " - " + p[1]);
      const CICalendarPeriod period = Range(p[0], p[1]);
      const std::vector<std::string> keyed = Instances(*cal, "u:keyed", period);
      EXPECT_EQ(keyed, Instances(*cal, "u:dated", period));
      instances += keyed.size();
    }
    EXPECT_GT(instances, 0u);
    // The series did expand from keys.
    const auto* series = dynamic_cast<CICalendarComponentRecur*>(cal->GetVEvents().Find("u:keyed"));
    ASSERT_NE(series, nullptr);
    EXPECT_NE(series->GetRecurrenceSet()->GetRules().front().GetKeyedZone(), nullptr);
  }
}

// EXDATEs and overridden instances remove the instances they match, by fields in one zone or
// with a floating side, by instant across zones, by date where either side is date-only.
struct Removal {
  const char* name;
  const char* series;   // DTSTART, length and RRULE lines
  const char* rdate;    // forces the date-time path
  const char* removal;  // EXDATE lines of the master, or an override (lines of a VEVENT of the UID)
  bool override;
};

const Removal kRemovals[] = {
    {"floating, an EXDATE of a floating value and one matching nothing",
     "DTSTART:20240301T093000\r\nDURATION:PT45M\r\nRRULE:FREQ=DAILY", "RDATE:19000101T093000",
     "EXDATE:20240305T093000,20240306T100000\r\nEXDATE:20240331T093000", false},
    {"a zone, EXDATEs in UTC at its instants either side of its change",
     "DTSTART;TZID=Z:20240320T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY", "RDATE;TZID=Z:19000101T090000",
     "EXDATE:20240322T080000Z,20240402T070000Z,20240403T090000Z", false},
    {"timed, a date-only EXDATE", "DTSTART:20240301T200000Z\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY",
     "RDATE:19000101T200000Z", "EXDATE;VALUE=DATE:20240315", false},
    {"all day, a timed EXDATE in a zone", "DTSTART;VALUE=DATE:20240301\r\nDURATION:P1D\r\nRRULE:FREQ=WEEKLY",
     "RDATE;VALUE=DATE:19000101", "EXDATE;TZID=Z:20240308T235000", false},
    {"floating, an EXDATE of a zone's same wall-clock time",
     "DTSTART:20240301T093000\r\nDURATION:PT45M\r\nRRULE:FREQ=DAILY", "RDATE:19000101T093000",
     "EXDATE;TZID=Z:20240312T093000", false},
    {"floating, an overridden instance", "DTSTART:20240301T093000\r\nDURATION:PT45M\r\nRRULE:FREQ=WEEKLY",
     "RDATE:19000101T093000", "RECURRENCE-ID:20240315T093000\r\nDTSTART:20240315T110000", true},
    {"a zone, an instance overridden by its UTC instant",
     "DTSTART;TZID=Z:20240301T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY", "RDATE;TZID=Z:19000101T090000",
     "RECURRENCE-ID:20240304T080000Z\r\nDTSTART:20240304T100000Z", true},
    {"floating, this and future instances overridden",
     "DTSTART:20240301T093000\r\nDURATION:PT45M\r\nRRULE:FREQ=WEEKLY", "RDATE:19000101T093000",
     "RECURRENCE-ID;RANGE=THISANDFUTURE:20240315T093000\r\nDTSTART:20240315T100000\r\nDURATION:PT2H", true},
};

TEST(KeyedExpansion, ExdatesAndOverridesRemoveWhatTheyMatch) {
  for (const Removal& r : kRemovals) {
    SCOPED_TRACE(r.name);
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    text += kZone;
    for (const std::string uid : {"keyed", "dated"}) {
      text += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20230101T000000Z\r\n" + r.series + "\r\n";
      if (uid == "dated") text += std::string(r.rdate) + "\r\n";
      if (!r.override) text += std::string(r.removal) + "\r\n";
      text += "END:VEVENT\r\n";
      if (r.override)
        text += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20230101T000000Z\r\n" + r.removal + "\r\nEND:VEVENT\r\n";
    }
    text += "END:VCALENDAR\r\n";
    CICalendar cal;
    std::istringstream in(text);
    ASSERT_TRUE(cal.Parse(in));
    for (const auto& p : kPeriods) {
      SCOPED_TRACE(std::string(p[0]) + " - " + p[1]);
      const CICalendarPeriod period = Range(p[0], p[1]);
      const std::vector<std::string> keyed = Instances(cal, "u:keyed", period);
      EXPECT_EQ(keyed, Instances(cal, "u:dated", period));
      // Twice: the second expansion answers from the caches and what was learnt of overrides.
      EXPECT_EQ(Instances(cal, "u:keyed", period), keyed);
    }
    // Something was removed: the master alone lacks instances that the rule alone gives.
    const auto* series = dynamic_cast<CICalendarComponentRecur*>(cal.GetVEvents().Find("u:keyed"));
    ASSERT_NE(series, nullptr);
    CICalendarRecurrence rule = series->GetRecurrenceSet()->GetRules().front();
    CICalendarDateTimeList all;
    const CICalendarPeriod march = Range("20240301T000000", "20240501T000000");
    rule.Expand(series->GetStart(), march, all);
    EXPECT_GT(all.size(), Instances(cal, "u:keyed", march).size());
  }
}

// An EXDATE without a wall key (its day past its month's, as only code can make it) is matched
// as a date-time beside the others: the series then expands through date-times.
TEST(KeyedExpansion, AnExdateWithoutAWallKeyIsMatchedAsADateTime) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:keyed\r\n"
                     "DTSTAMP:20230101T000000Z\r\nDTSTART:20240301T093000\r\nDURATION:PT45M\r\n"
                     "RRULE:FREQ=DAILY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  CICalendar cal;
  std::istringstream in(text);
  ASSERT_TRUE(cal.Parse(in));
  auto* series = dynamic_cast<CICalendarComponentRecur*>(cal.GetVEvents().Find("u:keyed"));
  ASSERT_NE(series, nullptr);
  series->GetRecurrenceSet()->AddExdate(CICalendarDateTime(2024, 3, 40, 9, 30, 0));  // in March by its fields
  series->GetRecurrenceSet()->AddExdate(CICalendarDateTime(2024, 3, 5, 9, 30, 0));
  const std::vector<std::string> march = Instances(*series, Range("20240301T000000", "20240401T000000"));
  EXPECT_EQ(march.size(), 30u);
  for (const std::string& instance : march) EXPECT_EQ(instance.find("2024-3-5 "), std::string::npos) << instance;
}

// A copy of a series (an event duplicated) expands as the series does.
TEST(KeyedExpansion, ACopyExpandsAsItsSeries) {
  for (const Series& s : kSeries) {
    SCOPED_TRACE(s.name);
    const auto cal = ParseSeries(s);
    auto* series = dynamic_cast<CICalendarVEvent*>(cal->GetVEvents().Find("u:keyed"));
    ASSERT_NE(series, nullptr);
    CICalendarVEvent copy(*series);
    for (const auto& p : kPeriods) {
      SCOPED_TRACE(std::string(p[0]) + " - " + p[1]);
      const CICalendarPeriod period = Range(p[0], p[1]);
      EXPECT_EQ(Instances(copy, period), Instances(*series, period));
    }
  }
}

TEST(KeyedExpansion, TheCacheAnswersTheGeneratedValues) {
  for (const Series& s : kSeries) {
    SCOPED_TRACE(s.name);
    const auto cal = ParseSeries(s);
    const auto* series = dynamic_cast<CICalendarComponentRecur*>(cal->GetVEvents().Find("u:keyed"));
    ASSERT_NE(series, nullptr);
    CICalendarRecurrence rule = series->GetRecurrenceSet()->GetRules().front();
    const CICalendarPeriod period = Range("20240101T000000", "20290101T000000");
    CICalendarDateTimeList expanded;
    rule.Expand(series->GetStart(), period, expanded);
    CICalendarRecurrence fresh = series->GetRecurrenceSet()->GetRules().front();
    CICalendarDateTimeList generated;
    if (fresh.IsSimpleRule())
      fresh.SimpleExpand(series->GetStart(), period.GetEnd(), generated);
    else
      fresh.ComplexExpand(series->GetStart(), period.GetEnd(), generated);
    const CICalendarDateTimeList cached = rule.GetCachedItems();
    ASSERT_EQ(cached.size(), generated.size());
    for (size_t i = 0; i < cached.size(); ++i) EXPECT_EQ(Describe(cached[i]), Describe(generated[i]));
    EXPECT_NE(rule.GetKeyedZone(), nullptr);
  }
}

// Series expanded one after another into one list grow it as adding one by one would: a few
// times in all, not once per series.
TEST(KeyedExpansion, OneListGrowsFewTimesOverManySeries) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
  for (int i = 0; i < 300; ++i)
    text += "BEGIN:VEVENT\r\nUID:s" + std::to_string(i) +
            "\r\nDTSTART:20240101T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n";
  text += "END:VCALENDAR\r\n";
  CICalendar cal;
  std::istringstream in(text);
  ASSERT_TRUE(cal.Parse(in));
  const CICalendarPeriod period = Range("20240301T000000", "20240401T000000");
  CICalendarExpandedList list;
  int growths = 0;
  for (const auto& entry : cal.GetVEvents()) {
    const size_t capacity = list.capacity();
    dynamic_cast<CICalendarComponentRecur&>(*entry.second).ExpandPeriod(period, list);
    growths += list.capacity() != capacity ? 1 : 0;
  }
  EXPECT_EQ(list.size(), 300u * 31);
  EXPECT_LE(growths, 20);
  CICalendarComponentExpanded::Release(list);
}

// Values that are not all alike (a start not normalised) stay date-times and still expand.
TEST(KeyedExpansion, ValuesNotAlikeStayDateTimes) {
  CICalendarRecurrence rule;
  rule.Parse("FREQ=DAILY;COUNT=3");
  CICalendarDateTime start(2024, 3, 9, 40, 0, 0);  // hours past a day: the first value as given
  CICalendarDateTimeList out;
  rule.Expand(start, Range("20240101T000000", "20250101T000000"), out);
  EXPECT_EQ(rule.GetKeyedZone() != nullptr, false);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].GetHours(), 40);
  EXPECT_EQ(Describe(out[1]), "2024-3-11 16:0:0 []");
}

}  // namespace
