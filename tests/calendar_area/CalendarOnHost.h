// Calendar areas of a host form: each area is made from a settings blob (the host keeps it with
// the form), its host arrays are process variables set through the host language, the mouse is
// the simulator's (AreaModel: clicks, moves, drags on the simulated screen), routines are called
// as the host calls them, and what an update drew is read back from the GDI+ stand-in's draw log.
//
// CalendarAreas works over either base: CalendarOnHost drives the loaded module; a fixture over
// AreaInProcess sets inProcessEntry_ so that the areas' events and the routines reach the area
// code linked into the test.
//
// The areas show April 2021 (the pinned clock's month) with Sunday first, five weeks from 28 March
// to 1 May; at the default size of 1403 by 600 the grid's columns are 200 units wide from x = 2.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LanguageModel.h"
#include "RoutineCall.h"
#include "VarValues.h"
#include "VariableModel.h"
#include "VariableStore.h"
#include "VintrelOnHost.h"
#include "area/settings/VNAdvancedProperties.h"
#include "gdiplus/draw_log.h"
#include "settings_test_support.h"

inline bool operator==(const PA_VarDate& a, const PA_VarDate& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}
inline std::ostream& operator<<(std::ostream& out, const PA_VarDate& d) {
  return out << d.day << "/" << d.month << "/" << d.year;
}
inline PA_VarDate April(int16_t day) { return PA_VarDate{day, 4, 2021}; }
constexpr PA_VarDate kNullDate{0, 0, 0};

