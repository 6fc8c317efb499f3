// Calendars: registry numbering, default properties, name and description, broadcasts, the
// parser's document rules and the generator's frame.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentKinds.h"
#include "CICalendarVEvent.h"
#include "CICalendarVTimezone.h"

namespace {

using namespace iCal;

// Keeps every message number in the order it arrives, so a test can check the count and the order
// together. Notes are copied by value, and a test can read them after the broadcast has returned.
struct Recorder : CListener {
  std::vector<int32_t> messages;
  std::vector<CICalendarChangeNote> notes;
  void ListenTo(int32_t message, void* data) override {
    messages.push_back(message);
    // Only these two messages have their data read as a change note. The cast is unchecked, so
    // another message may join the condition only if it carries the same type.
    if (message == eMessageEventAdded || message == eMessageComponentChanged)
      notes.push_back(*static_cast<CICalendarChangeNote*>(data));
  }
};

// Private properties are left out unless the caller asks for them. Generating can copy time zones
// into cal, which is why the calendar is not const.
std::string Generated(CICalendar& cal, bool includePrivate = false) {
  std::ostringstream os;
  cal.Generate(os, includePrivate);
  return os.str();
}

bool ParseText(CICalendar& cal, const std::string& text) {
  std::istringstream in(text);
  return cal.Parse(in);
}

// What a calendar with nothing set writes before its components. Tests add END:VCALENDAR
// themselves, and the comparison is exact, so property order and CRLF line ends count.
const char* const kFrame =
    "BEGIN:VCALENDAR\r\nCALSCALE:GREGORIAN\r\nPRODID:-//kalverto.example//NONSGML Vintrel 4.0//EN\r\nVERSION:2.0\r\n";

TEST(Calendar, RegistryNumbering) {
  EXPECT_EQ(CICalendar::sTimezoneCalendar.GetRef(), 1);
  EXPECT_EQ(CICalendar::GetICalendar(0), nullptr);
  EXPECT_EQ(CICalendar::GetICalendar(1), &CICalendar::sTimezoneCalendar);
  // Drops calendars left registered by earlier tests; without this the references 2 and 3 expected
  // below would depend on what ran before. The shared time zone calendar survives and keeps
  // reference 1.
  CICalendar::DeleteAllCalendars();
  auto* a = new CICalendar;
  auto* b = new CICalendar;
  EXPECT_EQ(a->GetRef(), 2);
  EXPECT_EQ(b->GetRef(), 3);
  EXPECT_EQ(CICalendar::GetICalendar(3), b);
  delete b;
  EXPECT_EQ(CICalendar::GetICalendar(3), nullptr);
  CICalendar::DeleteAllCalendars();  // deletes a
  EXPECT_EQ(CICalendar::GetICalendar(2), nullptr);
  // Unlike a new calendar, the shared one holds no default properties at this point.
  EXPECT_TRUE(CICalendar::sTimezoneCalendar.GetProperties().empty());
  // Numbering starts again after DeleteAllCalendars: 2 is handed out a second time although 2 and
  // 3 were used above. A reference kept across that call can therefore name a different calendar.
  CICalendar c;
  EXPECT_EQ(c.GetRef(), 2);
  CICalendar::sTimezoneCalendar.Clear();
}

TEST(Calendar, DefaultsAndClear) {
  CICalendar cal;
  EXPECT_EQ(Generated(cal), std::string(kFrame) + "END:VCALENDAR\r\n");
  cal.SetName("n");
  cal.AddNewVEvent(new CICalendarVEvent(cal.GetRef(), cal.NextSerial()));
  // Clear has to undo both the name and the event, and also reset the modified flag, the component
  // counter and the change records, so that the text is again the bare frame.
  cal.Clear();
  EXPECT_EQ(Generated(cal), std::string(kFrame) + "END:VCALENDAR\r\n");
  EXPECT_FALSE(cal.IsModified());
  EXPECT_EQ(cal.GetComponentCounter(), 0);
  EXPECT_TRUE(cal.GetChangeRecords().empty());
}

TEST(Calendar, NameAndDescriptionMessages) {
  CICalendar cal;
  Recorder r;
  cal.AddListener(&r);
  cal.SetName("Team");
  cal.SetName("Team");
  // Two calls with the same name give one message: setting a value the calendar already has is
  // silent.
  EXPECT_EQ(r.messages, std::vector<int32_t>{eMessageEdited});
  EXPECT_TRUE(cal.HasProperty("X-WR-CALNAME"));
  // An empty name removes the property instead of writing an empty one, and counts as an edit.
  // With the first name and the description below that makes the three messages expected.
  cal.SetName("");
  EXPECT_FALSE(cal.HasProperty("X-WR-CALNAME"));
  cal.SetDescription("d");
  EXPECT_EQ(r.messages.size(), 3u);
  EXPECT_TRUE(cal.IsModified());
}

TEST(Calendar, AddedAndChangedEvents) {
  CICalendar cal;
  Recorder r;
  cal.AddListener(&r);
  auto* event = new CICalendarVEvent(cal.GetRef(), cal.NextSerial());
  event->SetStartEnd(CICalendarDateTime(2024, 1, 1, 10, 0, 0), CICalendarDateTime(2024, 1, 1, 11, 0, 0));
  cal.AddNewVEvent(event);
  // The test sets neither a UID nor a stamp; both must be there once the event is filed, and the
  // UID also as a property, since properties are what gets written.
  EXPECT_EQ(event->GetUID().length(), 49u);
  EXPECT_TRUE(event->HasProperty("UID"));
  EXPECT_TRUE(event->HasStamp());
  EXPECT_TRUE(event->GetStamp().IsUTC());
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0].mKind, 0);
  EXPECT_EQ(r.notes[0].mComponent, event);
  EXPECT_EQ(cal.GetVEvents().Find(event->GetMapKey()), event);

  event->SetSequence(3);
  // Resets the flag that adding the event may have set, so that the check for a modified calendar
  // below can only pass through Changed.
  cal.SetModified(false);
  event->Changed();
  EXPECT_EQ(event->GetSequence(), 4);
  // Exactly one SEQUENCE may remain after the step from 3 to 4: the new value replaces the old
  // property and is not added beside it.
  EXPECT_EQ(event->GetProperties().count("SEQUENCE"), 1u);
  EXPECT_EQ(event->GetProperties().count("LAST-MODIFIED"), 1u);
  CICalendarDateTime modified;
  event->LoadValue("LAST-MODIFIED", modified);
  EXPECT_TRUE(modified.IsUTC());
  EXPECT_TRUE(cal.IsModified());
  ASSERT_EQ(r.notes.size(), 2u);
  EXPECT_EQ(r.messages.back(), eMessageComponentChanged);
  EXPECT_EQ(r.notes[1].mKind, 1);
  // The change joins the record of the addition: an event added and then changed is still one
  // record, and its action stays eAdded.
  ASSERT_EQ(cal.GetChangeRecords().size(), 1u);
  EXPECT_EQ(cal.GetChangeRecords().begin()->second.GetAction(), CICalendarComponentRecord::eAdded);

  CICalendarVEvent loose(999, 0);  // no such calendar: only the component changes
  loose.Changed();
  EXPECT_EQ(loose.GetSequence(), 1);
  EXPECT_EQ(r.notes.size(), 2u);
}

