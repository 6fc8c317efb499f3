// VNOldMonthView's mouse and keyboard: what a press starts (TrackMouse, VNMonthViewHitTest.cpp),
// the moves and idle events that follow it, and its release.
//
// A press on a scroll mark scrolls the day's lines in steps (states 1 and 2); a press on an event
// or banner of an area with drag codes starts a host drag at the first move (states 3 and 4); a
// press near a banner's free end resizes the banner by days (states 5 and 6), showing where the
// end would go as the drop highlight, and the release writes the new date into the host array.
// Key 153 cancels whatever is tracked.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "CICalendarDateTime.h"
#include "TKPluginAPI.h"
#include "area/binding/VNHostDateWriteBack.h"
#include "area/dragdrop/VNDragState.h"
#include "area/module/VNTicks.h"
#include "area/monthview/UIEvent.h"
#include "area/monthview/VNOldMonthView.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"
#include "win32/user32.h"
#include "win32/user32_cursor.h"

namespace {

constexpr int32_t kCancelKey = 153;
constexpr int64_t kScrollStepTicks = 6;
constexpr double kScrollStep = 10;

void UseCursor(LPCSTR cursor) { SetCursor(LoadCursorA(nullptr, cursor)); }

int16_t ToInt16(double value) {
  if (!(value > INT16_MIN)) return INT16_MIN;
  return value < INT16_MAX ? static_cast<int16_t>(value) : int16_t{INT16_MAX};
}

}  // namespace

bool VNOldMonthView::HandleKey() {
  if (mArea->KeyValue() != kCancelKey || mTracking.state == VNMouseTracking::kNone) return false;
  mTracking.state = VNMouseTracking::kNone;
  gDropHighlightTicks = 0;
  return true;
}

bool VNOldMonthView::HandleMouse(const UIEvent& event) {
  switch (event.code) {
    case kUIMouseDown:
      UseCursor(IDC_ARROW);
      // A press whose release the view never saw (the host had the release and this press queued
      // behind a slow callback, with no idle event between) ends here: this press tracks its own.
      if (mTracking.state != VNMouseTracking::kNone) ForgetPress();
      TrackMouse(event);
      return true;
    case kUIMouseUp: return ReleaseMouse();
    case kUIMouseMoved:
      if (gMouseButtonDown == 0) break;
      switch (mTracking.state) {
        case VNMouseTracking::kScrollUp:
        case VNMouseTracking::kScrollDown: AutoScrollStep(event); return false;
        case VNMouseTracking::kEvent:
        case VNMouseTracking::kBanner: StartDrag(); return false;
        case VNMouseTracking::kBannerStart:
        case VNMouseTracking::kBannerEnd: TrackBannerResize(event); return false;
        default: break;
      }
      break;
    case kUIIdle:
      if (mTracking.state == VNMouseTracking::kScrollUp || mTracking.state == VNMouseTracking::kScrollDown) {
        AutoScrollStep(event);
      } else if (mTracking.state != VNMouseTracking::kNone) {
        gDropHighlightTicks = GetTicks();  // a resize keeps its highlight while the button is held
      }
      return false;
    default: break;
  }
  UseCursor(IDC_ARROW);
  return false;
}

void VNOldMonthView::ForgetPress() {
  const bool resizing =
      mTracking.state == VNMouseTracking::kBannerStart || mTracking.state == VNMouseTracking::kBannerEnd;
  // No host call here: the press goes on to its hit test at once, and the area, marked, is drawn
  // again at its next idle event.
  if (resizing && !RectIsEmpty(mArea->DropHighlight())) {
    mArea->DropHighlight() = RWRect{};
    mArea->SetDirty(true);
  }
  mTracking.state = VNMouseTracking::kNone;
  mTracking.item = nullptr;
}

