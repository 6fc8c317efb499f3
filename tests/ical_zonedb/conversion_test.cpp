// Conversions between UTC and four zones around their offset changes, with the build's
// zoneinfo.ics.gz, against Python's zoneinfo: one hour and one second before, at, and one
// second and one hour after each change of 2024 and 2025, both ways. New York and London
// change by an hour in opposite seasons, Sydney in the southern one, Lord Howe by half an hour.
// A wall-clock time in a gap or in a repeated hour is read as RFC 5545 section 3.3.5 says
// (zoneinfo's first reading): the offset before the change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarTimezoneDatabase.h"
#include "zdump_reader.h"

namespace {

using namespace iCal;

const char* const kZones[] = {"America/New_York", "Europe/London", "Australia/Sydney", "Australia/Lord_Howe"};
const int64_t kAround[] = {-3600, -1, 0, 1, 3600};

CICalendarDateTime Fields(int64_t seconds, const CICalendarTimezone& zone) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return CICalendarDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, &zone);
}

struct Sample {
  const char* zone;
  bool instant;     // an instant (UTC to zone) or a wall-clock time (zone to UTC)
  int64_t seconds;  // UTC seconds, or the wall-clock fields counted as seconds
};

// Python's answer for each sample: the offset in effect.
std::vector<int32_t> ZoneinfoOffsets(const std::vector<Sample>& samples) {
  const std::string in = testing::TempDir() + "conversion-" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream out(in);
    for (const Sample& s : samples) {
      if (s.instant) {
        out << "@ " << s.zone << ' ' << s.seconds << '\n';
      } else {
        const CICalendarDateTime f = Fields(s.seconds, CICalendarTimezone());
        out << s.zone << ' ' << f.GetYear() << ' ' << f.GetMonth() << ' ' << f.GetDay() << ' ' << f.GetHours() << ' '
            << f.GetMinutes() << ' ' << f.GetSeconds() << '\n';
      }
    }
  }
  std::vector<int32_t> offsets;
  const std::string command = "/usr/bin/python3 " TK_SOURCE_DIR "/tests/ical/zoneinfo_offsets.py " + in;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[64];
    while (std::fgets(line, sizeof line, pipe) != nullptr) offsets.push_back(std::atoi(line));
    pclose(pipe);
  }
  std::remove(in.c_str());
  return offsets;
}

// Each sample converted both ways by the engine gives what zoneinfo gives: an instant's wall-clock
// time in its zone, and a wall-clock time's instant (zoneinfo's first reading).
void ExpectConversionsMatchZoneinfo(const std::vector<Sample>& samples) {
  const std::vector<int32_t> offsets = ZoneinfoOffsets(samples);
  ASSERT_EQ(offsets.size(), samples.size()) << "zoneinfo did not run under /usr/bin/python3";
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    const CICalendarTimezone named(false, s.zone);
    if (s.instant) {
      // UTC to zone: the wall-clock time zoneinfo shows at that instant.
      CICalendarDateTime dt = Fields(s.seconds, CICalendarTimezone(true, cdstring()));
      dt.AdjustTimezone(named);
      EXPECT_STREQ(dt.GetText().c_str(), Fields(s.seconds + offsets[i], named).GetText().c_str())
          << s.zone << " from UTC " << Fields(s.seconds, CICalendarTimezone()).GetText().c_str();
    } else {
      // Zone to UTC: the instant of zoneinfo's first reading.
      CICalendarDateTime dt = Fields(s.seconds, named);
      const std::string wall = dt.GetText().c_str();
      EXPECT_EQ(dt.GetPosixTime(), s.seconds - offsets[i]) << s.zone << " wall " << wall;
      dt.AdjustToUTC();
      const CICalendarDateTime utc = Fields(s.seconds - offsets[i], CICalendarTimezone(true, cdstring()));
      EXPECT_STREQ(dt.GetText().c_str(), utc.GetText().c_str()) << s.zone << " wall " << wall;
    }
  }
}

TEST(ZoneConversions, AroundOffsetChangesMatchZoneinfo) {
  CICalendar::sTimezoneCalendar.Clear();
  ASSERT_TRUE(LoadTimezoneDatabase(TK_ZONEINFO_FILE)) << "cannot load " TK_ZONEINFO_FILE;
  std::string error;
  const auto zdump = zonegen_test::RunZdump("", std::vector<std::string>(std::begin(kZones), std::end(kZones)), 2024,
                                            2026, error);
  ASSERT_TRUE(error.empty()) << error;

  std::vector<Sample> samples;
  for (const char* zone : kZones) {
    const auto found = zdump.find(zone);
    ASSERT_NE(found, zdump.end()) << zone;
    int32_t before = found->second.initialOffset;
    size_t changes = 0;
    for (const auto& change : found->second.changes) {
      if (change.second == before) continue;
      ++changes;
      for (int64_t d : kAround) {
        samples.push_back({zone, true, change.first + d});
        // The wall-clock times around both readings of the change: the clock before it and after.
        samples.push_back({zone, false, change.first + before + d});
        samples.push_back({zone, false, change.first + change.second + d});
      }
      before = change.second;
    }
    EXPECT_EQ(changes, 4u) << zone << ": two changes a year";
  }
  ExpectConversionsMatchZoneinfo(samples);
  CICalendar::sTimezoneCalendar.Clear();
}

// Far from the years of the changes: before the database's first onset (1601), where a zone
// keeps the offset its first change starts from (local mean time, as zoneinfo has it), and long
// after the last listed change, where the yearly rules run on.
TEST(ZoneConversions, FarYearsMatchZoneinfo) {
  CICalendar::sTimezoneCalendar.Clear();
  ASSERT_TRUE(LoadTimezoneDatabase(TK_ZONEINFO_FILE)) << "cannot load " TK_ZONEINFO_FILE;
  std::vector<Sample> samples;
  for (const char* zone : kZones) {
    for (int year : {2, 1000, 1600, 1850, 2100, 2500, 9999}) {
      for (int month : {1, 7}) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = 15;
        tm.tm_hour = 12;
        const int64_t seconds = timegm(&tm);
        samples.push_back({zone, true, seconds});
        samples.push_back({zone, false, seconds});
      }
    }
  }
  ExpectConversionsMatchZoneinfo(samples);
  CICalendar::sTimezoneCalendar.Clear();
}

}  // namespace
