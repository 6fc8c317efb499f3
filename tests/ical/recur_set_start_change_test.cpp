// A series whose start is changed after it was expanded: its rules' instance caches were made
// from the old start, and a new start that compares equal to it (a timed start on the day of a
// date-only one, one instant written in another zone) would keep them, so every instance would
// keep the old start's form. Changing the start drops the caches.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentExpanded.h"
#include "CICalendarComponentRecur.h"
#include "ical_test_support.h"

namespace {

using Dates = std::vector<std::string>;
using iCal::CICalendarDateTime;
using icaltest::DT;

// A date-time from its text, in the zone tzid when one is given.
CICalendarDateTime Zoned(const char* text, const char* tzid) {
  CICalendarDateTime d = DT(text);
  if (tzid != nullptr) d.SetTimezoneID(tzid);
  return d;
}

// "start/end" of each instance of the series over 30 March to 2 April 2024 (UTC).
Dates Instances(iCal::CICalendarComponentRecur& series) {
  iCal::CICalendarExpandedList out;
  series.ExpandPeriod(icaltest::Range("20240330T000000Z", "20240402T000000Z"), out);
  Dates texts;
  for (const auto& e : out)
    texts.push_back(std::string(e->GetInstanceStart().GetText().c_str()) + "/" + e->GetInstanceEnd().GetText().c_str());
  return texts;
}

class RecurSetStartChange : public icaltest::FixtureZones {};

TEST_F(RecurSetStartChange, SeriesExpandsFromItsNewStart) {
  struct Times {
    const char* start;
    const char* end;
    const char* tzid;
  };
  struct Case {
    const char* name;
    const char* dtstart;  // the series' DTSTART line as read
    Times changed;        // the start and end given to it after a first expansion
    Dates expected;
  };
  const Case cases[] = {
      {"all-day made timed on its first day",
       "DTSTART;VALUE=DATE:20240330",
       {"20240330T100000", "20240330T110000", nullptr},
       {"20240330T100000/20240330T110000", "20240331T100000/20240331T110000", "20240401T100000/20240401T110000"}},
      {"timed made all-day on its first day",
       "DTSTART:20240330T100000",
       {"20240330", "20240331", nullptr},
       {"20240330/20240331", "20240331/20240401", "20240401/20240402"}},
      // 10:00 in Paris is 09:00 UTC until clocks go forward on 31 March, 08:00 UTC after: a series
      // moved to 09:00 UTC stays at 09:00 UTC.
      {"Paris made the same instant in UTC",
       "DTSTART;TZID=Fixture/Paris:20240330T100000",
       {"20240330T090000Z", "20240330T100000Z", nullptr},
       {"20240330T090000Z/20240330T100000Z", "20240331T090000Z/20240331T100000Z",
        "20240401T090000Z/20240401T100000Z"}},
      {"floating given the zone of Paris",
       "DTSTART:20240330T100000",
       {"20240330T100000", "20240330T110000", "Fixture/Paris"},
       {"20240330T100000/20240330T110000", "20240331T100000/20240331T110000", "20240401T100000/20240401T110000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:A\r\n") +
                             c.dtstart + "\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    iCal::CICalendar cal;
    std::istringstream in(text);
    ASSERT_TRUE(cal.Parse(in));
    iCal::CICalendarComponent* filed = cal.GetDatabase(iCal::CICalendarComponent::eVEVENT).Find("u:A");
    ASSERT_NE(filed, nullptr);
    iCal::CICalendarComponentRecur& series = *filed->AsRecurring();
    EXPECT_EQ(Instances(series).size(), 3u);
    const CICalendarDateTime start = Zoned(c.changed.start, c.changed.tzid);
    series.SetStartEnd(start, Zoned(c.changed.end, c.changed.tzid));
    EXPECT_EQ(Instances(series), c.expected);
    iCal::CICalendarExpandedList out;
    series.ExpandPeriod(icaltest::Range("20240330T000000Z", "20240402T000000Z"), out);
    for (const auto& e : out) EXPECT_TRUE(e->GetInstanceStart().GetTimezone().Identical(start.GetTimezone()));
  }
}

}  // namespace
