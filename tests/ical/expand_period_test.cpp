// Expansion of calendar components over a displayed period: single occurrences at the period's
// edges, recurring masters with overridden instances and range overrides, unregistered
// calendars, and the month view's order of expanded instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentExpanded.h"
#include "CICalendarComponentKinds.h"
#include "CICalendarTimezoneOffset.h"
#include "CICalendarVEvent.h"

namespace {

using namespace iCal;

using Lines = std::vector<const char*>;

// A calendar read from the given content lines (between BEGIN:VCALENDAR and END:VCALENDAR).
std::unique_ptr<CICalendar> ParseCalendar(const Lines& lines) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
  for (const char* line : lines) text += std::string(line) + "\r\n";
  text += "END:VCALENDAR\r\n";
  auto cal = std::make_unique<CICalendar>();
  std::istringstream in(text);
  EXPECT_TRUE(cal->Parse(in));
  return cal;
}

CICalendarPeriod Period(const char* from, const char* to) {
  CICalendarDateTime start;
  CICalendarDateTime end;
  start.Parse(from);
  end.Parse(to);
  return CICalendarPeriod(start, end);
}

// "start/end", then " i" for an instance, then the owner's database key.
std::string Describe(const CICalendarComponentExpanded& e) {
  std::string text = e.GetInstanceStart().GetText().c_str();
  text += "/";
  text += e.GetInstanceEnd().GetText().c_str();
  if (e.IsInstance()) text += " i";
  text += " ";
  text += e.GetOwner()->GetMapKey().c_str();
  return text;
}

std::vector<std::string> Describe(const CICalendarExpandedList& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(Describe(*e));
  return out;
}

std::vector<std::string> Expand(CICalendarComponentDB& db, const char* key, const CICalendarPeriod& period) {
  auto* component = dynamic_cast<CICalendarComponentRecur*>(db.Find(key));
  EXPECT_NE(component, nullptr) << key;
  if (component == nullptr) return {};
  CICalendarExpandedList out;
  component->ExpandPeriod(period, out);
  return Describe(out);
}

// The period of every case below: the week of 10 to 16 March 2024.
const char* const kFrom = "20240310T000000";
const char* const kTo = "20240317T000000";

// The lines of one VEVENT of UID A; an overridden instance is one with a RECURRENCE-ID.
#define EVENT(...) "BEGIN:VEVENT", "UID:A", __VA_ARGS__, "END:VEVENT"
#define OVERRIDE EVENT

