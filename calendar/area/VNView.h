// VNView: the interface through which a calendar area shows its calendar. The month view is its
// implementation; CreateMonthView makes the view an area draws with. The area calls
// RebuildIfNeeded before every drawing and sets the flags when what it shows changes.
#pragma once

#include <cstdint>

#include "CICalendarDateTime.h"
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

  // When the rebuild flag is set: takes the area's range, Rebuild, clears the flag.
  void RebuildIfNeeded();

  VNArea* Area() const { return mArea; }
  const RWRect& ViewRect() const { return mViewRect; }
  const iCal::CICalendarDateTime& RangeStart() const { return mRangeStart; }
  const iCal::CICalendarDateTime& RangeEnd() const { return mRangeEnd; }
  bool NeedsRebuild() const { return mRebuild != 0; }
  void SetNeedsRebuild() { mRebuild = 1; }
  bool NeedsRelayout() const { return mRelayout != 0; }
  void SetNeedsRelayout(bool relayout) { mRelayout = relayout ? 1 : 0; }

 protected:
  VNArea* mArea;  // not owned
  RWRect mViewRect;
  iCal::CICalendarDateTime mRangeStart;
  iCal::CICalendarDateTime mRangeEnd;  // exclusive: a day is in range when start <= day < end
  uint8_t mRebuild = 1;
  uint8_t mRelayout = 0;
};

// A new view for the area, owned by the caller.
VNView* CreateMonthView(VNArea* area);
