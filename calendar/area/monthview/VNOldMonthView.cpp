// VNOldMonthView: construction, the grid's geometry (columns, header, rows, cell rectangles and
// dates), today's cell and the happening-now marks, and the event entry points.
#include "area/monthview/VNOldMonthView.h"

#include <cmath>

#include "CICalendarVEvent.h"
#include "area/display/VNSpecialDay.h"
#include "area/module/VNModuleState.h"
#include "area/monthview/UIEvent.h"
#include "area/object/VNArea.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/RWStyle.h"
#include "core/RWWinGDIPlusPageComposer.h"

namespace {

constexpr double kNoColumnsWidth = 64;
constexpr double kNoWeeksRowHeight = 64;

}  // namespace

int CompareDays(const iCal::CICalendarDateTime& a, const iCal::CICalendarDateTime& b) {
  if (a.GetYear() != b.GetYear()) return a.GetYear() < b.GetYear() ? -1 : 1;
  if (a.GetMonth() != b.GetMonth()) return a.GetMonth() < b.GetMonth() ? -1 : 1;
  if (a.GetDay() != b.GetDay()) return a.GetDay() < b.GetDay() ? -1 : 1;
  return 0;
}

int32_t VNMonthEvent::Row() const {
  const iCal::CICalendarVEvent* master = MasterEvent();
  return master != nullptr ? master->GetHostRow() : 0;
}

RWStyle* VNMonthEvent::OwnStyle() const {
  const iCal::CICalendarVEvent* master = MasterEvent();
  return master != nullptr ? master->GetStyle() : nullptr;
}

const XF::UString& VNMonthEvent::TimeText() const {
  static const XF::UString kNone;
  return timeText != nullptr ? *timeText : kNone;
}

VNView* CreateMonthView(VNArea* area) { return new VNOldMonthView(area); }

VNOldMonthView::VNOldMonthView(VNArea* area) : VNView(area) {
  mColumnCount = 7;
  mArea->GetAdvancedProperties(true);
}

// The items borrow the instances the view holds: they go first.
VNOldMonthView::~VNOldMonthView() {
  mTimedItems.DeleteAll();
  mBannerPieces.DeleteAll();
}

const VNAdvancedProperties& VNOldMonthView::Settings() const { return *mArea->GetAdvancedProperties(true); }

bool VNOldMonthView::InRange(const iCal::CICalendarDateTime& day) const {
  return mRangeStart.CompareDateTime(day) <= 0 && day.CompareDateTime(mRangeEnd) < 0;
}

void VNOldMonthView::LayoutColumns() {
  if (mColumnCount == 0) {
    mColumnWidth = kNoColumnsWidth;
    return;
  }
  const int16_t shown = CountVisibleColumns();
  const double gridWidth = mGridRect.right - mGridRect.left;
  const double each = gridWidth / shown;
  // The nearest whole number, halves toward zero (100.5 gives 100). In a grid only a few units
  // wide, rounding up would take more than the grid for the other columns (11 units give 2 each,
  // 12 for six columns) and leave the last one a negative width: there the width rounds down.
  mColumnWidth = each < 0 ? std::floor(each + 0.5) : std::ceil(each - 0.5);
  if (gridWidth >= 0 && (shown - 1) * mColumnWidth > gridWidth) mColumnWidth = std::floor(each);
  mColumnWidths.assign(static_cast<size_t>(mColumnCount), 0.0);
  int32_t lastShown = -1;
  for (int32_t j = 0; j < mColumnCount && j < 7; ++j) {
    if (mColumnHidden[j] != 0) continue;
    mColumnWidths[static_cast<size_t>(j)] = mColumnWidth;
    lastShown = j;
  }
  // The last visible column takes what the rounding left, so the columns fill the grid exactly.
  if (lastShown >= 0) mColumnWidths[static_cast<size_t>(lastShown)] = gridWidth - (shown - 1) * mColumnWidth;
}

void VNOldMonthView::LayoutRows() {
  if (mWeekCount == 0) {
    mRowHeight = kNoWeeksRowHeight;
    return;
  }
  const double gridHeight = mGridRect.bottom - mGridRect.top;
  // Rounded up, the last row taking what is left. In a grid only a few units high the rows
  // before the last would then reach below the grid (13 units give 3 for each of six rows, 15
  // for the first five) and the last row a negative height: there the height rounds down.
  mRowHeight = std::ceil(gridHeight / mWeekCount);
  if (gridHeight >= 0 && (mWeekCount - 1) * mRowHeight > gridHeight) mRowHeight = std::floor(gridHeight / mWeekCount);
}

double VNOldMonthView::MeasureDayNames(double width) {
  mAbbreviatedNames = 0;
  RWWinGDIPlusPageComposer* composer = mArea->Composer();
  if (composer == nullptr || gDayNames == nullptr) return 0;
  const RWStyle* style = mArea->GetStyle(6, -1);
  double lineHeight = 0;
  for (int32_t day = 0; day < 7; ++day) {
    const XF::UString& name = gDayNames[day];
    double ascent = 0, descent = 0, leading = 0;
    const double textWidth =
        composer->MeasureString(name.Data() != nullptr ? name.Data() : u"", name.Length(), style, &ascent, &descent, &leading);
    if (day == 0) lineHeight = ascent + descent + leading;
    if (textWidth + 4 > width) {
      mAbbreviatedNames = 1;
      break;
    }
  }
  return lineHeight;
}

