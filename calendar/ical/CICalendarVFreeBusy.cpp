#include "CICalendarVFreeBusy.h"

#include "CICalendarComponentRecur.h"
#include "CICalendarDuration.h"

namespace iCal {

void CICalendarVFreeBusy::Finalise() {
  CICalendarComponent::Finalise();
  mHasStart = LoadValue("DTSTART", mStart);
  if (LoadValue("DTEND", mEnd)) {
    mHasEnd = true;
    mEndFromDuration = false;
  } else {
    CICalendarDuration duration;
    if (LoadValue("DURATION", duration)) {
      mEnd = mStart + duration;
      mEndFromDuration = true;
    } else {
      mEnd = mStart;
    }
  }
  CICalendarComponentRecur::KeepEndAfterStart(mStart, mHasStart, mEnd, mEndFromDuration);
}

}  // namespace iCal
