// Alarms: actions, triggers, repetitions, status, the next due time against a fixed clock, and
// the process-wide notification registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <memory>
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
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//kalverto.example//alarm test//EN\r\n" + body +
         "END:VCALENDAR\r\n";
}

// An event holding one alarm made of the given lines.
std::string EventWithAlarm(const char* uid, const std::string& eventLines, const std::string& alarmLines) {
  return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\n" + eventLines + "BEGIN:VALARM\r\n" + alarmLines +
         "END:VALARM\r\nEND:VEVENT\r\n";
}

// An alarm with no owner, filled from content lines and finalised.
std::unique_ptr<CICalendarVAlarm> MakeAlarm(const std::vector<std::string>& lines) {
  auto alarm = std::make_unique<CICalendarVAlarm>(0, 0);
  for (const std::string& line : lines) {
    CICalendarProperty p;
    EXPECT_TRUE(p.Parse(line.c_str())) << line;
    alarm->AddProperty(p);
  }
  alarm->Finalise();
  return alarm;
}

std::string Props(CICalendarComponentBase& c) {
  std::ostringstream os;
  c.WriteProperties(os);
  return os.str();
}

class Alarms : public ::testing::Test {
 protected:
  void SetUp() override {
    CICalendarVAlarm::ClearNotifications();
    CICalendarVAlarm::SetNowFunction(&FixedNow);
    gNow = DT("20300101T000000Z");
  }
  void TearDown() override {
    CICalendarVAlarm::SetNowFunction(nullptr);
    CICalendarVAlarm::ClearNotifications();
    CICalendar::sTimezoneCalendar.Clear();
  }

  bool Parse(const std::string& body) {
    std::istringstream in(Document(body));
    return mCalendar.Parse(in);
  }
  CICalendarComponentRecur* Event(const char* uid) {
    return dynamic_cast<CICalendarComponentRecur*>(mCalendar.GetVEvents().Find(CICalendarComponentRecur::MapKey(uid)));
  }
  CICalendarVAlarm* AlarmOf(CICalendarComponent* owner) {
    if (owner == nullptr || owner->GetComponents() == nullptr || owner->GetComponents()->empty()) return nullptr;
    return dynamic_cast<CICalendarVAlarm*>((*owner->GetComponents())[0]);
  }
  // What the registry holds for the alarm: "unregistered", "none" (entered without a
  // notification) or its notification's due time.
  static std::string Entry(CICalendarVAlarm* alarm) {
    const auto found = CICalendarVAlarm::sNotifications.find(alarm);
    if (found == CICalendarVAlarm::sNotifications.end()) return "unregistered";
    return found->second ? found->second->GetDueTime().GetText().c_str() : "none";
  }
  static std::vector<CICalendarVAlarm*> QueuedAlarms() {
    std::vector<CICalendarVAlarm*> out;
    for (const auto& n : CICalendarVAlarm::sNotificationQueue) out.push_back(n->GetAlarm());
    return out;
  }

  CICalendar mCalendar;
};

