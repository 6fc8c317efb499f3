// iCal::CICalendarVJournal: the journal entry. A recurring component with nothing of its own;
// it refuses every embedded component (the base AddComponent).
#pragma once

#include <cstdint>

#include "CICalendarComponentKindCommon.h"
#include "CICalendarComponentRecur.h"

namespace iCal {

class CICalendarVJournal : public CICalendarComponentRecur {
  TK_ICAL_KIND_COMMON(CICalendarVJournal, eVJOURNAL)
  CICalendarVJournal(int32_t calendarRef, int32_t serial) : CICalendarComponentRecur(calendarRef, serial) {}
  CICalendarVJournal(const CICalendarVJournal& other) = default;
};

}  // namespace iCal