bool VNOldMonthView::ReleaseMouse() {
  bool resized = false;
  if (!RectIsEmpty(mArea->DropHighlight())) {
    const bool resizing =
        mTracking.state == VNMouseTracking::kBannerStart || mTracking.state == VNMouseTracking::kBannerEnd;
    if (resizing && gDropPlace != mTracking.startCell) resized = CommitBannerResize();
    mArea->DropHighlight() = RWRect{};
    mArea->SetDirty(true);
    mArea->Invalidate(false);
    UseCursor(IDC_ARROW);
  }
  mTracking.state = VNMouseTracking::kNone;
  return resized;
}

// The banner's dates are read afresh from the host arrays. An end the binding reads as missing
// (month 0) is the start, as the binding takes it; dates held in reverse order are shown from the
// earlier to the later, and the resize moves the end the user pressed: the earlier date for the
// start, the later for the end, kept on its side of the other. Both go back in the order shown,
// the end into an end array that holds the row, the one moved last. Nothing is reported as
// resized unless the dates were written; a refused write takes back the one made before it.
bool VNOldMonthView::CommitBannerResize() {
  VNAdvancedProperties& settings = *mArea->GetAdvancedProperties(true);
  const int32_t row = mTracking.row;
  const int32_t days = gDropPlace - mTracking.startCell;
  // The names as they are now: host code run by a lookup may name other arrays for the banners
  // (routine 29), whose rows are not this banner's.
  const XF::UString startArray = settings.banner_start_dates;
  const XF::UString endArray = settings.banner_end_dates;
  VNHostDate first;
  VNHostDate last;
  if (!ReadNamedDate(startArray, row, first)) return false;
  // An end whose lookup failed may be held: moving the start alone could lose it.
  const NamedDateLookup endLookup = LookUpNamedDate(endArray, row, last);
  if (endLookup == NamedDateLookup::kFailed) return false;
  const bool endHeld = endLookup == NamedDateLookup::kRead;
  const VNHostDate heldStart = first;
  const VNHostDate heldEnd = last;
  const bool resizingStart = mTracking.state == VNMouseTracking::kBannerStart;
  if (!endHeld && !resizingStart) return false;
  if (!endHeld || last.month == 0) last = first;
  if (CompareHostDates(last, first) < 0) std::swap(first, last);
  if (resizingStart) {
    first = AddDays(first, days);
    if (CompareHostDates(first, last) > 0) first = last;
  } else {
    last = AddDays(last, days);
    if (CompareHostDates(last, first) < 0) last = first;
  }
  // The date moved is written last: one array may hold both dates (banners of one day), and its
  // element takes the day chosen.
  const bool startFirst = !resizingStart || !endHeld;
  struct DateWrite {
    const XF::UString* array;
    VNHostDate date;
    VNHostDate held;
  };
  DateWrite writes[2];
  int count = 0;
  if (startFirst) writes[count++] = {&startArray, first, heldStart};
  if (endHeld) writes[count++] = {&endArray, last, heldEnd};
  if (!startFirst) writes[count++] = {&startArray, first, heldStart};
  for (int i = 0; i < count; ++i) {
    if (WriteNamedDate(*writes[i].array, row, writes[i].date)) continue;
    // The banner is resized whole or not at all: a date already written (in reverse order both
    // change) takes back what it held, or the banner would be left with one date twice.
    for (int done = i - 1; done >= 0; --done) WriteNamedDate(*writes[done].array, row, writes[done].held);
    return false;
  }
  mArea->SetDirty(true);
  SetNeedsRebuild();
  settings.changed = 1;
  settings.last_action = 5;
  settings.resized_row = settings.clicked_row;
  return true;
}