TEST(ExpandPeriod, Cases) {
  struct Case {
    const char* name;
    Lines lines;
    const char* key;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"single on the first day", {EVENT("DTSTART:20240310T100000", "DTEND:20240310T110000")}, "u:A",
       {"20240310T100000/20240310T110000 u:A"}},
      {"single ending at the period start", {EVENT("DTSTART:20240309T230000", "DTEND:20240310T000000")}, "u:A", {}},
      {"single starting at the period end", {EVENT("DTSTART:20240317T000000", "DTEND:20240317T010000")}, "u:A", {}},
      {"all-day the day before", {EVENT("DTSTART;VALUE=DATE:20240309")}, "u:A", {}},
      {"all-day on the last day", {EVENT("DTSTART;VALUE=DATE:20240316")}, "u:A", {"20240316/20240317 u:A"}},
      {"all-day on the day of the period end", {EVENT("DTSTART;VALUE=DATE:20240317")}, "u:A", {}},
      {"equal start and end run to midnight", {EVENT("DTSTART:20240310T000000", "DTEND:20240310T000000")}, "u:A",
       {"20240310T000000/20240311T000000 u:A"}},
      {"single crossing midnight into the period", {EVENT("DTSTART:20240309T230000", "DTEND:20240310T010000")},
       "u:A", {"20240309T230000/20240310T010000 u:A"}},
      // An instance that begins before the period and runs into it is in the period, as a
      // single occurrence is; one that ends at the period start is not.
      {"daily crossing midnight lists the instance running into the period",
       {EVENT("DTSTART:20240308T230000", "DTEND:20240309T010000", "RRULE:FREQ=DAILY")},
       "u:A",
       {"20240309T230000/20240310T010000 i u:A", "20240310T230000/20240311T010000 i u:A", "20240311T230000/20240312T010000 i u:A",
        "20240312T230000/20240313T010000 i u:A", "20240313T230000/20240314T010000 i u:A",
        "20240314T230000/20240315T010000 i u:A", "20240315T230000/20240316T010000 i u:A",
        "20240316T230000/20240317T010000 i u:A"}},
      // An instance of no length runs to midnight: the one starting at the period start is in it.
      {"daily of no length at the period start",
       {EVENT("DTSTART:20240309T000000", "DURATION:PT0S", "RRULE:FREQ=DAILY;COUNT=2")}, "u:A",
       {"20240310T000000/20240311T000000 i u:A"}},
      {"daily of no length beside a range override",
       {EVENT("DTSTART:20240309T000000", "DURATION:PT0S", "RRULE:FREQ=DAILY;COUNT=4"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240311T000000", "DTSTART:20240311T010000",
                 "DURATION:PT0S")},
       "u:A", {"20240310T000000/20240311T000000 i u:A", "20240312T010000/20240313T000000 i r:A20240311T000000"}},
      {"daily ending at the period start",
       {EVENT("DTSTART:20240308T230000", "DTEND:20240309T000000", "RRULE:FREQ=DAILY;COUNT=2")}, "u:A", {}},
      {"weekly all-day over three days from before the period",
       {EVENT("DTSTART;VALUE=DATE:20240301", "DTEND;VALUE=DATE:20240304", "RRULE:FREQ=WEEKLY")},
       "u:A",
       {"20240308/20240311 i u:A", "20240315/20240318 i u:A"}},
      {"an instance running into the period beside an overridden one",
       {EVENT("DTSTART:20240308T230000", "DTEND:20240309T010000", "RRULE:FREQ=DAILY;COUNT=4"),
        OVERRIDE("RECURRENCE-ID:20240310T230000", "DTSTART:20240310T220000", "DTEND:20240310T230000")},
       "u:A",
       {"20240309T230000/20240310T010000 i u:A", "20240311T230000/20240312T010000 i u:A"}},
      {"daily from earlier",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY")},
       "u:A",
       {"20240310T100000/20240310T110000 i u:A", "20240311T100000/20240311T110000 i u:A",
        "20240312T100000/20240312T110000 i u:A", "20240313T100000/20240313T110000 i u:A",
        "20240314T100000/20240314T110000 i u:A", "20240315T100000/20240315T110000 i u:A",
        "20240316T100000/20240316T110000 i u:A"}},
      {"all-day daily", {EVENT("DTSTART;VALUE=DATE:20240315", "RRULE:FREQ=DAILY;COUNT=5")}, "u:A",
       {"20240315/20240316 i u:A", "20240316/20240317 i u:A"}},
      {"a rule that ended before the period",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY;COUNT=3")}, "u:A", {}},
      {"an overridden date is left out of the master",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID:20240312T100000", "DTSTART:20240312T140000", "DTEND:20240312T150000")},
       "u:A",
       {"20240310T100000/20240310T110000 i u:A", "20240311T100000/20240311T110000 i u:A",
        "20240313T100000/20240313T110000 i u:A", "20240314T100000/20240314T110000 i u:A",
        "20240315T100000/20240315T110000 i u:A", "20240316T100000/20240316T110000 i u:A"}},
      {"the overridden instance gives its own times",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID:20240312T100000", "DTSTART:20240312T140000", "DTEND:20240312T150000")},
       "r:A20240312T100000",
       {"20240312T140000/20240312T150000 i r:A20240312T100000"}},
      {"an overridden instance moved out of the period gives nothing",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID:20240312T100000", "DTSTART:20240320T140000", "DTEND:20240320T150000")},
       "r:A20240312T100000",
       {}},
      {"THISANDFUTURE takes the later dates",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240314T100000", "DTSTART:20240314T120000",
                 "DTEND:20240314T123000")},
       "u:A",
       {"20240310T100000/20240310T110000 i u:A", "20240311T100000/20240311T110000 i u:A",
        "20240312T100000/20240312T110000 i u:A", "20240313T100000/20240313T110000 i u:A",
        "20240315T120000/20240315T123000 i r:A20240314T100000",
        "20240316T120000/20240316T123000 i r:A20240314T100000"}},
      // Filed latest first, so the dates only go to the override of 14 March once the
      // overrides are sorted by start.
      {"two THISANDPRIOR: the later one takes the earlier dates",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDPRIOR:20240314T100000", "DTSTART:20240314T080000",
                 "DTEND:20240314T083000"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDPRIOR:20240312T100000", "DTSTART:20240312T090000",
                 "DTEND:20240312T100000")},
       "u:A",
       {"20240310T080000/20240310T083000 i r:A20240314T100000",
        "20240311T080000/20240311T083000 i r:A20240314T100000",
        "20240313T080000/20240313T083000 i r:A20240314T100000", "20240315T100000/20240315T110000 i u:A",
        "20240316T100000/20240316T110000 i u:A"}},
      {"a later THISANDFUTURE wins over THISANDPRIOR",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDPRIOR:20240315T100000", "DTSTART:20240315T080000"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240312T100000", "DTSTART:20240312T130000")},
       "u:A",
       {"20240310T080000/20240310T090000 i r:A20240315T100000",
        "20240311T080000/20240311T090000 i r:A20240315T100000",
        "20240313T130000/20240313T140000 i r:A20240312T100000",
        "20240314T130000/20240314T140000 i r:A20240312T100000",
        "20240316T130000/20240316T140000 i r:A20240312T100000"}},
      // Filed out of order: each date goes to the override with the latest start before it.
      {"three THISANDFUTURE: each takes the dates up to the next",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240315T100000", "DTSTART:20240315T140000"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240311T100000", "DTSTART:20240311T120000"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240313T100000", "DTSTART:20240313T130000")},
       "u:A",
       {"20240310T100000/20240310T110000 i u:A", "20240312T120000/20240312T130000 i r:A20240311T100000",
        "20240314T130000/20240314T140000 i r:A20240313T100000",
        "20240316T140000/20240316T150000 i r:A20240315T100000"}},
      // Starts in UTC beside floating dates compare by their fields, but not with each other
      // alone: the overrides are looked through one by one.
      {"THISANDFUTURE in UTC over floating dates",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240311T100000", "DTSTART:20240311T120000Z"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240314T100000", "DTSTART:20240314T090000")},
       "u:A",
       {"20240310T100000/20240310T110000 i u:A", "20240312T120000/20240312T130000 i r:A20240311T100000",
        "20240313T120000/20240313T130000 i r:A20240311T100000",
        "20240315T090000/20240315T100000 i r:A20240314T100000",
        "20240316T090000/20240316T100000 i r:A20240314T100000"}},
      // A range override governs from its RECURRENCE-ID, whatever day it moves its own
      // instance to; the dates it governs move as far as it moved, and only those that land in
      // the period are listed.
      {"THISANDFUTURE moved two days later",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240312T100000", "DTSTART:20240314T120000",
                 "DTEND:20240314T123000")},
       "u:A",
       {"20240310T100000/20240310T110000 i u:A", "20240311T100000/20240311T110000 i u:A",
        "20240315T120000/20240315T123000 i r:A20240312T100000",
        "20240316T120000/20240316T123000 i r:A20240312T100000"}},
      {"THISANDFUTURE moved two days earlier",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240314T100000", "DTSTART:20240312T080000",
                 "DTEND:20240312T090000")},
       "u:A",
       {"20240310T100000/20240310T110000 i u:A", "20240311T100000/20240311T110000 i u:A",
        "20240312T100000/20240312T110000 i u:A", "20240313T100000/20240313T110000 i u:A",
        "20240313T080000/20240313T090000 i r:A20240314T100000",
        "20240314T080000/20240314T090000 i r:A20240314T100000",
        "20240315T080000/20240315T090000 i r:A20240314T100000",
        "20240316T080000/20240316T090000 i r:A20240314T100000"}},
      {"THISANDPRIOR moved a day later",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDPRIOR:20240313T100000", "DTSTART:20240314T090000",
                 "DTEND:20240314T093000")},
       "u:A",
       {"20240310T090000/20240310T093000 i r:A20240313T100000",
        "20240311T090000/20240311T093000 i r:A20240313T100000",
        "20240312T090000/20240312T093000 i r:A20240313T100000",
        "20240313T090000/20240313T093000 i r:A20240313T100000", "20240314T100000/20240314T110000 i u:A",
        "20240315T100000/20240315T110000 i u:A", "20240316T100000/20240316T110000 i u:A"}},
      // A date-only RECURRENCE-ID of a timed series names that day's instance: the dates it
      // governs move as far as that instance moved (two hours), not as far as from midnight.
      {"THISANDFUTURE with a date-only RECURRENCE-ID on a timed series",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE;VALUE=DATE:20240314", "DTSTART:20240314T120000",
                 "DTEND:20240314T123000")},
       "u:A",
       {"20240310T100000/20240310T110000 i u:A", "20240311T100000/20240311T110000 i u:A",
        "20240312T100000/20240312T110000 i u:A", "20240313T100000/20240313T110000 i u:A",
        "20240315T120000/20240315T123000 i r:A20240314", "20240316T120000/20240316T123000 i r:A20240314"}},
      {"THISANDPRIOR with a date-only RECURRENCE-ID on a timed series",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY;COUNT=14"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDPRIOR;VALUE=DATE:20240312", "DTSTART:20240312T080000",
                 "DTEND:20240312T083000")},
       "u:A",
       {"20240310T080000/20240310T083000 i r:A20240312", "20240311T080000/20240311T083000 i r:A20240312",
        "20240313T100000/20240313T110000 i u:A", "20240314T100000/20240314T110000 i u:A"}},
      // Bad RECURRENCE-ID text from outside: the component is filed apart and the series stays.
      {"an override whose RECURRENCE-ID cannot be read leaves the master in place",
       {EVENT("DTSTART:20240310T100000", "DTEND:20240310T110000", "RRULE:FREQ=DAILY;COUNT=2"),
        OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:2024-03-11", "DTSTART:20240311T140000", "DTEND:20240311T150000")},
       "u:A",
       {"20240310T100000/20240310T110000 i u:A", "20240311T100000/20240311T110000 i u:A"}},
      {"an override whose master is missing is a single occurrence",
       {OVERRIDE("RECURRENCE-ID:20240312T100000", "DTSTART:20240312T140000", "DTEND:20240312T150000",
                 "RRULE:FREQ=DAILY")},
       "r:A20240312T100000",
       {"20240312T140000/20240312T150000 i r:A20240312T100000"}},
  };
  const CICalendarPeriod period = Period(kFrom, kTo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cal = ParseCalendar(c.lines);
    EXPECT_EQ(Expand(cal->GetVEvents(), c.key, period), c.expected);
  }
}

