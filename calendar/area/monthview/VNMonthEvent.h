// VNMonthEvent: one item of the month view: a timed event's line in its day, or one week's piece
// of an all-day event's bar (a banner), with the geometry the layout pass gives it. The pieces of
// one banner are chained from week to week; the view owns every item and deletes them together,
// so the chain never outlives its pieces.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "area/display/VNEvent.h"
#include "core/RWRect.h"

class RWStyle;

class VNMonthEvent : public VNEvent {
 public:
  using VNEvent::VNEvent;

  // The host-array row of the event shown (0 when it has none).
  int32_t Row() const;
  // The event's own style, or null when it has none.
  RWStyle* OwnStyle() const;
  // " " and the start time, or empty.
  const XF::UString& TimeText() const;

  int16_t span = 1;
  int16_t firstColumn = 0;  // pieces: the columns covered, from 1
  int16_t lastColumn = 0;
  VNMonthEvent* previousPiece = nullptr;  // not owned
  VNMonthEvent* nextPiece = nullptr;      // not owned
  const XF::UString* timeText = nullptr;  // one of the view's time texts (LineTimeTexts), or null
  double timeWidth = 0;
  RWRect rect;  // absolute: view coordinates plus the view's origin
};
