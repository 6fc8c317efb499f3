// The length of the instances of a zoned series whose start and end lie on two sides of an
// offset change: every instance keeps the wall-clock times of the series' own start and end.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentExpanded.h"
#include "CICalendarComponentRecur.h"
#include "ical_test_support.h"

namespace {

using namespace iCal;

using Lines = std::vector<const char*>;

// "start/end owner-key" of every instance the calendar's events give over [from, to).
std::vector<std::string> ExpandEvents(const Lines& lines, const char* from, const char* to) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
  for (const char* line : lines) text += std::string(line) + "\r\n";
  text += "END:VCALENDAR\r\n";
  CICalendar cal;
  std::istringstream in(text);
  EXPECT_TRUE(cal.Parse(in));
  CICalendarExpandedList out;
  cal.GetVEvents().ExpandPeriod(icaltest::Range(from, to), out);
  std::vector<std::string> described;
  for (const auto& e : out)
    described.push_back(std::string(e->GetInstanceStart().GetText().c_str()) + "/" +
                        e->GetInstanceEnd().GetText().c_str() + " " + e->GetOwner()->GetMapKey().c_str());
  return described;
}

#define EVENT(...) "BEGIN:VEVENT", "UID:A", __VA_ARGS__, "END:VEVENT"
#define NY "TZID=Fixture/NewYork:"

class RecurZonedLength : public icaltest::FixtureZones {};

// New York moves its clocks forward on 10 March 2024 at 02:00.
TEST_F(RecurZonedLength, InstancesKeepTheWallClockTimesAcrossAnOffsetChange) {
  struct Case {
    const char* name;
    Lines lines;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> noonToNoon = {"20240309T120000/20240310T120000 u:A",
                                               "20240310T120000/20240311T120000 u:A",
                                               "20240311T120000/20240312T120000 u:A"};
  const Case cases[] = {
      {"DTEND a day later", {EVENT("DTSTART;" NY "20240309T120000", "DTEND;" NY "20240310T120000", "RRULE:FREQ=DAILY;COUNT=3")},
       noonToNoon},
      {"DURATION of a day", {EVENT("DTSTART;" NY "20240309T120000", "DURATION:P1D", "RRULE:FREQ=DAILY;COUNT=3")}, noonToNoon},
      {"through a recurrence set of dates",
       {EVENT("DTSTART;" NY "20240309T120000", "DTEND;" NY "20240310T120000",
              "RDATE;" NY "20240310T120000,20240311T120000")},
       noonToNoon},
      {"an overridden instance without an end of its own",
       {EVENT("DTSTART;" NY "20240309T120000", "DTEND;" NY "20240310T120000", "RRULE:FREQ=DAILY;COUNT=2"),
        EVENT("RECURRENCE-ID;" NY "20240310T120000", "DTSTART;" NY "20240310T140000")},
       {"20240309T120000/20240310T120000 u:A", "20240310T140000/20240311T140000 r:A20240310T120000"}},
      {"a range override without an end of its own",
       {EVENT("DTSTART;" NY "20240308T120000", "DTEND;" NY "20240309T120000", "RRULE:FREQ=DAILY;COUNT=4"),
        EVENT("RECURRENCE-ID;RANGE=THISANDFUTURE;" NY "20240309T120000", "DTSTART;" NY "20240309T130000")},
       {"20240308T120000/20240309T120000 u:A", "20240310T130000/20240311T130000 r:A20240309T120000",
        "20240311T130000/20240312T130000 r:A20240309T120000", "20240309T130000/20240310T130000 r:A20240309T120000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExpandEvents(c.lines, "20240301T000000", "20240320T000000"), c.expected);
  }
}

}  // namespace