// An event a calendar holds already, given to AddNewVEvent again, stays filed once under its
// UID (filed again under a new one, the calendar would delete it twice).
TEST(Calendar, AddingAnEventItHoldsChangesNothing) {
  for (const bool parsed : {false, true}) {
    SCOPED_TRACE(parsed ? "read from text" : "added before");
    Recorder r;
    CICalendar cal;
    if (parsed) {
      ASSERT_TRUE(ParseText(cal, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:read\r\n"
                                 "DTSTART:20240101T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
    } else {
      auto* event = new CICalendarVEvent(cal.GetRef(), cal.NextSerial());
      event->SetStartEnd(CICalendarDateTime(2024, 1, 1, 10, 0, 0), CICalendarDateTime(2024, 1, 1, 11, 0, 0));
      cal.AddNewVEvent(event);
    }
    ASSERT_EQ(cal.GetVEvents().size(), 1u);
    CICalendarComponent* event = cal.GetVEvents().begin()->second;
    const std::string uid = event->GetUID().c_str();
    // Compared with itself after the second call instead of with a fixed number, because the
    // parsed and the added event need not start with the same number of records.
    const size_t records = cal.GetChangeRecords().size();
    // The recorder joins only now, so messages from the first filing are not counted and the list
    // must stay empty.
    cal.AddListener(&r);
    cal.AddNewVEvent(event);
    EXPECT_EQ(cal.GetVEvents().size(), 1u);
    EXPECT_EQ(event->GetUID().c_str(), uid);
    EXPECT_EQ(cal.GetVEvents().Find(event->GetMapKey()), event);
    EXPECT_EQ(cal.GetChangeRecords().size(), records);
    EXPECT_TRUE(r.messages.empty());
    cal.RemoveListener(&r);
  }
}

TEST(Calendar, DestructorMessages) {
  // Declared outside the block so that it outlives the calendar and can still receive, and then
  // show, what the destructor sends.
  Recorder r;
  {
    CICalendar cal;
    cal.AddListener(&r);
  }
  EXPECT_EQ(r.messages, (std::vector<int32_t>{eMessageCalendarDeleted, eMessageBroadcasterDied}));
}

// A zone with two observances, written by another product. VERSION stands before the zone on
// purpose: the parser test below changes or moves that line to see what is kept when the version
// is wrong.
const char* const kZoneDoc =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VTIMEZONE\r\nTZID:Z\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
    "END:VTIMEZONE\r\nEND:VCALENDAR\r\n";

TEST(Parser, DocumentRules) {
  {
    CICalendar cal;
    Recorder r;
    cal.AddListener(&r);
    EXPECT_TRUE(ParseText(cal, kZoneDoc));
    const auto* zone = cal.FindTimezone("Z");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetComponents()->size(), 2u);
    // The PRODID read from the text is not kept; the calendar writes its own.
    EXPECT_NE(Generated(cal).find("PRODID:-//kalverto.example"), std::string::npos);
    // A whole document gives one message, with none for the single components in it.
    EXPECT_EQ(r.messages, std::vector<int32_t>{eMessageParsed});
    // The observances count too: one VTIMEZONE, one STANDARD and one DAYLIGHT make 3.
    EXPECT_EQ(cal.GetComponentCounter(), 3);
  }
  {
    CICalendar cal;
    Recorder r;
    cal.AddListener(&r);
    std::string bad = kZoneDoc;
    // 11 is the length of "VERSION:2.0". The wrong version comes before the zone here, so parsing
    // fails with no zone stored and no message sent.
    bad.replace(bad.find("VERSION:2.0"), 11, "VERSION:1.0");
    EXPECT_FALSE(ParseText(cal, bad));
    EXPECT_EQ(cal.FindTimezone("Z"), nullptr);
    EXPECT_TRUE(r.messages.empty());
  }
  {
    CICalendar cal;
    std::string late = kZoneDoc;
    // 13 is the 11 characters of the property and its CRLF. With the wrong version at the end the
    // result is still false, but the zone read before it stays: a failed parse does not roll back.
    late.erase(late.find("VERSION:2.0\r\n"), 13);
    late.insert(late.find("END:VCALENDAR"), "VERSION:1.0\r\n");
    EXPECT_FALSE(ParseText(cal, late));
    EXPECT_NE(cal.FindTimezone("Z"), nullptr);
  }
  // A missing END:VCALENDAR is accepted, as the third and fourth texts show. Two events without a
  // UID are both kept, while an event still open at the end of the text is dropped without failing
  // the parse. A CALSCALE that is not text fails it before the event after it is stored.
  const struct { const char* text; bool result; size_t events; } cases[] = {
      {"", false, 0},
      {"junk\r\nbegin:vcalendar\r\nBEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n", false, 0},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:2\r\nEND:VEVENT\r\n", true, 2},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:open\r\n", true, 0},
      {"BEGIN:VCALENDAR\r\nCALSCALE;VALUE=INTEGER:7\r\nBEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n", false, 0},
  };
  for (const auto& c : cases) {
    CICalendar cal;
    EXPECT_EQ(ParseText(cal, c.text), c.result) << c.text;
    EXPECT_EQ(cal.GetVEvents().size(), c.events) << c.text;
  }
}