TEST(ExpandPeriod, AppendsWithoutEmptying) {
  auto cal = ParseCalendar({EVENT("DTSTART:20240310T100000", "DTEND:20240310T110000"),
                            "BEGIN:VEVENT", "UID:B", "DTSTART:20240301T090000", "RRULE:FREQ=WEEKLY", "END:VEVENT"});
  const CICalendarPeriod period = Period(kFrom, kTo);
  CICalendarExpandedList out;
  dynamic_cast<CICalendarComponentRecur*>(cal->GetVEvents().Find("u:A"))->ExpandPeriod(period, out);
  dynamic_cast<CICalendarComponentRecur*>(cal->GetVEvents().Find("u:B"))->ExpandPeriod(period, out);
  // B has neither an end nor a duration: each instance is a point in time.
  EXPECT_EQ(Describe(out), (std::vector<std::string>{"20240310T100000/20240310T110000 u:A",
                                                     "20240315T090000/20240315T090000 i u:B"}));
}

TEST(ExpandPeriod, WithinPeriod) {
  auto cal = ParseCalendar({EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=WEEKLY"),
                            "BEGIN:VEVENT", "UID:B", "DTSTART:20240309T230000", "DTEND:20240310T010000",
                            "RRULE:FREQ=MONTHLY", "END:VEVENT"});
  auto* weekly = dynamic_cast<CICalendarComponentRecur*>(cal->GetVEvents().Find("u:A"));
  auto* monthly = dynamic_cast<CICalendarComponentRecur*>(cal->GetVEvents().Find("u:B"));
  EXPECT_TRUE(weekly->WithinPeriod(Period(kFrom, kTo)));
  EXPECT_FALSE(weekly->WithinPeriod(Period("20240309T000000", "20240315T100000")));
  // A recurring component counts by its instance starts: the one of 9 March runs into the
  // period but does not start in it.
  EXPECT_FALSE(monthly->WithinPeriod(Period(kFrom, kTo)));
}

// A component of a calendar number that is not registered: built directly from content lines.
std::unique_ptr<CICalendarVEvent> Unregistered(const Lines& lines) {
  auto event = std::make_unique<CICalendarVEvent>(9999, 1);
  for (const char* line : lines) {
    CICalendarProperty p;
    p.Parse(line);
    event->AddProperty(p);
  }
  event->Finalise();
  return event;
}

