// An expanded instance keeps its start and end as numbers and shared zones where they fit, and
// as whole date-times where they do not: either way it answers the values it was made with,
// field for field and zone for zone. Any thread may ask for a zone's shared copy. (The bound
// on shared zones fills the table for good: its test is a program of its own.)
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "CICalendarComponentExpanded.h"
#include "CICalendarSharedZones.h"
#include "CICalendarVEvent.h"

namespace {

using namespace iCal;

void ExpectSameValue(const CICalendarDateTime& got, const CICalendarDateTime& want) {
  EXPECT_EQ(got.GetYear(), want.GetYear());
  EXPECT_EQ(got.GetMonth(), want.GetMonth());
  EXPECT_EQ(got.GetDay(), want.GetDay());
  EXPECT_EQ(got.GetHours(), want.GetHours());
  EXPECT_EQ(got.GetMinutes(), want.GetMinutes());
  EXPECT_EQ(got.GetSeconds(), want.GetSeconds());
  EXPECT_EQ(got.IsDateOnly(), want.IsDateOnly());
  EXPECT_EQ(got.GetTimezone().GetUTC(), want.GetTimezone().GetUTC());
  EXPECT_EQ(std::string(got.GetTimezoneID().c_str()), std::string(want.GetTimezoneID().c_str()));
}

CICalendarDateTime DateOnly(int32_t year, int32_t month, int32_t day, int32_t hours = 0) {
  CICalendarDateTime d(year, month, day, hours, 0, 0);
  d.SetDateOnly(true);
  return d;
}

TEST(ExpandedTimes, AnInstanceAnswersTheValuesItWasMadeWith) {
  const CICalendarTimezone floating;
  const CICalendarTimezone utc(true, cdstring());
  const CICalendarTimezone utcNamed(true, cdstring("Etc/UTC"));
  const CICalendarTimezone paris(false, cdstring("Europe/Paris"));
  const CICalendarTimezone longName(false, cdstring("America/Argentina/Buenos_Aires"));
  const struct {
    const char* name;
    CICalendarDateTime start;
    CICalendarDateTime end;
    bool asNumbers;  // kept as numbers and shared zones
  } cases[] = {
      {"floating", {2024, 3, 10, 9, 30, 15, &floating}, {2024, 3, 10, 10, 0, 0, &floating}, true},
      {"UTC", {2024, 3, 10, 9, 0, 0, &utc}, {2024, 3, 10, 10, 0, 0, &utc}, true},
      {"UTC that names a zone", {2024, 3, 10, 9, 0, 0, &utcNamed}, {2024, 3, 10, 10, 0, 0, &utc}, true},
      {"a long zone name", {2024, 3, 10, 9, 0, 0, &longName}, {2024, 3, 10, 10, 0, 0, &longName}, true},
      {"start and end in different zones", {2024, 3, 10, 9, 0, 0, &paris}, {2024, 3, 10, 10, 0, 0, &longName}, true},
      {"all day", DateOnly(2024, 2, 29), DateOnly(2024, 3, 1), true},
      {"a date-only value with a time of day", DateOnly(2024, 3, 10, 7), DateOnly(2024, 3, 11, 7), true},
      {"a timed start and a date-only end", {2024, 3, 10, 9, 0, 0, &paris}, DateOnly(2024, 3, 12), true},
      {"a year before year 1", {-44, 3, 15, 12, 0, 0, &floating}, {-44, 3, 15, 13, 0, 0, &floating}, true},
      {"the widest years", {INT32_MIN, 1, 1, 0, 0, 0, &utc}, {INT32_MAX, 12, 31, 23, 59, 60, &utc}, true},
      {"a leap second and minute 60", {2016, 12, 31, 23, 59, 60, &utc}, {2016, 12, 31, 23, 60, 0, &utc}, true},
      {"hours past a day", {2024, 3, 9, 40, 0, 0, &paris}, {2024, 3, 11, 0, 0, 0, &paris}, false},
      {"a day past the month", {2024, 3, 40, 9, 0, 0, &floating}, {2024, 3, 41, 9, 0, 0, &floating}, false},
      {"a negative month", {2024, -1, 10, 9, 0, 0, &floating}, {2024, 3, 10, 9, 0, 0, &floating}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CICalendarVEvent owner(0, 1);
    owner.SetStartEnd(c.start, c.end);
    const cdsharedptr<CICalendarComponentExpanded> held(new CICalendarComponentExpanded(&owner, nullptr));
    const CICalendarComponentExpanded& instance = *held;
    ExpectSameValue(instance.GetInstanceStart(), c.start);
    ExpectSameValue(instance.GetInstanceEnd(), c.end);
    EXPECT_EQ(instance.IsAllDay(), c.start.IsDateOnly());
    EXPECT_EQ(instance.IsEndDateOnly(), c.end.IsDateOnly());
    EXPECT_EQ(instance.GetPackedTimes() != nullptr, c.asNumbers);
  }
}

// An instance of a series in a zone, moved to its date, and one at a date in another zone (an
// RDATE may name its own): the values the owner's length gives.
TEST(ExpandedTimes, InstancesAtDatesKeepTheirDatesZones) {
  const CICalendarTimezone paris(false, cdstring("Europe/Paris"));
  const CICalendarTimezone utc(true, cdstring());
  CICalendarVEvent owner(0, 1);
  owner.SetStartEnd(CICalendarDateTime(2024, 3, 1, 9, 0, 0, &paris), CICalendarDateTime(2024, 3, 1, 10, 30, 0, &paris));
  for (const CICalendarDateTime& date :
       {CICalendarDateTime(2024, 3, 31, 23, 0, 0, &paris), CICalendarDateTime(2024, 4, 2, 8, 0, 0, &utc)}) {
    const cdsharedptr<CICalendarComponentExpanded> held(new CICalendarComponentExpanded(&owner, &date));
    const CICalendarComponentExpanded& instance = *held;
    CICalendarDateTime end(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHours() + 1,
                           date.GetMinutes() + 30, 0, &date.GetTimezone());
    end.Normalise();
    ExpectSameValue(instance.GetInstanceStart(), date);
    ExpectSameValue(instance.GetInstanceEnd(), end);
  }
}

TEST(ExpandedTimes, ThreadsShareOneCopyPerZone) {
  constexpr int kThreads = 4;
  constexpr int kZones = 50;
  std::vector<std::vector<const CICalendarTimezone*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen] {
      for (int round = 0; round < 20; ++round)
        for (int z = 0; z < kZones; ++z) {
          const int zone = (z + t * 7) % kZones;
          const CICalendarTimezone* shared =
              ShareZone(CICalendarTimezone(false, cdstring(("Area/" + std::to_string(zone)).c_str())));
          if (round == 0) seen[t].push_back(shared);
        }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (int z = 0; z < kZones; ++z) {
      const int zone = (z + t * 7) % kZones;
      const CICalendarTimezone* shared = seen[t][z];
      ASSERT_NE(shared, nullptr);
      EXPECT_EQ(std::string(shared->GetTimezoneID().c_str()), "Area/" + std::to_string(zone));
      EXPECT_EQ(shared, ShareZone(*shared));
    }
}

}  // namespace
