// Zone names as calendar programs write them: blanks, parentheses, commas, slashes and double
// quotes in the TZID of a VTIMEZONE and in the TZID parameters that refer to it. Every time
// must find its zone, before and after the calendar is written and read again.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"

namespace {

using namespace iCal;

// Central European rules, as one program writes them from the year 1601.
std::string ZoneText(const std::string& tzidLine) {
  return "BEGIN:VTIMEZONE\r\n" + tzidLine + "\r\n"
         "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
         "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
         "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
         "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
}

std::unique_ptr<CICalendar> ReadCalendar(const std::string& text) {
  auto calendar = std::make_unique<CICalendar>();
  std::istringstream in(text);
  EXPECT_TRUE(calendar->Parse(in));
  return calendar;
}

// The start of the event with the given UID as an instant, and the TZID it keeps.
std::string StartInstant(CICalendar& calendar, const char* uid) {
  const cdstring key((std::string("u:") + uid).c_str());
  const auto* event = dynamic_cast<CICalendarComponentRecur*>(calendar.GetVEvents().Find(key));
  if (event == nullptr) return "no event";
  CICalendarDateTime start = event->GetStart();
  const std::string tzid = start.GetTimezoneID().c_str();
  start.AdjustToUTC();
  return std::string(start.GetText().c_str()) + " in " + tzid;
}

TEST(ZoneNames, TimesFindTheirZoneByTheNamesProgramsWrite) {
  const struct {
    const char* tzidLine;  // as the VTIMEZONE writes it
    const char* param;     // as the times refer to it
    const char* tzid;      // the name the times keep
  } cases[] = {
      {"TZID:W. Europe Standard Time", "TZID=W. Europe Standard Time", "W. Europe Standard Time"},
      {"TZID:(UTC+01:00) Amsterdam\\, Berlin\\, Bern", "TZID=\"(UTC+01:00) Amsterdam, Berlin, Bern\"",
       "(UTC+01:00) Amsterdam, Berlin, Bern"},
      {"TZID:(UTC+01:00) Amsterdam, Berlin, Bern", "TZID=\"(UTC+01:00) Amsterdam, Berlin, Bern\"",
       "(UTC+01:00) Amsterdam, Berlin, Bern"},
      {"TZID:/example.org/20050126_1/Europe/Berlin", "TZID=/example.org/20050126_1/Europe/Berlin",
       "/example.org/20050126_1/Europe/Berlin"},
      {"TZID:Zone:With;Marks", "TZID=\"Zone:With;Marks\"", "Zone:With;Marks"},
      // The name in quotes on the TZID line too, as some mail programs write it.
      {"TZID:\"GMT +0100 (Standard) / GMT +0200 (Daylight)\"",
       "TZID=\"GMT +0100 (Standard) / GMT +0200 (Daylight)\"", "GMT +0100 (Standard) / GMT +0200 (Daylight)"},
      {"TZID:\"Berlin\"", "TZID=Berlin", "Berlin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tzidLine);
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Maker//Mail 1.0//EN\r\n" +
                             ZoneText(c.tzidLine) +
                             "BEGIN:VEVENT\r\nUID:summer\r\nDTSTART;" + c.param + ":20240701T090000\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nUID:winter\r\nDTSTART;" + c.param + ":20240115T090000\r\nEND:VEVENT\r\n"
                             "END:VCALENDAR\r\n";
    const std::string summer = std::string("20240701T070000Z in ") + c.tzid;
    const std::string winter = std::string("20240115T080000Z in ") + c.tzid;
    auto calendar = ReadCalendar(text);
    EXPECT_EQ(StartInstant(*calendar, "summer"), summer);
    EXPECT_EQ(StartInstant(*calendar, "winter"), winter);
    std::ostringstream written;
    calendar->Generate(written, true);
    calendar.reset();  // the zone must come back with the text, not from this calendar
    auto again = ReadCalendar(written.str());
    EXPECT_EQ(again->GetVTimezones().size(), 1u) << written.str();
    EXPECT_EQ(StartInstant(*again, "summer"), summer) << written.str();
    EXPECT_EQ(StartInstant(*again, "winter"), winter);
  }
}

}  // namespace
