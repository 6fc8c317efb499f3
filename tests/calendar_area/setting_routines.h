// The area setting routines in-process: calls built as the host lays its parameters out, run
// through the dispatcher, against areas whose objects the tests read (properties, settings
// record, styles, special days). The locale starts its weeks on Monday, so that the plug-in's
// first day of the week (1) differs from a plain 0.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "AreaInProcess.h"
#include "area/monthview/VNView.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/RWColor.h"
#include "core/RWStyle.h"
#include "routine_reports.h"

namespace setting_routines {

// One routine call: parameter 1 names the object, the others follow in the order added.
class Routine {
 public:
  Routine(hostsim::Host& host, int32_t number, int32_t object) : call_(host), number_(number) {
    call_.AddLong(object);
  }
  Routine& Int(int16_t value) {
    call_.AddShort(value);
    return *this;
  }
  Routine& Text(const std::u16string& text) {
    call_.AddText(text);
    return *this;
  }
  Routine& Date(int16_t day, int16_t month, int16_t year) {
    call_.AddDate(day, month, year);
    return *this;
  }
  Routine& Variable(const PA_VarBlock& record) {
    call_.AddVariable(record);
    return *this;
  }
  // Dispatched as PluginMain dispatches a positive routine.
  hostsim::RoutineCall& Run() {
    PluginBlock block{call_.parameters(), call_.resultSlot(), nullptr};
    DispatchCommand(number_, &block);
    return call_;
  }

 private:
  hostsim::RoutineCall call_;
  int32_t number_;
};

inline uint32_t Palette(int index) {
  uint32_t argb = 0;
  EXPECT_TRUE(GetPaletteColor(argb, index + 8)) << index;
  return argb;
}

inline std::u16string TextOf(const XF::UString& text) {
  return text.IsEmpty() ? std::u16string() : std::u16string(text.Data(), static_cast<size_t>(text.Length()));
}

// A property of the area as text, or its packed date as day, month and year.
inline std::u16string TextProperty(VNArea& area, int32_t code) {
  RWValue value;
  EXPECT_TRUE(area.GetProperty(code, value, 0));
  XF::UString text;
  value.GetUString(text);
  return TextOf(text);
}
inline std::u16string TextProperty(VNArea& area, const char (&code)[5]) {
  return TextProperty(area, PSCode(code));
}
inline std::vector<int> DateProperty(VNArea& area, const char (&code)[5]) {
  RWValue value;
  EXPECT_TRUE(area.GetProperty(PSCode(code), value, 0));
  int16_t day = 0, month = 0, year = 0;
  value.GetDate(day, month, year);
  return {day, month, year};
}
inline std::vector<int> DateOf(const PA_VarDate& date) { return {date.day, date.month, date.year}; }

class SettingRoutines : public AreaInProcessOnWindow {
 protected:
  void SetUp() override {
    AreaInProcessOnWindow::SetUp();
    win32sim::SetLocaleValue(LOCALE_IFIRSTDAYOFWEEK, u"0");  // Monday: the plug-in's day 1
  }

  Routine Call(int32_t number, int32_t object) { return Routine(host, number, object); }
  // The routine's effect, made visible by clearing the flags it may set before it runs.
  static void ClearMarks(VNArea& area) {
    area.SetDirty(false);
    if (VNView* view = area.View()) {
      view->RebuildIfNeeded();
      view->SetNeedsRelayout(false);
    }
  }

  InProcessArea host2{{0, 0, 100, 200}, window, dc};
  RoutineReports reports{host};
};

}  // namespace setting_routines