TEST_F(Alarms, ActionKinds) {
  const struct {
    std::vector<std::string> lines;
    int32_t kind, actionKind;
    const char* text;  // speak text or description
    std::vector<std::string> attendees;
  } cases[] = {
      {{"ACTION:AUDIO", "X-KALVERTO-SPEAK-TEXT:wake up"}, 0, 0, "wake up", {}},
      {{"ACTION:DISPLAY", "DESCRIPTION:look"}, 1, 1, "look", {}},
      {{"ACTION:EMAIL", "DESCRIPTION:body", "SUMMARY:subject", "ATTENDEE:mailto:a@example.org",
        "ATTENDEE;VALUE=TEXT:not an address", "ATTENDEE:mailto:b@example.org"},
       2, 2, "body", {"mailto:a@example.org", "mailto:b@example.org"}},
      {{"ACTION:PROCEDURE", "ATTACH:file:///bin/true"}, 3, 4, nullptr, {}},
      {{"ACTION:X-SOUND"}, 4, 4, nullptr, {}},
      {{"ACTION:display"}, 4, 4, nullptr, {}},
      // Without ACTION the default DISPLAY action stays and is not loaded.
      {{"DESCRIPTION:ignored"}, 1, 1, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    auto alarm = MakeAlarm(c.lines);
    EXPECT_EQ(alarm->GetActionKind(), c.kind);
    ASSERT_NE(alarm->GetAction(), nullptr);
    EXPECT_EQ(alarm->GetAction()->GetKind(), c.actionKind);

    // The alarm, and a copy of it, which clones the action.
    std::unique_ptr<const CICalendarComponent> copy(alarm->Clone());
    for (const auto* a : {static_cast<const CICalendarVAlarm*>(alarm.get()), static_cast<const CICalendarVAlarm*>(copy.get())}) {
      const CICalendarVAlarm::CICalendarVAlarmAction* action = a->GetAction();
      switch (c.actionKind) {
        case 0:
          ASSERT_NE(dynamic_cast<const CICalendarVAlarm::CICalendarVAlarmAudio*>(action), nullptr);
          EXPECT_STREQ(static_cast<const CICalendarVAlarm::CICalendarVAlarmAudio*>(action)->GetSpeakText().c_str(),
                       c.text);
          break;
        case 1:
          ASSERT_NE(dynamic_cast<const CICalendarVAlarm::CICalendarVAlarmDisplay*>(action), nullptr);
          EXPECT_STREQ(
              static_cast<const CICalendarVAlarm::CICalendarVAlarmDisplay*>(action)->GetDescription().c_str(), c.text);
          break;
        case 2: {
          const auto* email = dynamic_cast<const CICalendarVAlarm::CICalendarVAlarmEmail*>(action);
          ASSERT_NE(email, nullptr);
          EXPECT_STREQ(email->GetDescription().c_str(), c.text);
          EXPECT_STREQ(email->GetSummary().c_str(), "subject");
          std::vector<std::string> got;
          for (const cdstring& s : email->GetAttendees()) got.emplace_back(s.c_str());
          EXPECT_EQ(got, c.attendees);
          break;
        }
        default:
          EXPECT_NE(dynamic_cast<const CICalendarVAlarm::CICalendarVAlarmUnknown*>(action), nullptr);
      }
    }
  }
}

TEST_F(Alarms, ActionsWriteTheirDataBack) {
  auto alarm = MakeAlarm({"ACTION:EMAIL", "DESCRIPTION:body", "SUMMARY:subject", "ATTENDEE:mailto:a@example.org",
                          "ATTENDEE;VALUE=TEXT:not an address", "ATTENDEE:mailto:b@example.org"});
  alarm->GetAction()->Add(*alarm);
  EXPECT_EQ(Props(*alarm),
            "ACTION:EMAIL\r\nATTENDEE:mailto:a@example.org\r\nATTENDEE:mailto:b@example.org\r\n"
            "DESCRIPTION:body\r\nSUMMARY:subject\r\n");

  auto audio = MakeAlarm({"ACTION:AUDIO", "X-KALVERTO-SPEAK-TEXT:one", "X-KALVERTO-SPEAK-TEXT:two"});
  audio->GetAction()->Add(*audio);
  EXPECT_EQ(Props(*audio), "ACTION:AUDIO\r\nX-KALVERTO-SPEAK-TEXT:one\r\n");
  audio->GetAction()->Remove(*audio);
  EXPECT_EQ(Props(*audio), "ACTION:AUDIO\r\n");
}

TEST_F(Alarms, TriggerAndStatusFields) {
  const struct {
    std::vector<std::string> lines;
    bool absolute, relatedToStart;
    const char* trigger;  // the absolute date-time or the offset
    int32_t repeat;
    int64_t interval;
    int32_t status;
  } cases[] = {
      {{}, false, true, "PT1H", 0, 300, 0},
      {{"TRIGGER:-PT15M"}, false, true, "-PT15M", 0, 300, 0},
      {{"TRIGGER;RELATED=END:PT0S"}, false, false, "PT0S", 0, 300, 0},
      {{"TRIGGER;RELATED=START:PT5M"}, false, true, "PT5M", 0, 300, 0},
      {{"TRIGGER;RELATED=MIDDLE:PT5M"}, false, true, "PT5M", 0, 300, 0},
      {{"TRIGGER;VALUE=DATE-TIME:20300101T080000Z"}, true, true, "20300101T080000Z", 0, 300, 0},
      {{"TRIGGER;VALUE=DATE:20300105"}, true, true, "20300105T000000", 0, 300, 0},  // when the day begins
      {{"TRIGGER;VALUE=TEXT:soon"}, false, true, "PT1H", 0, 300, 0},
      {{"REPEAT:3", "DURATION:PT10M"}, false, true, "PT1H", 3, 600, 0},
      {{"X-KALVERTO-ALARM-STATUS:DISABLED"}, false, true, "PT1H", 0, 300, 2},
      {{"X-KALVERTO-ALARM-STATUS:COMPLETED"}, false, true, "PT1H", 0, 300, 1},
      {{"X-KALVERTO-ALARM-STATUS:PENDING"}, false, true, "PT1H", 0, 300, 0},
      {{"X-KALVERTO-ALARM-STATUS:SNOOZED"}, false, true, "PT1H", 0, 300, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? std::string("defaults") : c.lines[0]);
    auto alarm = MakeAlarm(c.lines);
    EXPECT_EQ(alarm->IsTriggerAbsolute(), c.absolute);
    EXPECT_EQ(alarm->IsRelatedToStart(), c.relatedToStart);
    EXPECT_STREQ(c.absolute ? alarm->GetTriggerOn().GetText().c_str() : alarm->GetTriggerOffset().GetText().c_str(),
                 c.trigger);
    EXPECT_EQ(alarm->GetRepeatCount(), c.repeat);
    EXPECT_EQ(alarm->GetRepeatInterval().GetTotalSeconds(), c.interval);
    EXPECT_EQ(alarm->GetStatus(), c.status);
  }
}

// The first due time and the notification of an alarm in a filed event or to-do.
TEST_F(Alarms, NextTriggerFromOwner) {
  const struct {
    const char* owner;  // VEVENT or VTODO
    const char* ownerLines;
    const char* alarmLines;
    const char* now;
    int32_t status;
    const char* next;  // null when there is no notification
    const char* due;
  } cases[] = {
      {"VEVENT", "DTSTART:20300110T100000Z\r\nDTEND:20300110T110000Z\r\n", "TRIGGER:-PT15M\r\n", "20300101T000000Z",
       0, "20300110T094500Z", "20300110T094500Z"},
      {"VEVENT", "DTSTART;TZID=Fixture/Paris:20300110T100000\r\n", "TRIGGER:-PT15M\r\n", "20300101T000000Z", 0,
       "20300110T094500", "20300110T084500Z"},
      {"VEVENT", "DTSTART:20300110T100000Z\r\nDTEND:20300110T110000Z\r\n", "TRIGGER;RELATED=END:PT0S\r\n",
       "20300101T000000Z", 0, "20300110T110000Z", "20300110T110000Z"},
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER;VALUE=DATE-TIME:20300101T080000Z\r\n",
       "20300101T000000Z", 0, "20300101T080000Z", "20300101T080000Z"},
      // A date-time written without VALUE=DATE-TIME is still the absolute time it names (an
      // hour after the start it is not); an unreadable trigger leaves the default.
      {"VTODO", "DUE:20300115T000000Z\r\n", "TRIGGER:20300103T120000Z\r\nREPEAT:4\r\nDURATION:PT1H\r\n",
       "20300101T000000Z", 0, "20300103T120000Z", "20300103T120000Z"},
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER;TZID=Fixture/Paris:20300110T090000\r\n",
       "20300101T000000Z", 0, "20300110T090000", "20300110T080000Z"},
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER:20300110\r\n", "20300101T000000Z", 0,
       "20300110T000000", "20300110T000000Z"},
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER:-P1DT\r\n", "20300101T000000Z", 0,
       "20300110T110000Z", "20300110T110000Z"},
      {"VTODO", "DTSTART:20300110T100000Z\r\nDUE:20300112T170000Z\r\n", "TRIGGER;RELATED=END:-PT1H\r\n",
       "20300101T000000Z", 0, "20300112T160000Z", "20300112T160000Z"},
      // Missed by less than a day: still announced; by more: finished without notification.
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER:PT0S\r\n", "20300111T100000Z", 0, "20300110T100000Z",
       "20300110T100000Z"},
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER:PT0S\r\n", "20300111T100001Z", 1, nullptr, nullptr},
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER:PT0S\r\n", "20300112T100000Z", 1, nullptr, nullptr},
      // The day is counted between instants, not between wall-clock times: 10:00 in Paris is 09:00
      // UTC and 10:00 in New York 15:00 UTC.
      {"VEVENT", "DTSTART;TZID=Fixture/Paris:20300110T100000\r\n", "TRIGGER:PT0S\r\n", "20300111T090000Z", 0,
       "20300110T100000", "20300110T090000Z"},
      {"VEVENT", "DTSTART;TZID=Fixture/Paris:20300110T100000\r\n", "TRIGGER:PT0S\r\n", "20300111T090001Z", 1,
       nullptr, nullptr},
      {"VEVENT", "DTSTART;TZID=Fixture/NewYork:20300110T100000\r\n", "TRIGGER:PT0S\r\n", "20300111T150000Z", 0,
       "20300110T100000", "20300110T150000Z"},
      {"VEVENT", "DTSTART;TZID=Fixture/NewYork:20300110T100000\r\n", "TRIGGER:PT0S\r\n", "20300111T150001Z", 1,
       nullptr, nullptr},
      {"VEVENT", "DTSTART;TZID=Fixture/NewYork:20300110T100000\r\n", "TRIGGER:PT0S\r\n", "20300120T000000Z", 1,
       nullptr, nullptr},
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER:PT0S\r\nX-KALVERTO-ALARM-STATUS:DISABLED\r\n",
       "20300101T000000Z", 2, nullptr, nullptr},
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER:PT0S\r\nX-KALVERTO-ALARM-STATUS:OTHER\r\n",
       "20300101T000000Z", 0, "20300110T100000Z", "20300110T100000Z"},
      // An all-day event's reminders at a time of day: 09:00 the day before, 09:00 on the day.
      {"VEVENT", "DTSTART;VALUE=DATE:20300110\r\n", "TRIGGER:-PT15H\r\n", "20300101T000000Z", 0,
       "20300109T090000", "20300109T090000Z"},
      {"VEVENT", "DTSTART;VALUE=DATE:20300110\r\n", "TRIGGER:PT9H\r\n", "20300101T000000Z", 0,
       "20300110T090000", "20300110T090000Z"},
      // Already announced at that very time, no repetition left.
      {"VEVENT", "DTSTART:20300110T100000Z\r\n", "TRIGGER:PT0S\r\nX-KALVERTO-LAST-TRIGGER:20300110T100000Z\r\n",
       "20300101T000000Z", 1, nullptr, nullptr},
  };
  {
    std::ifstream zones(TK_SOURCE_DIR "/tests/ical/fixtures/fixture_zones.ics", std::ios::binary);
    ASSERT_TRUE(CICalendar::sTimezoneCalendar.Parse(zones));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ownerLines) + c.alarmLines + c.now);
    gNow = DT(c.now);
    CICalendar cal;
    std::istringstream in(Document(std::string("BEGIN:") + c.owner + "\r\nUID:o\r\n" + c.ownerLines +
                                   "BEGIN:VALARM\r\nACTION:DISPLAY\r\n" + c.alarmLines + "END:VALARM\r\nEND:" +
                                   c.owner + "\r\n"));
    ASSERT_TRUE(cal.Parse(in));
    CICalendarComponentDB& db = std::string(c.owner) == "VTODO" ? cal.GetVToDos() : cal.GetVEvents();
    CICalendarVAlarm* alarm = AlarmOf(db.Find("u:o"));
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->GetStatus(), c.status);

    // Filing the owner entered the alarm in the registry, with or without a notification.
    ASSERT_EQ(CICalendarVAlarm::sNotifications.count(alarm), 1u);
    const auto& notification = CICalendarVAlarm::sNotifications[alarm];
    if (c.next == nullptr) {
      EXPECT_FALSE(notification);
      EXPECT_TRUE(CICalendarVAlarm::sNotificationQueue.empty());
      continue;
    }
    EXPECT_STREQ(alarm->GetNextTrigger().GetText().c_str(), c.next);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->GetAlarm(), alarm);
    EXPECT_TRUE(notification->GetDueTime().IsUTC());
    EXPECT_STREQ(notification->GetDueTime().GetText().c_str(), c.due);
    ASSERT_EQ(CICalendarVAlarm::sNotificationQueue.size(), 1u);
    EXPECT_EQ(CICalendarVAlarm::sNotificationQueue.begin()->get(), notification.get());
  }
  // Deleting the calendar took its alarms out of the registry.
  EXPECT_TRUE(CICalendarVAlarm::sNotifications.empty());
  EXPECT_TRUE(CICalendarVAlarm::sNotificationQueue.empty());
}

