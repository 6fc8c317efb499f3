#include "CICalendarComponent.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarDuration.h"

namespace iCal {

const char* const CICalendarComponent::kPrivateRURL = "X-KALVERTO-PRIVATE-RURL";
const char* const CICalendarComponent::kPrivateETAG = "X-KALVERTO-PRIVATE-ETAG";

namespace {

// The process-wide counter that keeps generated UIDs apart within one clock tick.
int32_t sUIDCounter = 1;
// The product's domain text, digested with the counter into the second half of a UID.
const char* const kUIDDomain = "kalverto.example";

cdstring Digest24(const char* text) {
  cdstring hex;
  cdstring(text).MD5Hex(hex);
  cdstring cut;
  cut.assign(hex.c_str(), 24);
  return cut;
}

// The list of embedded components comes from the pool of the calendar being read, as the
// components do (an event read with an alarm makes one).
CICalendarComponent::ComponentList* NewComponentList() {
  void* block = CICalendarMemory::Allocate(sizeof(CICalendarComponent::ComponentList));
  return new (block) CICalendarComponent::ComponentList;
}

void DeleteComponentList(CICalendarComponent::ComponentList* list) noexcept {
  list->~vector();
  CICalendarMemory::Free(list);
}

}  // namespace

CICalendarComponent::CICalendarComponent(int32_t calendarRef, int32_t serial)
    : mCalendarRef(calendarRef), mSerial(serial) {}

CICalendarComponent::CICalendarComponent(const CICalendarComponent& other)
    : CICalendarComponentBase(other),
      mCalendarRef(other.mCalendarRef),
      mUID(other.mUID),
      mSequence(other.mSequence),
      mOriginalSequence(other.mOriginalSequence),
      mRURL(other.mRURL),
      mETag(other.mETag),
      mChanged(other.mChanged),
      mSerial(other.mSerial) {
  if (other.mEmbedded != nullptr) {
    mEmbedded = NewComponentList();
    for (const CICalendarComponent* child : *other.mEmbedded) {
      CICalendarComponent* copy = child->Clone();
      copy->mOwner = this;
      mEmbedded->push_back(copy);
    }
  }
}

CICalendarComponent::~CICalendarComponent() {
  if (mEmbedded != nullptr) {
    for (CICalendarComponent* child : *mEmbedded) delete child;
    DeleteComponentList(mEmbedded);
  }
}

void CICalendarComponent::Finalise() {
  LoadValue("UID", mUID);
  LoadValue("SEQUENCE", mSequence, CICalendarValue::eValueType_Integer);
  mOriginalSequence = mSequence;
  LoadPrivateValue(kPrivateRURL, mRURL);
  LoadPrivateValue(kPrivateETAG, mETag);
}

void CICalendarComponent::Generate(std::ostream& os, bool includePrivate) {
  std::string text;
  AppendText(text, includePrivate);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

void AppendDelimiterLine(std::string& out, const cdstring& delimiter) {
  out.append(delimiter.c_str(), static_cast<size_t>(delimiter.length()));
  out.push_back('\r');
  out.push_back('\n');
}

}  // namespace

void CICalendarComponent::AppendText(std::string& out, bool includePrivate) {
  AppendDelimiterLine(out, GetBeginDelimiter());
  AppendProperties(out);
  if (includePrivate) {
    if (!mRURL.empty()) AppendTextProperty(out, kPrivateRURL, mRURL);
    if (!mETag.empty()) AppendTextProperty(out, kPrivateETAG, mETag);
  }
  if (mEmbedded != nullptr)
    for (CICalendarComponent* child : *mEmbedded) child->AppendText(out, includePrivate);
  AppendDelimiterLine(out, GetEndDelimiter());
}

void CICalendarComponent::PrefetchText(int step) const {
  switch (step) {
    case 0:
      __builtin_prefetch(this);
      __builtin_prefetch(&mProperties);
      __builtin_prefetch(&mEmbedded);
      return;
    case 1:
    case 2:
    case 3:
    case 4:
      mProperties.Prefetch(step - 1);
      break;
    default:
      break;
  }
  // The embedded components three steps behind: the list, its array, the components.
  if (mEmbedded == nullptr) return;
  if (step == 1)
    __builtin_prefetch(mEmbedded);
  else if (step == 2)
    __builtin_prefetch(mEmbedded->data());
  else if (step >= 3)
    for (const CICalendarComponent* child : *mEmbedded) child->PrefetchText(step - 3);
}

bool CICalendarComponent::AddComponent(CICalendarComponent*) { return false; }

void CICalendarComponent::LoadStartAndEnd(CICalendarDateTime& start, bool& hasStart, CICalendarDateTime& end,
                                          bool& hasEnd, bool& endFromDuration) const {
  hasStart = LoadValue("DTSTART", start);
  if (LoadValue("DTEND", end)) {
    hasEnd = true;
    endFromDuration = false;
  } else {
    CICalendarDuration duration;
    if (LoadValue("DURATION", duration)) {
      end = start + duration;
      endFromDuration = true;
    } else {
      // An event with neither DTEND nor DURATION (RFC 5545, 3.6.1): a date-time start is a point
      // in time that ends where it starts; a date start lasts the day, where KeepEndAfterStart
      // moves the end.
      end = start;
      if (GetType() == eVEVENT && hasStart && !start.IsDateOnly() && !HasProperty("DTEND")) return;
    }
  }
  CICalendarComponentRecur::KeepEndAfterStart(start, hasStart, end, endFromDuration);
}

void CICalendarComponent::Embed(CICalendarComponent* child) {
  if (mEmbedded == nullptr) mEmbedded = NewComponentList();
  mEmbedded->push_back(child);
  child->mOwner = this;
}

void CICalendarComponent::SetUID(const cdstring& uid) {
  if (!uid.empty()) {
    mUID = uid;
  } else {
    const int32_t c = sUIDCounter++;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%lu.%lu.%lu", static_cast<unsigned long>(static_cast<uint32_t>(std::clock())),
                  static_cast<unsigned long>(static_cast<uint32_t>(std::time(nullptr))),
                  static_cast<unsigned long>(static_cast<uint32_t>(c)));
    cdstring generated = Digest24(buffer);
    generated += "@";
    std::snprintf(buffer, sizeof buffer, "%s%lu", kUIDDomain,
                  static_cast<unsigned long>(static_cast<uint32_t>(sUIDCounter)));
    generated += Digest24(buffer);
    mUID = generated;
  }
  RemoveProperties("UID");
  AddProperty(CICalendarProperty("UID", mUID));
}

