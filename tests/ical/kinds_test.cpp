// To-do, journal and free/busy components read from iCalendar text: due dates, status words,
// embedded alarms, free/busy ends, and writing them back.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "CICalendar.h"
#include "CICalendarComponentKinds.h"
#include "CICalendarVTimezone.h"

namespace {

using namespace iCal;

std::string Document(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//kalverto.example//kinds test//EN\r\n" + body +
         "END:VCALENDAR\r\n";
}

bool ParseInto(CICalendar& cal, const std::string& text) {
  std::istringstream in(text);
  return cal.Parse(in);
}

std::string Generated(CICalendar& cal) {
  std::ostringstream os;
  cal.Generate(os, false);
  return os.str();
}

// The single component filed in db, of kind T.
template <typename T>
const T* Only(const CICalendarComponentDB& db) {
  if (db.size() != 1) return nullptr;
  return dynamic_cast<const T*>(db.begin()->second);
}

TEST(ToDo, DueDurationOrNeither) {
  const struct {
    const char* lines;
    bool hasDue;
    const char* end;
  } cases[] = {
      {"DTSTART:20240305T090000\r\nDUE:20240307T170000\r\n", true, "20240307T170000"},
      {"DTSTART:20240305T090000\r\nDURATION:P2D\r\n", true, "20240307T090000"},
      // Without either the end stays as the recurring component left it (the next midnight).
      {"DTSTART:20240305T090000\r\n", false, "20240306T000000"},
      {"DTSTART:20240305T090000\r\nDUE:20240307T170000\r\nDURATION:P1D\r\n", true, "20240307T170000"},
      // A due date before the start is kept as it is.
      {"DTSTART:20240305T090000\r\nDUE:20240301T080000\r\n", true, "20240301T080000"},
      {"DUE;VALUE=DATE:20240310\r\n", true, "20240310"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    CICalendar cal;
    ASSERT_TRUE(ParseInto(cal, Document(std::string("BEGIN:VTODO\r\nUID:t\r\n") + c.lines + "END:VTODO\r\n")));
    const auto* todo = Only<CICalendarVToDo>(cal.GetVToDos());
    ASSERT_NE(todo, nullptr);
    EXPECT_EQ(todo->HasEnd(), c.hasDue);
    EXPECT_STREQ(todo->GetEnd().GetText().c_str(), c.end);
  }
}

TEST(ToDo, StatusPriorityPercentCompleted) {
  const struct {
    const char* lines;
    int32_t status, priority, percent;
    bool hasCompleted;
  } cases[] = {
      {"STATUS:NEEDS-ACTION\r\n", CICalendarVToDo::eStatus_NeedsAction, 0, 0, false},
      {"STATUS:IN-PROCESS\r\nPRIORITY:1\r\nPERCENT-COMPLETE:40\r\n", CICalendarVToDo::eStatus_InProcess, 1, 40, false},
      {"STATUS:COMPLETED\r\nCOMPLETED:20240306T120000Z\r\nPERCENT-COMPLETE:100\r\n",
       CICalendarVToDo::eStatus_Completed, 0, 100, true},
      {"STATUS:CANCELLED\r\n", CICalendarVToDo::eStatus_Cancelled, 0, 0, false},
      // Words are matched exactly; anything else is ignored.
      {"STATUS:in-process\r\n", CICalendarVToDo::eStatus_None, 0, 0, false},
      {"STATUS:DONE\r\nPRIORITY:9\r\n", CICalendarVToDo::eStatus_None, 9, 0, false},
      // A PRIORITY that is no INTEGER leaves the default.
      {"PRIORITY;VALUE=TEXT:high\r\n", CICalendarVToDo::eStatus_None, 0, 0, false},
      {"", CICalendarVToDo::eStatus_None, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    CICalendar cal;
    ASSERT_TRUE(ParseInto(cal, Document(std::string("BEGIN:VTODO\r\nUID:t\r\n") + c.lines + "END:VTODO\r\n")));
    const auto* todo = Only<CICalendarVToDo>(cal.GetVToDos());
    ASSERT_NE(todo, nullptr);
    EXPECT_EQ(todo->GetStatus(), c.status);
    EXPECT_EQ(todo->GetPriority(), c.priority);
    EXPECT_EQ(todo->GetPercentComplete(), c.percent);
    EXPECT_EQ(todo->HasCompleted(), c.hasCompleted);
    if (c.hasCompleted) {
      EXPECT_STREQ(todo->GetCompleted().GetText().c_str(), "20240306T120000Z");
    }

    // A copy carries the to-do's own fields.
    std::unique_ptr<CICalendarComponent> copy(todo->Clone());
    const auto* same = dynamic_cast<const CICalendarVToDo*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetStatus(), c.status);
    EXPECT_EQ(same->GetPriority(), c.priority);
    EXPECT_EQ(same->GetPercentComplete(), c.percent);
    EXPECT_EQ(same->HasCompleted(), c.hasCompleted);
  }
}

TEST(Kinds, EmbeddedAlarms) {
  const std::string alarm = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n";
  CICalendar cal;
  ASSERT_TRUE(ParseInto(
      cal, Document("BEGIN:VTODO\r\nUID:t\r\n" + alarm + "END:VTODO\r\nBEGIN:VJOURNAL\r\nUID:j\r\n" + alarm +
                    "END:VJOURNAL\r\nBEGIN:VFREEBUSY\r\nUID:f\r\n" + alarm + "END:VFREEBUSY\r\n")));
  const auto* todo = Only<CICalendarVToDo>(cal.GetVToDos());
  ASSERT_NE(todo, nullptr);
  ASSERT_NE(todo->GetComponents(), nullptr);
  ASSERT_EQ(todo->GetComponents()->size(), 1u);
  EXPECT_EQ((*todo->GetComponents())[0]->GetType(), CICalendarComponent::eVALARM);
  EXPECT_EQ((*todo->GetComponents())[0]->GetOwner(), todo);

  // The journal and the free/busy are filed; their alarms are refused and dropped.
  const auto* journal = Only<CICalendarVJournal>(cal.GetVJournals());
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(journal->GetComponents(), nullptr);
  const auto* freebusy = Only<CICalendarVFreeBusy>(cal.GetVFreeBusy());
  ASSERT_NE(freebusy, nullptr);
  EXPECT_EQ(freebusy->GetComponents(), nullptr);

  CICalendarVToDo owner(0, 0);
  CICalendarVTimezoneStandard standard(0, 0);
  EXPECT_FALSE(owner.AddComponent(&standard));
}

TEST(FreeBusy, StartAndEnd) {
  const struct {
    const char* lines;
    bool hasStart, hasEnd, fromDuration;
    const char* start;
    const char* end;
  } cases[] = {
      {"DTSTART:20240305T090000Z\r\nDURATION:PT1H\r\n", true, false, true, "20240305T090000Z", "20240305T100000Z"},
      {"DTSTART:20240305T090000Z\r\nDTEND:20240305T120000Z\r\n", true, true, false, "20240305T090000Z",
       "20240305T120000Z"},
      {"DTSTART:20240305T090000Z\r\nDTEND:20240305T120000Z\r\nDURATION:PT1H\r\n", true, true, false,
       "20240305T090000Z", "20240305T120000Z"},
      // An end before (or at) the start becomes the midnight after the start.
      {"DTSTART:20240305T090000Z\r\nDTEND:20240304T120000Z\r\n", true, true, false, "20240305T090000Z",
       "20240306T000000Z"},
      {"DTSTART:20240305T090000Z\r\n", true, false, false, "20240305T090000Z", "20240306T000000Z"},
      // A date-only start without end lasts the day.
      {"DTSTART;VALUE=DATE:20240305\r\n", true, false, true, "20240305", "20240306"},
      // Without a start nothing is corrected.
      {"DTEND:20240304T120000Z\r\n", false, true, false, "19700101T000000", "20240304T120000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    CICalendar cal;
    ASSERT_TRUE(
        ParseInto(cal, Document(std::string("BEGIN:VFREEBUSY\r\nUID:f\r\n") + c.lines + "END:VFREEBUSY\r\n")));
    const auto* fb = Only<CICalendarVFreeBusy>(cal.GetVFreeBusy());
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->HasStart(), c.hasStart);
    EXPECT_EQ(fb->HasEnd(), c.hasEnd);
    EXPECT_EQ(fb->IsEndFromDuration(), c.fromDuration);
    EXPECT_STREQ(fb->GetStart().GetText().c_str(), c.start);
    EXPECT_STREQ(fb->GetEnd().GetText().c_str(), c.end);

    std::unique_ptr<CICalendarComponent> copy(fb->Clone());
    const auto* same = dynamic_cast<const CICalendarVFreeBusy*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->HasEnd(), c.hasEnd);
    EXPECT_EQ(same->IsEndFromDuration(), c.fromDuration);
    EXPECT_STREQ(same->GetEnd().GetText().c_str(), c.end);
  }
}

// Busy periods are written back as they were read; one that is no period (a signed or
// unreadable duration, a start that is no date, no "/") is kept as its text, never rewritten
// with dates of 1970.
TEST(FreeBusy, PeriodsWrittenAsRead) {
  const char* const values[] = {
      "19970308T160000Z/PT8H30M",
      "19970308T160000Z/19970309T000000Z",
      "19970308T160000Z/PT8H30M,19970308T230000Z/19970309T000000Z",
      "19970308T160000Z/+PT1H",
      "19970308T160000Z/-PT1H",
      "19970308T160000Z/PT1H,19970308T180000Z/P",
      "19970308T160000Z/soon",
      "19970308T160000Z/",
      "today/PT1H",
      "/PT1H",
      "19970308T160000Z",
  };
  for (const char* value : values) {
    SCOPED_TRACE(value);
    const std::string line = std::string("FREEBUSY;FBTYPE=BUSY:") + value + "\r\n";
    CICalendar cal;
    ASSERT_TRUE(ParseInto(cal, Document("BEGIN:VFREEBUSY\r\nUID:f\r\n" + line + "END:VFREEBUSY\r\n")));
    std::string written = Generated(cal);
    for (size_t fold; (fold = written.find("\r\n ")) != std::string::npos;) written.erase(fold, 3);
    EXPECT_NE(written.find(line), std::string::npos) << written;
  }
}

// A published free/busy may come without UID (the older standard makes it optional, and mail
// programs publish theirs so): each is kept, under a key of its own, and written back.
TEST(FreeBusy, PublishedWithoutUidIsKept) {
  const std::string body =
      "BEGIN:VFREEBUSY\r\nORGANIZER:MAILTO:jane@example.com\r\nDTSTART:20240301T000000Z\r\n"
      "DTEND:20240501T000000Z\r\nFREEBUSY;FBTYPE=BUSY:20240304T090000Z/20240304T100000Z\r\n"
      "DTSTAMP:20240301T101010Z\r\nEND:VFREEBUSY\r\n"
      "BEGIN:VFREEBUSY\r\nORGANIZER:MAILTO:john@example.com\r\n"
      "FREEBUSY;FBTYPE=BUSY-TENTATIVE:20240305T130000Z/PT30M\r\nEND:VFREEBUSY\r\n";
  CICalendar first;
  ASSERT_TRUE(ParseInto(first, Document(body)));
  EXPECT_EQ(first.GetVFreeBusy().size(), 2u);
  const std::string written = Generated(first);
  for (const char* expected : {"FREEBUSY;FBTYPE=BUSY:20240304T090000Z/20240304T100000Z\r\n",
                               "FREEBUSY;FBTYPE=BUSY-TENTATIVE:20240305T130000Z/PT30M\r\n",
                               "ORGANIZER:MAILTO:jane@example.com\r\n", "ORGANIZER:MAILTO:john@example.com\r\n"}) {
    EXPECT_NE(written.find(expected), std::string::npos) << expected << "\n" << written;
  }
  CICalendar second;
  ASSERT_TRUE(ParseInto(second, written));
  EXPECT_EQ(second.GetVFreeBusy().size(), 2u);
  EXPECT_EQ(Generated(second), written);
}

// Period recurrence dates are written back as read. One that is no period gives no instance (not
// one in 1970); one whose duration carries a plus sign is a period like any other and gives an
// instance at its start.
TEST(Kinds, PeriodRecurrenceDates) {
  struct Case {
    const char* rdate;
    std::vector<std::string> starts;
  };
  const Case cases[] = {
      {"today/PT1H,19970308T100000Z/PT1H", {"19970301T100000Z", "19970308T100000Z"}},
      {"19970308T160000Z/+PT2H", {"19970301T100000Z", "19970308T160000Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rdate);
    const std::string line = std::string("RDATE;VALUE=PERIOD:") + c.rdate + "\r\n";
    CICalendar cal;
    ASSERT_TRUE(ParseInto(cal, Document("BEGIN:VJOURNAL\r\nUID:j\r\nDTSTART:19970301T100000Z\r\n" +
                                        line + "END:VJOURNAL\r\n")));
    EXPECT_NE(Generated(cal).find(line), std::string::npos);
    CICalendarDateTime from, to;
    from.Parse("19700101T000000Z");
    to.Parse("19980101T000000Z");
    CICalendarExpandedList out;
    cal.GetVJournals().ExpandPeriod(CICalendarPeriod(from, to), out);
    std::vector<std::string> starts;
    for (const auto& instance : out) starts.emplace_back(instance->GetInstanceStart().GetText().c_str());
    EXPECT_EQ(starts, c.starts);
  }
}

TEST(Kinds, WrittenBackAndReadAgain) {
  const std::string body =
      "BEGIN:VTODO\r\nUID:t\r\nDTSTART:20240305T090000\r\nDUE:20240307T170000\r\nSTATUS:IN-PROCESS\r\n"
      "PRIORITY:2\r\nPERCENT-COMPLETE:40\r\nBEGIN:VALARM\r\nACTION:EMAIL\r\nTRIGGER;RELATED=END:-PT1H\r\n"
      "ATTENDEE:mailto:a@example.org\r\nSUMMARY:due soon\r\nX-KALVERTO-ALARM-STATUS:DISABLED\r\nEND:VALARM\r\n"
      "END:VTODO\r\n"
      "BEGIN:VJOURNAL\r\nUID:j\r\nDTSTART;VALUE=DATE:20240305\r\nSUMMARY:notes\r\nEND:VJOURNAL\r\n"
      "BEGIN:VFREEBUSY\r\nUID:f\r\nDTSTART:20240305T090000Z\r\nDURATION:PT1H\r\n"
      "FREEBUSY:20240305T090000Z/PT30M\r\nEND:VFREEBUSY\r\n";
  CICalendar first;
  ASSERT_TRUE(ParseInto(first, Document(body)));
  const std::string written = Generated(first);
  for (const char* expected : {"BEGIN:VTODO\r\n", "DUE:20240307T170000\r\n", "STATUS:IN-PROCESS\r\n",
                               "BEGIN:VALARM\r\nACTION:EMAIL\r\nATTENDEE:mailto:a@example.org\r\n",
                               "TRIGGER;RELATED=END:-PT1H\r\n", "X-KALVERTO-ALARM-STATUS:DISABLED\r\nEND:VALARM\r\nEND:VTODO\r\n",
                               "BEGIN:VJOURNAL\r\n", "BEGIN:VFREEBUSY\r\n",
                               "FREEBUSY:20240305T090000Z/PT30M\r\n", "END:VFREEBUSY\r\n"}) {
    EXPECT_NE(written.find(expected), std::string::npos) << expected << "\n" << written;
  }

  CICalendar second;
  ASSERT_TRUE(ParseInto(second, written));
  EXPECT_EQ(Generated(second), written);
  const auto* todo = Only<CICalendarVToDo>(second.GetVToDos());
  ASSERT_NE(todo, nullptr);
  EXPECT_EQ(todo->GetStatus(), CICalendarVToDo::eStatus_InProcess);
  EXPECT_EQ(todo->GetPercentComplete(), 40);
  ASSERT_NE(todo->GetComponents(), nullptr);
  const auto* alarm = dynamic_cast<const CICalendarVAlarm*>((*todo->GetComponents())[0]);
  ASSERT_NE(alarm, nullptr);
  EXPECT_EQ(alarm->GetStatus(), CICalendarVAlarm::eStatus_Disabled);
  EXPECT_FALSE(alarm->IsRelatedToStart());
  const auto* fb = Only<CICalendarVFreeBusy>(second.GetVFreeBusy());
  ASSERT_NE(fb, nullptr);
  EXPECT_STREQ(fb->GetEnd().GetText().c_str(), "20240305T100000Z");
}

}  // namespace
