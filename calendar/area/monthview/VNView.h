// VNView: the interface through which a calendar area shows its calendar, with the state every
// view keeps: the displayed range, the hidden weekday columns, the timed items and their
// selection, today's date and the grid's measures. The month view (VNOldMonthView) is its one
// implementation; CreateMonthView makes the view an area draws with. The area calls
// RebuildIfNeeded before every drawing and sets the flags when what it shows changes.
#pragma once

#include <cstdint>
#include <vector>

#include "CICalendarDateTime.h"
#include "area/display/VNEvent.h"
#include "area/monthview/SelectionBits.h"
#include "core/RWArray.h"
#include "core/RWRect.h"

class VNArea;
struct UIEvent;

// A cell of the month grid: week from 1 (row) and column from 1 (the first day of the week).
struct VNCell {
  int32_t week = 0;
  int16_t column = 0;
};

class VNView {
 public:
  explicit VNView(VNArea* area) : mArea(area) {}
  VNView(const VNView&) = delete;
  VNView& operator=(const VNView&) = delete;
  virtual ~VNView() = default;

  // Recomputes the grid and the items for the range.
  virtual void Rebuild() = 0;
  virtual void Draw(const RWRect& rect) = 0;
  // True tells the area to run its callback method.
  virtual bool HandleKey() = 0;
  virtual bool HandleMouse(const UIEvent& event) = 0;
  virtual int32_t TrackMouse(const UIEvent& event) = 0;
  virtual void SetBounds(const RWRect& rect) = 0;
  // The date of a cell (borrowed); an all-zero date outside the grid.
  virtual const iCal::CICalendarDateTime& GetCellDate(const VNCell& cell) = 0;
  // Called on every idle event: follows today's date.
  virtual void SyncDate() {}
  virtual void LocateDateCell() {}

  // When the rebuild flag is set, or the module's first day of the week is no longer the one the
  // cells were built with: takes the area's range, Rebuild, clears the flag.
  void RebuildIfNeeded();
  // Sets the hidden flag of each column from the area's visible weekdays (column j shows weekday
  // (gFirstDayOfWeek + j) mod 7) and answers how many columns show. With every weekday hidden
  // the flags are cleared: such a view shows all seven.
  int16_t CountVisibleColumns();

  VNArea* Area() const { return mArea; }
  const RWRect& ViewRect() const { return mViewRect; }
  const iCal::CICalendarDateTime& RangeStart() const { return mRangeStart; }
  const iCal::CICalendarDateTime& RangeEnd() const { return mRangeEnd; }
  bool NeedsRebuild() const { return mRebuild != 0; }
  void SetNeedsRebuild() { mRebuild = 1; }
  bool NeedsRelayout() const { return mRelayout != 0; }
  void SetNeedsRelayout(bool relayout) { mRelayout = relayout ? 1 : 0; }

  // Whether column (1 to 7) is hidden; false outside 1 to 7.
  bool IsColumnHidden(int32_t column) const {
    return column >= 1 && column <= 7 && mColumnHidden[column - 1] != 0;
  }
  const RWArray<VNEvent>& TimedItems() const { return mTimedItems; }
  SelectionBits& EventSelection() { return mEventSelection; }
  const iCal::CICalendarDateTime& Today() const { return mToday; }
  uint32_t WeekCount() const { return mWeekCount; }
  int16_t ColumnCount() const { return mColumnCount; }
  double ColumnWidth() const { return mColumnWidth; }
  const std::vector<double>& ColumnWidths() const { return mColumnWidths; }
  double HeaderHeight() const { return mHeaderHeight; }
  double RowHeight() const { return mRowHeight; }
  bool ShowsAbbreviatedNames() const { return mAbbreviatedNames != 0; }

 protected:
  VNArea* mArea;  // not owned
  RWRect mViewRect;
  iCal::CICalendarDateTime mRangeStart;
  iCal::CICalendarDateTime mRangeEnd;  // exclusive: a day is in range when start <= day < end
  uint8_t mColumnHidden[7] = {0, 0, 0, 0, 0, 0, 0};  // column 1 first
  RWArray<VNEvent> mTimedItems;                      // owned VNMonthEvent lines
  SelectionBits mEventSelection{0};                  // bit n-1: event row n
  uint8_t mRebuild = 1;
  uint8_t mRelayout = 0;
  iCal::CICalendarDateTime mToday;  // as last seen by SyncDate
  uint32_t mWeekCount = 0;
  int16_t mColumnCount = 0;
  double mColumnWidth = 0;              // rounded width of one visible column
  std::vector<double> mColumnWidths;    // one per column, 0 for a hidden one
  double mHeaderHeight = 0;             // 0 without a header
  double mRowHeight = 0;                // every row but the last
  uint8_t mAbbreviatedNames = 1;        // the header shows the short day names
  int32_t mBuiltFirstDay = -1;          // gFirstDayOfWeek when Rebuild last made the cells
};

// A new month view for the area, owned by the caller.
VNView* CreateMonthView(VNArea* area);
