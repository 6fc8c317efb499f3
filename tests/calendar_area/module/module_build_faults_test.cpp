// A module state whose build fails part way (here: memory runs out at each allocation of the
// build in turn) is not taken as built: the next routine builds it whole. This program replaces
// the global operator new so that the n-th allocation of a build fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "CICalendarManager.h"
#include "area/module/VNModuleState.h"

namespace {

int gFailAt = 0;  // 0: no allocation fails
int gCount = 0;

void* Allocate(std::size_t size) {
  if (gFailAt != 0 && ++gCount == gFailAt) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(ModuleBuild, AnInterruptedBuildIsDoneAgainWhole) {
  int failures = 0;
  for (int failAt = 1; failAt < 10000; ++failAt) {
    gCount = 0;
    gFailAt = failAt;
    bool threw = false;
    try {
      InitModuleGlobals();
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    gFailAt = 0;
    if (!threw) {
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
