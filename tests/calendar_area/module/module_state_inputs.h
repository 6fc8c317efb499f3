// What the tests of the module state share: the zones the time-zone calendar holds, the text of
// the fixture's zone database, and routine 59, whose run builds the module state.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

#include "CICalendar.h"
#include "TKPluginAPI.h"
#include "area/entry/PluginMain.h"

inline size_t LoadedZones() { return iCal::CICalendar::sTimezoneCalendar.GetVTimezones().size(); }

inline std::string FixtureZones() {
  std::ifstream in(TK_SOURCE_DIR "/tests/ical_zonedb/fixtures/small_zones.ics", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void RunVersionRoutine() {
  PA_Unistring version{0, nullptr, 0, 0};
  PA_Unistring notice{0, nullptr, 0, 0};
  void* parameters[2] = {&version, &notice};
  int64_t result = 0;
  PluginBlock block{parameters, &result, nullptr};
  PluginMain(59, &block);
  PA_DisposeUnistring(&version);
  PA_DisposeUnistring(&notice);
}
