// iCal::CICalendarVFreeBusy: the free/busy component. Not recurring; it reads its own start
// and end (DTEND, or DTSTART + DURATION) and refuses every embedded component. Filed under its
// UID, or without one under "n:" + its serial number, as a recurring component is.
#pragma once

#include <cstdint>

#include "CICalendarComponentKindCommon.h"
#include "CICalendarDateTime.h"

namespace iCal {

class CICalendarVFreeBusy : public CICalendarComponent {
  TK_ICAL_KIND_COMMON(CICalendarVFreeBusy, eVFREEBUSY)
  CICalendarVFreeBusy(int32_t calendarRef, int32_t serial);
  CICalendarVFreeBusy(const CICalendarVFreeBusy& other) = default;

  // The component's Finalise, then DTSTART and DTEND or DURATION; an end not after the start
  // is corrected as a recurring component's is.
  void Finalise() override;
  // A published free/busy may lack a UID (the older standard makes it optional): it is kept
  // under a key of its own rather than refused by its database.
  const cdstring& GetMapKey() const override { return mUID.empty() ? mUnnamedKey : mUID; }

  const CICalendarDateTime& GetStart() const { return mStart; }
  bool HasStart() const { return mHasStart; }
  const CICalendarDateTime& GetEnd() const { return mEnd; }
  bool HasEnd() const { return mHasEnd; }
  bool IsEndFromDuration() const { return mEndFromDuration; }

 private:
  CICalendarDateTime mStart;
  bool mHasStart = false;
  CICalendarDateTime mEnd;
  bool mHasEnd = false;
  bool mEndFromDuration = false;
  cdstring mUnnamedKey;
};

}  // namespace iCal