TEST(ExpandPeriod, UnregisteredCalendar) {
  ASSERT_EQ(CICalendar::GetICalendar(9999), nullptr);
  const CICalendarPeriod period = Period(kFrom, kTo);
  auto recurring = Unregistered({"UID:A", "DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"});
  CICalendarExpandedList out;
  recurring->ExpandPeriod(period, out);
  EXPECT_TRUE(out.empty());
  // A single occurrence does not need its calendar.
  auto single = Unregistered({"UID:B", "DTSTART:20240311T100000", "DTEND:20240311T110000"});
  single->ExpandPeriod(period, out);
  EXPECT_EQ(Describe(out), std::vector<std::string>{"20240311T100000/20240311T110000 u:B"});
}

// Overridden to-dos are filed in the to-do database, which their master consults.
TEST(ExpandPeriod, OverriddenToDo) {
  auto cal = ParseCalendar({"BEGIN:VTODO", "UID:T", "DTSTART:20240314T100000", "RRULE:FREQ=DAILY", "END:VTODO", "BEGIN:VTODO", "UID:T",
                            "RECURRENCE-ID:20240315T100000", "DTSTART:20240315T160000", "END:VTODO"});
  EXPECT_EQ(Expand(cal->GetVToDos(), "u:T", Period(kFrom, kTo)),
            (std::vector<std::string>{"20240314T100000/20240315T000000 i u:T",
                                      "20240316T100000/20240317T000000 i u:T"}));
}

// A to-do's DUE is its end: an overridden instance with a DUE of its own ends there, in the
// order the instance and its master arrive in; one without takes the master's length.
TEST(ExpandPeriod, OverriddenToDoKeepsItsOwnDue) {
#define TODO(...) "BEGIN:VTODO", "UID:T", __VA_ARGS__, "END:VTODO"
  const Lines master = {TODO("DTSTART:20240314T100000", "DUE:20240314T120000", "RRULE:FREQ=DAILY;COUNT=3")};
  const struct {
    Lines instance;
    const char* expected;
  } cases[] = {
      {{TODO("RECURRENCE-ID:20240315T100000", "DUE:20240315T180000")},
       "20240315T100000/20240315T180000 i r:T20240315T100000"},
      {{TODO("RECURRENCE-ID:20240315T100000", "DTSTART:20240315T080000", "DUE:20240316T090000")},
       "20240315T080000/20240316T090000 i r:T20240315T100000"},
      {{TODO("RECURRENCE-ID:20240315T100000", "DTSTART:20240315T080000", "DURATION:PT1H")},
       "20240315T080000/20240315T090000 i r:T20240315T100000"},
      {{TODO("RECURRENCE-ID:20240315T100000", "SUMMARY:moved")}, "20240315T100000/20240315T120000 i r:T20240315T100000"},
  };
#undef TODO
  for (const auto& c : cases) {
    for (const bool masterFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.expected) + (masterFirst ? " master first" : " instance first"));
      Lines lines = masterFirst ? master : c.instance;
      const Lines& second = masterFirst ? c.instance : master;
      lines.insert(lines.end(), second.begin(), second.end());
      auto cal = ParseCalendar(lines);
      EXPECT_EQ(Expand(cal->GetVToDos(), "r:T20240315T100000", Period(kFrom, kTo)),
                std::vector<std::string>{c.expected});
    }
  }
}

// Content lines into an existing component, then Finalise (as the parser leaves it).
void SetLines(CICalendarComponentRecur& component, const Lines& lines) {
  for (const char* name : {"DTSTART", "DTEND", "DURATION", "DUE"}) component.RemoveProperties(name);
  for (const char* line : lines) {
    CICalendarProperty p;
    p.Parse(line);
    component.AddProperty(p);
  }
  component.Finalise();
}

// The component filed under key in the database of events or of to-dos.
CICalendarComponentRecur* Filed(CICalendar& cal, const char* key) {
  CICalendarComponent* found = cal.GetVEvents().Find(key);
  if (found == nullptr) found = cal.GetVToDos().Find(key);
  return found != nullptr ? found->AsRecurring() : nullptr;
}

// The expansion of the component filed under key; nothing when none is.
std::vector<std::string> ExpandFiled(CICalendar& cal, const char* key, const CICalendarPeriod& period) {
  CICalendarComponentRecur* component = Filed(cal, key);
  CICalendarExpandedList out;
  if (component != nullptr) component->ExpandPeriod(period, out);
  return Describe(out);
}