TEST(Parser, EmbeddingAndCalendarProperties) {
  CICalendar cal;
  EXPECT_TRUE(ParseText(cal,
                        "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Team\r\nX-OTHER:1\r\n"
                        "BEGIN:VEVENT\r\nUID:e\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                        "BEGIN:VTIMEZONE\r\nTZID:T\r\nBEGIN:VALARM\r\nEND:VALARM\r\nEND:VTIMEZONE\r\n"
                        "BEGIN:VFREEBUSY\r\nEND:VFREEBUSY\r\n"
                        "BEGIN:VTODO\r\nUID:t\r\nEND:VTODO\r\nBEGIN:VJOURNAL\r\nUID:j\r\nEND:VJOURNAL\r\n"
                        "END:VCALENDAR\r\n"));
  EXPECT_STREQ(cal.GetName().c_str(), "Team");
  EXPECT_TRUE(cal.HasProperty("X-OTHER"));
  // An event without a RECURRENCE-ID is filed under "u:" and its UID.
  auto* event = cal.GetVEvents().Find("u:e");
  ASSERT_NE(event, nullptr);
  ASSERT_NE(event->GetComponents(), nullptr);
  EXPECT_EQ((*event->GetComponents())[0]->GetType(), CICalendarComponent::eVALARM);
  // An alarm is embedded in an event but dropped from a time zone. A component with nothing
  // embedded returns a null list, not an empty one, so callers must test the pointer first.
  EXPECT_EQ(cal.FindTimezone("T")->GetComponents(), nullptr);
  EXPECT_EQ(cal.GetVFreeBusy().size(), 1u);  // without UID, kept under a key of its own
  EXPECT_EQ(cal.GetVToDos().size(), 1u);
  EXPECT_EQ(cal.GetVJournals().size(), 1u);
}

