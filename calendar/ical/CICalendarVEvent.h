// iCal::CICalendarVEvent: the event component.
#pragma once

#include "CICalendarComponentKinds.h"

namespace iCal {

class CICalendarVEvent : public CICalendarComponentRecur {
  TK_ICAL_KIND_COMMON(CICalendarVEvent, eVEVENT)
  CICalendarVEvent(int32_t calendarRef, int32_t serial) : CICalendarComponentRecur(calendarRef, serial) {}
  // Accepts VALARM.
  bool AddComponent(CICalendarComponent* child) override;
};

}  // namespace iCal
