// Calendar areas of a host form through the loaded module: each area is made from a settings
// blob (the host keeps it with the form), its host arrays are process variables set through the
// host language, and what an update drew is read back from the GDI+ stand-in's draw log.
//
// The areas show April 2021 (the pinned clock's month) with Sunday first, five weeks from 28 March
// to 1 May; at the default size of 1403 by 600 the grid's columns are 200 units wide from x = 2.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LanguageModel.h"
#include "VintrelOnHost.h"
#include "area/VNAdvancedProperties.h"
#include "gdiplus/draw_log.h"
#include "settings_test_support.h"

class CalendarOnHost : public VintrelOnHost {
 protected:
  using Settings = std::function<void(VNAdvancedProperties&)>;

  static constexpr PA_AreaRect kMonthRect{0, 0, 600, 1403};
  static constexpr double kColumnWidth = 200;
  static constexpr double kGridLeft = 2;

  void SetUp() override {
    VintrelOnHost::SetUp();
    Load();
    tkgdip::ClearDrawLog();
  }

  // A calendar area made (event 16) from a blob of the default settings changed by set; the
  // week starts on Sunday whatever the locale says.
  hostsim::PluginArea& AddCalendar(const Settings& set, PA_AreaRect rect = kMonthRect) {
    auto record = settings_test::DefaultRecord();
    record->first_day_of_week = 0;
    if (set) set(*record);
    hostsim::PluginArea& area = AddArea(rect, u"vCalendar" + std::u16string(1, char16_t(u'A' + areaCount_++)));
    area.advancedData() = settings_test::Written(*record);
    area.Send(16);
    calendars_.push_back(&area);
    return area;
  }
  // Deletes every calendar area (event 17), then checks the host's report: what their settings
  // resolved goes with them.
  bool CleanOnceTheAreasAreGone() {
    for (hostsim::PluginArea* area : calendars_)
      if (area->reference() != 0) area->Send(17);
    calendars_.clear();
    return Clean();
  }

  // One statement of the host language (declares and fills the host arrays).
  void Run(const std::u16string& statement) { host.FindModel<hostsim::LanguageModel>()->runtime().Execute(statement); }

  // An update event of a 5120 host: the area draws onto the device context in the value field.
  void Update(hostsim::PluginArea& area) {
    hostsim::AreaEventInput input;
    input.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(area.deviceContext()));
    area.Send(6, input);
  }
  // An update after the draw log was emptied.
  void FreshUpdate(hostsim::PluginArea& area) {
    tkgdip::ClearDrawLog();
    Update(area);
  }

  static std::vector<tkgdip::DrawRecord> DrawnStrings() {
    std::vector<tkgdip::DrawRecord> out;
    for (tkgdip::DrawRecord& record : tkgdip::GetDrawLog())
      if (record.op == tkgdip::DrawOp::String) out.push_back(std::move(record));
    return out;
  }
  // The strings drawn with exactly that text (the text flow draws a word and a blank at a time).
  static std::vector<tkgdip::DrawRecord> Drawn(const std::u16string& text) {
    std::vector<tkgdip::DrawRecord> out;
    for (tkgdip::DrawRecord& record : DrawnStrings())
      if (record.text == text) out.push_back(std::move(record));
    return out;
  }

  // The day of April 2021 (0 for 31 March, 31 for 1 May...) whose cell holds the point, at the
  // default size: the column from the x, the week from the day numbers of the first column
  // (28 March, 4, 11, 18 and 25 April) drawn at the top of their cells. 99 when the numbers were
  // not drawn.
  static int AprilDayAt(double x, double y) {
    std::vector<double> rowTops;
    for (const char16_t* number : {u"28", u"4", u"11", u"18", u"25"})
      for (const tkgdip::DrawRecord& record : Drawn(number))
        if (record.rect.X < kGridLeft + kColumnWidth) rowTops.push_back(record.rect.Y);
    if (rowTops.size() != 5) return 99;
    std::sort(rowTops.begin(), rowTops.end());
    const int week = static_cast<int>(std::upper_bound(rowTops.begin(), rowTops.end(), y) - rowTops.begin());
    const int column = static_cast<int>(std::floor((x - kGridLeft) / kColumnWidth)) + 1;
    return (week - 1) * 7 + column - 4;  // cell 1 is 28 March, day -3 of April
  }
  static int AprilDayOf(const tkgdip::DrawRecord& record) { return AprilDayAt(record.rect.X, record.rect.Y); }

  int areaCount_ = 0;
  std::vector<hostsim::PluginArea*> calendars_;
};