// A VTIMEZONE may come after the components that name it (the standard sets no order). What
// a component works out from its times when it is read (an end kept after its start, its
// alarm's due time, the instants of its times) must come out as when the zone came first.
TEST(Parser, ZoneAfterTheComponentsThatNameIt) {
  const std::string zone =
      "BEGIN:VTIMEZONE\r\nTZID:Custom/Plus5\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  // Each end is in UTC and looks earlier than its start until the zone is known: 09:00 at +0500 is
  // 04:00 UTC, an hour before the end at 05:00 UTC. Taken without the offset, the start would fall
  // after the end, and the end would not be kept.
  const std::string components =
      "BEGIN:VEVENT\r\nUID:e\r\nDTSTART;TZID=Custom/Plus5:20300101T090000\r\nDTEND:20300101T050000Z\r\n"
      "X-KALVERTO-PRIVATE-ETAG:tag\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:e\r\nRECURRENCE-ID;TZID=Custom/Plus5:20300101T090000\r\n"
      "DTSTART;TZID=Custom/Plus5:20300101T100000\r\nDTEND:20300101T060000Z\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nUID:t\r\nDTSTART;TZID=Custom/Plus5:20300102T090000\r\nDUE:20300102T050000Z\r\nEND:VTODO\r\n"
      "BEGIN:VFREEBUSY\r\nUID:f\r\nDTSTART;TZID=Custom/Plus5:20300103T090000\r\nDTEND:20300103T050000Z\r\n"
      "END:VFREEBUSY\r\n";
  for (const bool zoneFirst : {true, false}) {
    SCOPED_TRACE(zoneFirst ? "zone first" : "zone last");
    // The notifications are static and keyed by the alarm's address, so entries of the previous
    // turn could be mistaken for those of this calendar.
    CICalendarVAlarm::ClearNotifications();
    CICalendar cal;
    ASSERT_TRUE(ParseText(cal, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + (zoneFirst ? zone + components : components + zone) +
                                   "END:VCALENDAR\r\n"));
    const auto* event = dynamic_cast<CICalendarComponentRecur*>(cal.GetVEvents().Find("u:e"));
    ASSERT_NE(event, nullptr);
    EXPECT_STREQ(event->GetEnd().GetText().c_str(), "20300101T050000Z");
    EXPECT_EQ(event->GetStart().GetPosixTime(), 1893470400);  // 2030-01-01 04:00 UTC
    EXPECT_STREQ(event->GetETag().c_str(), "tag");
    const auto* alarm = dynamic_cast<CICalendarVAlarm*>((*event->GetComponents())[0]);
    ASSERT_NE(alarm, nullptr);
    // Asserted before the lookup below, because operator[] would insert an empty entry for an
    // absent alarm and the test would then dereference it.
    ASSERT_EQ(CICalendarVAlarm::sNotifications.count(const_cast<CICalendarVAlarm*>(alarm)), 1u);
    // Start 04:00 UTC less the trigger's 15 minutes is 03:45 UTC.
    EXPECT_STREQ(CICalendarVAlarm::sNotifications[const_cast<CICalendarVAlarm*>(alarm)]->GetDueTime().GetText().c_str(),
                 "20300101T034500Z");
    ASSERT_EQ(cal.GetVEvents().size(), 2u);
    // Master and instance share a UID but have separate keys, and the instance's sorts first. The
    // check for a recurrence ID below confirms that begin() gave the instance.
    const auto* instance = dynamic_cast<CICalendarComponentRecur*>(cal.GetVEvents().begin()->second);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->HasRecurrenceID());
    EXPECT_STREQ(instance->GetEnd().GetText().c_str(), "20300101T060000Z");
    const auto* todo = dynamic_cast<CICalendarVToDo*>(cal.GetVToDos().Find("u:t"));
    ASSERT_NE(todo, nullptr);
    EXPECT_STREQ(todo->GetEnd().GetText().c_str(), "20300102T050000Z");
    const auto* freebusy = dynamic_cast<CICalendarVFreeBusy*>(cal.GetVFreeBusy().Find("f"));
    ASSERT_NE(freebusy, nullptr);
    EXPECT_STREQ(freebusy->GetEnd().GetText().c_str(), "20300103T050000Z");
  }
  CICalendarVAlarm::ClearNotifications();
}

