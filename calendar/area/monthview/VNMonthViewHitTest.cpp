// VNOldMonthView's hit test (TrackMouse): what lies under the pointer for a click or a drag over
// the area, looked at in this order: a banner piece of the pressed week, an event line of a day,
// the day's scroll marks, the day itself.
//
// A click selects what it hit (the settings' selection options decide what may be hit, Control
// and Shift extend a day selection) and leaves its report in the settings record: last_action,
// clicked_kind, clicked_row and clicked_cell. During a drag the drop-allowed flags that the drop
// test set decide, and the drop place and highlight go to the drag state.
#include <algorithm>
#include <cmath>

#include "area/dragdrop/VNDragState.h"
#include "area/module/VNTicks.h"
#include "area/monthview/UIEvent.h"
#include "area/monthview/VNOldMonthView.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"

namespace {

constexpr int32_t kClickEvent = 1;
constexpr int32_t kDropTestEvent = 80;
constexpr int32_t kDragOverEvent = 81;
constexpr double kResizeGrip = 12;
constexpr double kNarrowNumberBox = 20;

// The rectangle limited to the limit, or all zero when nothing of it is left.
RWRect Limited(const RWRect& r, const RWRect& limit) {
  const RWRect out{std::max(r.top, limit.top), std::max(r.left, limit.left), std::min(r.bottom, limit.bottom),
                   std::min(r.right, limit.right)};
  return out.bottom < out.top || out.right < out.left ? RWRect{} : out;
}

int16_t ClickedRow(int64_t row) { return static_cast<int16_t>(std::clamp<int64_t>(row, INT16_MIN, INT16_MAX)); }

}  // namespace

bool VNOldMonthView::HitCell(double x, double y, int32_t& week, int16_t& column) const {
  if (mWeekCount == 0 || !(mRowHeight > 0) || mColumnWidths.empty()) return false;
  if (!mGridRect.Contains(x, y)) return false;
  const double row = std::trunc((y - mGridRect.top) / mRowHeight + 1);
  week = static_cast<int32_t>(std::clamp<double>(row, 1, mWeekCount));
  // A point on the grid's right edge lies beyond every column: it is in the last column shown
  // (hidden columns have no width, and a hidden day is never the one clicked).
  column = 7;
  while (column > 1 && IsColumnHidden(column)) --column;
  double right = mGridRect.left;
  for (int16_t j = 1; j <= 7 && static_cast<size_t>(j) <= mColumnWidths.size(); ++j) {
    right += mColumnWidths[static_cast<size_t>(j - 1)];
    if (right > x) {
      column = j;
      break;
    }
  }
  return true;
}

VNDayRecord* VNOldMonthView::DayOfCell(int32_t cell) {
  if (cell < 1) return nullptr;
  return DayAt((cell - 1) / 7 + 1, static_cast<int16_t>((cell - 1) % 7 + 1));
}

RWRect VNOldMonthView::DayDropPlace(int32_t week, int16_t column) {
  const VNDayRecord* day = DayAt(week, column);
  if (day == nullptr || RectIsEmpty(day->numberBox)) return AbsoluteCellRect(week, column);
  RWRect box = day->numberBox;
  if (box.right - box.left < kNarrowNumberBox) box = RWRect{box.top - 3, box.left - 3, box.bottom + 3, box.right + 3};
  return box;
}

int32_t VNOldMonthView::TrackMouse(const UIEvent& event) {
  VNAdvancedProperties& settings = *mArea->GetAdvancedProperties(true);
  const int32_t e = mArea->EventCode();
  const bool dragging = e == kDropTestEvent || e == kDragOverEvent;
  int32_t week = 0;
  int16_t column = 0;
  if (!HitCell(event.x, event.y, week, column)) {
    if (e == kClickEvent) settings.last_action = 0;
    return 0;
  }
  const int32_t cell = column + week * 7 - 7;
  int32_t answer = 0;
  const bool banners = dragging ? settings.banner_drop_allowed != 0 : settings.banner_selection != 0;
  if (banners && HitBanner(event, week, column, cell, answer)) return answer;
  const bool events = dragging ? settings.event_drop_allowed != 0 : settings.event_selection != 0;
  if (events && HitEvent(event, cell, answer)) return answer;
  if (e == kClickEvent) return ClickDay(event, week, column, cell);
  if (dragging) return DropOnDay(week, column, cell);
  return 0;
}