inline std::u16string Number(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

template <class Base>
class CalendarAreas : public Base {
 protected:
  using Settings = std::function<void(VNAdvancedProperties&)>;

  static constexpr PA_AreaRect kMonthRect{0, 0, 600, 1403};
  static constexpr double kColumnWidth = 200;
  static constexpr double kGridLeft = 2;

  void TearDown() override {
    for (const PA_VarBlock& array : arrays_) hostsim::ReleaseValue(this->host, array, hostsim::kHostOwner);
    arrays_.clear();
    Base::TearDown();
  }

  // A calendar area made (event 16) from a blob of the default settings changed by set; the
  // week starts on Sunday whatever the locale says.
  hostsim::PluginArea& AddCalendar(const Settings& set = nullptr, PA_AreaRect rect = kMonthRect) {
    auto record = settings_test::DefaultRecord();
    record->first_day_of_week = 0;
    if (set) set(*record);
    hostsim::PluginArea& area = this->areas.AddArea(*this->module_, 1, u"vCalendar" + Number(calendars_.size() + 1),
                                                    u"oCalendar", rect);
    area.DeliverTo(inProcessEntry_);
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
    for (const PA_VarBlock& array : arrays_) hostsim::ReleaseValue(this->host, array, hostsim::kHostOwner);
    arrays_.clear();
    return this->Clean();
  }

  // One statement of the host language (declares and fills the host arrays).
  void Run(const std::u16string& statement) {
    this->host.template FindModel<hostsim::LanguageModel>()->runtime().Execute(statement);
  }

  // An update event of a 5120 host: the area draws onto the device context in the value field.
  void Update(hostsim::PluginArea& area) {
    hostsim::AreaEventInput input;
    input.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(area.deviceContext()));
    area.Send(6, input);
  }
  // An update after the draw log was emptied; keeps where the rows are for PointIn.
  void FreshUpdate(hostsim::PluginArea& area) {
    tkgdip::ClearDrawLog();
    Update(area);
    const std::vector<double> tops = RowTops();
    if (tops.size() == 5) rowTops_ = tops;
  }

  // Runs a calendar routine as the host does.
  void CallRoutine(int32_t routine, hostsim::RoutineCall& call) {
    if (inProcessEntry_ == nullptr) {
      this->module_->Call(routine, call);
      return;
    }
    hostsim::Host& host = this->host;
    const int caller = host.currentModule();
    host.SetCurrentModule(this->module_->id());
    host.EnterModule();
    static int hostData = 0;
    inProcessEntry_(routine, call.parameters(), &hostData, call.resultSlot());
    host.LeaveModule();
    host.SetCurrentModule(caller);
    call.AfterCall();
  }
  static int32_t Id(const hostsim::PluginArea& area) { return static_cast<int32_t>(area.reference()); }

  // Names the area's banner arrays aOtherStarts, aOtherEnds and aOtherBanners (routine 29), as host
  // code run from inside a host call of the module would.
  void NameTheOtherBannerArrays(const hostsim::PluginArea& area) {
    hostsim::RoutineCall names(this->host);
    names.AddLong(Id(area));
    for (const char16_t* name : {u"aOtherStarts", u"aOtherEnds", u"aOtherBanners", u"", u"", u"", u"", u""})
      names.AddText(name);
    CallRoutine(29, names);
  }

  // The drag and selection routines as host code calls them.
  struct Click {
    PA_VarDate date;
    int16_t doubleClick;
    int16_t modifiers;
  };
  struct DaysAnswer {
    PA_VarDate first, last;
    int16_t contiguous;
    std::vector<PA_VarDate> dates;  // parameter 5, a date array
  };
  int16_t LastAction(hostsim::PluginArea& area) { return ShortAnswer(40, area); }
  Click LastClick(hostsim::PluginArea& area) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddDate(9, 9, 9);
    call.AddShort(9);
    call.AddShort(9);
    CallRoutine(41, call);
    return Click{call.DateAt(2), call.ShortAt(3), call.ShortAt(4)};
  }
  DaysAnswer SelectedDays(hostsim::PluginArea& area) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddDate(9, 9, 9);
    call.AddDate(9, 9, 9);
    call.AddShort(9);
    call.AddVariable(DateArray({{9, 9, 9}}));
    CallRoutine(42, call);
    const PA_VarBlock array = call.VariableAt(5);
    Keep(array);
    return DaysAnswer{call.DateAt(2), call.DateAt(3), call.ShortAt(4), DatesOf(array)};
  }
  // Routine 43: a range (mode not 0) or the dates of an array.
  void SelectDays(hostsim::PluginArea& area, PA_VarDate from, PA_VarDate to, int16_t mode,
                  const std::vector<PA_VarDate>& dates = {}) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddDate(from.day, from.month, from.year);
    call.AddDate(to.day, to.month, to.year);
    call.AddShort(mode);
    const PA_VarBlock array = DateArray(dates);
    call.AddVariable(array);
    Keep(array);
    CallRoutine(43, call);
  }
  // Routine 44 with an array of the kind holding count elements; answers the array as written
  // back.
  PA_VarBlock ItemsOfSelectedDays(hostsim::PluginArea& area, int16_t kind, uint8_t arrayKind, int32_t count = 1) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddShort(kind);
    call.AddVariable(NumberArray(arrayKind, count));
    CallRoutine(44, call);
    const PA_VarBlock array = call.VariableAt(3);
    Keep(array);
    return array;
  }
  std::pair<int16_t, int16_t> SelectedItem(hostsim::PluginArea& area) { return ShortPair(45, area); }
  void SelectItem(hostsim::PluginArea& area, int16_t kind, int16_t row) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddShort(kind);
    call.AddShort(row);
    CallRoutine(46, call);
  }
  // Routine 49: (kind, row) and the date of the cell dragged from.
  std::pair<std::pair<int16_t, int16_t>, PA_VarDate> DraggedItem(hostsim::PluginArea& area) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddShort(9);
    call.AddShort(9);
    call.AddDate(9, 9, 9);
    CallRoutine(49, call);
    return {{call.ShortAt(2), call.ShortAt(3)}, call.DateAt(4)};
  }
  std::pair<int32_t, int32_t> DropTarget(hostsim::PluginArea& area) { return LongPair(50, area); }
  int16_t DropPlaceKind(hostsim::PluginArea& area) { return ShortAnswer(51, area); }
  PA_VarDate DropDay(hostsim::PluginArea& area) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddDate(9, 9, 9);
    CallRoutine(52, call);
    return call.DateAt(2);
  }
  std::pair<int16_t, int16_t> DropItem(hostsim::PluginArea& area) { return ShortPair(53, area); }
  int16_t ResizedBanner(hostsim::PluginArea& area) { return ShortAnswer(54, area); }
  std::pair<int32_t, int32_t> DragSource(hostsim::PluginArea& area) { return LongPair(58, area); }
  // Routine 56: a click at (x, y).
  void ClickAt(hostsim::PluginArea& area, int16_t x, int16_t y) { ClickAt(Id(area), x, y); }
  void ClickAt(int32_t id, int16_t x, int16_t y) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(id);
    call.AddShort(x);
    call.AddShort(y);
    CallRoutine(56, call);
  }

  // A process date array as the host holds it now.
  std::vector<PA_VarDate> ProcessDates(const std::u16string& name) {
    const PA_VarBlock* array = this->host.template FindModel<hostsim::VariableModel>()->store().Find(
        hostsim::Scope::Process, name);
    return array != nullptr ? DatesOf(*array) : std::vector<PA_VarDate>{};
  }

  // A host date array of the days (day, month, year), released at the end of the test.
  PA_VarBlock DateArray(const std::vector<PA_VarDate>& dates) {
    PA_VarBlock array =
        hostsim::EmptyValue(this->host, eVK_ArrayDate, static_cast<int32_t>(dates.size()), hostsim::kHostOwner);
    auto* elements = reinterpret_cast<unsigned char*>(*array.value.array.elements);
    for (size_t i = 0; i < dates.size(); ++i) std::memcpy(elements + (i + 1) * sizeof(PA_VarDate), &dates[i], sizeof(PA_VarDate));
    return array;
  }
  PA_VarBlock NumberArray(uint8_t kind, int32_t count) {
    return hostsim::EmptyValue(this->host, kind, count, hostsim::kHostOwner);
  }
  // An array a routine answered, released at the end of the test.
  void Keep(const PA_VarBlock& array) { arrays_.push_back(array); }

  static std::vector<PA_VarDate> DatesOf(const PA_VarBlock& array) {
    std::vector<PA_VarDate> dates;
    if (array.kind != eVK_ArrayDate || array.value.array.elements == nullptr) return dates;
    const auto* elements = reinterpret_cast<const unsigned char*>(*array.value.array.elements);
    for (int32_t i = 1; i <= array.value.array.count; ++i) {
      PA_VarDate date;
      std::memcpy(&date, elements + static_cast<size_t>(i) * sizeof date, sizeof date);
      dates.push_back(date);
    }
    return dates;
  }
  static std::vector<int32_t> NumbersOf(const PA_VarBlock& array) {
    std::vector<int32_t> numbers;
    if (array.value.array.elements == nullptr) return numbers;
    const auto* elements = reinterpret_cast<const unsigned char*>(*array.value.array.elements);
    for (int32_t i = 1; i <= array.value.array.count; ++i) {
      if (array.kind == eVK_ArrayInteger) {
        int16_t value;
        std::memcpy(&value, elements + static_cast<size_t>(i) * 2, 2);
        numbers.push_back(value);
      } else {
        int32_t value;
        std::memcpy(&value, elements + static_cast<size_t>(i) * 4, 4);
        numbers.push_back(value);
      }
    }
    return numbers;
  }

  // Whether the last drawing framed the drop highlight (opaque blue).
  static bool HighlightDrawn() {
    for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog())
      if (record.op == tkgdip::DrawOp::Stroke && record.colour == 0xFF0000FFu) return true;
    return false;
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
    const std::vector<double> tops = RowTops();
    if (tops.size() != 5) return 99;
    const int week = static_cast<int>(std::upper_bound(tops.begin(), tops.end(), y) - tops.begin());
    const int column = static_cast<int>(std::floor((x - kGridLeft) / kColumnWidth)) + 1;
    return (week - 1) * 7 + column - 4;  // cell 1 is 28 March, day -3 of April
  }
  static int AprilDayOf(const tkgdip::DrawRecord& record) { return AprilDayAt(record.rect.X, record.rect.Y); }
  // Where the day number of the first column was drawn, week by week.
  static std::vector<double> RowTops() {
    std::vector<double> tops;
    for (const char16_t* number : {u"28", u"4", u"11", u"18", u"25"})
      for (const tkgdip::DrawRecord& record : Drawn(number))
        if (record.rect.X < kGridLeft + kColumnWidth) tops.push_back(record.rect.Y);
    std::sort(tops.begin(), tops.end());
    return tops;
  }
  // A point inside the cell of an April day (form coordinates, vertical first): dx units from the
  // cell's left edge, dy below the top of its day number, as the last FreshUpdate drew them.
  std::pair<int16_t, int16_t> PointIn(int day, double dx = 100, double dy = 40) const {
    const int cell = day + 4;
    const int week = (cell - 1) / 7 + 1;
    const int column = (cell - 1) % 7 + 1;
    const double top = rowTops_.size() == 5 && week >= 1 && week <= 5 ? rowTops_[static_cast<size_t>(week - 1)] : 0;
    return {static_cast<int16_t>(std::lround(top + dy)),
            static_cast<int16_t>(std::lround(kGridLeft + (column - 1) * kColumnWidth + dx))};
  }

  int16_t ShortAnswer(int32_t routine, hostsim::PluginArea& area) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddShort(9);
    CallRoutine(routine, call);
    return call.ShortAt(2);
  }
  std::pair<int16_t, int16_t> ShortPair(int32_t routine, hostsim::PluginArea& area) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddShort(9);
    call.AddShort(9);
    CallRoutine(routine, call);
    return {call.ShortAt(2), call.ShortAt(3)};
  }
  std::pair<int32_t, int32_t> LongPair(int32_t routine, hostsim::PluginArea& area) {
    hostsim::RoutineCall call(this->host);
    call.AddLong(Id(area));
    call.AddLong(9);
    call.AddLong(9);
    CallRoutine(routine, call);
    return {call.LongAt(2), call.LongAt(3)};
  }

  hostsim::EntryFunction inProcessEntry_ = nullptr;
  std::vector<double> rowTops_;
  std::vector<hostsim::PluginArea*> calendars_;
  std::vector<PA_VarBlock> arrays_;
};

class CalendarOnHost : public CalendarAreas<VintrelOnHost> {
 protected:
  void SetUp() override {
    VintrelOnHost::SetUp();
    Load();
    tkgdip::ClearDrawLog();
  }
};