TEST(Generator, TimezonesAndPrivateData) {
  // The shared calendar is static, so it is emptied before and after the test; a zone left in it
  // could be picked up by other tests.
  CICalendar::sTimezoneCalendar.Clear();
  ASSERT_TRUE(ParseText(CICalendar::sTimezoneCalendar, kZoneDoc));
  CICalendar cal;
  ASSERT_TRUE(ParseText(cal,
                        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:e\r\nDTSTART;TZID=Z:20240101T100000\r\n"
                        "X-KALVERTO-PRIVATE-ETAG:tag\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
                        "END:VEVENT\r\nEND:VCALENDAR\r\n"));
  const std::string text = Generated(cal, true);
  // A zone that was not written fails this too, since find then returns npos, the largest value.
  EXPECT_LT(text.find("BEGIN:VTIMEZONE"), text.find("BEGIN:VEVENT"));
  // The event's text had no zone of its own: Generate took Z from the shared calendar and left a
  // copy in this one.
  EXPECT_NE(cal.FindTimezone("Z"), nullptr);
  // Private properties come after the ordinary ones and before the embedded components.
  EXPECT_NE(text.find("UID:e\r\nX-KALVERTO-PRIVATE-ETAG:tag\r\nBEGIN:VALARM"), std::string::npos);
  EXPECT_EQ(Generated(cal, false).find("PRIVATE"), std::string::npos);
  CICalendar::sTimezoneCalendar.Clear();
}

