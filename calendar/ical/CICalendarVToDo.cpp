#include "CICalendarVToDo.h"

#include "CICalendarDuration.h"
#include "CICalendarValue.h"

namespace iCal {

// Alarms are the only children a to-do embeds.
bool CICalendarVToDo::AddComponent(CICalendarComponent* child) {
  if (child->GetType() != eVALARM) return false;
  Embed(child);
  return true;
}

void CICalendarVToDo::Finalise() {
  CICalendarComponentRecur::Finalise();

  // The due date: DUE, else DTSTART + DURATION; without either the to-do has no due date and
  // the end stays as the recurring component left it.
  CICalendarDateTime due;
  if (LoadValue("DUE", due)) {
    SetEnd(due);
    mHasEnd = true;
    mEndFromDuration = false;
    // Without DTSTART the to-do happens at its due time, and a recurring one recurs from it (as
    // RFC 4791 places such a to-do in time): the start the recurring component left, 1970-01-01,
    // would make it span every day from then to its due date and its instances begin in 1970.
    // Has start stays false; the DTSTART property is not made up.
    if (!HasStart()) SetAnchor(due);
  } else {
    CICalendarDuration duration;
    if (LoadValue("DURATION", duration)) {
      SetEnd(GetStart() + duration);
      mHasEnd = true;
      mEndFromDuration = true;
    } else {
      mHasEnd = false;
    }
  }

  LoadValue("PRIORITY", mPriority, CICalendarValue::eValueType_Integer);

  cdstring status;
  if (LoadValue("STATUS", status)) {
    if (status == "NEEDS-ACTION") mStatus = eStatus_NeedsAction;
    else if (status == "COMPLETED") mStatus = eStatus_Completed;
    else if (status == "IN-PROCESS") mStatus = eStatus_InProcess;
    else if (status == "CANCELLED") mStatus = eStatus_Cancelled;
  }

  LoadValue("PERCENT-COMPLETE", mPercentComplete, CICalendarValue::eValueType_Integer);
  mHasCompleted = LoadValue("COMPLETED", mCompleted);
}

}  // namespace iCal
