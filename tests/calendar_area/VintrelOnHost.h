// The calendar plug-in as the host loads it: the built Vintrel module, dlopened by the host
// simulator with its plug-in areas, on a pinned clock and time zone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "AreaModel.h"
#include "Host.h"
#include "TestSupport.h"
#include "win32/key_state.h"
#include "win32/system_clock.h"

inline std::string VintrelPath() {
  return std::string(TK_BINARY_DIR) + "/bundles/Vintrel.bundle/Contents/Linux64/Vintrel.TKX";
}

// 2021-04-15 10:00:00 UTC.
constexpr int64_t kPinnedNowMilliseconds = 1618480800000;

class VintrelOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    tkwin::SetClock(1000000, kPinnedNowMilliseconds);
  }
  void TearDown() override {
    tkwin::UseMachineClock();
    tkwin::ReleaseAllKeys();
  }

  // Loads and initialises the module with -1 for a host with that version word.
  hostsim::Module& Load(int32_t hostVersion = 5120) {
    hostsim::LoadOptions options;
    options.hostVersion = hostVersion;
    module_ = &host.Load(VintrelPath(), options);
    return *module_;
  }
  hostsim::PluginArea& AddArea(PA_AreaRect rect, const std::u16string& name = u"vCalendar") {
    return areas.AddArea(*module_, 1, name, u"oCalendar", rect);
  }
  bool Clean() { return HostReportClean(host); }

  hostsim::Host host;
  hostsim::AreaModel& areas = host.AddModel<hostsim::AreaModel>();
  hostsim::Module* module_ = nullptr;
};
