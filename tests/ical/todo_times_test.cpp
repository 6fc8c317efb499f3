// When to-dos happen: the start and due date a to-do reads from DTSTART, DUE and DURATION, the
// instances it expands into over a period (checked against libical's expansion of the same
// text), and the alarms that count from those times.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentKinds.h"
#include "ical_test_support.h"

namespace {

using namespace iCal;
using icaltest::DT;

CICalendarDateTime gNow;
CICalendarDateTime FixedNow() { return gNow; }

std::string Document(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//kalverto.example//to-do test//EN\r\n" + body +
         "END:VCALENDAR\r\n";
}

bool ParseInto(CICalendar& cal, const std::string& body) {
  std::istringstream in(Document(body));
  return cal.Parse(in);
}

// The instances of every to-do of cal over [from, to), as "start-end" texts in walk order.
std::vector<std::string> Instances(CICalendar& cal, const char* from, const char* to) {
  CICalendarExpandedList out;
  cal.GetVToDos().ExpandPeriod(icaltest::Range(from, to), out);
  std::vector<std::string> texts;
  for (const auto& instance : out)
    texts.push_back(std::string(instance->GetInstanceStart().GetText().c_str()) + "-" +
                    instance->GetInstanceEnd().GetText().c_str());
  return texts;
}

using Texts = std::vector<std::string>;

// The times of a to-do read alone. A to-do without DTSTART happens at its due time and recurs
// from it, as libical expands it; it never reaches back to 1970.
TEST(ToDoTimes, StartDueAndInstances) {
  const struct {
    const char* lines;
    const char* start;
    bool hasStart;
    const char* end;
    bool hasDue;
    bool endFromDuration;
    Texts march;  // instances over March 2024
  } cases[] = {
      {"DUE:20240305T090000Z\r\n", "20240305T090000Z", false, "20240305T090000Z", true, false,
       {"20240305T090000Z-20240305T090000Z"}},
      {"DUE:20240305T090000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n", "20240305T090000Z", false, "20240305T090000Z", true,
       false,
       {"20240305T090000Z-20240305T090000Z", "20240306T090000Z-20240306T090000Z",
        "20240307T090000Z-20240307T090000Z"}},
      {"DUE;VALUE=DATE:20240310\r\n", "20240310", false, "20240310", true, false, {"20240310-20240310"}},
      // A date start with a due time: the due date is the DUE, not a DURATION.
      {"DTSTART;VALUE=DATE:20240305\r\nDUE:20240307T170000Z\r\n", "20240305", true, "20240307T170000Z", true, false,
       {"20240305-20240307T170000Z"}},
      {"DTSTART:20240305T090000Z\r\nDURATION:PT2H\r\n", "20240305T090000Z", true, "20240305T110000Z", true, true,
       {"20240305T090000Z-20240305T110000Z"}},
      {"DTSTART:20240305T090000Z\r\nDUE:20240305T170000Z\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n", "20240305T090000Z", true,
       "20240305T170000Z", true, false, {"20240305T090000Z-20240305T170000Z", "20240312T090000Z-20240312T170000Z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    CICalendar cal;
    ASSERT_TRUE(ParseInto(cal, std::string("BEGIN:VTODO\r\nUID:t\r\n") + c.lines + "END:VTODO\r\n"));
    const auto* todo = dynamic_cast<const CICalendarVToDo*>(cal.GetVToDos().Find("u:t"));
    ASSERT_NE(todo, nullptr);
    EXPECT_STREQ(todo->GetStart().GetText().c_str(), c.start);
    EXPECT_EQ(todo->HasStart(), c.hasStart);
    EXPECT_STREQ(todo->GetEnd().GetText().c_str(), c.end);
    EXPECT_EQ(todo->HasEnd(), c.hasDue);
    EXPECT_EQ(todo->IsEndFromDuration(), c.endFromDuration);
    EXPECT_EQ(Instances(cal, "20240301T000000Z", "20240401T000000Z"), c.march);
    EXPECT_EQ(Instances(cal, "20200301T000000Z", "20200401T000000Z"), Texts());
    // No DTSTART is made up when the to-do is written out again.
    std::ostringstream os;
    cal.Generate(os, false);
    EXPECT_EQ(os.str().find("DTSTART") != std::string::npos, c.hasStart);
  }
}

// Overridden instances of to-do series: one with its own DURATION has a due date as its series
// has; one of a series without DTSTART that moves its due date happens at its new due time.
TEST(ToDoTimes, OverriddenInstances) {
  CICalendar cal;
  ASSERT_TRUE(ParseInto(cal,
                        "BEGIN:VTODO\r\nUID:d\r\nRECURRENCE-ID:20240306T090000Z\r\nDUE:20240306T150000Z\r\n"
                        "END:VTODO\r\n"
                        "BEGIN:VTODO\r\nUID:d\r\nDUE:20240305T090000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEND:VTODO\r\n"
                        "BEGIN:VTODO\r\nUID:s\r\nDTSTART:20240305T090000Z\r\nDURATION:PT1H\r\n"
                        "RRULE:FREQ=DAILY;COUNT=2\r\nEND:VTODO\r\n"
                        "BEGIN:VTODO\r\nUID:s\r\nRECURRENCE-ID:20240306T090000Z\r\nDURATION:PT3H\r\nEND:VTODO\r\n"));
  const auto* moved = cal.GetVToDos().Find("r:d20240306T090000Z")->AsRecurring();
  EXPECT_STREQ(moved->GetStart().GetText().c_str(), "20240306T150000Z");
  EXPECT_STREQ(moved->GetEnd().GetText().c_str(), "20240306T150000Z");
  const auto* longer = cal.GetVToDos().Find("r:s20240306T090000Z")->AsRecurring();
  EXPECT_STREQ(longer->GetEnd().GetText().c_str(), "20240306T120000Z");
  EXPECT_TRUE(longer->HasEnd());
  EXPECT_EQ(Instances(cal, "20240301T000000Z", "20240401T000000Z"),
            (Texts{"20240306T150000Z-20240306T150000Z", "20240305T090000Z-20240305T090000Z",
                   "20240307T090000Z-20240307T090000Z", "20240305T090000Z-20240305T100000Z",
                   "20240306T090000Z-20240306T120000Z"}));
}

// An alarm of a to-do without DTSTART counts from its due time, whichever end it names.
TEST(ToDoTimes, AlarmOfAToDoWithOnlyADueDate) {
  CICalendarVAlarm::SetNowFunction(&FixedNow);
  gNow = DT("20240301T000000Z");
  for (const char* trigger : {"TRIGGER:-PT15M\r\n", "TRIGGER;RELATED=END:-PT15M\r\n"}) {
    SCOPED_TRACE(trigger);
    CICalendar cal;
    ASSERT_TRUE(ParseInto(cal, std::string("BEGIN:VTODO\r\nUID:t\r\nDUE:20240305T090000Z\r\nBEGIN:VALARM\r\n"
                                           "ACTION:DISPLAY\r\n") +
                                   trigger + "END:VALARM\r\nEND:VTODO\r\n"));
    const CICalendarComponent* todo = cal.GetVToDos().Find("u:t");
    ASSERT_NE(todo->GetComponents(), nullptr);
    auto* alarm = dynamic_cast<CICalendarVAlarm*>(todo->GetComponents()->front());
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->GetStatus(), CICalendarVAlarm::eStatus_Pending);
    const auto entry = CICalendarVAlarm::sNotifications.find(alarm);
    ASSERT_NE(entry, CICalendarVAlarm::sNotifications.end());
    ASSERT_TRUE(entry->second);
    EXPECT_STREQ(entry->second->GetDueTime().GetText().c_str(), "20240305T084500Z");
  }
  CICalendarVAlarm::SetNowFunction(nullptr);
}

}  // namespace