// A relative trigger without a recurring owner keeps 1970-01-01, more than a day in the past.
TEST_F(Alarms, RelativeTriggerWithoutOwnerFinishes) {
  auto alarm = MakeAlarm({"TRIGGER:-PT15M"});
  EXPECT_EQ(alarm->MakeNotification(), nullptr);
  EXPECT_EQ(alarm->GetStatus(), CICalendarVAlarm::eStatus_Completed);
}

TEST_F(Alarms, RepetitionsAndLastTrigger) {
  // First trigger 7 minutes before 10:00, two repetitions 5 minutes apart.
  const struct {
    const char* now;
    const char* lastTrigger;
    int32_t status;
    const char* next;
    int32_t repeatsDone;
  } cases[] = {
      {"20300110T094000Z", nullptr, 0, "20300110T095300Z", 0},
      {"20300110T100000Z", nullptr, 0, "20300110T095800Z", 1},
      {"20300110T100000Z", "20300110T095800Z", 0, "20300110T100300Z", 2},
      {"20300110T100400Z", nullptr, 0, "20300110T100300Z", 2},
      {"20300110T100400Z", "20300110T100300Z", 1, nullptr, 2},
      // A day and more later, every repetition is past: finished.
      {"20300112T000000Z", nullptr, 1, nullptr, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.now) + " " + (c.lastTrigger != nullptr ? c.lastTrigger : "-"));
    gNow = DT(c.now);
    std::vector<std::string> lines = {"TRIGGER;VALUE=DATE-TIME:20300110T095300Z", "REPEAT:2", "DURATION:PT5M"};
    if (c.lastTrigger != nullptr) lines.push_back(std::string("X-KALVERTO-LAST-TRIGGER:") + c.lastTrigger);
    auto alarm = MakeAlarm(lines);
    std::unique_ptr<calstore::CCalendarNotification> n(alarm->MakeNotification());
    EXPECT_TRUE(alarm->IsNextTriggerComputed());
    EXPECT_EQ(alarm->GetStatus(), c.status);
    EXPECT_EQ(alarm->GetRepeatsDone(), c.repeatsDone);
    if (c.next == nullptr) {
      EXPECT_EQ(n, nullptr);
    } else {
      ASSERT_NE(n, nullptr);
      EXPECT_STREQ(alarm->GetNextTrigger().GetText().c_str(), c.next);
      EXPECT_STREQ(n->GetDueTime().GetText().c_str(), c.next);
    }
  }
}

