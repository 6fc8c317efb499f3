// Time zones: observances, onsets, the zone table of the time-zone calendar, and offsets from
// a hand-written fixture zone against Python's zoneinfo for the same rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarUtils.h"
#include "CICalendarVTimezone.h"
#include "ical_test_support.h"

namespace {

using namespace iCal;

class ZoneTable : public icaltest::FixtureZones {
 protected:
  static CICalendarDateTime Local(int y, int mo, int d, int h, int mi, int s) {
    CICalendarDateTime dt(y, mo, d, h, mi, s);
    dt.SetTimezone(CICalendarTimezone());
    return dt;
  }
  static CICalendarDateTime Instant(int y, int mo, int d, int h, int mi, int s) {
    CICalendarDateTime dt(y, mo, d, h, mi, s);
    dt.SetUTC(true);
    return dt;
  }
  static int32_t Offset(const char* tzid, const CICalendarDateTime& dt) {
    return CICalendar::GetTimezoneOffset(tzid, dt);
  }
};

TEST_F(ZoneTable, ObservancesTable) {
  const struct { CICalendarDateTime at; const char* name; int32_t offset; } cases[] = {
      {Local(2024, 7, 1, 12, 0, 0), "CEST", 7200},
      {Local(2024, 12, 1, 12, 0, 0), "CET", 3600},
      {Local(2024, 1, 15, 0, 0, 0), "CET", 3600},
      {Local(2024, 3, 31, 2, 0, 0), "CET", 3600},   // the onset itself does not count yet
      {Local(2024, 3, 31, 2, 0, 1), "CET", 3600},   // nor a time in its gap, which never occurs
      {Local(2024, 3, 31, 2, 59, 59), "CET", 3600},
      {Local(2024, 3, 31, 3, 0, 0), "CEST", 7200},  // a forward change counts from its gap's end
      {Local(2024, 10, 27, 2, 30, 0), "CEST", 7200},  // a repeated time keeps the first offset
      {Local(2024, 10, 27, 3, 0, 0), "CET", 3600},    // a backward change counts from its onset
      {Local(1970, 3, 29, 3, 0, 0), "CEST", 7200},  // a first onset counts from its gap's end
      {Local(1969, 12, 31, 0, 0, 0), nullptr, 3600},  // before every onset: the first one's TZOFFSETFROM
  };
  const auto* zone = CICalendar::sTimezoneCalendar.FindTimezone("Fixture/Paris");
  ASSERT_NE(zone, nullptr);
  ASSERT_EQ(zone->GetComponents()->size(), 2u);
  EXPECT_EQ((*zone->GetComponents())[0]->GetType(), CICalendarComponent::eDAYLIGHT);  // sorted by DTSTART
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.GetText().c_str());
    const CICalendarVTimezoneElement* o = zone->FindObservance(c.at);
    if (c.name == nullptr) {
      EXPECT_EQ(o, nullptr);
    } else {
      ASSERT_NE(o, nullptr);
      EXPECT_STREQ(o->GetTZName().c_str(), c.name);
    }
    EXPECT_EQ(Offset("Fixture/Paris", c.at), c.offset);
  }
  EXPECT_EQ(Offset("Fixture/Kolkata", Local(2050, 1, 1, 0, 0, 0)), 19800);
  EXPECT_EQ(Offset("No/Such", Local(2024, 7, 1, 0, 0, 0)), 0);
}

TEST_F(ZoneTable, OnsetCacheGrowsByYear) {
  auto* zone = CICalendar::sTimezoneCalendar.FindTimezone("Fixture/Paris");
  auto* daylight = static_cast<CICalendarVTimezoneElement*>((*zone->GetComponents())[0]);
  EXPECT_STREQ(daylight->FindOnset(Local(2030, 6, 1, 0, 0, 0)).GetText().c_str(), "20300331T020000");
  EXPECT_STREQ(daylight->FindOnset(Local(2025, 6, 1, 0, 0, 0)).GetText().c_str(), "20250330T020000");
  EXPECT_STREQ(daylight->FindOnset(Local(1970, 1, 1, 0, 0, 0)).GetText().c_str(), "19700329T020000");
}

