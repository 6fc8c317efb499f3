// The component kinds besides time zones: events, to-dos and journal entries (recurring),
// free/busy and alarms. Each has its type code, begin and end lines, type name and factory.
#pragma once

#include <cstdint>

#include "CICalendarComponent.h"
#include "CICalendarComponentRecur.h"

namespace iCal {

#define TK_ICAL_KIND_COMMON(CLASS, TYPE)                                                          \
 public:                                                                                         \
  static const cdstring sBeginDelimiter;                                                         \
  static const cdstring sEndDelimiter;                                                           \
  static const cdstring sTypeName;                                                               \
  static CICalendarComponent* Create(int32_t calendarRef, int32_t serial) {                      \
    return new CLASS(calendarRef, serial);                                                       \
  }                                                                                              \
  CICalendarComponent* Clone() const override { return new CLASS(*this); }                       \
  int32_t GetType() const override { return TYPE; }                                              \
  const cdstring& GetBeginDelimiter() const override { return sBeginDelimiter; }                 \
  const cdstring& GetEndDelimiter() const override { return sEndDelimiter; }                     \
  const cdstring& GetTypeName() const override { return sTypeName; }

class CICalendarVToDo : public CICalendarComponentRecur {
  TK_ICAL_KIND_COMMON(CICalendarVToDo, eVTODO)
  CICalendarVToDo(int32_t calendarRef, int32_t serial) : CICalendarComponentRecur(calendarRef, serial) {}
  // Accepts VALARM.
  bool AddComponent(CICalendarComponent* child) override;
};

class CICalendarVJournal : public CICalendarComponentRecur {
  TK_ICAL_KIND_COMMON(CICalendarVJournal, eVJOURNAL)
  CICalendarVJournal(int32_t calendarRef, int32_t serial) : CICalendarComponentRecur(calendarRef, serial) {}
};

class CICalendarVFreeBusy : public CICalendarComponent {
  TK_ICAL_KIND_COMMON(CICalendarVFreeBusy, eVFREEBUSY)
  CICalendarVFreeBusy(int32_t calendarRef, int32_t serial) : CICalendarComponent(calendarRef, serial) {}
};

class CICalendarVAlarm : public CICalendarComponent {
  TK_ICAL_KIND_COMMON(CICalendarVAlarm, eVALARM)
  CICalendarVAlarm(int32_t calendarRef, int32_t serial) : CICalendarComponent(calendarRef, serial) {}
};

}  // namespace iCal
