// iCal::CICalendar::Generate and GenerateOne: calendars as iCalendar text with CRLF line ends.
#include <ostream>
#include <set>
#include <string>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarVTimezone.h"
#include "strappend.h"

namespace iCal {

void CICalendar::Generate(std::ostream& os, bool includePrivate) {
  // As IncludeTimezones and then GenerateDB of each kind, in one walk: each component gives its
  // TZIDs and is written right after, while its properties are still in the cache. Its text
  // waits in memory until the VTIMEZONEs, which come first, have been written.
  std::string body;
  StringAppendBuf bodyBuffer(body);
  std::ostream bodyStream(&bodyBuffer);
  std::set<cdstring> tzids;
  for (const CICalendarComponentDB* db : {&mVEvents, &mVToDos, &mVJournals, &mVFreeBusy}) {
    for (const auto& entry : *db) {
      entry.second->GetTimezones(tzids);
      entry.second->Generate(bodyStream, includePrivate);
    }
  }
  AddTimezones(tzids);
  os << "BEGIN:VCALENDAR\r\n";
  WriteProperties(os);
  GenerateDB(os, mVTimezones, includePrivate);
  os.write(body.data(), static_cast<std::streamsize>(body.size()));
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
  AddTimezones(tzids);
}

void CICalendar::AddTimezones(const std::set<cdstring>& tzids) {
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