// A single occurrence settles most periods on numbers kept beside its start and end: every way
// its start or end changes, the next expansion sees the change.
TEST(ExpandPeriod, SingleOccurrenceFollowsEveryChangeOfItsTimes) {
  const CICalendarPeriod period = Period(kFrom, kTo);
  struct Case {
    const char* name;
    Lines lines;
    const char* key;
    void (*change)(CICalendar& cal);
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"moved into the period",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000")},
       "u:A",
       [](CICalendar& cal) {
         Filed(cal, "u:A")->SetStartEnd(CICalendarDateTime(2024, 3, 12, 9, 0, 0), CICalendarDateTime(2024, 3, 12, 10, 0, 0));
       },
       {},
       {"20240312T090000/20240312T100000 u:A"}},
      {"moved out of the period",
       {EVENT("DTSTART:20240312T100000", "DTEND:20240312T110000")},
       "u:A",
       [](CICalendar& cal) {
         Filed(cal, "u:A")->SetStartEnd(CICalendarDateTime(2024, 4, 12, 9, 0, 0), CICalendarDateTime(2024, 4, 12, 10, 0, 0));
       },
       {"20240312T100000/20240312T110000 u:A"},
       {}},
      {"new properties read again after a move",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000")},
       "u:A",
       [](CICalendar& cal) {
         CICalendarComponentRecur& event = *Filed(cal, "u:A");
         event.SetStartEnd(CICalendarDateTime(2024, 2, 1, 9, 0, 0), CICalendarDateTime(2024, 2, 1, 10, 0, 0));
         SetLines(event, {"DTSTART:20240301T100000", "DTEND:20240311T110000"});
       },
       {},
       {"20240301T100000/20240311T110000 u:A"}},
      {"a to-do's due date",
       {"BEGIN:VTODO", "UID:T", "DTSTART:20240301T100000", "DUE:20240302T100000", "END:VTODO"},
       "u:T",
       [](CICalendar& cal) { SetLines(*Filed(cal, "u:T"), {"DTSTART:20240301T100000", "DUE:20240313T100000"}); },
       {},
       {"20240301T100000/20240313T100000 u:T"}},
      // The instances have no DTSTART: filed, they read their master's first, then take their
      // RECURRENCE-ID (and the master's length when they have no end of their own).
      {"an overridden instance filed after its master",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY")},
       "r:A20240312T100000",
       [](CICalendar& cal) {
         auto* instance = new CICalendarVEvent(cal.GetRef(), cal.NextSerial());
         SetLines(*instance, {"UID:A", "RECURRENCE-ID:20240312T100000", "DTEND:20240312T120000"});
         cal.GetVEvents().AddComponent(instance);
       },
       {},
       {"20240312T100000/20240312T120000 i r:A20240312T100000"}},
      {"an overridden instance with the master's length",
       {EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY")},
       "r:A20240312T100000",
       [](CICalendar& cal) {
         auto* instance = new CICalendarVEvent(cal.GetRef(), cal.NextSerial());
         SetLines(*instance, {"UID:A", "RECURRENCE-ID:20240312T100000", "SUMMARY:moved"});
         cal.GetVEvents().AddComponent(instance);
       },
       {},
       {"20240312T100000/20240312T110000 i r:A20240312T100000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cal = ParseCalendar(c.lines);
    EXPECT_EQ(ExpandFiled(*cal, c.key, period), c.before);
    c.change(*cal);
    EXPECT_EQ(ExpandFiled(*cal, c.key, period), c.after);
  }
}

// Fixed offsets: "Plus1" one hour east of UTC, "Minus1" one hour west.
int32_t HourOffsets(const cdstring& tzid, const CICalendarDateTime&) {
  if (tzid == "Plus1") return 3600;
  if (tzid == "Minus1") return -3600;
  return 0;
}

// Range overrides whose starts lie in different zones, by instant in another order than by wall
// clock, govern floating dates by their floating RECURRENCE-IDs, and move each date they
// govern as far as their start lies from their RECURRENCE-ID.
TEST(ExpandPeriod, RangeOverridesInSeveralZonesGoverningFloatingDates) {
  const TimezoneOffsetLookup previous = SetTimezoneOffsetLookup(&HourOffsets);
  // By instant the override of 13 March (23:15 UTC) starts before that of 11 March (23:30 UTC);
  // it takes 14 March on, which it moves a day less 10 minutes earlier.
  auto cal = ParseCalendar({EVENT("DTSTART:20240301T000500", "DTEND:20240301T010500", "RRULE:FREQ=DAILY"),
                            OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240311T000500", "DTSTART:20240311T233000Z"),
                            OVERRIDE("RECURRENCE-ID;RANGE=THISANDFUTURE:20240313T000500",
                                     "DTSTART;TZID=Plus1:20240312T001500")});
  EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", Period(kFrom, kTo)),
            (std::vector<std::string>{"20240310T000500/20240310T010500 i u:A",
                                      "20240312T233000/20240313T003000 i r:A20240311T000500",
                                      "20240313T001500/20240313T011500 i r:A20240313T000500",
                                      "20240314T001500/20240314T011500 i r:A20240313T000500",
                                      "20240315T001500/20240315T011500 i r:A20240313T000500",
                                      "20240316T001500/20240316T011500 i r:A20240313T000500"}));
  // The same for THISANDPRIOR: the override of 15 March, the latest, takes the dates before it
  // and moves them three days less 10 minutes earlier, so that only 13 March lands in the
  // period; 16 March stays with the master.
  cal = ParseCalendar({EVENT("DTSTART:20240301T000500", "DTEND:20240301T010500", "RRULE:FREQ=DAILY"),
                       OVERRIDE("RECURRENCE-ID;RANGE=THISANDPRIOR:20240315T000500", "DTSTART;TZID=Plus1:20240312T001500"),
                       OVERRIDE("RECURRENCE-ID;RANGE=THISANDPRIOR:20240314T000500", "DTSTART:20240311T233000Z")});
  EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", Period(kFrom, kTo)),
            (std::vector<std::string>{"20240310T001500/20240310T011500 i r:A20240315T000500",
                                      "20240316T000500/20240316T010500 i u:A"}));
  SetTimezoneOffsetLookup(previous);
}

// Near the period's ends a single occurrence compares its date-times with the period's, by
// instant where their zones differ: wall-clock times outside the period may stand for instants
// inside it, and the other way round.
TEST(ExpandPeriod, SingleOccurrenceNearThePeriodEndsComparesInstants) {
  const TimezoneOffsetLookup previous = SetTimezoneOffsetLookup(&HourOffsets);
  const CICalendarPeriod period = Period("20240310T000000Z", "20240317T000000Z");
  const struct {
    const char* name;
    Lines lines;
    std::vector<std::string> expected;
  } cases[] = {
      {"ends after the start by instant, before it by wall clock",
       {EVENT("DTSTART;TZID=Minus1:20240309T220000", "DTEND;TZID=Minus1:20240309T233000")},
       {"20240309T220000/20240309T233000 u:A"}},
      {"ends before the start by instant, after it by wall clock",
       {EVENT("DTSTART;TZID=Plus1:20240309T230000", "DTEND;TZID=Plus1:20240310T003000")},
       {}},
      {"starts before the end by instant, after it by wall clock",
       {EVENT("DTSTART;TZID=Plus1:20240317T003000", "DTEND;TZID=Plus1:20240317T013000")},
       {"20240317T003000/20240317T013000 u:A"}},
      {"starts after the end by instant, before it by wall clock",
       {EVENT("DTSTART;TZID=Minus1:20240316T233000", "DTEND;TZID=Minus1:20240317T003000")},
       {}},
      {"all-day on the day before", {EVENT("DTSTART;VALUE=DATE:20240309")}, {}},
      {"all-day on the last day", {EVENT("DTSTART;VALUE=DATE:20240316")}, {"20240316/20240317 u:A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cal = ParseCalendar(c.lines);
    EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period), c.expected);
  }
  SetTimezoneOffsetLookup(previous);
}

