// The display objects: the area's calendar with its registry entry and properties, special days
// and their lookup, and the shown occurrence of an event with its status mark, alarm flag and
// the properties it passes to its event.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "CICalendarComponentExpanded.h"
#include "CICalendarVAlarm.h"
#include "CICalendarVEvent.h"
#include "area/display/VNCalendar.h"
#include "area/display/VNEvent.h"
#include "area/display/VNSpecialDay.h"

namespace {

// The four-character code of a table entry.
int32_t Code(const char* s) {
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = code << 8 | static_cast<unsigned char>(s[i]);
  return static_cast<int32_t>(code);
}

std::string Utf8(const XF::UString& text) {
  char* utf8 = text.NewUTF8Copy();
  std::string out = utf8 != nullptr ? utf8 : "";
  std::free(utf8);
  return out;
}

TEST(VNCalendarTest, RegisteredWhileItLivesWithItsProperties) {
  int32_t ref = 0;
  {
    VNCalendar calendar;
    ref = calendar.GetRef();
    EXPECT_EQ(iCal::CICalendar::GetICalendar(ref), &calendar);
    EXPECT_TRUE(calendar.IsVisible());
    RWValue value;
    value.SetText("Holidays", false);
    EXPECT_TRUE(calendar.SetProperty(PSCode("name"), value));
    value.SetText("#ff112233", false);
    EXPECT_TRUE(calendar.SetProperty(PSCode("bclr"), value));
    value.SetText("0", false);
    EXPECT_TRUE(calendar.SetProperty(PSCode("visi"), value));
    const struct {
      const char* code;
      std::function<void(const RWValue&)> check;
    } reads[] = {
        {"  id", [ref](const RWValue& v) { EXPECT_EQ(v.Long(), ref); }},
        {"name", [](const RWValue& v) { EXPECT_STREQ(v.Text(), "Holidays"); }},
        {"desc", [](const RWValue& v) { EXPECT_STREQ(v.Text(), ""); }},
        {"bclr", [](const RWValue& v) { EXPECT_STREQ(v.Text(), "#ff112233"); }},
        {"visi", [](const RWValue& v) { EXPECT_EQ(v.Long(), 0); }},
        {"spec", [](const RWValue& v) { EXPECT_EQ(v.Long(), 0); }},
        {"kind", [](const RWValue& v) { EXPECT_STREQ(v.Text(), "Calendar"); }},
    };
    for (const auto& read : reads) {
      RWValue out;
      ASSERT_TRUE(calendar.GetProperty(Code(read.code), out, 0)) << read.code;
      read.check(out);
    }
  }
  EXPECT_EQ(iCal::CICalendar::GetICalendar(ref), nullptr);
}

// An event with a date-time start and neither an end nor a duration is a point in time: it ends
// where it starts. One with a date start lasts its day.
TEST(VNCalendarTest, AnEventWithoutAnEndEndsAtItsStartOrLastsItsDay) {
  VNCalendar calendar;
  std::istringstream text(
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vintrel//Tests//EN\r\n"
      "BEGIN:VEVENT\r\nUID:at\r\nDTSTAMP:20210101T000000Z\r\nDTSTART:20210415T103000Z\r\n"
      "SUMMARY:At half past ten\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:day\r\nDTSTAMP:20210101T000000Z\r\nDTSTART;VALUE=DATE:20210415\r\n"
      "SUMMARY:All day\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  ASSERT_TRUE(calendar.Parse(text));
  int seen = 0;
  for (const auto& entry : calendar.GetVEvents()) {
    const auto* event = dynamic_cast<const iCal::CICalendarVEvent*>(entry.second);
    ASSERT_NE(event, nullptr);
    const iCal::CICalendarDateTime& end = event->GetEnd();
    if (event->GetSummary() == "At half past ten") {
      EXPECT_EQ(end.CompareDateTime(event->GetStart()), 0);
    } else {
      EXPECT_EQ((std::vector<int>{end.GetYear(), end.GetMonth(), end.GetDay()}), (std::vector<int>{2021, 4, 16}));
      EXPECT_TRUE(end.IsDateOnly());
    }
    ++seen;
  }
  EXPECT_EQ(seen, 2);
}

TEST(VNSpecialDayTest, DateAndIdRefuseNegativeValues) {
  VNSpecialDay day;
  RWValue value;
  value.SetDate(24, 12, 2021);
  EXPECT_TRUE(day.SetProperty(PSCode("date"), value));
  value.SetLong(-1);
  EXPECT_FALSE(day.SetProperty(PSCode("date"), value));
  EXPECT_FALSE(day.SetProperty(PSCode("  id"), value));
  RWValue date;
  ASSERT_TRUE(day.GetProperty(PSCode("date"), date, 0));
  EXPECT_EQ(date.Long(), 24 + 32 * 12 + 512 * 2021);
  value.SetLong(4);
  EXPECT_TRUE(day.SetProperty(PSCode("  id"), value));
  EXPECT_EQ(day.Id(), 4);
}

TEST(VNSpecialDayTest, FindSpecialDayAnswersTheFirstOfTheDate) {
  const iCal::CICalendarDateTime christmas(2021, 12, 25);
  EXPECT_EQ(FindSpecialDay(christmas), nullptr);  // no list yet
  gVNSpecialDays = new RWArray<VNSpecialDay>();
  EXPECT_EQ(FindSpecialDay(christmas), nullptr);  // an empty list
  VNSpecialDay* days[3];
  const int dates[3][3] = {{24, 12, 2021}, {25, 12, 2021}, {25, 12, 2021}};
  for (int i = 0; i < 3; ++i) {
    days[i] = new VNSpecialDay();
    RWValue value;
    value.SetDate(dates[i][0], dates[i][1], dates[i][2]);
    days[i]->SetProperty(PSCode("date"), value);
    gVNSpecialDays->Append(days[i]);
  }
  EXPECT_EQ(FindSpecialDay(christmas), days[1]);
  EXPECT_EQ(FindSpecialDay(iCal::CICalendarDateTime(2021, 12, 26)), nullptr);
  delete gVNSpecialDays;
  gVNSpecialDays = nullptr;
}

class VNEventTest : public ::testing::Test {
 protected:
  // An event of the calendar with a summary and a status, as one occurrence.
  cdsharedptr<iCal::CICalendarComponentExpanded> Occurrence(const char* summary, int32_t status) {
    auto* event = new iCal::CICalendarVEvent(calendar.GetRef(), calendar.NextSerial());
    event->SetSummary(summary);
    event->SetStatus(status);
    event->SetStartEnd(iCal::CICalendarDateTime(2021, 4, 15, 9, 0, 0), iCal::CICalendarDateTime(2021, 4, 15, 10, 0, 0));
    calendar.AddNewVEvent(event);
    return cdsharedptr<iCal::CICalendarComponentExpanded>(new iCal::CICalendarComponentExpanded(event, nullptr));
  }
  VNCalendar calendar;
};

TEST_F(VNEventTest, TheShownTextCarriesTheStatusMark) {
  using Status = iCal::CICalendarVEvent;
  const struct {
    const char* summary;
    int32_t status;
    const char* shown;
    bool cancelled;
  } cases[] = {
      {"Lunch", Status::eStatus_Confirmed, "\xE2\x9C\x93Lunch", false},
      {"Lunch", Status::eStatus_Tentative, "?? Lunch", false},
      {"Lunch", Status::eStatus_Cancelled, "Lunch", true},
      {"", Status::eStatus_None, "", false},
  };
  for (const auto& c : cases) {
    VNEvent item(nullptr);
    const auto occurrence = Occurrence(c.summary, c.status);
    item.SetInstance(*occurrence, c.summary, false, true, true);
    EXPECT_EQ(Utf8(item.Text()), c.shown);
    EXPECT_EQ(item.IsCancelled(), c.cancelled);
    EXPECT_FALSE(item.HasAlarm());
    EXPECT_EQ(item.Instance(), occurrence.get());
    EXPECT_EQ(occurrence.use_count(), 1);  // borrowed: the maker of the item holds it
  }
}

TEST_F(VNEventTest, PropertiesGoToTheEventComponent) {
  const auto occurrence = Occurrence("Lunch", 0);
  auto* master = static_cast<iCal::CICalendarVEvent*>(occurrence->GetOwner());
  master->AddComponent(new iCal::CICalendarVAlarm(calendar.GetRef(), 0));
  VNEvent item(nullptr);
  item.SetInstance(*occurrence, "Lunch", true, false, true);
  EXPECT_TRUE(item.HasAlarm());
  EXPECT_TRUE(item.IsBanner());
  EXPECT_FALSE(item.Starts());

  RWValue kind;
  ASSERT_TRUE(item.GetProperty(PSCode("kind"), kind, 0));
  EXPECT_STREQ(kind.Text(), "Event");  // the component's kind, not the item's
  RWValue recurring;
  ASSERT_TRUE(item.GetProperty(PSCode("recu"), recurring, 0));
  EXPECT_EQ(recurring.Long(), 0);
  RWValue title;
  title.SetText("Dinner", false);
  EXPECT_TRUE(item.SetProperty(PSCode("titl"), title));
  EXPECT_STREQ(master->GetSummary().c_str(), "Dinner");

  VNEvent empty(nullptr);
  RWValue none;
  EXPECT_FALSE(empty.GetProperty(PSCode("titl"), none, 0));
  EXPECT_TRUE(empty.GetProperty(PSCode(" oid"), none, 0));
}

}  // namespace