// Huge repetition counts are walked without stepping through every repetition.
TEST_F(Alarms, HugeRepeatCounts) {
  gNow = DT("20300110T100000Z");
  const struct {
    std::vector<std::string> lines;
    int32_t status;
    const char* next;
    int32_t repeatsDone;
  } cases[] = {
      {{"TRIGGER;VALUE=DATE-TIME:20300108T100000Z", "REPEAT:2000000000", "DURATION:PT1S"}, 0, "20300110T100000Z",
       172800},
      {{"TRIGGER;VALUE=DATE-TIME:20300110T090000Z", "REPEAT:2000000000", "DURATION:PT0S"}, 0, "20300110T090000Z",
       2000000000},
      {{"TRIGGER;VALUE=DATE-TIME:20300110T100030Z", "REPEAT:1000000000", "DURATION:-PT1M"}, 1, nullptr, 1000000000},
      {{"TRIGGER;VALUE=DATE-TIME:20300110T100130Z", "REPEAT:1000000000", "DURATION:-PT1M"}, 0, "20300110T100130Z",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0] + " " + c.lines[2]);
    auto alarm = MakeAlarm(c.lines);
    alarm->InitNextTrigger();
    EXPECT_EQ(alarm->GetStatus(), c.status);
    EXPECT_EQ(alarm->GetRepeatsDone(), c.repeatsDone);
    if (c.next != nullptr) {
      EXPECT_STREQ(alarm->GetNextTrigger().GetText().c_str(), c.next);
    }
  }
}

