#include "CICalendar.h"

#include <typeinfo>
#include <vector>

#include "CICalendarTimezoneOffset.h"
#include "CICalendarVTimezone.h"

namespace iCal {

namespace {

const char* const kProductID = "-//kalverto.example//NONSGML Vintrel 4.0//EN";

}  // namespace

// Process-wide data, defined in this one file so that it is built before the time-zone
// calendar below, whose construction already uses the registry and the value-type tables.
std::map<cdstring, int32_t> CICalendarProperty::sDefaultValueTypes;
std::set<cdstring> CICalendarProperty::sMultiValues;
CICalendarValue::ValueTypeMaps CICalendarValue::sValueTypes;
int32_t CICalendar::sNextRefNum = 1;
std::map<int32_t, CICalendar*> CICalendar::sICalendars;
CICalendar::FactoryMap CICalendar::sComponentFactories;
CICalendar::FactoryMap CICalendar::sEmbeddedComponentFactories;
CICalendar CICalendar::sTimezoneCalendar;

namespace {

// Plugs the zone table into date-time conversions when the module loads.
const bool kOffsetLookupInstalled = (SetTimezoneOffsetLookup(&CICalendar::GetTimezoneOffset), true);

}  // namespace

CICalendar::CICalendar() : mRefNum(sNextRefNum++) {
  sICalendars[mRefNum] = this;
  AddDefaultProperties();
}

CICalendar::~CICalendar() {
  Broadcast(eMessageCalendarDeleted, this);
  RemoveAllComponents();
  sICalendars.erase(mRefNum);
  if (mMemory != nullptr) mMemory->Release();
}

CICalendar* CICalendar::GetICalendar(int32_t ref) {
  const auto found = sICalendars.find(ref);
  return found != sICalendars.end() ? found->second : nullptr;
}

int32_t CICalendar::GetTimezoneOffset(const cdstring& tzid, const CICalendarDateTime& when) {
  // Expanding a zone's onset rules compares date-times, which may ask for offsets again; a
  // nested question (on the same thread) is answered 0 instead of recursing.
  static thread_local bool sInside = false;
  if (sInside) return 0;
  const CICalendarVTimezone* zone = sTimezoneCalendar.FindTimezone(tzid);
  // A TZID the zone database lacks (a name such as "Eastern Standard Time") is defined by the
  // VTIMEZONE that came with its calendar: the first calendar holding one answers.
  for (auto c = sICalendars.begin(); zone == nullptr && c != sICalendars.end(); ++c)
    if (c->second != &sTimezoneCalendar) zone = c->second->FindTimezone(tzid);
  if (zone == nullptr) return 0;
  // Cleared however the look-up ends: a failure while building the zone's table must not leave
  // every later offset of this thread at 0.
  struct Inside {
    Inside() { sInside = true; }
    ~Inside() { sInside = false; }
  } inside;
  return zone->GetOffsetAt(when);
}

void CICalendar::DeleteAllCalendars() {
  std::vector<CICalendar*> calendars;
  for (const auto& entry : sICalendars) calendars.push_back(entry.second);
  for (CICalendar* c : calendars)
    if (c != &sTimezoneCalendar) delete c;
  sTimezoneCalendar.Clear();
  sTimezoneCalendar.RemoveAllProperties();
  sNextRefNum = 2;
  sComponentFactories.clear();
  sEmbeddedComponentFactories.clear();
}

void CICalendar::RemoveAllComponents() {
  mVEvents.RemoveAllComponents();
  mVToDos.RemoveAllComponents();
  mVJournals.RemoveAllComponents();
  mVFreeBusy.RemoveAllComponents();
  mVTimezones.RemoveAllComponents();
}

void CICalendar::Clear() {
  mName = cdstring();
  mDescription = cdstring();
  mReadOnly = false;
  mModified = false;
  mComponentCounter = 0;
  mRecords.clear();
  RemoveAllProperties();
  AddDefaultProperties();
  RemoveAllComponents();
}

void CICalendar::AddDefaultProperties() {
  AddProperty(CICalendarProperty("PRODID", cdstring(kProductID)));
  AddProperty(CICalendarProperty("VERSION", cdstring("2.0")));
  AddProperty(CICalendarProperty("CALSCALE", cdstring("GREGORIAN")));
}

void CICalendar::SetTextProperty(cdstring& field, const char* property, const cdstring& text) {
  if (field == text) return;
  field = text;
  RemoveProperties(property);
  if (!text.empty()) AddProperty(CICalendarProperty(property, text));
  mModified = true;
  Broadcast(eMessageEdited, this);
}

void CICalendar::SetName(const cdstring& name) { SetTextProperty(mName, "X-WR-CALNAME", name); }

void CICalendar::SetDescription(const cdstring& text) { SetTextProperty(mDescription, "X-WR-CALDESC", text); }

void CICalendar::Finalise() {
  LoadValue("X-WR-CALNAME", mName);
  LoadValue("X-WR-CALDESC", mDescription);
}

void CICalendar::AddNewVEvent(CICalendarComponent* event) {
  // An event that a calendar holds already (added before, or read from text) stays as it is:
  // given a new UID it would be filed a second time under another key, and deleted twice.
  if (CICalendar* holder = GetICalendar(event->GetCalendar())) {
    const cdstring& key = event->GetMapKey();
    if (!key.empty() && holder->mVEvents.Find(key) == event) return;
  }
  event->SetUID(cdstring());
  event->InitDTSTAMP();
  mVEvents.AddComponent(event);
  mModified = true;
  AddChangeRecord(event, CICalendarComponentRecord::eAdded);
  CICalendarChangeNote note{0, this, event};
  Broadcast(eMessageEventAdded, &note);
}

void CICalendar::AddChangeRecord(const CICalendarComponent* c, int32_t action) {
  const cdstring& key = c->GetMapKey();
  if (mRecords.count(key) != 0) return;
  mRecords.emplace(key, CICalendarComponentRecord(action, c->GetUID(), c->GetSequence(), c->GetRURL(), c->GetETag()));
}

CICalendarComponentDB& CICalendar::GetDatabase(int32_t type) {
  switch (type) {
    case CICalendarComponent::eVTODO: return mVToDos;
    case CICalendarComponent::eVJOURNAL: return mVJournals;
    case CICalendarComponent::eVFREEBUSY: return mVFreeBusy;
    case CICalendarComponent::eVTIMEZONE: return mVTimezones;
    default: return mVEvents;
  }
}

CICalendarVTimezone* CICalendar::FindTimezone(const cdstring& tzid) const {
  CICalendarComponent* found = mVTimezones.Find(tzid);
  // Comparing the type costs less than the cast, and answers for every zone the parser files.
  if (found != nullptr && typeid(*found) == typeid(CICalendarVTimezone)) return static_cast<CICalendarVTimezone*>(found);
  return dynamic_cast<CICalendarVTimezone*>(found);
}

}  // namespace iCal
