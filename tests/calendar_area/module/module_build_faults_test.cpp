// A module state whose build fails part way (here: memory runs out at each allocation of the
// build in turn) is not taken as built: the next routine builds it whole. This program replaces
// the global operator new so that the n-th allocation of a build fails.
#include <gtest/gtest.h>


#include "CICalendarManager.h"
#include "FailingAllocator.h"
#include "area/module/VNModuleState.h"

namespace {

TEST(ModuleBuild, AnInterruptedBuildIsDoneAgainWhole) {
  int failures = 0;
  for (int failAt = 1; failAt < 10000; ++failAt) {
    if (!tktest::ThrowsWhenAllocationFails(failAt, InitModuleGlobals)) {
      EXPECT_TRUE(ModuleGlobalsBuilt());
      break;  // the build no longer reaches the failing allocation
    }
    ++failures;
    EXPECT_FALSE(ModuleGlobalsBuilt()) << "allocation " << failAt;
    InitModuleGlobals();
    ASSERT_TRUE(ModuleGlobalsBuilt()) << "allocation " << failAt;
    EXPECT_NE(gCalendarManager, nullptr);
    EXPECT_EQ(iCal::CICalendarManager::sICalendarManager, gCalendarManager);
    ASSERT_NE(gDayNames, nullptr);
    ASSERT_NE(gShortMonthNames, nullptr);
    EXPECT_EQ(std::u16string(gDayNames[0].Data()), u"Sunday");
    DisposeModuleGlobals();
  }
  EXPECT_GE(failures, 5);  // the manager and the four name tables at least
  DisposeModuleGlobals();
}

}  // namespace