void CICalendarComponent::StampNow(const char* name) {
  RemoveProperties(name);
  AddProperty(CICalendarProperty(name, CICalendarDateTime::GetNowUTC()));
}

void CICalendarComponent::InitDTSTAMP() { StampNow("DTSTAMP"); }

void CICalendarComponent::UpdateLastModified() { StampNow("LAST-MODIFIED"); }

void CICalendarComponent::Added() {
  if (mEmbedded != nullptr)
    for (CICalendarComponent* child : *mEmbedded) child->Added();
  mChanged = true;
}

void CICalendarComponent::Removed() {
  if (mEmbedded != nullptr)
    for (CICalendarComponent* child : *mEmbedded) child->Removed();
  mChanged = true;
}

void CICalendarComponent::Duplicated() {
  RemoveProperties("UID");
  RemoveProperties("SEQUENCE");
  RemoveProperties("DTSTAMP");
  mUID = cdstring();
  mSequence = 0;
  mOriginalSequence = 0;
  if (mEmbedded != nullptr)
    for (CICalendarComponent* child : *mEmbedded) child->Duplicated();
  mRURL = cdstring();
  mETag = cdstring();
  mChanged = true;
}

void CICalendarComponent::Changed() {
  // A SEQUENCE read at the top of its range stays there: wrapped to a negative number it would
  // tell peers that this edit is older than the version they hold.
  SetSequence(mSequence < INT32_MAX ? mSequence + 1 : mSequence);
  UpdateLastModified();
  if (mEmbedded != nullptr)
    for (CICalendarComponent* child : *mEmbedded) child->Changed();
  mChanged = true;
  CICalendar* calendar = CICalendar::GetICalendar(mCalendarRef);
  if (calendar == nullptr) return;
  calendar->SetModified(true);
  calendar->AddChangeRecord(this, CICalendarComponentRecord::eChanged);
  CICalendarChangeNote note{1, calendar, this};
  calendar->Broadcast(eMessageComponentChanged, &note);
}

namespace {

void AddZoneOf(const CICalendarDateTime& dt, std::set<cdstring>& tzids) {
  if (!dt.IsDateOnly() && !dt.IsUTC() && !dt.GetTimezoneID().empty()) tzids.insert(dt.GetTimezoneID());
}

}  // namespace

void CICalendarComponent::GetTimezones(std::set<cdstring>& tzids) const {
  for (const auto& entry : mProperties) {
    // Only a date-time value with a time, or a list of them or of periods (EXDATE, RDATE),
    // answers DATE-TIME or PERIOD; asking is cheaper than the cast.
    const CICalendarValue* value = entry.second.GetValue();
    if (value == nullptr) continue;
    const int32_t type = value->GetType();
    if (type != CICalendarValue::eValueType_DateTime && type != CICalendarValue::eValueType_Period) continue;
    if (const auto* v = ValueAs<CICalendarDateTimeValue>(value)) {
      AddZoneOf(v->GetValue(), tzids);
    } else if (type == CICalendarValue::eValueType_Period) {
      // A period names its zone by the property's TZID parameter, as the text is written.
      if (entry.second.HasAttribute("TZID") && !entry.second.GetAttributeValue("TZID").empty())
        tzids.insert(entry.second.GetAttributeValue("TZID"));
    } else if (const auto* list = ValueAs<CICalendarMultiValue>(value)) {
      for (const CICalendarValue* item : list->GetValues())
        if (const auto* d = ValueAs<CICalendarDateTimeValue>(item)) AddZoneOf(d->GetValue(), tzids);
    }
  }
}

bool CICalendarComponent::LoadPrivateValue(const char* name, cdstring& out) {
  const bool found = LoadValue(name, out);
  if (found) RemoveProperties(name);
  return found;
}

void CICalendarComponent::SetSequence(int32_t n) {
  mSequence = n;
  RemoveProperties("SEQUENCE");
  AddProperty(CICalendarProperty("SEQUENCE", n));
}

}  // namespace iCal