// A piece is hit inside its part below the lines shown by the days it covers in the pressed week
// and above the pressed cell's bottom, within the view.
bool VNOldMonthView::HitBanner(const UIEvent& event, int32_t week, int16_t column, int32_t cell, int32_t& answer) {
  VNAdvancedProperties& settings = *mArea->GetAdvancedProperties(true);
  const int32_t e = mArea->EventCode();
  const VNDayRecord* pressed = DayAt(week, column);
  const RWRect pressedCell = AbsoluteCellRect(week, column);
  for (VNWeekRecord& record : mWeeks) {
    for (VNWeekRecord::Banner& entry : record.banners) {
      VNMonthEvent* piece = entry.piece;
      if (entry.visible == 0 || piece == nullptr) continue;
      double top = pressed != nullptr ? pressed->visible.bottom + 1 : -HUGE_VAL;
      for (int16_t j = piece->firstColumn; j <= piece->lastColumn; ++j) {
        const VNDayRecord* day = DayAt(week, j);
        if (day != nullptr && !IsColumnHidden(j)) top = std::max(top, day->visible.bottom + 1);
      }
      const RWRect hit = Limited(piece->rect, RWRect{top, mViewRect.left, pressedCell.bottom,
                                                     (mGridRect.right - mGridRect.left) + mViewRect.left});
      if (!hit.Contains(event.x, event.y)) continue;
      const int32_t row = static_cast<int32_t>(std::clamp<int64_t>(entry.row, INT32_MIN, INT32_MAX));
      if (e == kClickEvent) {
        settings.last_action = 3;
        settings.clicked_kind = 2;
        settings.clicked_row = ClickedRow(entry.row);
        if (!mBannerSelection.Test(row - 1)) {
          mDaySelection.ClearAll();
          mEventSelection.ClearAll();
          mBannerSelection.ClearAll();
          mBannerSelection.Set(row - 1);
          mArea->SetDirty(true);
        }
        if (!mArea->IsOffscreen()) {
          mTracking.state = VNMouseTracking::kBanner;
          mTracking.item = piece;
          mTracking.rect = piece->rect;
          mTracking.row = row;
          // The day pressed is a day the piece shows: a piece without a start mark begins 2 units
          // left of its first day (its band starts at the view's left, the grid 2 units further
          // in), and a press there lies in the day before, which the banner does not cover.
          const int32_t pieceWeek = static_cast<int32_t>(&record - mWeeks.data()) + 1;
          int16_t firstShown = piece->firstColumn;
          int16_t lastShown = piece->lastColumn;
          while (firstShown < lastShown && IsColumnHidden(firstShown)) ++firstShown;
          while (lastShown > firstShown && IsColumnHidden(lastShown)) --lastShown;
          const int32_t firstCell = firstShown + pieceWeek * 7 - 7;
          const int32_t lastCell = lastShown + pieceWeek * 7 - 7;
          mTracking.startCell = std::clamp(cell, firstCell, lastCell);
          if (settings.banner_resize != 0) {
            if (piece->previousPiece == nullptr && piece->Starts() && event.x < hit.left + kResizeGrip) {
              mTracking.state = VNMouseTracking::kBannerStart;
            } else if (piece->nextPiece == nullptr && piece->Ends() && event.x > hit.right - kResizeGrip) {
              mTracking.state = VNMouseTracking::kBannerEnd;
            }
            // A resize moves the end pressed by the days from that end's own day (a marked end's
            // column is shown): in columns narrower than the grip, a press near an end lies in the
            // day beside it, and counting from there would write a day next to the one shown.
            if (mTracking.state == VNMouseTracking::kBannerStart) mTracking.startCell = firstCell;
            if (mTracking.state == VNMouseTracking::kBannerEnd) mTracking.startCell = lastCell;
          }
          if (mTracking.state == VNMouseTracking::kBanner && mArea->EventSourceCodes().Count() == 0)
            mTracking.state = VNMouseTracking::kNone;
          // The piece's place in its chain, so that a rebuild finds it again in every state.
          mTracking.pieceCount = 0;
          for (const VNMonthEvent* p = piece->previousPiece; p != nullptr; p = p->previousPiece) ++mTracking.pieceCount;
        }
        answer = 3;
      } else if (e == kDropTestEvent || e == kDragOverEvent) {
        if (DragSourceArea() == mArea && gDragKind == kDragBanner && gDragRow == row) {
          answer = 3;  // the dragged banner itself: the drop place stays
        } else {
          gDropHighlight = piece->rect;
          gDropPlaceKind = kDropOnBanner;
          gDropPlace = row;
          answer = 7;
        }
      } else {
        answer = 3;
      }
      return true;
    }
  }
  return false;
}

