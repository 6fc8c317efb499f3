// VNOldMonthView: the month view, a grid of whole weeks (rows) by seven weekday columns covering
// the area's displayed range, under an optional header of weekday names. Each cell shows its day
// number, the day's timed events as lines below it, an icon, and the all-day events as bars
// (banners) across the days they cover.
//
// How it works: Rebuild (VNMonthViewRebuild.cpp) makes the cell dates from the engine's month
// grid, expands the events of the visible calendars over the displayed days, sorts them and
// turns each timed instance into a line of its day and each all-day instance into one piece per
// week. The layout pass (VNMonthViewLayout.cpp) measures the day numbers, stacks each day's
// lines under its number and each week's banners from the bottom of the row upward, and cuts the
// room of the lines above the banners. Draw (VNMonthViewDraw.cpp) paints from those results. The
// geometry (this class's own file) turns weeks and columns into rectangles. The mouse handling
// (VNMonthViewMouse.cpp) tracks a press from its hit test (VNMonthViewHitTest.cpp) to its
// release: selecting, scrolling a day's lines, resizing a banner or starting a host drag.
//
// Every index that reaches a day record, a week record or a bit set is checked: cells, rows and
// columns come from host data and clicks.
#pragma once

#include <cstdint>
#include <vector>

#include "CICalendarComponentExpanded.h"
#include "area/monthview/LineTimeTexts.h"
#include "area/monthview/SelectionBits.h"
#include "area/monthview/VNMonthEvent.h"
#include "area/monthview/VNView.h"
#include "core/RWArray.h"
#include "core/RWRect.h"

class RWMeasureMemo;
class RWStyle;
class VNAdvancedProperties;

// One cell's layout, in cell order (cell n = (week - 1) x 7 + column).
struct VNDayRecord {
  struct Item {
    int64_t row;  // the event's host-array row
    VNMonthEvent* item;
  };
  RWRect numberBox;      // framed when the day is selected; empty when the highlight shows none
  double numberHeight = 0;  // height of the measured day number + 2
  RWRect content;        // every line of the day; scrolling moves it
  RWRect visible;        // the part of the events area shown
  std::vector<Item> items;  // the day's timed items in placement order
};

// One week's layout.
struct VNWeekRecord {
  struct Banner {
    int64_t row;
    VNMonthEvent* piece;
    uint8_t visible;
  };
  double numberHeight = 0;  // the largest number height of the week's days
  std::vector<Banner> banners;  // in placement order
};

// What the mouse handling tracks between a press and its release. A rebuild finds the tracked item
// again by its row and piece count; the rest is geometry and cells of the press.
struct VNMouseTracking {
  enum State : int32_t {
    kNone = 0,
    kScrollUp = 1,
    kScrollDown = 2,
    kEvent = 3,        // an event line pressed
    kBanner = 4,       // a banner pressed
    kBannerStart = 5,  // a banner's start being resized
    kBannerEnd = 6     // a banner's end being resized
  };
  int32_t state = kNone;
  VNMonthEvent* item = nullptr;  // one of the view's items, or null
  RWRect rect;
  int32_t row = 0;         // the tracked event's host-array row
  int32_t pieceCount = 0;  // pieces before the pressed one in its banner
  int32_t startCell = 0;   // the cell pressed
  int32_t lastStepTick = 0;
};

class VNOldMonthView : public VNView {
 public:

  // Makes the area's settings record when it has none.
  explicit VNOldMonthView(VNArea* area);
  ~VNOldMonthView() override;

  void Rebuild() override;
  void Draw(const RWRect& rect) override;
  bool HandleKey() override;
  bool HandleMouse(const UIEvent& event) override;
  // What lies under the pointer for the area's current host event: 1 click (selects and reports
  // through the settings), 80 and 81 drop test and drag-over (sets the drop place and highlight).
  // Answers 0 nothing, 1 a day, 3 an event or banner pressed (or the dragged banner itself), 7 a
  // drop place on an event or banner.
  int32_t TrackMouse(const UIEvent& event) override;
  // One step of a pressed scroll mark: at most 10 units, at most every 6 ticks, while the pointer
  // stays on the mark and lines remain hidden on that side.
  void AutoScrollStep(const UIEvent& event);
  void SetBounds(const RWRect& rect) override;
  const iCal::CICalendarDateTime& GetCellDate(const VNCell& cell) override;
  void SyncDate() override;
  void LocateDateCell() override;

  // Placement of one instance (Rebuild), which the view holds until its items are gone; a line
  // points at its time text among the view's.
  void AddTimedItem(const iCal::CICalendarComponentExpanded& instance);
  void AddBanner(const iCal::CICalendarComponentExpanded& instance);
  // The layout pass over every week; one line in the events area (its top moves down past the
  // line); one piece on the band (its bottom moves up above the piece); each in the style given.
  // The pass's measurements go through its memo (null without a composer: no line height).
  void LayoutEvents();
  void LayoutItem(VNMonthEvent& item, RWStyle* style, RWRect& area, RWMeasureMemo& memo);
  void LayoutPiece(VNMonthEvent& piece, RWStyle* style, RWRect& band, RWMeasureMemo* memo);

  // The widths of the columns from the grid rectangle's width.
  void LayoutColumns();
  // The height of every row but the last from the grid rectangle's height and the week count.
  void LayoutRows();
  // Measures the full day names in the header style; sets the abbreviated-names flag when one
  // of them does not fit width with 4 to spare. Answers the line height.
  double MeasureDayNames(double width);
  // The cell's rectangle relative to the view's top-left corner; false and all zero outside the
  // grid.
  bool GetCellRect(const VNCell& cell, RWRect& out) const;
  // Sets the happening-now mark of each timed line from now; asks for a redraw when one changed.
  void UpdateNowFlags(const iCal::CICalendarDateTime& now);

