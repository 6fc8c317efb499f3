// A module state whose build runs out of memory while it reads the zone database, at each
// allocation in turn: the next routine builds it again, and the zones are there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "CICalendar.h"
#include "CICalendarDateTime.h"
#include "CICalendarVTimezone.h"
#include "FailingAllocator.h"
#include "area/module/VNModuleState.h"
#include "area/module/VNResources.h"
#include "module/module_state_inputs.h"

namespace {

namespace fs = std::filesystem;

// The offset of a fixture zone in spring 2021, or -1 when the zone is missing.
int32_t CentralOffset() {
  const iCal::CICalendarVTimezone* zone = iCal::CICalendar::sTimezoneCalendar.FindTimezone("Fixture/Central");
  return zone != nullptr ? zone->GetOffsetAt(iCal::CICalendarDateTime(2021, 4, 15, 12, 0, 0)) : -1;
}

// A module in a bundle whose Resources folder holds the two zones of the fixture.
class ZoneBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle_ = fs::temp_directory_path() / ("vintrel-zone-faults-" + std::to_string(::getpid()));
    fs::create_directories(bundle_ / "Contents" / "Linux64");
    fs::create_directories(bundle_ / "Contents" / "Resources");
    // Plain text reads as well as gzip.
    fs::copy_file(TK_SOURCE_DIR "/tests/ical_zonedb/fixtures/small_zones.ics",
                  bundle_ / "Contents" / "Resources" / "zoneinfo.ics.gz");
    gModulePath.SetCString((bundle_ / "Contents" / "Linux64" / "Vintrel.TKX").c_str());
  }
  void TearDown() override {
    DisposeModuleGlobals();
    gModulePath.Clear();
    fs::remove_all(bundle_);
  }

  fs::path bundle_;
};

// The engine registers the kinds of component it reads on its first parse. Memory that runs out
// in the middle must not leave a part of them taken for the whole set until the next shut-down:
// without the zone kind no zone of any text would be read again (the zone database of this build
// included); without the kinds of a zone's observances, zones would be read without them and give
// no offset.
TEST_F(ZoneBuild, ABuildInterruptedWhileReadingZonesReadsThemWhenDoneAgain) {
  InitModuleGlobals();
  ASSERT_EQ(LoadedZones(), 2u);
  ASSERT_EQ(CentralOffset(), 7200);
  DisposeModuleGlobals();
  int failures = 0;
  for (int failAt = 1; failAt < 100000; ++failAt) {
    // Done once the build no longer reaches the failing allocation.
    if (!tktest::ThrowsWhenAllocationFails(failAt, InitModuleGlobals)) break;
    ++failures;
    InitModuleGlobals();
    ASSERT_TRUE(ModuleGlobalsBuilt()) << "allocation " << failAt;
    EXPECT_EQ(LoadedZones(), 2u) << "allocation " << failAt;
    EXPECT_EQ(CentralOffset(), 7200) << "allocation " << failAt;
    DisposeModuleGlobals();
  }
  EXPECT_GE(failures, 10);
}

}  // namespace
