// The shared zones of expanded instances: one copy per value, and a bound on how many. The
// test fills the table for the rest of the process, so it is a program of its own.
#include <gtest/gtest.h>

#include <string>

#include "CICalendarComponentExpanded.h"
#include "CICalendarSharedZones.h"
#include "CICalendarVEvent.h"

namespace {

using namespace iCal;

// Equal values share one copy; values that differ in the UTC flag or the TZID do not. Past the
// bound a new value gets no copy (an instance in it keeps whole values), and those shared before
// are still answered.
TEST(SharedZones, OnePerValueAndBounded) {
  const CICalendarTimezone utc(true, cdstring());
  const CICalendarTimezone utcNamed(true, cdstring("Etc/UTC"));
  const CICalendarTimezone named(false, cdstring("Etc/UTC"));
  const CICalendarTimezone* shared = ShareZone(utc);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(ShareZone(CICalendarTimezone(true, cdstring())), shared);
  EXPECT_NE(ShareZone(utcNamed), shared);
  EXPECT_NE(ShareZone(named), ShareZone(utcNamed));
  EXPECT_TRUE(shared->GetUTC());

  for (size_t i = 0; ShareZone(CICalendarTimezone(false, cdstring(("Zone/" + std::to_string(i)).c_str()))); ++i)
    ASSERT_LE(i, kMostSharedZones);
  EXPECT_EQ(ShareZone(utc), shared);
  const CICalendarTimezone unshared(false, cdstring("Zone/unshared"));
  EXPECT_EQ(ShareZone(unshared), nullptr);

  CICalendarVEvent owner(0, 1);
  const CICalendarDateTime start(2024, 3, 10, 9, 0, 0, &unshared);
  const CICalendarDateTime end(2024, 3, 10, 10, 0, 0, &unshared);
  owner.SetStartEnd(start, end);
  const cdsharedptr<CICalendarComponentExpanded> held(new CICalendarComponentExpanded(&owner, nullptr));
  const CICalendarComponentExpanded& instance = *held;
  EXPECT_EQ(instance.GetPackedTimes(), nullptr);
  EXPECT_EQ(instance.GetInstanceStart().GetTimezoneID(), start.GetTimezoneID());
  EXPECT_EQ(instance.GetInstanceStart().CompareDateTime(start), 0);
  EXPECT_EQ(instance.GetInstanceEnd().GetTimezoneID(), end.GetTimezoneID());
  EXPECT_EQ(instance.GetInstanceEnd().CompareDateTime(end), 0);
}

}  // namespace