// A recurring master keeps the generation of its database at which its UID had no overridden
// instance: an instance filed later, or another UID, is seen at the next expansion.
TEST(ExpandPeriod, MasterSeesOverridesFiledOrFoundAfterItsLastExpansion) {
  const CICalendarPeriod period = Period(kFrom, kTo);
  const std::vector<std::string> all{
      "20240310T100000/20240310T110000 i u:A", "20240311T100000/20240311T110000 i u:A",
      "20240312T100000/20240312T110000 i u:A", "20240313T100000/20240313T110000 i u:A",
      "20240314T100000/20240314T110000 i u:A", "20240315T100000/20240315T110000 i u:A",
      "20240316T100000/20240316T110000 i u:A"};
  std::vector<std::string> without12 = all;
  without12.erase(without12.begin() + 2);
  auto overrideOf = [](CICalendar& cal, const char* uid) {
    auto* instance = new CICalendarVEvent(cal.GetRef(), cal.NextSerial());
    SetLines(*instance, {uid, "RECURRENCE-ID:20240312T100000", "DTSTART:20240320T100000"});
    cal.GetVEvents().AddComponent(instance);
  };
  {
    SCOPED_TRACE("an instance filed after the master expanded");
    auto cal = ParseCalendar({EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY")});
    EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period), all);
    overrideOf(*cal, "UID:A");
    EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period), without12);
  }
  {
    SCOPED_TRACE("a UID that has overridden instances");
    auto cal = ParseCalendar({EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY")});
    overrideOf(*cal, "UID:B");
    EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period), all);
    auto* master = dynamic_cast<CICalendarComponentRecur*>(cal->GetVEvents().Find("u:A"));
    ASSERT_NE(master, nullptr);
    master->SetUID("B");
    CICalendarExpandedList out;
    master->ExpandPeriod(period, out);
    EXPECT_EQ(out.size(), 6u);
  }
  {
    SCOPED_TRACE("a UID read again from the properties");
    auto cal = ParseCalendar({EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY")});
    overrideOf(*cal, "UID:B");
    EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period), all);
    auto* master = dynamic_cast<CICalendarComponentRecur*>(cal->GetVEvents().Find("u:A"));
    ASSERT_NE(master, nullptr);
    master->RemoveProperties("UID");
    master->AddProperty(CICalendarProperty("UID", cdstring("B")));
    master->Finalise();
    CICalendarExpandedList out;
    master->ExpandPeriod(period, out);
    EXPECT_EQ(out.size(), 6u);
  }
  {
    // Overridden instances without a UID are filed under the empty UID, which a duplicate has.
    SCOPED_TRACE("a duplicate, whose UID is emptied");
    auto cal = ParseCalendar({EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
                              "BEGIN:VEVENT", "RECURRENCE-ID:20240312T100000", "DTSTART:20240320T100000",
                              "END:VEVENT"});
    EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period), all);
    auto* master = dynamic_cast<CICalendarComponentRecur*>(cal->GetVEvents().Find("u:A"));
    ASSERT_NE(master, nullptr);
    master->Duplicated();
    CICalendarExpandedList out;
    master->ExpandPeriod(period, out);
    EXPECT_EQ(out.size(), 6u);
  }
}

// A master keeps what it found of its overridden instances while its database stays the same;
// any component filed after that, a replaced instance included, is seen by the next expansion.
TEST(ExpandPeriod, MasterSeesOverridesChangedAfterItsLastExpansion) {
  const CICalendarPeriod period = Period(kFrom, kTo);
  auto fileInstance = [](CICalendar& cal, const Lines& lines) {
    auto* instance = new CICalendarVEvent(cal.GetRef(), cal.NextSerial());
    SetLines(*instance, lines);
    cal.GetVEvents().AddComponent(instance);
  };
  auto cal = ParseCalendar({EVENT("DTSTART:20240301T100000", "DTEND:20240301T110000", "RRULE:FREQ=DAILY"),
                            OVERRIDE("RECURRENCE-ID:20240312T100000", "DTSTART:20240320T100000")});
  const std::vector<std::string> without12{
      "20240310T100000/20240310T110000 i u:A", "20240311T100000/20240311T110000 i u:A",
      "20240313T100000/20240313T110000 i u:A", "20240314T100000/20240314T110000 i u:A",
      "20240315T100000/20240315T110000 i u:A", "20240316T100000/20240316T110000 i u:A"};
  EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period), without12);
  EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period), without12);

  SCOPED_TRACE("a second instance filed");
  fileInstance(*cal, {"UID:A", "RECURRENCE-ID:20240314T100000", "DTSTART:20240321T100000"});
  std::vector<std::string> without12and14 = without12;
  without12and14.erase(without12and14.begin() + 3);
  EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period), without12and14);

  SCOPED_TRACE("an instance replaced by one that governs the later instances");
  fileInstance(*cal, {"UID:A", "RECURRENCE-ID;RANGE=THISANDFUTURE:20240312T100000", "DTSTART:20240312T150000",
                      "DURATION:PT2H"});
  EXPECT_EQ(Expand(cal->GetVEvents(), "u:A", period),
            (std::vector<std::string>{"20240310T100000/20240310T110000 i u:A",
                                      "20240311T100000/20240311T110000 i u:A",
                                      "20240313T150000/20240313T170000 i r:A20240312T100000",
                                      "20240315T150000/20240315T170000 i r:A20240312T100000",
                                      "20240316T150000/20240316T170000 i r:A20240312T100000"}));
}

