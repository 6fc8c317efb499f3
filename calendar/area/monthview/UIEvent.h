// UIEvent: one host area event as the month view handles it, and the module's mouse state: the
// translation of host events into the view's records, the mouse-down tracking (a release outside
// the area becomes a mouse-up at the next idle event), the click counting for double clicks, and
// the cursor position for events that carry none.
#pragma once

#include <cstdint>

#include "PluginRecords.h"

class VNArea;

struct UIEvent {
  int16_t code = 0;       // translated event code (TranslateEventCode)
  int32_t message = 0;    // the low 32 bits of the host event's value
  int32_t when = 0;       // ticks (1/60 s); 0 from the host means now
  double x = 0;           // pointer position in the area's window
  double y = 0;
  int32_t modifiers = 0;  // the host event's modifier word
  VNArea* target = nullptr;
};

// Translated codes.
constexpr int16_t kUIMouseDown = 0;
constexpr int16_t kUIMouseUp = 1;
constexpr int16_t kUIMouseMoved = 5;
constexpr int16_t kUIKeyDown = 8;
constexpr int16_t kUIAutoKey = 10;
constexpr int16_t kUIIdle = 22;

struct UIPoint {
  double x = 0;
  double y = 0;
};

// Module mouse state (one set for all areas).
extern uint8_t gMouseButtonDown;   // a mouse-down in an area until its release
extern VNArea* gMouseDownTarget;   // the area that got that mouse-down
extern UIPoint gMouseDownPoint;
extern UIPoint gMousePoint;        // last known position; an area's 'evtH' and 'evtV'
extern int32_t gLastClickTicks;
extern UIPoint gLastClickPoint;
extern int16_t gClickCount;        // 1 single click, 2 double click...
extern int32_t gDoubleClickTicks;  // the system's double-click time in ticks; 0 until first read

// Host 0 -> 22 (idle), 1 -> 0 (mouse down), 2 -> 1 (mouse up), 3 -> 8 (key down), 4 -> 9,
// 5 -> 10 (auto key), 18 -> 5 (mouse moved), 39 -> 7, 80 -> 20, 81 -> 11, 82 -> 21; other codes
// unchanged.
int16_t TranslateEventCode(int16_t hostCode);
// Fills the record from the host's event record (x from the horizontal, y from the vertical
// position; when from GetTicks for 0) and keeps the mouse state: key and idle events take the
// cursor position now; an idle event after the pressing area's button went up becomes a
// mouse-up; a mouse-down counts clicks (within 10 units and the double-click time of the last).
// area may be null: the record then has no target and the cursor stays in screen coordinates.
void TranslateAreaEvent(UIEvent& out, const PA_AreaEventBlock& record, VNArea* area);
// After an event is handled: a mouse-down is remembered as the last click, a move as the last
// mouse position, and a mouse-up clears the mouse-down point.
void RememberMouseEvent(const UIEvent& event);
