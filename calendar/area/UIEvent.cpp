#include "area/UIEvent.h"

#include "area/VNTicks.h"

uint8_t gMouseButtonDown = 0;
VNArea* gMouseDownTarget = nullptr;
UIPoint gMouseDownPoint;
UIPoint gMousePoint;
int32_t gLastClickTicks = 0;
UIPoint gLastClickPoint;
int16_t gClickCount = 0;

int16_t TranslateEventCode(int16_t hostCode) {
  switch (hostCode) {
    case 0: return kUIIdle;
    case 1: return kUIMouseDown;
    case 2: return kUIMouseUp;
    case 3: return 8;
    case 4: return 9;
    case 5: return 10;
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