void VNOldMonthView::TrackBannerResize(const UIEvent& event) {
  UseCursor(IDC_SIZEWE);
  int32_t week = 0;
  int16_t column = 0;
  if (!HitCell(event.x, event.y, week, column)) return;
  const int32_t cell = column + week * 7 - 7;
  const iCal::CICalendarDateTime& date = GetCellDate(VNCell{week, column});
  // A start may not reach the banner's end (exclusive), an end may not go before its start.
  bool refused = mTracking.item == nullptr;
  if (!refused) {
    refused = mTracking.state == VNMouseTracking::kBannerStart ? CompareDays(date, mTracking.item->End()) >= 0
                                                              : CompareDays(date, mTracking.item->Start()) < 0;
  }
  const RWRect place = refused ? RWRect{} : DayDropPlace(week, column);
  gDropPlaceKind = kDropOnDay;
  gDropPlace = cell;
  if (RectsDiffer(place, mArea->DropHighlight())) {
    gDropTargetArea = mArea;
    mArea->DropHighlight() = place;
    mArea->SetDirty(true);
    mArea->Invalidate(false);
  }
  gDropHighlightTicks = GetTicks();
}

void VNOldMonthView::AutoScrollStep(const UIEvent& event) {
  VNDayRecord* day = DayOfCell(mTracking.startCell);
  if (day == nullptr) return;
  const int32_t now = GetTicks();
  if (mTracking.rect.Contains(event.x, event.y) && int64_t{mTracking.lastStepTick} < int64_t{now} - kScrollStepTicks) {
    double by = 0;
    if (mTracking.state == VNMouseTracking::kScrollUp) {
      by = std::min(day->visible.top - day->content.top, kScrollStep);
      if (by <= 0) by = 0;
    } else {
      by = std::max(day->visible.bottom - day->content.bottom, -kScrollStep);
      if (by >= 0) by = 0;
    }
    if (by != 0) {
      day->content.top += by;
      day->content.bottom += by;
      mArea->SetDirty(true);
      mArea->Invalidate(false);
    }
    mTracking.lastStepTick = now;
  } else if (now < mTracking.lastStepTick) {
    mTracking.lastStepTick = now;  // the clock went back
  }
}

// The host runs the whole drag inside PA_DragAndDrop, sending the drag events to the areas under
// the pointer (this one included) before it returns. This area and its view outlive the call: an
// area the host deletes meanwhile is destroyed only when its outermost event returns.
void VNOldMonthView::StartDrag() {
  VNAdvancedProperties& settings = *mArea->GetAdvancedProperties(true);
  int16_t rect[4] = {0, 0, 0, 0};
  mTracking.rect.ToShortRect(rect);

  gDragKind = mTracking.state == VNMouseTracking::kEvent ? kDragEvent : kDragBanner;
  SetDragSource(mArea);
  gDragSourceProcess = mArea->Process();
  gDragSourceCodes = &mArea->EventSourceCodes();
  gDragRow = settings.clicked_row;
  gDragCell = mTracking.startCell;
  gDragText.Clear();
  if (mTracking.item != nullptr) {
    gDragText = mTracking.item->Text();
    if (settings.show_time != 0 && settings.event_times_valid != 0) {
      const cdstring time =
          mTracking.item->Start().GetAdjustedTime(mArea->Timezone()).GetTime(!iCal::Is24HourClock());
      gDragText.AppendChar(u'\t');
      gDragText.AppendUTF8(time.c_str());
    }
  }
  gDragEndTicks = 0;
  gDropTargetArea = nullptr;
  gDropTargetProcess = 0;
  // What the last drag left under the pointer is not this drag's.
  gDropHighlight = RWRect{};
  gDropPlaceKind = kDropOnNothing;
  gDropPlace = 0;
  settings.last_action = 4;

  POINT start{static_cast<LONG>(std::trunc(gMouseDownPoint.x)), static_cast<LONG>(std::trunc(gMouseDownPoint.y))};
  MapWindowPoints(reinterpret_cast<HWND>(static_cast<intptr_t>(mArea->Properties().window)), nullptr, &start, 1);
  UseCursor(IDC_ARROW);
  PA_DragAndDrop(ToInt16(start.y), ToInt16(start.x), static_cast<int64_t>(reinterpret_cast<intptr_t>(rect)));

  gDragEndTicks = GetTicks();
  mArea->DropHighlight() = RWRect{};
  gDragSourceCodes = nullptr;
  mArea->SetDirty(true);
  mTracking.state = VNMouseTracking::kNone;
}