TEST_F(ZoneTable, OnsetWithItsOwnTzidDoesNotRecurse) {
  EXPECT_EQ(Offset("Self/Onset", Local(2024, 6, 1, 0, 0, 0)), 10800);
  EXPECT_EQ(Offset("Self/Onset", Local(1999, 6, 1, 0, 0, 0)), 10800);  // no TZOFFSETFROM: the onset changes nothing
  CICalendarDateTime zoned(2024, 6, 1, 12, 0, 0);
  zoned.SetTimezoneID("Self/Onset");
  zoned.AdjustToUTC();
  EXPECT_STREQ(zoned.GetText().c_str(), "20240601T090000Z");
}

// A TZID that the zone database lacks is defined by the VTIMEZONE its calendar carries, as
// long as that calendar exists; a TZID that the database holds keeps the database's zone.
TEST_F(ZoneTable, CalendarsOwnZoneAnswersForNamesTheDatabaseLacks) {
  const char* const text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Eastern Standard Time\r\n"
      "BEGIN:STANDARD\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
      "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
      "RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Fixture/Kolkata\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VEVENT\r\nUID:e\r\nDTSTART;TZID=Eastern Standard Time:20240701T090000\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  auto calendar = std::make_unique<CICalendar>();
  std::istringstream in(text);
  ASSERT_TRUE(calendar->Parse(in));
  EXPECT_EQ(Offset("Eastern Standard Time", Local(2024, 7, 1, 9, 0, 0)), -14400);
  EXPECT_EQ(Offset("Eastern Standard Time", Local(2024, 12, 1, 9, 0, 0)), -18000);
  EXPECT_EQ(Offset("Fixture/Kolkata", Local(2024, 7, 1, 9, 0, 0)), 19800);
  const auto* event = dynamic_cast<CICalendarComponentRecur*>(calendar->GetVEvents().Find("u:e"));
  ASSERT_NE(event, nullptr);
  CICalendarDateTime start = event->GetStart();
  start.AdjustToUTC();
  EXPECT_STREQ(start.GetText().c_str(), "20240701T130000Z");
  calendar.reset();
  EXPECT_EQ(Offset("Eastern Standard Time", Local(2024, 7, 1, 9, 0, 0)), 0);
}