// A REPEAT below 0 is no repetition: an alarm already announced or missed finishes instead of
// being announced again at a repetition that does not exist.
TEST_F(Alarms, NegativeRepeatCountIsNone) {
  gNow = DT("20300110T100000Z");
  const struct {
    std::vector<std::string> lines;
    int32_t status;
    const char* next;
  } cases[] = {
      {{"TRIGGER;VALUE=DATE-TIME:20300108T100000Z", "REPEAT:-2", "DURATION:PT5M"}, 1, nullptr},
      {{"TRIGGER;VALUE=DATE-TIME:20300110T095000Z", "REPEAT:-1", "X-KALVERTO-LAST-TRIGGER:20300110T095000Z"}, 1,
       nullptr},
      {{"TRIGGER;VALUE=DATE-TIME:20300110T095000Z", "REPEAT:-2147483648"}, 0, "20300110T095000Z"},
      {{"TRIGGER;VALUE=DATE-TIME:20300110T110000Z", "REPEAT:-1", "DURATION:PT5M"}, 0, "20300110T110000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0] + " " + c.lines[1]);
    auto alarm = MakeAlarm(c.lines);
    EXPECT_EQ(alarm->GetRepeatCount(), 0);
    std::unique_ptr<calstore::CCalendarNotification> n(alarm->MakeNotification());
    EXPECT_EQ(alarm->GetStatus(), c.status);
    EXPECT_EQ(alarm->GetRepeatsDone(), 0);
    if (c.next == nullptr) {
      EXPECT_EQ(n, nullptr);
    } else {
      ASSERT_NE(n, nullptr);
      EXPECT_STREQ(n->GetDueTime().GetText().c_str(), c.next);
    }
  }
}

TEST_F(Alarms, CopyRecomputesAndStaysOutOfTheRegistry) {
  gNow = DT("20300110T100000Z");
  auto alarm = MakeAlarm({"TRIGGER;VALUE=DATE-TIME:20300110T120000Z", "ACTION:AUDIO"});
  alarm->InitNextTrigger();
  std::unique_ptr<CICalendarVAlarm> copy(static_cast<CICalendarVAlarm*>(alarm->Clone()));
  EXPECT_FALSE(copy->IsNextTriggerComputed());
  EXPECT_TRUE(copy->IsTriggerAbsolute());
  EXPECT_STREQ(copy->GetNextTrigger().GetText().c_str(), "20300110T120000Z");
  EXPECT_NE(copy->GetAction(), alarm->GetAction());
  EXPECT_EQ(copy->GetAction()->GetKind(), CICalendarVAlarm::eAction_Audio);
  EXPECT_TRUE(CICalendarVAlarm::sNotifications.empty());
}

// A past event copied to a later date: the copy's alarm is due at the copy's times. An alarm
// that finished because its own event lay in the past is not finished in the copy; a status
// the file gave is kept.
TEST_F(Alarms, CopyOfAFinishedAlarmIsTimedAnew) {
  gNow = DT("20300201T000000Z");
  const struct {
    const char* alarmLines;
    int32_t status;
    const char* entry;  // what the registry holds for the copy's alarm
  } cases[] = {
      {"TRIGGER:-PT15M\r\n", 0, "20300210T094500Z"},
      {"TRIGGER:-PT15M\r\nX-KALVERTO-ALARM-STATUS:COMPLETED\r\n", 1, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alarmLines);
    CICalendar cal;
    std::istringstream in(Document(EventWithAlarm("e", "DTSTART:20300110T100000Z\r\n", c.alarmLines)));
    ASSERT_TRUE(cal.Parse(in));
    auto* event = dynamic_cast<CICalendarComponentRecur*>(cal.GetVEvents().Find("u:e"));
    ASSERT_NE(AlarmOf(event), nullptr);
    EXPECT_EQ(AlarmOf(event)->GetStatus(), CICalendarVAlarm::eStatus_Completed);

    auto* copy = static_cast<CICalendarComponentRecur*>(event->Clone());
    copy->Duplicated();
    copy->SetStartEnd(DT("20300210T100000Z"), DT("20300210T110000Z"));
    cal.AddNewVEvent(copy);
    CICalendarVAlarm* alarm = AlarmOf(copy);
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->GetStatus(), c.status);
    EXPECT_EQ(Entry(alarm), c.entry);
  }
}