// A line is hit inside its place as the day's scrolling shows it, within the day's shown part.
bool VNOldMonthView::HitEvent(const UIEvent& event, int32_t cell, int32_t& answer) {
  VNAdvancedProperties& settings = *mArea->GetAdvancedProperties(true);
  const int32_t e = mArea->EventCode();
  for (VNDayRecord& day : mDays) {
    if (!day.visible.Contains(event.x, event.y)) continue;
    const double dy = day.content.top - day.visible.top;
    const double dx = day.content.left - day.visible.left;
    for (VNDayRecord::Item& entry : day.items) {
      if (entry.item == nullptr) continue;
      const RWRect hit = Limited(entry.item->rect.Moved(dy, dx), day.visible);
      if (!hit.Contains(event.x, event.y)) continue;
      const int32_t row = static_cast<int32_t>(std::clamp<int64_t>(entry.row, INT32_MIN, INT32_MAX));
      if (e == kClickEvent) {
        settings.last_action = 3;
        settings.clicked_kind = 1;
        settings.clicked_row = ClickedRow(entry.row);
        if (!mEventSelection.Test(row - 1)) {
          mDaySelection.ClearAll();
          mBannerSelection.ClearAll();
          mEventSelection.ClearAll();
          mEventSelection.Set(row - 1);
          mArea->SetDirty(true);
        }
        if (!mArea->IsOffscreen() && mArea->EventSourceCodes().Count() > 0) {
          mTracking.state = VNMouseTracking::kEvent;
          mTracking.item = entry.item;
          mTracking.rect = hit;
          mTracking.row = row;
          mTracking.startCell = cell;
        }
        answer = 3;
      } else if (e == kDropTestEvent || e == kDragOverEvent) {
        if (DragSourceArea() == mArea && gDragKind == kDragEvent && gDragRow == row) {
          answer = 0;  // the dragged event itself
        } else {
          gDropHighlight = hit;
          gDropPlaceKind = kDropOnEvent;
          gDropPlace = row;
          answer = 7;
        }
      } else {
        answer = 0;
      }
      return true;
    }
  }
  return false;
}

int32_t VNOldMonthView::ClickDay(const UIEvent& event, int32_t week, int16_t column, int32_t cell) {
  VNAdvancedProperties& settings = *mArea->GetAdvancedProperties(true);
  VNDayRecord* day = DayAt(week, column);
  const RWRect box = AbsoluteCellRect(week, column);

  // The scroll marks of a day that shows only part of its lines.
  if (day != nullptr && RectsDiffer(day->content, day->visible)) {
    const RWRect marks{box.top + 3, box.right - 9, box.top + 12, box.right - 2};
    if (marks.Contains(event.x, event.y)) {
      const RWRect up{marks.top, marks.left, marks.top + 4, marks.right};
      const RWRect down{marks.top + 5, marks.left, marks.top + 9, marks.right};
      int32_t state = VNMouseTracking::kNone;
      if (up.Contains(event.x, event.y) && std::fabs(day->content.top - day->visible.top) >= 1e-5) {
        state = VNMouseTracking::kScrollUp;
      } else if (down.Contains(event.x, event.y) && std::fabs(day->content.bottom - day->visible.bottom) >= 1e-5) {
        state = VNMouseTracking::kScrollDown;
      }
      if (state != VNMouseTracking::kNone) {
        mTracking.state = state;
        mTracking.item = nullptr;
        mTracking.rect = state == VNMouseTracking::kScrollUp ? up : down;
        mTracking.row = 0;
        mTracking.startCell = cell;
        mTracking.lastStepTick = 0;
        AutoScrollStep(event);
      }
      settings.last_action = 0;
      mArea->SetDoubleClick(false);
      return 0;
    }
  }

  settings.last_action = 1;
  settings.clicked_kind = -1;
  settings.clicked_row = ClickedRow(cell);
  settings.clicked_cell = ClickedRow(cell);
  mClickedCell = settings.clicked_cell;
  mClickedDay = GetCellDate(VNCell{week, column});
  if (!InRange(mClickedDay)) return 1;
  const int32_t bit = cell - 1;
  if (settings.selection_type > 1 && (event.modifiers & kModifierControl) != 0) {
    mEventSelection.ClearAll();
    mBannerSelection.ClearAll();
    mDaySelection.Toggle(bit);
    settings.anchor_cell = ClickedRow(cell);
    mArea->SetDirty(true);
  } else if (settings.selection_type > 0 && (event.modifiers & kModifierShift) != 0 && settings.anchor_cell != 0) {
    const int32_t from = std::min<int32_t>(settings.anchor_cell, cell);
    const int32_t to = std::max<int32_t>(settings.anchor_cell, cell);
    for (int32_t k = from; k <= to; ++k) mDaySelection.Set(k - 1);
    settings.anchor_cell = ClickedRow(cell);
    mArea->SetDirty(true);
  } else if (!mDaySelection.Test(bit)) {
    settings.anchor_cell = ClickedRow(cell);
    mEventSelection.ClearAll();
    mBannerSelection.ClearAll();
    mDaySelection.ClearAll();
    mDaySelection.Set(bit);
    mArea->SetDirty(true);
  }
  return 1;
}

int32_t VNOldMonthView::DropOnDay(int32_t week, int16_t column, int32_t cell) {
  const VNAdvancedProperties& settings = *mArea->GetAdvancedProperties(true);
  gDropHighlight = RWRect{};
  gDropPlaceKind = kDropOnNothing;
  gDropPlace = cell;
  if (settings.day_drop_allowed == 0) return 0;
  if (mArea->UnusedDaysMode() < 2 && !InRange(GetCellDate(VNCell{week, column}))) return 0;
  gDropHighlight = DayDropPlace(week, column);
  gDropPlaceKind = kDropOnDay;
  return 1;
}
