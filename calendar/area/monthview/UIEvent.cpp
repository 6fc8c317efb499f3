#include "area/monthview/UIEvent.h"

#include <cmath>

#include "area/module/VNTicks.h"
#include "area/object/VNArea.h"
#include "win32/key_state.h"
#include "win32/user32_pointer.h"

uint8_t gMouseButtonDown = 0;
VNArea* gMouseDownTarget = nullptr;
UIPoint gMouseDownPoint;
UIPoint gMousePoint;
int32_t gLastClickTicks = 0;
UIPoint gLastClickPoint;
int16_t gClickCount = 0;
int32_t gDoubleClickTicks = 0;

namespace {

constexpr double kClickSlop = 10;

int32_t DoubleClickTicks() {
  if (gDoubleClickTicks == 0) gDoubleClickTicks = static_cast<int32_t>(GetDoubleClickTime() * 0.06);
  return gDoubleClickTicks;
}

// The cursor now, in the client coordinates of the area's window when it has one.
void UpdateCursorPosition(UIEvent& event, const VNArea* area) {
  POINT p{0, 0};
  if (!GetCursorPos(&p)) return;
  if (area != nullptr && area->Properties().window != 0)
    ScreenToClient(reinterpret_cast<HWND>(static_cast<intptr_t>(area->Properties().window)), &p);
  event.x = p.x;
  event.y = p.y;
}

// A press near the last one (both distances truncated below 10 units) within the double-click
// time continues its count. The tick difference is taken unsigned: the last click is never later
// than this one (TranslateAreaEvent keeps it so), also across the timer's wrap.
void CountClick(const UIEvent& event) {
  const bool nearby = std::fabs(std::trunc(event.x - gLastClickPoint.x)) < kClickSlop &&
                    std::fabs(std::trunc(event.y - gLastClickPoint.y)) < kClickSlop;
  const uint32_t elapsed = static_cast<uint32_t>(event.when) - static_cast<uint32_t>(gLastClickTicks);
  if (nearby && elapsed < static_cast<uint32_t>(DoubleClickTicks())) {
    if (gClickCount < INT16_MAX) ++gClickCount;
  } else {
    gClickCount = 1;
  }
}

}  // namespace

int16_t TranslateEventCode(int16_t hostCode) {
  switch (hostCode) {
    case 0: return kUIIdle;
    case 1: return kUIMouseDown;
    case 2: return kUIMouseUp;
    case 3: return kUIKeyDown;
    case 4: return 9;
    case 5: return kUIAutoKey;
    case 18: return kUIMouseMoved;
    case 39: return 7;
    case 80: return 20;
    case 81: return 11;
    case 82: return 21;
    default: return hostCode;
  }
}

void TranslateAreaEvent(UIEvent& out, const PA_AreaEventBlock& record, VNArea* area) {
  out.code = TranslateEventCode(record.eventCode);
  out.message = static_cast<int32_t>(record.value);
  out.when = record.longValue != 0 ? record.longValue : GetTicks();
  out.x = record.horizontal;
  out.y = record.vertical;
  out.modifiers = record.reply;
  out.target = area;

  // A clock that went back cannot make the next click look old.
  if (static_cast<uint32_t>(out.when) < static_cast<uint32_t>(gLastClickTicks)) gLastClickTicks = out.when;

  if (out.code == kUIKeyDown || out.code == kUIAutoKey || out.code == kUIIdle) UpdateCursorPosition(out, area);
  // The button was released outside the area that got the press.
  if (out.code == kUIIdle && gMouseButtonDown != 0 && area == gMouseDownTarget && GetAsyncKeyState(VK_LBUTTON) >= 0)
    out.code = kUIMouseUp;

  if (out.code == kUIMouseDown) {
    gMouseButtonDown = 1;
    gMouseDownTarget = area;
    gMouseDownPoint = UIPoint{out.x, out.y};
    gMousePoint = gMouseDownPoint;
    CountClick(out);
  } else if (out.code == kUIMouseUp) {
    gMouseButtonDown = 0;
    gMouseDownTarget = nullptr;
  }
}

void RememberMouseEvent(const UIEvent& event) {
  if (event.code == kUIMouseDown) {
    gLastClickTicks = event.when;
    gLastClickPoint = UIPoint{event.x, event.y};
  } else if (event.code == kUIMouseMoved) {
    gMousePoint = UIPoint{event.x, event.y};
  } else if (event.code == kUIMouseUp) {
    gMouseDownPoint = UIPoint{};
  }
}