TEST_F(Alarms, EqualDueTimesAreQueuedInArrivalOrder) {
  for (int removed : {0, 1}) {
    SCOPED_TRACE(removed);
    CICalendar cal;
    std::istringstream in(Document(EventWithAlarm("a", "DTSTART:20300110T100000Z\r\n", "TRIGGER:PT0S\r\n") +
                                   EventWithAlarm("b", "DTSTART:20300110T100000Z\r\n", "TRIGGER:PT0S\r\n") +
                                   EventWithAlarm("c", "DTSTART:20300110T100000Z\r\n", "TRIGGER:-PT1H\r\n")));
    ASSERT_TRUE(cal.Parse(in));
    auto* a = AlarmOf(cal.GetVEvents().Find("u:a"));
    auto* b = AlarmOf(cal.GetVEvents().Find("u:b"));
    auto* c = AlarmOf(cal.GetVEvents().Find("u:c"));
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    EXPECT_EQ(QueuedAlarms(), (std::vector<CICalendarVAlarm*>{c, a, b}));

    // Taking one of the two equal ones out leaves the other.
    CICalendarVAlarm* gone = removed == 0 ? a : b;
    CICalendarVAlarm* kept = removed == 0 ? b : a;
    gone->Removed();
    EXPECT_EQ(CICalendarVAlarm::sNotifications.count(gone), 0u);
    EXPECT_EQ(QueuedAlarms(), (std::vector<CICalendarVAlarm*>{c, kept}));

    // Entering an alarm twice keeps its first notification, wherever its address lies among the
    // filed ones (the last one included).
    for (CICalendarVAlarm* again : {c, kept}) {
      const auto* before = CICalendarVAlarm::sNotifications[again].get();
      again->Added();
      EXPECT_EQ(CICalendarVAlarm::sNotifications[again].get(), before);
      EXPECT_EQ(CICalendarVAlarm::sNotificationQueue.size(), 2u);
    }
    // Entered again, the alarm taken out goes after the equal one.
    gone->Added();
    EXPECT_EQ(CICalendarVAlarm::sNotifications.size(), 3u);
    EXPECT_EQ(QueuedAlarms(), (std::vector<CICalendarVAlarm*>{c, kept, gone}));
  }
  EXPECT_TRUE(CICalendarVAlarm::sNotifications.empty());
}

