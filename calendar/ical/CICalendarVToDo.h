// iCal::CICalendarVToDo: the to-do component. Its due date lives in the end field of the
// recurring component (HasEnd tells whether it has one); it adds priority, status, percent
// complete and the completion time.
#pragma once

#include <cstdint>

#include "CICalendarComponentKindCommon.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarDateTime.h"

namespace iCal {

class CICalendarVToDo : public CICalendarComponentRecur {
  TK_ICAL_KIND_COMMON(CICalendarVToDo, eVTODO)

  enum EStatus : int32_t {
    eStatus_None = 0,
    eStatus_NeedsAction = 1,
    eStatus_InProcess = 2,
    eStatus_Completed = 3,
    eStatus_Cancelled = 4,
  };

  CICalendarVToDo(int32_t calendarRef, int32_t serial) : CICalendarComponentRecur(calendarRef, serial) {}
  CICalendarVToDo(const CICalendarVToDo& other) = default;

  // The recurring component's Finalise, then DUE (or DTSTART + DURATION), PRIORITY, STATUS,
  // PERCENT-COMPLETE and COMPLETED. Missing properties leave the fields as they were.
  void Finalise() override;
  // Accepts VALARM.
  bool AddComponent(CICalendarComponent* child) override;

  int32_t GetPriority() const { return mPriority; }
  int32_t GetStatus() const { return mStatus; }
  int32_t GetPercentComplete() const { return mPercentComplete; }
  const CICalendarDateTime& GetCompleted() const { return mCompleted; }
  bool HasCompleted() const { return mHasCompleted; }

 private:
  int32_t mPriority = 0;
  int32_t mStatus = eStatus_None;
  int32_t mPercentComplete = 0;
  CICalendarDateTime mCompleted;
  bool mHasCompleted = false;
};

}  // namespace iCal