// Generate writes each component and collects its zones in one walk; the text and the zones it
// copies in are those of IncludeTimezones followed by the frame and the databases in order.
TEST(Generator, OneWalkEqualsIncludeThenWrite) {
  CICalendar::sTimezoneCalendar.Clear();
  ASSERT_TRUE(ParseText(CICalendar::sTimezoneCalendar, kZoneDoc));
  // Covers the three places a TZID can lead: Z is only in the shared calendar, Own is in the
  // document, and Missing is in neither.
  const std::string doc =
      "BEGIN:VCALENDAR\r\nX-A:1\r\nBEGIN:VTIMEZONE\r\nTZID:Own\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
      "TZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VEVENT\r\nUID:e\r\nDTSTART;TZID=Z:20240101T100000\r\nDTEND;TZID=Missing:20240101T110000\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nUID:t\r\nDUE;TZID=Own:20240102T100000\r\nEND:VTODO\r\n"
      "BEGIN:VJOURNAL\r\nUID:j\r\nDTSTART;VALUE=DATE:20240103\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
  // Two calendars are needed because Generate copies zones in; on a single one, IncludeTimezones
  // would find its work already done.
  CICalendar walked;
  CICalendar stepped;
  ASSERT_TRUE(ParseText(walked, doc));
  ASSERT_TRUE(ParseText(stepped, doc));
  const std::string text = Generated(walked, true);
  stepped.IncludeTimezones();
  std::ostringstream os;
  os << "BEGIN:VCALENDAR\r\n";
  stepped.WriteProperties(os);
  for (CICalendarComponentDB* db : {&stepped.GetVTimezones(), &stepped.GetVEvents(), &stepped.GetVToDos(),
                                    &stepped.GetVJournals(), &stepped.GetVFreeBusy()})
    stepped.GenerateDB(os, *db, true);
  os << "END:VCALENDAR\r\n";
  EXPECT_EQ(text, os.str());
  EXPECT_NE(walked.FindTimezone("Z"), nullptr);
  EXPECT_EQ(walked.FindTimezone("Missing"), nullptr);
  // Own and the copied Z. The unknown TZID is left without a zone and none is made up for it.
  EXPECT_EQ(walked.GetVTimezones().size(), 2u);
  CICalendar::sTimezoneCalendar.Clear();
}

