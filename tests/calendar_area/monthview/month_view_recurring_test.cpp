// The month view of recurring calendars: instances that begin before the grid and run into it,
// weekly banners of several days across the grid's edges and weeks, events that cross midnight
// on the grid's first and last days, and days of a zone's clock change.
#include <sstream>
#include <string>
#include <vector>

#include "MonthViewInProcess.h"

namespace monthview {
namespace {

constexpr const char* kZone =
    "BEGIN:VTIMEZONE\r\nTZID:Test/Central\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19961027T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19960331T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

class MonthViewRecurring : public MonthViewInProcess {
 protected:
  // The events (VEVENT bodies without BEGIN/END lines) parsed into the area's calendar.
  void Load(const std::vector<std::string>& events) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vintrel//Tests//EN\r\n";
    text += kZone;
    int n = 0;
    for (const std::string& e : events)
      text += "BEGIN:VEVENT\r\n" + (e.rfind("UID:", 0) == 0 ? std::string() : "UID:e" + std::to_string(++n) + "\r\n") +
              "DTSTAMP:20210101T000000Z\r\n" + e + "END:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    std::istringstream in(text);
    ASSERT_TRUE(area_->Calendar().Parse(in));
  }
  VNOldMonthView& Rebuilt() {
    VNOldMonthView& view = View();
    view.SetNeedsRebuild();
    view.RebuildIfNeeded();
    return view;
  }
  // An item's ASCII text.
  static std::string Narrow(const char16_t* units) {
    std::string text;
    for (const char16_t* c = units; *c; ++c) text += static_cast<char>(*c);
    return text;
  }
  // Each cell's lines as "week.column:text".
  static std::vector<std::string> Lines(VNOldMonthView& view) {
    std::vector<std::string> out;
    for (size_t i = 0; i < view.DayRecords().size(); ++i)
      for (const VNDayRecord::Item& item : view.DayRecords()[i].items) {
        out.push_back(std::to_string(i / 7 + 1) + "." + std::to_string(i % 7 + 1) + ":" +
                      Narrow(item.item->Text().Data()));
      }
    return out;
  }
  static std::vector<std::string> Pieces(VNOldMonthView& view) {
    std::vector<std::string> out;
    for (size_t w = 0; w < view.WeekRecords().size(); ++w)
      for (const VNWeekRecord::Banner& b : view.WeekRecords()[w].banners) {
        const std::string text = Narrow(b.piece->Text().Data());
        out.push_back(std::to_string(w + 1) + ":" + std::to_string(b.piece->firstColumn) + "-" +
                      std::to_string(b.piece->lastColumn) + (b.piece->Starts() ? "s" : "") +
                      (b.piece->Ends() ? "e" : "") + ":" + text);
      }
    return out;
  }
};

// A weekly all-day event from Friday to Monday whose instance of 26 February runs into the grid
// of March 2021 (Sunday 28 February to Saturday 3 April): cut at the range start in mode 0, from
// the first cell in mode 2, then one piece on each side of every week's turn.
TEST_F(MonthViewRecurring, AWeeklyBannerOfSeveralDaysFromBeforeTheGrid) {
  Load({"DTSTART;VALUE=DATE:20210226\r\nDTEND;VALUE=DATE:20210302\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Away\r\n"});
  SetRange(1, 3, 2021, 1, 4, 2021);
  const struct {
    int32_t mode;
    std::vector<std::string> pieces;
  } modes[] = {
      {0, {"1:2-2e:Away", "1:6-7s:Away", "2:1-2e:Away", "2:6-7s:Away", "3:1-2e:Away", "3:6-7s:Away", "4:1-2e:Away",
           "4:6-7s:Away", "5:1-2e:Away"}},
      {2, {"1:1-2e:Away", "1:6-7s:Away", "2:1-2e:Away", "2:6-7s:Away", "3:1-2e:Away", "3:6-7s:Away", "4:1-2e:Away",
           "4:6-7s:Away", "5:1-2e:Away", "5:6-7s:Away"}},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    area_->SetUnusedDaysMode(m.mode);
    EXPECT_EQ(Pieces(Rebuilt()), m.pieces);
  }
}

// A daily event at half past midnight and a weekly one at half past eleven at night, in a zone
// whose clocks go forward on Sunday 28 March and back on Sunday 31 October 2021: every instance
// stays on its own day, the days after the change and the grid's last day included.
TEST_F(MonthViewRecurring, InstancesKeepTheirDayAcrossClockChanges) {
  const struct {
    int month;
    const char* early;  // the daily event's first day, 00:30
    const char* late;   // the weekly event's first day, 23:30 (a Saturday)
    std::vector<std::string> lines;
  } cases[] = {
      {3, "20210326", "20210327",
       {"4.6:Early", "4.7:Early", "4.7:Late", "5.1:Early", "5.2:Early", "5.3:Early", "5.4:Early", "5.5:Early",
        "5.6:Early", "5.7:Early", "5.7:Late"}},
      {10, "20211029", "20211030",
       {"5.6:Early", "5.7:Early", "5.7:Late", "6.1:Early", "6.2:Early", "6.3:Early", "6.4:Early", "6.5:Early",
        "6.6:Early", "6.7:Early", "6.7:Late"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    area_->Calendar().Clear();
    area_->SetUnusedDaysMode(2);
    SetRange(1, c.month, 2021, 1, c.month + 1, 2021);
    Load({std::string("DTSTART;TZID=Test/Central:") + c.early + "T003000\r\nDURATION:PT30M\r\n"
              "RRULE:FREQ=DAILY;COUNT=9\r\nSUMMARY:Early\r\n",
          std::string("DTSTART;TZID=Test/Central:") + c.late + "T233000\r\nDURATION:PT20M\r\n"
              "RRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:Late\r\n"});
    VNOldMonthView& view = Rebuilt();
    EXPECT_EQ(Lines(view), c.lines);
  }
}

// A daily event from ten at night to two in the morning, with the days outside the range taking
// events: the instance of the evening before the grid runs into its first day but starts on no
// day of the grid. Each day shows its own evening's line once, the first day too.
TEST_F(MonthViewRecurring, AnEveningEventCrossingIntoTheGridShowsOncePerDay) {
  area_->SetUnusedDaysMode(2);
  Load({"DTSTART:20240101T220000\r\nDTEND:20240102T020000\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Night\r\n",
        "DTSTART:20240101T230000\r\nDTEND:20240102T010000\r\nSUMMARY:Once\r\n"});
  const struct {
    int month;
    size_t weeks;
  } months[] = {{4, 5}, {6, 6}, {2, 5}};
  for (const auto& m : months) {
    SCOPED_TRACE(m.month);
    SetRange(1, m.month, 2024, 1, m.month + 1, 2024);
    VNOldMonthView& view = Rebuilt();
    ASSERT_EQ(view.WeekCount(), m.weeks);
    EXPECT_EQ(view.TimedItems().Count(), m.weeks * 7);
    for (const VNDayRecord& day : view.DayRecords()) {
      ASSERT_EQ(day.items.size(), 1u);
      EXPECT_EQ(std::u16string(day.items[0].item->Text().Data()), u"Night");
    }
  }
  SetRange(1, 1, 2024, 1, 2, 2024);  // a Monday: the grid starts on Sunday 31 December
  VNOldMonthView& view = Rebuilt();
  EXPECT_TRUE(view.DayRecords().front().items.empty()) << "nothing starts on 31 December";
  EXPECT_EQ(view.DayRecords()[1].items.size(), 2u);
}

}  // namespace
}  // namespace monthview