// Observances that end with an UNTIL, as calendar programs write zones whose rules changed:
// the UNTIL is the instant of the last onset in UTC, while the onsets are wall-clock times at
// the offset before each change. East of UTC that instant's fields come before the onset's, so
// the last onset must still count (here Sydney's change back to standard time in March 2007).
TEST_F(ZoneTable, ObservanceUntilInUtcKeepsItsLastOnset) {
  const char* const text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Custom/Sydney\r\n"
      "BEGIN:STANDARD\r\nTZOFFSETFROM:+1100\r\nRRULE:FREQ=YEARLY;UNTIL=20070324T160000Z;BYMONTH=3;BYDAY=-1SU\r\n"
      "DTSTART:19960331T030000\r\nTZNAME:AEST\r\nTZOFFSETTO:+1000\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+1000\r\nRRULE:FREQ=YEARLY;UNTIL=20071027T160000Z;BYMONTH=10;BYDAY=-1SU\r\n"
      "DTSTART:20011028T020000\r\nTZNAME:AEDT\r\nTZOFFSETTO:+1100\r\nEND:DAYLIGHT\r\n"
      "BEGIN:STANDARD\r\nTZOFFSETFROM:+1100\r\nRRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU\r\n"
      "DTSTART:20080406T030000\r\nTZNAME:AEST\r\nTZOFFSETTO:+1000\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+1000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=1SU\r\n"
      "DTSTART:20081005T020000\r\nTZNAME:AEDT\r\nTZOFFSETTO:+1100\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Custom/NewYork\r\n"
      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nRRULE:FREQ=YEARLY;UNTIL=20060402T070000Z;BYMONTH=4;BYDAY=1SU\r\n"
      "DTSTART:19870405T020000\r\nTZNAME:EDT\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\n"
      "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nRRULE:FREQ=YEARLY;UNTIL=20061029T060000Z;BYMONTH=10;BYDAY=-1SU\r\n"
      "DTSTART:19671029T020000\r\nTZNAME:EST\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
      "DTSTART:20070311T020000\r\nTZNAME:EDT\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\n"
      "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
      "DTSTART:20071104T020000\r\nTZNAME:EST\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
      "END:VCALENDAR\r\n";
  auto calendar = std::make_unique<CICalendar>();
  std::istringstream in(text);
  ASSERT_TRUE(calendar->Parse(in));
  const struct { const char* tzid; CICalendarDateTime at; int32_t offset; } cases[] = {
      {"Custom/Sydney", Local(2006, 12, 1, 9, 0, 0), 39600},
      {"Custom/Sydney", Local(2007, 3, 25, 2, 30, 0), 39600},  // the repeated hour: the first offset
      {"Custom/Sydney", Local(2007, 3, 25, 3, 0, 0), 36000},   // the last onset of the rule
      {"Custom/Sydney", Local(2007, 6, 1, 9, 0, 0), 36000},
      {"Custom/Sydney", Local(2007, 12, 1, 9, 0, 0), 39600},
      {"Custom/Sydney", Local(2008, 6, 1, 9, 0, 0), 36000},
      {"Custom/Sydney", Instant(2007, 3, 24, 15, 59, 59), 39600},
      {"Custom/Sydney", Instant(2007, 3, 24, 16, 0, 0), 36000},
      {"Custom/Sydney", Instant(2007, 10, 27, 16, 0, 0), 39600},
      {"Custom/NewYork", Local(2006, 6, 1, 9, 0, 0), -14400},
      {"Custom/NewYork", Local(2006, 12, 1, 9, 0, 0), -18000},
      {"Custom/NewYork", Local(2007, 3, 1, 9, 0, 0), -18000},
      {"Custom/NewYork", Local(2007, 3, 20, 9, 0, 0), -14400},
      {"Custom/NewYork", Instant(2006, 10, 29, 6, 0, 0), -18000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tzid) + " " + c.at.GetText().c_str());
    EXPECT_EQ(Offset(c.tzid, c.at), c.offset);
  }
}

// Zones written from the year their present rules began (as many calendar programs write them)
// still convert the years before: until the zone's earliest change the offset is the one that
// change starts from, its TZOFFSETFROM, as libical reads such zones. Both ways, wall-clock
// times and instants.
TEST_F(ZoneTable, BeforeTheFirstOnsetTheOffsetTheFirstChangeStartsFrom) {
  const char* const text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Custom/Eastern\r\n"
      "BEGIN:STANDARD\r\nDTSTART:20071104T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
      "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nDTSTART:20070311T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
      "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Custom/Empty\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VEVENT\r\nUID:e\r\nDTSTART;TZID=Custom/Eastern:20050701T120000\r\nRRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  auto calendar = std::make_unique<CICalendar>();
  std::istringstream in(text);
  ASSERT_TRUE(calendar->Parse(in));
  const struct { const char* tzid; CICalendarDateTime at; int32_t offset; } cases[] = {
      {"Custom/Eastern", Local(1900, 1, 1, 0, 0, 0), -18000},
      {"Custom/Eastern", Local(2005, 7, 1, 12, 0, 0), -18000},
      {"Custom/Eastern", Local(2007, 3, 11, 2, 30, 0), -18000},  // the first change's gap
      {"Custom/Eastern", Local(2007, 3, 11, 3, 0, 0), -14400},
      {"Custom/Eastern", Instant(2007, 3, 11, 6, 59, 59), -18000},
      {"Custom/Eastern", Instant(2007, 3, 11, 7, 0, 0), -14400},
      {"Custom/Empty", Local(2005, 7, 1, 12, 0, 0), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tzid) + " " + c.at.GetText().c_str());
    EXPECT_EQ(Offset(c.tzid, c.at), c.offset);
  }
  const auto* event = dynamic_cast<CICalendarComponentRecur*>(calendar->GetVEvents().Find("u:e"));
  ASSERT_NE(event, nullptr);
  CICalendarDateTime start = event->GetStart();
  start.AdjustToUTC();
  EXPECT_STREQ(start.GetText().c_str(), "20050701T170000Z");
  CICalendarDateTime back = Instant(2005, 7, 1, 17, 0, 0);
  back.AdjustTimezone(CICalendarTimezone(false, "Custom/Eastern"));
  EXPECT_STREQ(back.GetText().c_str(), "20050701T120000");
}