// A calendar whose text runs over several of the blocks Generate holds it in, written with what
// it reads fetched ahead, is the text of its components written one by one.
TEST(Generator, LongTextEqualsComponentsWrittenOneByOne) {
  std::string doc = "BEGIN:VCALENDAR\r\n";
  const std::string description(900, 'd');
  for (int i = 0; i < 4000; ++i) {
    const std::string n = std::to_string(i);
    doc += "BEGIN:VEVENT\r\nUID:event-" + n + "\r\nDTSTART:20240101T100000Z\r\nSUMMARY:Event " + n +
           "\r\nDESCRIPTION:" + description + n + "\r\nCATEGORIES:A,B\r\n";
    // Every third event has an alarm, so components with and without embedded ones alternate in
    // the text.
    if (i % 3 == 0) doc += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT" + n + "M\r\nEND:VALARM\r\n";
    doc += "END:VEVENT\r\n";
  }
  doc += "BEGIN:VTODO\r\nUID:t\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
  CICalendar cal;
  ASSERT_TRUE(ParseText(cal, doc));
  const std::string text = Generated(cal);
  std::ostringstream os;
  os << "BEGIN:VCALENDAR\r\n";
  cal.WriteProperties(os);
  // The other databases are empty and every time is in UTC, so these two give the whole text, with
  // no zones to write.
  for (CICalendarComponentDB* db : {&cal.GetVEvents(), &cal.GetVToDos()})
    for (const auto& entry : *db) entry.second->Generate(os, false);
  os << "END:VCALENDAR\r\n";
  // Guards the purpose of the test: the descriptions alone are 4000 times 900 characters, 3.6
  // million, above the 3,145,728 required here.
  EXPECT_GT(text.size(), size_t(3) << 20);
  // Compared as a truth value, since EXPECT_EQ would print both texts of several megabytes on a
  // mismatch.
  EXPECT_TRUE(text == os.str());
}

TEST(Generator, OneRecurringEventWithInstances) {
  CICalendar cal;
  ASSERT_TRUE(ParseText(cal,
                        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:m\r\nDTSTART:20240101T100000\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n"
                        "BEGIN:VEVENT\r\nUID:m\r\nRECURRENCE-ID:20240102T100000\r\nEND:VEVENT\r\n"
                        "BEGIN:VEVENT\r\nUID:m\r\nRECURRENCE-ID:20240103T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
  std::ostringstream os;
  // Given the master, GenerateOne also writes the instances that share its UID, hence three
  // events. The master comes first, then the instances by recurrence ID.
  cal.GenerateOne(os, cal.GetVEvents().Find("u:m"));
  const std::string text = os.str();
  size_t count = 0;
  for (size_t p = text.find("BEGIN:VEVENT"); p != std::string::npos; p = text.find("BEGIN:VEVENT", p + 1)) ++count;
  EXPECT_EQ(count, 3u);
  EXPECT_LT(text.find("RRULE"), text.find("RECURRENCE-ID:20240102"));
  EXPECT_LT(text.find("RECURRENCE-ID:20240102"), text.find("RECURRENCE-ID:20240103"));
}


// An overridden instance moved to a zone of its own is written with that zone's VTIMEZONE,
// as the master is with its own: the text is one calendar that a reader must resolve whole.
TEST(Generator, OneRecurringEventWritesTheZonesOfItsInstances) {
  CICalendar cal;
  // Away is named only by the instance's start, so looking at the master alone would miss it. The
  // instance changes zone but not time: 10:00 at +0100 and 04:00 at -0500 are both 09:00 UTC.
  ASSERT_TRUE(ParseText(cal,
                        "BEGIN:VCALENDAR\r\n"
                        "BEGIN:VTIMEZONE\r\nTZID:Home\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                        "TZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                        "BEGIN:VTIMEZONE\r\nTZID:Away\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                        "TZOFFSETTO:-0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                        "BEGIN:VEVENT\r\nUID:m\r\nDTSTART;TZID=Home:20240101T100000\r\nRRULE:FREQ=DAILY\r\n"
                        "END:VEVENT\r\n"
                        "BEGIN:VEVENT\r\nUID:m\r\nRECURRENCE-ID;TZID=Home:20240102T100000\r\n"
                        "DTSTART;TZID=Away:20240102T040000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
  std::ostringstream os;
  cal.GenerateOne(os, cal.GetVEvents().Find("u:m"));
  const std::string text = os.str();
  ASSERT_NE(text.find("TZID:Home\r\n"), std::string::npos) << text;
  ASSERT_NE(text.find("TZID:Away\r\n"), std::string::npos) << text;
  EXPECT_LT(text.find("TZID:Away\r\n"), text.find("BEGIN:VEVENT"));
}

}  // namespace
