#include "CICalendarVFreeBusy.h"

#include "CICalendarComponentRecur.h"

namespace iCal {

CICalendarVFreeBusy::CICalendarVFreeBusy(int32_t calendarRef, int32_t serial)
    : CICalendarComponent(calendarRef, serial), mUnnamedKey(CICalendarComponentRecur::UnnamedKey(serial)) {}

void CICalendarVFreeBusy::Finalise() {
  CICalendarComponent::Finalise();
  LoadStartAndEnd(mStart, mHasStart, mEnd, mHasEnd, mEndFromDuration);
}

}  // namespace iCal