TEST_F(Alarms, ChangedRecomputes) {
  ASSERT_TRUE(Parse(EventWithAlarm("e", "DTSTART:20300110T100000Z\r\nDTEND:20300110T110000Z\r\n",
                                   "TRIGGER:-PT15M\r\n") +
                    EventWithAlarm("f", "DTSTART:20300110T093000Z\r\n", "TRIGGER:PT0S\r\n")));
  CICalendarComponentRecur* event = Event("e");
  CICalendarVAlarm* alarm = AlarmOf(event);
  CICalendarVAlarm* other = AlarmOf(Event("f"));
  ASSERT_NE(alarm, nullptr);
  EXPECT_EQ(QueuedAlarms(), (std::vector<CICalendarVAlarm*>{other, alarm}));

  // The event moves to 09:00: its alarm is now due first.
  event->SetStartEnd(DT("20300110T090000Z"), DT("20300110T100000Z"));
  event->Changed();
  EXPECT_EQ(QueuedAlarms(), (std::vector<CICalendarVAlarm*>{alarm, other}));
  EXPECT_STREQ(CICalendarVAlarm::sNotifications[alarm]->GetDueTime().GetText().c_str(), "20300110T084500Z");
  EXPECT_EQ(event->GetSequence(), 1);
  // The alarm's own Changed touches neither SEQUENCE nor LAST-MODIFIED.
  EXPECT_FALSE(alarm->HasProperty("SEQUENCE"));
  EXPECT_FALSE(alarm->HasProperty("LAST-MODIFIED"));

  // Once the event lies two days back, a change finishes the alarm; its entry stays empty.
  gNow = DT("20300112T120000Z");
  alarm->Changed();
  EXPECT_EQ(alarm->GetStatus(), CICalendarVAlarm::eStatus_Completed);
  ASSERT_EQ(CICalendarVAlarm::sNotifications.count(alarm), 1u);
  EXPECT_FALSE(CICalendarVAlarm::sNotifications[alarm]);
  EXPECT_EQ(QueuedAlarms(), (std::vector<CICalendarVAlarm*>{other}));

  // An alarm outside the registry is not entered by a change.
  auto loose = MakeAlarm({"TRIGGER;VALUE=DATE-TIME:20300201T000000Z"});
  loose->Changed();
  EXPECT_EQ(CICalendarVAlarm::sNotifications.count(loose.get()), 0u);
}

// An alarm finished because its event lay in the past is due again once the event is moved
// ahead and changed; a status the file gave stays.
TEST_F(Alarms, ChangeMovingAFinishedAlarmAheadMakesItDueAgain) {
  gNow = DT("20300201T000000Z");
  const struct {
    const char* alarmLines;
    const char* movedTo;  // the event's new start; it lasts an hour
    int32_t statusBefore, statusAfter;
    const char* entry;  // what the registry holds for the alarm after the change
  } cases[] = {
      {"TRIGGER:-PT15M\r\n", "20300210T100000Z", 1, 0, "20300210T094500Z"},
      {"TRIGGER:-PT15M\r\nX-KALVERTO-ALARM-STATUS:COMPLETED\r\n", "20300210T100000Z", 1, 1, "none"},
      {"TRIGGER:-PT15M\r\nX-KALVERTO-ALARM-STATUS:DISABLED\r\n", "20300210T100000Z", 2, 2, "none"},
      // Moved, but still more than a day back: finished again.
      {"TRIGGER:-PT15M\r\nDURATION:PT5M\r\nREPEAT:1\r\n", "20300120T100000Z", 1, 1, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alarmLines);
    CICalendar cal;
    std::istringstream in(Document(EventWithAlarm("e", "DTSTART:20300110T100000Z\r\n", c.alarmLines)));
    ASSERT_TRUE(cal.Parse(in));
    auto* event = dynamic_cast<CICalendarComponentRecur*>(cal.GetVEvents().Find("u:e"));
    CICalendarVAlarm* alarm = AlarmOf(event);
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->GetStatus(), c.statusBefore);
    EXPECT_TRUE(CICalendarVAlarm::sNotificationQueue.empty());

    const CICalendarDateTime start = DT(c.movedTo);
    event->SetStartEnd(start, start + CICalendarDuration(3600));
    event->Changed();
    EXPECT_EQ(alarm->GetStatus(), c.statusAfter);
    EXPECT_EQ(Entry(alarm), c.entry);
    const bool due = std::string(c.entry) != "none";
    EXPECT_EQ(QueuedAlarms(), due ? std::vector<CICalendarVAlarm*>{alarm} : std::vector<CICalendarVAlarm*>{});
  }
}

// The alarm of an overridden instance is due at the times the instance takes from its master,
// whether the master comes before or after it in the file.
TEST_F(Alarms, OverriddenInstanceAlarmFollowsItsMaster) {
  const std::string master =
      "BEGIN:VEVENT\r\nUID:m\r\nDTSTART:20300110T100000Z\r\nDTEND:20300110T120000Z\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n";
  const struct {
    const char* instanceLines;
    const char* trigger;
    const char* due;
  } cases[] = {
      // Its own start, the master's length: ends at 16:00.
      {"DTSTART:20300111T140000Z\r\n", "TRIGGER;RELATED=END:-PT15M\r\n", "20300111T154500Z"},
      // No start of its own: it starts at its RECURRENCE-ID.
      {"", "TRIGGER:-PT15M\r\n", "20300111T094500Z"},
      {"", "TRIGGER;RELATED=END:PT0S\r\n", "20300111T120000Z"},
  };
  for (const auto& c : cases) {
    for (const bool masterFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.instanceLines) + c.trigger + (masterFirst ? "master first" : "instance first"));
      CICalendarVAlarm::ClearNotifications();
      const std::string instance = std::string("BEGIN:VEVENT\r\nUID:m\r\nRECURRENCE-ID:20300111T100000Z\r\n") +
                                   c.instanceLines + "BEGIN:VALARM\r\nACTION:DISPLAY\r\n" + c.trigger +
                                   "END:VALARM\r\nEND:VEVENT\r\n";
      CICalendar cal;
      std::istringstream in(Document(masterFirst ? master + instance : instance + master));
      ASSERT_TRUE(cal.Parse(in));
      CICalendarVAlarm* alarm = AlarmOf(cal.GetVEvents().Find("r:m20300111T100000Z"));
      ASSERT_NE(alarm, nullptr);
      EXPECT_EQ(alarm->GetStatus(), CICalendarVAlarm::eStatus_Pending);
      EXPECT_EQ(Entry(alarm), c.due);
    }
  }
}