TEST(SortByDateTime, Orderings) {
  struct Side {
    CICalendarDateTime start;
    CICalendarDateTime end;
    int32_t serial;
  };
  struct Case {
    const char* name;
    Side a;
    Side b;
    bool aFirst;
    bool bFirst;
  };
  const CICalendarDateTime mar4(2024, 3, 4);
  const CICalendarDateTime mar5(2024, 3, 5);
  const CICalendarDateTime mar6(2024, 3, 6);
  const CICalendarDateTime at0900(2024, 3, 4, 9, 0, 0);
  const CICalendarDateTime at1000(2024, 3, 4, 10, 0, 0);
  const CICalendarDateTime at1100(2024, 3, 4, 11, 0, 0);
  const Case cases[] = {
      {"all-day before an earlier timed one", {mar5, mar6, 2}, {at0900, at1000, 1}, true, false},
      {"all-day by start before serial", {mar4, mar5, 9}, {mar5, mar6, 1}, true, false},
      {"equal all-day by serial", {mar5, mar6, 1}, {mar5, mar6, 2}, true, false},
      {"all-day of different lengths by serial", {mar5, mar6, 3}, {mar5, CICalendarDateTime(2024, 3, 9), 2}, false,
       true},
      {"serials compare as unsigned", {mar5, mar6, -1}, {mar5, mar6, 1}, false, true},
      {"timed: the longer one first", {at0900, at1100, 2}, {at0900, at1000, 1}, true, false},
      {"timed by start before end", {at0900, at1000, 2}, {at1000, at1100, 1}, true, false},
      {"timed ties by serial", {at0900, at1000, 5}, {at0900, at1000, 4}, false, true},
      {"complete ties compare equal", {at0900, at1000, 4}, {at0900, at1000, 4}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CICalendarVEvent ownerA(0, c.a.serial);
    CICalendarVEvent ownerB(0, c.b.serial);
    ownerA.SetStartEnd(c.a.start, c.a.end);
    ownerB.SetStartEnd(c.b.start, c.b.end);
    const cdsharedptr<CICalendarComponentExpanded> a(new CICalendarComponentExpanded(&ownerA, nullptr));
    const cdsharedptr<CICalendarComponentExpanded> b(new CICalendarComponentExpanded(&ownerB, nullptr));
    EXPECT_EQ(CICalendarComponentExpanded::SortByDateTime(a, b), c.aFirst);
    EXPECT_EQ(CICalendarComponentExpanded::SortByDateTime(b, a), c.bFirst);
  }
}

// The month view's use: every event of a calendar expanded into one list, then sorted.
TEST(SortByDateTime, SortsAnExpandedWeek) {
  auto cal = ParseCalendar({EVENT("DTSTART:20240311T090000", "DTEND:20240311T100000", "RRULE:FREQ=DAILY;COUNT=2"),
                            "BEGIN:VEVENT", "UID:B", "DTSTART;VALUE=DATE:20240312", "END:VEVENT", "BEGIN:VEVENT",
                            "UID:C", "DTSTART:20240311T090000", "DTEND:20240311T120000", "END:VEVENT"});
  const CICalendarPeriod period = Period(kFrom, kTo);
  CICalendarExpandedList out;
  for (const auto& entry : cal->GetVEvents())
    dynamic_cast<CICalendarComponentRecur*>(entry.second)->ExpandPeriod(period, out);
  std::stable_sort(out.begin(), out.end(), CICalendarComponentExpanded::SortByDateTime);
  EXPECT_EQ(Describe(out), (std::vector<std::string>{
                               "20240312/20240313 u:B",
                               "20240311T090000/20240311T120000 u:C",
                               "20240311T090000/20240311T100000 i u:A",
                               "20240312T090000/20240312T100000 i u:A",
                           }));
}

// The database's walk against each component expanded in the order of their serials (the order
// they were read in), the month view's way: an event of no length over instants, every other
// over the period.
std::vector<std::string> OneByOne(CICalendarComponentDB& db, const CICalendarPeriod& period,
                                  const CICalendarPeriod& instants) {
  std::vector<CICalendarComponentRecur*> events;
  for (const auto& entry : db) events.push_back(entry.second->AsRecurring());
  std::stable_sort(events.begin(), events.end(), [](const CICalendarComponentRecur* a, const CICalendarComponentRecur* b) {
    return static_cast<uint32_t>(a->GetSerial()) < static_cast<uint32_t>(b->GetSerial());
  });
  CICalendarExpandedList out;
  for (auto* event : events) {
    const bool instant = !event->IsRecurring() && event->GetEnd().CompareDateTime(event->GetStart()) == 0;
    event->ExpandPeriod(instant ? instants : period, out);
  }
  return Describe(out);
}

std::vector<std::string> Walk(CICalendarComponentDB& db, const CICalendarPeriod& period,
                              const CICalendarPeriod& instants) {
  CICalendarExpandedList out;
  db.ExpandPeriod(period, out, &instants);
  return Describe(out);
}

TEST(ExpandPeriodWalk, MatchesEachComponentAndFollowsChanges) {
  auto cal = ParseCalendar({
      "BEGIN:VEVENT", "UID:edge", "DTSTART:20240301T000000", "DTEND:20240301T010000", "END:VEVENT",
      "BEGIN:VEVENT", "UID:span", "DTSTART;VALUE=DATE:20240225", "DTEND;VALUE=DATE:20240405", "END:VEVENT",
      "BEGIN:VEVENT", "UID:day", "DTSTART;VALUE=DATE:20240331", "END:VEVENT",
      "BEGIN:VEVENT", "UID:late", "DTSTART:20240331T230000", "DTEND:20240401T003000", "END:VEVENT",
      "BEGIN:VEVENT", "UID:utc", "DTSTART:20240229T230000Z", "DTEND:20240229T235959Z", "END:VEVENT",
      "BEGIN:VEVENT", "UID:utcin", "DTSTART:20240331T233000Z", "DTEND:20240401T010000Z", "END:VEVENT",
      "BEGIN:VEVENT", "UID:point", "DTSTART:20240301T000000", "END:VEVENT",
      "BEGIN:VEVENT", "UID:far", "DTSTART:20230105T100000", "DTEND:20230105T110000", "END:VEVENT",
      "BEGIN:VEVENT", "UID:daily", "DTSTART:20240220T080000", "DURATION:PT1H", "RRULE:FREQ=DAILY;COUNT=12",
      "END:VEVENT",
  });
  CICalendarComponentDB& db = cal->GetVEvents();
  const CICalendarPeriod periods[][2] = {
      {Period("20240301T000000", "20240401T000000"), Period("20240229T235959", "20240401T000000")},
      {Period("20240229T000000", "20240301T000000"), Period("20240228T235959", "20240301T000000")},
      {Period("20240401T000000", "20240402T000000"), Period("20240331T235959", "20240402T000000")},
      {Period("20230101T000000", "20230201T000000"), Period("20221231T235959", "20230201T000000")},
  };
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const auto& p : periods) EXPECT_EQ(Walk(db, p[0], p[1]), OneByOne(db, p[0], p[1]));
  };
  check("as read");
  EXPECT_EQ(Walk(db, periods[0][0], periods[0][1]).size(), 8u);  // all but "far", "daily" on 1 day

  // An event moved into the month after a walk: a stale span would pass it over.
  auto* far = db.Find("u:far")->AsRecurring();
  CICalendarDateTime start;
  CICalendarDateTime end;
  start.Parse("20240315T100000");
  end.Parse("20240315T110000");
  far->SetStartEnd(start, end);
  check("moved in");
  EXPECT_EQ(Walk(db, periods[0][0], periods[0][1]).size(), 9u);
  far->SetStartEnd(CICalendarDateTime(2023, 1, 5), CICalendarDateTime(2023, 1, 6));
  check("moved out");

  // A component replaced under its key, and everything removed.
  auto replacement = ParseCalendar({"BEGIN:VEVENT", "UID:far", "DTSTART:20240310T090000", "DTEND:20240310T100000",
                                    "END:VEVENT"});
  CICalendarComponentDB& other = replacement->GetVEvents();
  auto* copy = new CICalendarVEvent(*static_cast<CICalendarVEvent*>(other.Find("u:far")));
  EXPECT_TRUE(db.AddComponent(copy));
  check("replaced");
  EXPECT_EQ(Walk(db, periods[0][0], periods[0][1]).size(), 9u);
  db.RemoveAllComponents();
  EXPECT_TRUE(Walk(db, periods[0][0], periods[0][1]).empty());
}

