// Routines 40 to 46: what the user last did in an area (action, clicked day, double click,
// modifiers) and the month view's selection of days, events and banners, read and changed by
// host code. An area without a month view answers as if nothing were selected and changes
// nothing.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "CICalendarManager.h"
#include "TKPluginAPI.h"
#include "area/binding/VNHostArrays.h"
#include "area/monthview/VNOldMonthView.h"
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/settings/VNAdvancedProperties.h"

namespace {

constexpr int16_t kKindEvents = 1;
constexpr int16_t kKindIcons = 2;

VNOldMonthView* MonthView(const VNRoutineCall& call) {
  return call.Area() != nullptr ? dynamic_cast<VNOldMonthView*>(call.Area()->View()) : nullptr;
}

VNRoutineDate RoutineDate(const iCal::CICalendarDateTime& date) {
  return VNRoutineDate{static_cast<int16_t>(date.GetDay()), static_cast<int16_t>(date.GetMonth()),
                       static_cast<int16_t>(date.GetYear())};
}

// The view's date of a 1-based cell (the all-zero date outside the grid).
const iCal::CICalendarDateTime& CellDate(VNOldMonthView& view, int32_t cell) {
  const int32_t index = cell - 1;
  const int32_t week = index >= 0 ? index / 7 + 1 : 0;
  return view.GetCellDate(VNCell{week, static_cast<int16_t>(index >= 0 ? index % 7 + 1 : 0)});
}

// Days from the civil date to 1 January 1970 (proleptic Gregorian calendar).
int64_t DayNumber(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The whole days from the first date to the second.
int64_t DaysBetween(const iCal::CICalendarDateTime& from, const iCal::CICalendarDateTime& to) {
  return DayNumber(to.GetYear(), to.GetMonth(), to.GetDay()) - DayNumber(from.GetYear(), from.GetMonth(), from.GetDay());
}

// A date of the host as a date-only value of the manager's default zone.
iCal::CICalendarDateTime DayOf(int32_t day, int32_t month, int32_t year) {
  const iCal::CICalendarTimezone zone = iCal::CICalendarManager::DefaultTimezone();
  return iCal::CICalendarDateTime(year, month, day, &zone);
}

bool InDisplayedRange(const VNOldMonthView& view, const iCal::CICalendarDateTime& date) {
  return CompareDays(view.RangeStart(), date) <= 0 && CompareDays(date, view.RangeEnd()) < 0;
}

void ClearSelections(VNOldMonthView& view, VNAdvancedProperties& settings) {
  view.DaySelection().ClearAll();
  view.BannerSelection().ClearAll();
  view.EventSelection().ClearAll();
  settings.anchor_cell = 0;
}

// Resizes a host array to hold count elements; false when the host gave it no room for them
// (the array then holds what it held: writing the answer into it would leave a part of the
// answer after elements of the caller's).
bool ResizeForAnswer(PA_VarBlock& array, size_t count) {
  PA_ResizeArray(&array, static_cast<int32_t>(count));
  return static_cast<size_t>(HostArrayCount(array)) == count;
}

// Parameter 3 of routine 44 resized and filled with the values, by its element kind; left as it
// was when it cannot hold them.
void FillNumberArray(VNRoutineCall& call, PA_VarBlock& array, const std::vector<int32_t>& values) {
  if (!ResizeForAnswer(array, values.size())) return;
  const int32_t count = HostArrayCount(array);
  for (int32_t i = 1; i <= count && static_cast<size_t>(i) <= values.size(); ++i) {
    const int32_t value = values[static_cast<size_t>(i - 1)];
    if (array.kind == eVK_ArrayInteger) {
      PA_SetIntegerInArray(&array, i, static_cast<int16_t>(value));
    } else {
      PA_SetLongintInArray(&array, i, value);
    }
  }
  call.SetVariable(3, array);
}

}  // namespace

void GetLastAction(VNRoutineCall& call) { call.SetInteger(2, call.Settings()->last_action); }

void GetLastClick(VNRoutineCall& call) {
  const VNAdvancedProperties& settings = *call.Settings();
  VNOldMonthView* view = MonthView(call);
  VNRoutineDate date;
  if (view != nullptr && settings.clicked_cell != 0) {
    // The day the user clicked, also once the area shows another range.
    const iCal::CICalendarDateTime* clicked = view->ClickedDay(settings.clicked_cell);
    date = RoutineDate(clicked != nullptr ? *clicked : CellDate(*view, settings.clicked_cell));
  }
  call.SetDate(2, date);
  call.SetInteger(3, call.Area()->IsDoubleClick() ? 1 : 0);
  call.SetInteger(4, static_cast<int16_t>(call.Area()->Modifiers()));
}

// The selected days are read before the array is resized: host code that the resize's host calls
// run may select other days, and the answer is then still one selection, not the count of one
// and the dates of another.
// An array that cannot hold the days gets no answer, nor do the other parameters.
void GetSelectedDays(VNRoutineCall& call) {
  VNOldMonthView* view = MonthView(call);
  std::vector<VNRoutineDate> selected;
  int16_t contiguous = 1;
  if (view != nullptr && view->DaySelection().Count() > 0) {
    const SelectionBits& days = view->DaySelection();
    for (int32_t cell = days.FirstSet(); cell <= days.LastSet(); ++cell) {
      if (days.Test(cell - 1)) {
        selected.push_back(RoutineDate(CellDate(*view, cell)));
      } else {
        contiguous = 0;
      }
    }
  }
  const VNRoutineDate first = selected.empty() ? VNRoutineDate{} : selected.front();
  const VNRoutineDate last = selected.empty() ? VNRoutineDate{} : selected.back();

  PA_VarBlock array = call.Variable(5);
  const bool dates = array.kind == eVK_ArrayDate;
  if (dates) {
    if (!ResizeForAnswer(array, selected.size())) return;
    const int32_t count = HostArrayCount(array);
    for (int32_t element = 1; element <= count && static_cast<size_t>(element) <= selected.size(); ++element) {
      const VNRoutineDate& date = selected[static_cast<size_t>(element - 1)];
      PA_SetDateInArray(&array, element, date.day, date.month, date.year);
    }
  }
  call.SetDate(2, first);
  call.SetDate(3, last);
  call.SetInteger(4, contiguous);
  if (dates) call.SetVariable(5, array);
}

void SelectDays(VNRoutineCall& call) {
  VNOldMonthView* view = MonthView(call);
  if (view == nullptr) return;
  // The days are cells of the grid the area shows next: a range or first weekday set since the
  // last drawing is applied first, or the days would be looked up in the grid shown before and
  // their selection dropped by the rebuild that replaces it.
  view->RebuildIfNeeded();
  VNAdvancedProperties& settings = *call.Settings();
  ClearSelections(*view, settings);
  SelectionBits& days = view->DaySelection();
  if (!view->CellDates().empty()) {
    const iCal::CICalendarDateTime& firstCell = view->CellDates().front();
    if (call.Integer(4) != 0) {
      const VNRoutineDate from = call.Date(2);
      const VNRoutineDate to = call.Date(3);
      iCal::CICalendarDateTime s = DayOf(from.day, from.month, from.year);
      iCal::CICalendarDateTime e = DayOf(to.day, to.month, to.year);
      if (CompareDays(e, s) >= 0) {
        if (CompareDays(s, view->RangeStart()) < 0) s = view->RangeStart();
        if (CompareDays(e, view->RangeEnd()) > 0) e = view->RangeEnd();
        const int64_t i = DaysBetween(firstCell, s);
        const int64_t w = DaysBetween(firstCell, e);
        for (int64_t bit = std::max<int64_t>(i, 0); bit < w && bit < days.Size(); ++bit) days.Set(static_cast<int32_t>(bit));
        // A Shift-click extends the selection from the anchor: the last cell selected (cell w),
        // as the date-array mode and a click anchor theirs. The cell before it would add a day
        // that was never selected when the range holds one day. A range that selects nothing
        // (the same date twice, days outside the grid) leaves no anchor, so that the Shift-click
        // selects its own day alone rather than every day from a cell nobody chose, or from one
        // past the grid, up to it.
        if (i < w) settings.anchor_cell = static_cast<int16_t>(w);
      }
    } else {
      const PA_VarBlock array = call.Variable(5);
      const int32_t count = array.kind == eVK_ArrayDate ? HeldElementCount(array) : 0;
      for (int32_t element = 1; element <= count; ++element) {
        const VNHostDate date = HostDateInArray(array, element);
        const iCal::CICalendarDateTime day = DayOf(date.day, date.month, date.year);
        if (!InDisplayedRange(*view, day)) continue;
        const int64_t bit = DaysBetween(firstCell, day);
        if (bit >= 0 && bit < days.Size()) days.Set(static_cast<int32_t>(bit));
        settings.anchor_cell = static_cast<int16_t>(bit + 1);
      }
    }
  }
  call.Area()->SetDirty(true);
}

void GetItemsOfSelectedDays(VNRoutineCall& call) {
  PA_VarBlock array = call.Variable(3);
  if (array.kind != eVK_ArrayInteger && array.kind != eVK_ArrayLongint) return;
  VNOldMonthView* view = MonthView(call);
  if (view == nullptr) {
    FillNumberArray(call, array, {});
    return;
  }
  const SelectionBits& days = view->DaySelection();
  if (days.Count() == 0) return;
  std::vector<int32_t> rows;
  const int16_t kind = call.Integer(2);
  if (kind == kKindEvents) {
    for (int32_t cell = days.FirstSet(); cell <= days.LastSet(); ++cell) {
      if (!days.Test(cell - 1)) continue;
      const size_t index = static_cast<size_t>(cell - 1);
      if (index >= view->DayRecords().size()) continue;
      for (const VNDayRecord::Item& item : view->DayRecords()[index].items) rows.push_back(static_cast<int32_t>(item.row));
    }
  } else if (kind == kKindIcons) {
    VNAdvancedProperties& settings = *call.Settings();
    settings.CheckIconArrays();
    if (settings.icons_valid == 0 || view->CellDates().empty()) return;
    const PA_VarBlock& icons = settings.resolved_arrays[kResolvedIconDates];
    const int32_t count = HostArrayCount(icons);
    for (int32_t element = 1; element <= count; ++element) {
      const VNHostDate date = HostDateInArray(icons, element);
      const iCal::CICalendarDateTime day = DayOf(date.day, date.month, date.year);
      if (!InDisplayedRange(*view, day)) continue;
      const int64_t bit = DaysBetween(view->CellDates().front(), day);
      if (bit >= 0 && bit < days.Size() && days.Test(static_cast<int32_t>(bit))) rows.push_back(element);
    }
  }
  FillNumberArray(call, array, rows);
}

void GetSelectedItem(VNRoutineCall& call) {
  VNOldMonthView* view = MonthView(call);
  int16_t kind = 0;
  int32_t row = 0;
  if (view != nullptr && view->EventSelection().Count() > 0) {
    kind = 1;
    row = view->EventSelection().FirstSet();
  } else if (view != nullptr && view->BannerSelection().Count() > 0) {
    kind = 2;
    row = view->BannerSelection().FirstSet();
  }
  call.SetInteger(2, kind);
  call.SetInteger(3, static_cast<int16_t>(row));
}

void SelectItem(VNRoutineCall& call) {
  VNOldMonthView* view = MonthView(call);
  if (view == nullptr) return;
  VNAdvancedProperties& settings = *call.Settings();
  const int16_t kind = call.Integer(2);
  const int32_t row = call.Integer(3);
  const int32_t rows = kind == kKindEvents ? settings.event_count : kind == 2 ? settings.banner_count : 0;
  if (row < 1 || row > rows) return;
  ClearSelections(*view, settings);
  (kind == kKindEvents ? view->EventSelection() : view->BannerSelection()).Set(row - 1);
  call.Area()->SetDirty(true);
}