TEST_F(ZoneTable, ConversionsUseTheTable) {
  CICalendarDateTime paris(2024, 7, 1, 12, 0, 0);
  paris.SetTimezoneID("Fixture/Paris");
  paris.AdjustToUTC();
  EXPECT_STREQ(paris.GetText().c_str(), "20240701T100000Z");
}

// Random wall-clock times, and every quarter hour of the night on the Sundays of the change
// months, against zoneinfo's rules for the same places (the fixtures follow the present rules
// of Europe/Paris and America/New_York); times in a gap or a repeated hour take the offset
// before the change, as zoneinfo's first reading does.
#ifndef _WIN32  // the Python oracle cannot be started under Wine
TEST_F(ZoneTable, MatchesPythonZoneinfo) {
  struct Sample { const char* ours; const char* python; CICalendarDateTime at; };
  std::vector<Sample> samples;
  std::mt19937 rng(20240601);
  const struct { const char* ours; const char* python; int firstYear; } zones[] = {
      {"Fixture/Paris", "Europe/Paris", 1997}, {"Fixture/NewYork", "America/New_York", 2008},
      {"Fixture/Kolkata", "Asia/Kolkata", 1970}, {"America/New_York", "America/New_York", 1987}};
  for (const auto& z : zones) {
    for (int i = 0; i < 400; ++i) {
      const int y = z.firstYear + static_cast<int>(rng() % (2037 - z.firstYear));
      const int mo = 1 + static_cast<int>(rng() % 12);
      const int d = 1 + static_cast<int>(rng() % 28);
      samples.push_back({z.ours, z.python,
                         Local(y, mo, d, static_cast<int>(rng() % 24), static_cast<int>(rng() % 60),
                               static_cast<int>(rng() % 60))});
    }
    for (int y : {std::max(z.firstYear, 1997), std::max(z.firstYear, 2006), 2024, 2025, 2031}) {
      for (int mo : {3, 4, 10, 11}) {
        for (int d = 1; d <= 31; ++d) {
          if (Local(y, mo, d, 0, 0, 0).GetDayOfWeek() != 0 || d > DaysInMonth(mo, y)) continue;
          for (int quarter = 0; quarter < 16; ++quarter) {
            samples.push_back({z.ours, z.python, Local(y, mo, d, quarter / 4, 15 * (quarter % 4), 0)});
            samples.push_back({z.ours, z.python, Local(y, mo, d, quarter / 4, 15 * (quarter % 4) + 14, 59)});
          }
        }
      }
    }
  }
  const std::string in = testing::TempDir() + "zone_samples-" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream out(in);
    for (const Sample& s : samples)
      out << s.python << ' ' << s.at.GetYear() << ' ' << s.at.GetMonth() << ' ' << s.at.GetDay() << ' '
          << s.at.GetHours() << ' ' << s.at.GetMinutes() << ' ' << s.at.GetSeconds() << '\n';
  }
  const std::string command = std::string("/usr/bin/python3 " TK_SOURCE_DIR "/tests/ical/zoneinfo_offsets.py ") + in;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<int32_t> python;
  char buffer[64];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) python.push_back(std::atoi(buffer));
  pclose(pipe);
  std::remove(in.c_str());
  ASSERT_EQ(python.size(), samples.size()) << "zoneinfo did not run under /usr/bin/python3";
  for (size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(Offset(samples[i].ours, samples[i].at), python[i]) << samples[i].ours << ' ' << samples[i].at.GetText().c_str();
}
#endif

}  // namespace