// An alarm destroyed while still registered leaves no entry behind.
TEST_F(Alarms, DestroyedAlarmLeavesTheRegistry) {
  auto* event = new CICalendarVEvent(0, 0);
  auto alarm = MakeAlarm({"TRIGGER;VALUE=DATE-TIME:20300201T000000Z"});
  CICalendarVAlarm* raw = alarm.get();
  ASSERT_TRUE(event->AddComponent(alarm.release()));
  event->Added();
  ASSERT_EQ(CICalendarVAlarm::sNotifications.count(raw), 1u);
  ASSERT_EQ(CICalendarVAlarm::sNotificationQueue.size(), 1u);
  delete event;  // never told Removed
  EXPECT_TRUE(CICalendarVAlarm::sNotifications.empty());
  EXPECT_TRUE(CICalendarVAlarm::sNotificationQueue.empty());
}

TEST_F(Alarms, ClearEmptiesTheRegistry) {
  ASSERT_TRUE(Parse(EventWithAlarm("e", "DTSTART:20300110T100000Z\r\n", "TRIGGER:PT0S\r\n")));
  ASSERT_EQ(CICalendarVAlarm::sNotificationQueue.size(), 1u);
  CICalendarVAlarm::ClearNotifications();
  EXPECT_TRUE(CICalendarVAlarm::sNotifications.empty());
  EXPECT_TRUE(CICalendarVAlarm::sNotificationQueue.empty());
}

// Alarms due on a date beside alarms due at times of that day: the queue keeps one order, so
// each alarm taken out takes its own notification with it (none is left to point at an alarm
// that is gone), and the repetitions of a date trigger move on from the day's start.
TEST_F(Alarms, DateTriggersKeepTheQueueInOrder) {
  gNow = DT("20300101T000000Z");
  const int kAlarms = 40;
  for (unsigned seed = 1; seed < 6; ++seed) {
    SCOPED_TRACE(seed);
    // Dates and hours of 5 and 6 January 2030, a third of them dates.
    std::mt19937 rng(seed);
    std::string body;
    for (int i = 0; i < kAlarms; ++i) {
      char trigger[80];
      const int day = 5 + static_cast<int>(rng() % 2);
      if (rng() % 3 == 0)
        std::snprintf(trigger, sizeof trigger, "TRIGGER;VALUE=DATE:203001%02d\r\n", day);
      else
        std::snprintf(trigger, sizeof trigger, "TRIGGER;VALUE=DATE-TIME:203001%02dT%02d0000Z\r\n", day,
                      static_cast<int>(rng() % 24));
      body += EventWithAlarm(("e" + std::to_string(i)).c_str(), "DTSTART:20300110T100000Z\r\n", trigger);
    }
    CICalendar cal;
    std::istringstream in(Document(body));
    ASSERT_TRUE(cal.Parse(in));
    ASSERT_EQ(CICalendarVAlarm::sNotificationQueue.size(), size_t{kAlarms});
    // Taken out in an order that visits every alarm (7 and 40 share no factor).
    for (int step = 0; step < kAlarms; ++step) {
      const std::string uid = "e" + std::to_string(step * 7 % kAlarms);
      CICalendarVAlarm* alarm = AlarmOf(cal.GetVEvents().Find(CICalendarComponentRecur::MapKey(uid.c_str())));
      ASSERT_NE(alarm, nullptr);
      alarm->Removed();
      for (const auto& queued : CICalendarVAlarm::sNotificationQueue) ASSERT_NE(queued->GetAlarm(), alarm) << uid;
    }
    EXPECT_TRUE(CICalendarVAlarm::sNotificationQueue.empty());
  }

  gNow = DT("20300105T000600");
  auto repeated = MakeAlarm({"TRIGGER;VALUE=DATE:20300105", "REPEAT:2", "DURATION:PT5M"});
  std::unique_ptr<calstore::CCalendarNotification> n(repeated->MakeNotification());
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(repeated->GetRepeatsDone(), 1);
  EXPECT_STREQ(repeated->GetNextTrigger().GetText().c_str(), "20300105T000500");
}

}  // namespace