// Serials far apart (components of several calendars filed together, or most removed), out of
// key order and one shared by two components: the walk goes by serial as an unsigned number,
// components of one serial in key order.
TEST(ExpandPeriodWalk, GoesBySerialsFarApart) {
  CICalendarComponentDB db;
  const struct {
    const char* uid;
    int32_t serial;
  } events[] = {{"a", 2000000000}, {"b", 7}, {"c", -5}, {"d", 3000000}, {"e", 7}};
  CICalendarDateTime start;
  CICalendarDateTime end;
  start.Parse("20240305T100000");
  end.Parse("20240305T110000");
  for (const auto& e : events) {
    auto* event = new CICalendarVEvent(0, e.serial);
    event->SetUID(e.uid);
    event->SetStartEnd(start, end);
    ASSERT_TRUE(db.AddComponent(event));
  }
  const CICalendarPeriod month = Period("20240301T000000", "20240401T000000");
  std::vector<std::string> owners;
  for (const std::string& text : Walk(db, month, month)) owners.push_back(text.substr(text.rfind(' ') + 1));
  EXPECT_EQ(owners, (std::vector<std::string>{"u:b", "u:e", "u:d", "u:a", "u:c"}));
  EXPECT_EQ(Walk(db, month, month), OneByOne(db, month, month));
}

// Fixed offsets as wide as zones go: "Plus14" fourteen hours east of UTC, "Minus12" twelve west.
int32_t WidestOffsets(const cdstring& tzid, const CICalendarDateTime&) {
  if (tzid == "Plus14") return 14 * 3600;
  if (tzid == "Minus12") return -12 * 3600;
  return 0;
}

// Zoned events whose wall-clock times lie outside a UTC period by most of a day, while their
// instants lie inside it: the walk must not pass them over by their wall keys.
TEST(ExpandPeriodWalk, ReadsZonedEventsWhoseWallTimesLieOutsideThePeriod) {
  const TimezoneOffsetLookup previous = SetTimezoneOffsetLookup(&WidestOffsets);
  auto cal = ParseCalendar({
      "BEGIN:VEVENT", "UID:east", "DTSTART;TZID=Plus14:20240317T120000", "DTEND;TZID=Plus14:20240317T130000",
      "END:VEVENT",
      "BEGIN:VEVENT", "UID:west", "DTSTART;TZID=Minus12:20240309T140000", "DTEND;TZID=Minus12:20240309T150000",
      "END:VEVENT",
  });
  CICalendarComponentDB& db = cal->GetVEvents();
  const CICalendarPeriod period = Period("20240310T000000Z", "20240317T000000Z");
  const CICalendarPeriod instants = Period("20240309T235959Z", "20240317T000000Z");
  EXPECT_EQ(Walk(db, period, instants), OneByOne(db, period, instants));
  EXPECT_EQ(Walk(db, period, instants).size(), 2u);
  SetTimezoneOffsetLookup(previous);
}

}  // namespace
