#include "CICalendarVFreeBusy.h"

namespace iCal {

void CICalendarVFreeBusy::Finalise() {
  CICalendarComponent::Finalise();
  LoadStartAndEnd(mStart, mHasStart, mEnd, mHasEnd, mEndFromDuration);
}

}  // namespace iCal
