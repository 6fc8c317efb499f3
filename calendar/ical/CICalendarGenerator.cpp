// iCal::CICalendar::Generate and GenerateOne: calendars as iCalendar text with CRLF line ends.
#include <set>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarVTimezone.h"

namespace iCal {

void CICalendar::Generate(std::ostream& os, bool includePrivate) {
  IncludeTimezones();
  os << "BEGIN:VCALENDAR\r\n";
  WriteProperties(os);
  GenerateDB(os, mVTimezones, includePrivate);
  GenerateDB(os, mVEvents, includePrivate);
  GenerateDB(os, mVToDos, includePrivate);
  GenerateDB(os, mVJournals, includePrivate);
  GenerateDB(os, mVFreeBusy, includePrivate);
  os << "END:VCALENDAR\r\n";
}

void CICalendar::GenerateDB(std::ostream& os, const CICalendarComponentDB& db, bool includePrivate) {
  for (const auto& entry : db) entry.second->Generate(os, includePrivate);
}

void CICalendar::IncludeTimezones() {
  std::set<cdstring> tzids;
  mVEvents.CollectTimezones(tzids);
  mVToDos.CollectTimezones(tzids);
  mVJournals.CollectTimezones(tzids);
  mVFreeBusy.CollectTimezones(tzids);
  for (const cdstring& tzid : tzids) {
    if (FindTimezone(tzid) != nullptr || this == &sTimezoneCalendar) continue;
    if (const CICalendarVTimezone* zone = sTimezoneCalendar.FindTimezone(tzid)) {
      CICalendarComponent* copy = zone->Clone();
      if (!mVTimezones.AddComponent(copy)) delete copy;
    }
  }
}

void CICalendar::GenerateOne(std::ostream& os, CICalendarComponent* component) {
  os << "BEGIN:VCALENDAR\r\n";
  WriteProperties(os);
  std::set<cdstring> tzids;
  component->GetTimezones(tzids);
  for (const cdstring& tzid : tzids) {
    CICalendarVTimezone* zone = FindTimezone(tzid);
    if (zone == nullptr) zone = sTimezoneCalendar.FindTimezone(tzid);
    if (zone != nullptr) zone->Generate(os, false);
  }
  component->Generate(os, false);
  if (const auto* recur = dynamic_cast<const CICalendarComponentRecur*>(component)) {
    CICalendarComponentDB::ComponentList instances;
    GetDatabase(component->GetType()).GetRecurrenceInstances(recur->GetUID(), instances);
    for (CICalendarComponent* instance : instances)
      if (instance != component) instance->Generate(os, false);
  }
  os << "END:VCALENDAR\r\n";
}

}  // namespace iCal
