/*
 * Defines the static strings behind the kinds' delimiter and type name getters, one macro use per
 * class.
 */
#include "CICalendarComponentKinds.h"

#include "CICalendarVEvent.h"

namespace iCal {

// NAME must be a string literal, because adjacent literals are joined: "VEVENT" gives
// "BEGIN:VEVENT".
#define TK_ICAL_KIND_TEXTS(CLASS, NAME, TYPENAME)                 \
  const cdstring CLASS::sBeginDelimiter("BEGIN:" NAME);          \
  const cdstring CLASS::sEndDelimiter("END:" NAME);              \
  const cdstring CLASS::sTypeName(TYPENAME);

TK_ICAL_KIND_TEXTS(CICalendarVEvent, "VEVENT", "vevent")
TK_ICAL_KIND_TEXTS(CICalendarVToDo, "VTODO", "vtodo")
TK_ICAL_KIND_TEXTS(CICalendarVJournal, "VJOURNAL", "vjournal")
TK_ICAL_KIND_TEXTS(CICalendarVFreeBusy, "VFREEBUSY", "vfreebusy")
TK_ICAL_KIND_TEXTS(CICalendarVAlarm, "VALARM", "")
#undef TK_ICAL_KIND_TEXTS

}  // namespace iCal