void VNOldMonthView::SetBounds(const RWRect& rect) {
  if (!RectsDiffer(rect, mViewRect) && !mColumnWidths.empty() && mRelayout == 0) return;
  mRelayout = 0;
  mViewRect = rect;
  mGridRect = RWRect{rect.top + 2, rect.left + 2, rect.bottom - 2, rect.right - 1};
  LayoutColumns();
  mHeaderHeight = Settings().show_header != 0 ? std::ceil(MeasureDayNames(mColumnWidth) + 4) : 0;
  mHeaderRect = RWRect{mGridRect.top, mGridRect.left, mGridRect.top + mHeaderHeight, mGridRect.right};
  mGridRect.top += mHeaderHeight + 1;
  LayoutRows();
  LayoutEvents();
}

const iCal::CICalendarDateTime& VNOldMonthView::GetCellDate(const VNCell& cell) {
  const int64_t index = (int64_t{cell.week} - 1) * 7 + cell.column - 1;
  if (index >= 0 && index < static_cast<int64_t>(mCellDates.size())) return mCellDates[static_cast<size_t>(index)];
  // Outside the grid: one all-zero date, date-only, shared by every view.
  static const iCal::CICalendarDateTime kNoDate(0, 0, 0);
  return kNoDate;
}

bool VNOldMonthView::GetCellRect(const VNCell& cell, RWRect& out) const {
  out = RWRect{};
  if (cell.week < 1 || static_cast<uint32_t>(cell.week) > mWeekCount || cell.column < 1 ||
      cell.column > mColumnCount || static_cast<size_t>(cell.column) > mColumnWidths.size())
    return false;
  double right = mGridRect.left - mViewRect.left;
  for (int16_t j = 0; j < cell.column; ++j) right += mColumnWidths[static_cast<size_t>(j)];
  out.right = right;
  out.left = right - mColumnWidths[static_cast<size_t>(cell.column - 1)];
  if (static_cast<uint32_t>(cell.week) < mWeekCount) {
    out.bottom = cell.week * mRowHeight + mGridRect.top - mViewRect.top;
    out.top = out.bottom - mRowHeight;
  } else {
    // The last row takes what the rounding of the row height left over.
    out.top = (cell.week - 1) * mRowHeight + mGridRect.top - mViewRect.top;
    out.bottom = mGridRect.bottom - mViewRect.top;
  }
  return true;
}

RWRect VNOldMonthView::AbsoluteCellRect(int32_t week, int16_t column) const {
  RWRect r;
  GetCellRect(VNCell{week, column}, r);
  r.top += mViewRect.top;
  r.bottom += mViewRect.top;
  r.left += mViewRect.left;
  r.right += mViewRect.left;
  return r;
}

VNDayRecord* VNOldMonthView::DayAt(int32_t week, int16_t column) {
  if (week < 1 || column < 1 || column > 7) return nullptr;
  const int64_t index = (int64_t{week} - 1) * 7 + column - 1;
  return index < static_cast<int64_t>(mDays.size()) ? &mDays[static_cast<size_t>(index)] : nullptr;
}

RWStyle* VNOldMonthView::NumberStyle(const iCal::CICalendarDateTime& date, bool today) {
  if (VNSpecialDay* special = FindSpecialDay(date)) return &special->Style();
  return mArea->GetStyle(today ? 4 : 5, -1);
}

void VNOldMonthView::SyncDate() {
  const iCal::CICalendarDateTime now = iCal::CICalendarDateTime::GetNow(&mArea->Timezone());
  UpdateNowFlags(now);
  if (CompareDays(now, mToday) != 0) {
    mToday = now;
    const int32_t formerWeek = mTodayWeek;
    const int16_t formerColumn = mTodayColumn;
    LocateDateCell();
    // Today's number has its own style: a today that moved to another cell is measured again.
    if (mTodayWeek != formerWeek || mTodayColumn != formerColumn) mRelayout = 1;
    mArea->Invalidate(false);
  }
}

void VNOldMonthView::UpdateNowFlags(const iCal::CICalendarDateTime& now) {
  bool changed = false;
  for (VNEvent* item : mTimedItems) {
    if (item == nullptr || item->IsBanner()) continue;
    const bool happening =
        !item->IsCancelled() && item->Start().CompareDateTime(now) <= 0 && now.CompareDateTime(item->End()) < 0;
    if (happening != item->IsHappeningNow()) {
      item->SetHappeningNow(happening);
      changed = true;
    }
  }
  if (changed) mArea->Invalidate(false);
}

void VNOldMonthView::LocateDateCell() {
  mTodayWeek = 0;
  mTodayColumn = 0;
  if (mWeekCount == 0 || mCellDates.size() < static_cast<size_t>(mWeekCount) * 7) return;
  if (CompareDays(mCellDates.front(), mToday) > 0 || CompareDays(mCellDates[mWeekCount * 7 - 1], mToday) < 0) return;
  for (size_t i = 0; i < static_cast<size_t>(mWeekCount) * 7; ++i) {
    if (CompareDays(mCellDates[i], mToday) == 0) {
      mTodayWeek = static_cast<int32_t>(i / 7 + 1);
      mTodayColumn = static_cast<int16_t>(i % 7 + 1);
      return;
    }
  }
}