  int32_t TodayWeek() const { return mTodayWeek; }
  int16_t TodayColumn() const { return mTodayColumn; }
  const std::vector<iCal::CICalendarDateTime>& CellDates() const { return mCellDates; }
  const RWArray<VNEvent>& BannerPieces() const { return mBannerPieces; }
  SelectionBits& BannerSelection() { return mBannerSelection; }
  SelectionBits& DaySelection() { return mDaySelection; }
  std::vector<VNDayRecord>& DayRecords() { return mDays; }
  std::vector<VNWeekRecord>& WeekRecords() { return mWeeks; }
  const RWRect& HeaderRect() const { return mHeaderRect; }
  const RWRect& GridRect() const { return mGridRect; }
  VNMouseTracking& Tracking() { return mTracking; }
  // The day of the last click on a day when cell is the cell that click left in clicked_cell,
  // else null. Host code may show another range between the click and its question: the cell's
  // number then names another day of the new grid, or none.
  const iCal::CICalendarDateTime* ClickedDay(int32_t cell) const {
    return mClickedCell != 0 && cell == mClickedCell ? &mClickedDay : nullptr;
  }

 private:
  // The area's settings record, made with its defaults on first need.
  const VNAdvancedProperties& Settings() const;
  // Whether a day is in the displayed range (range start <= day < range end).
  bool InRange(const iCal::CICalendarDateTime& day) const;
  // The cell under a point of the grid (edges included); false outside it, without weeks or with
  // rows of no height. A point on the grid's bottom edge lies in the last week.
  bool HitCell(double x, double y, int32_t& week, int16_t& column) const;
  // Where a drop on the day would land: its number box (grown by 3 when narrower than 20), or
  // the cell when the box is empty.
  RWRect DayDropPlace(int32_t week, int16_t column);
  // The day record of a 1-based cell, or null.
  VNDayRecord* DayOfCell(int32_t cell);

  // Mouse steps (VNMonthViewMouse.cpp, VNMonthViewHitTest.cpp).
  // Ends a press without its release: nothing tracked, a resize's highlight gone.
  void ForgetPress();
  bool ReleaseMouse();
  bool CommitBannerResize();
  void TrackBannerResize(const UIEvent& event);
  void StartDrag();
  bool HitBanner(const UIEvent& event, int32_t week, int16_t column, int32_t cell, int32_t& answer);
  bool HitEvent(const UIEvent& event, int32_t cell, int32_t& answer);
  int32_t ClickDay(const UIEvent& event, int32_t week, int16_t column, int32_t cell);
  int32_t DropOnDay(int32_t week, int16_t column, int32_t cell);
  // The absolute rectangle of a cell (GetCellRect plus the view's origin).
  RWRect AbsoluteCellRect(int32_t week, int16_t column) const;
  // The day record of a cell, or null outside the records.
  VNDayRecord* DayAt(int32_t week, int16_t column);
  // The number style of a day: its special day's style, today's style 4, else style 5.
  RWStyle* NumberStyle(const iCal::CICalendarDateTime& date, bool today);
  // After a rebuild the tracked item is found again by its row (and piece count).
  void FindTrackedItem();

  // Drawing steps (VNMonthViewDraw.cpp).
  void DrawHeader(const VNAdvancedProperties& settings);
  void DrawDayCell(int32_t week, int16_t column, const VNAdvancedProperties& settings, int32_t& lastPrefixedMonth);
  void DrawIcon(const RWRect& cell, const VNDayRecord& day, const iCal::CICalendarDateTime& date,
                const VNAdvancedProperties& settings);
  void DrawScrollMarks(const RWRect& cell, const VNDayRecord& day);
  void DrawDayLines(VNDayRecord& day, const VNAdvancedProperties& settings);
  void DrawWeekBanners(int32_t week, const VNAdvancedProperties& settings);

  int32_t mTodayWeek = 0;
  int16_t mTodayColumn = 0;
  std::vector<iCal::CICalendarDateTime> mCellDates;  // week count x 7 + 1: the cells, then the day after
  RWArray<VNEvent> mBannerPieces;                    // owned VNMonthEvent pieces
  // The instances the items show, in the order the engine made them, which is their order in
  // memory. Their last holder: the next rebuild frees them front to back once the items are gone,
  // where the items (in date order) would free them from anywhere in memory.
  iCal::CICalendarExpandedList mMadeInstances;
  // The memory of the last rebuild's list in date order, empty, for the next: a large month's
  // list, taken from the system anew at every rebuild, would have each of its pages faulted in
  // again.
  iCal::CICalendarExpandedList mSpareSortedList;
  LineTimeTexts mTimeTexts;  // the lines' time texts, kept with the lines
  SelectionBits mBannerSelection{0};                 // bit n-1: banner row n
  SelectionBits mDaySelection{0};                    // bit n-1: cell n
  std::vector<VNDayRecord> mDays;
  std::vector<VNWeekRecord> mWeeks;
  RWRect mHeaderRect;
  RWRect mGridRect;  // after SetBounds its top is the first row's top

  VNMouseTracking mTracking;
  iCal::CICalendarDateTime mClickedDay;  // the date of cell mClickedCell when it was clicked
  int32_t mClickedCell = 0;               // 0 before the first click on a day
};

// Orders two dates by year, month and day only (whatever their zones and times).
int CompareDays(const iCal::CICalendarDateTime& a, const iCal::CICalendarDateTime& b);
