#include "CICalendarComponentRecur.h"

#include <atomic>
#include <cstdio>

#include "CICalendarDateTimeKey.h"
#include "CICalendarKnownOverrides.h"
#include "CICalendarVAlarm.h"

namespace iCal {

namespace {
std::atomic<uint64_t> sTimesChanges{0};

// end less start with both read as wall-clock times (the difference of their fields): for two
// values of one zone, what adding to start moves to end.
CICalendarDuration WallLength(const CICalendarDateTime& start, const CICalendarDateTime& end) {
  if (start.GetTimezoneID().empty() && end.GetTimezoneID().empty()) return end - start;
  CICalendarDateTime wallStart(start);
  CICalendarDateTime wallEnd(end);
  wallStart.SetTimezone(CICalendarTimezone(true, cdstring()));
  wallEnd.SetTimezone(CICalendarTimezone(true, cdstring()));
  return wallEnd - wallStart;
}
}  // namespace

CICalendarComponentRecur::CICalendarComponentRecur(int32_t calendarRef, int32_t serial)
    : CICalendarComponent(calendarRef, serial), mMaster(this) {}

CICalendarComponentRecur::CICalendarComponentRecur(const CICalendarComponentRecur& other)
    : CICalendarComponent(other),
      mRecurrences(other.mRecurrences != nullptr ? new CICalendarRecurrenceSet(*other.mRecurrences) : nullptr),
      mHasRecurrenceID(other.mHasRecurrenceID),
      mWallKeysKnown(other.mWallKeysKnown),
      mLengthKnown(other.mLengthKnown),
      mStartWallKey(other.mStartWallKey),
      mEndWallKey(other.mEndWallKey),
      mLengthSeconds(other.mLengthSeconds),
      mMaster(other.mMaster != nullptr && other.mMaster != &other ? other.mMaster : this),
      mMapKey(other.mMapKey),
      mSummary(other.mSummary),
      mStamp(other.mStamp),
      mHasStamp(other.mHasStamp),
      mHasStart(other.mHasStart),
      mHasEnd(other.mHasEnd),
      mEndFromDuration(other.mEndFromDuration),
      mAdjustFuture(other.mAdjustFuture),
      mAdjustPrior(other.mAdjustPrior),
      mRecurrenceID(other.mRecurrenceID),
      mStart(other.mStart),
      mEnd(other.mEnd) {}

CICalendarComponentRecur::~CICalendarComponentRecur() { delete mRecurrences; }

#define TK_RECUR_LOADER(SIGNATURE, CALL)                          \
  bool CICalendarComponentRecur::SIGNATURE const {                \
    if (CICalendarComponent::CALL) return true;                   \
    return HasFallback() && mMaster->CALL;                        \
  }
TK_RECUR_LOADER(LoadValue(const char* name, CICalendarPeriod& out), LoadValue(name, out))
TK_RECUR_LOADER(LoadValue(const char* name, CICalendarDuration& out), LoadValue(name, out))
TK_RECUR_LOADER(LoadValue(const char* name, CICalendarDateTime& out), LoadValue(name, out))
TK_RECUR_LOADER(LoadValue(const char* name, cdstring& out), LoadValue(name, out))
TK_RECUR_LOADER(LoadValue(const char* name, int32_t& out, int32_t type), LoadValue(name, out, type))
TK_RECUR_LOADER(LoadValueRRULE(const char* name, CICalendarRecurrenceSet& set, bool add), LoadValueRRULE(name, set, add))
TK_RECUR_LOADER(LoadValueRDATE(const char* name, CICalendarRecurrenceSet& set, bool add), LoadValueRDATE(name, set, add))
#undef TK_RECUR_LOADER

cdstring CICalendarComponentRecur::MapKey(const cdstring& uid) {
  cdstring key("u:");
  key += uid;
  return key;
}

cdstring CICalendarComponentRecur::UnnamedKey(int32_t serial) {
  char key[24];
  std::snprintf(key, sizeof key, "n:%ld", static_cast<long>(serial));
  return cdstring(key);
}

cdstring CICalendarComponentRecur::MapKey(const cdstring& uid, const cdstring& ridText) {
  cdstring key("r:");
  key += uid;
  key += ridText;
  return key;
}

void CICalendarComponentRecur::Finalise() {
  CICalendarComponent::Finalise();
  ForgetOverrides();  // the UID may have changed
  mHasStamp = LoadValue("DTSTAMP", mStamp);
  LoadStartAndEnd(mStart, mHasStart, mEnd, mHasEnd, mEndFromDuration);
  TimesChanged();
  LoadValue("SUMMARY", mSummary);
  mHasRecurrenceID = LoadValue("RECURRENCE-ID", mRecurrenceID);
  UpdateMapKey();
  if (mHasRecurrenceID) {
    mAdjustFuture = false;
    mAdjustPrior = false;
    if (const CICalendarProperty* rid = FindProperty("RECURRENCE-ID")) {
      if (rid->HasAttribute("RANGE")) {
        const cdstring& range = rid->GetAttributeValue("RANGE");
        mAdjustFuture = range == "THISANDFUTURE";
        mAdjustPrior = range == "THISANDPRIOR";
      }
    }
  }
  // The properties say anew what recurs: a set read before would otherwise keep its rules twice,
  // or keep those whose properties are gone.
  delete mRecurrences;
  mRecurrences = nullptr;
  if (HasProperty("RRULE") || HasProperty("RDATE") || HasProperty("EXRULE") || HasProperty("EXDATE")) {
    mRecurrences = new CICalendarRecurrenceSet;
    LoadValueRRULE("RRULE", *mRecurrences, true);
    LoadValueRDATE("RDATE", *mRecurrences, true);
    LoadValueRRULE("EXRULE", *mRecurrences, false);
    LoadValueRDATE("EXDATE", *mRecurrences, false);
  }
}

void CICalendarComponentRecur::FixStartEnd() {
  KeepEndAfterStart(mStart, mHasStart, mEnd, mEndFromDuration);
  TimesChanged();
}

void CICalendarComponentRecur::SetEnd(const CICalendarDateTime& end) {
  mEnd = end;
  TimesChanged();
}

void CICalendarComponentRecur::SetAnchor(const CICalendarDateTime& start) {
  mStart = start;
  TimesChanged();
}

void CICalendarComponentRecur::TimesChanged() {
  mWallKeysKnown = WallKey(mStart, mStartWallKey) && WallKey(mEnd, mEndWallKey);
  mLengthKnown = mStart.GetTimezoneID() == mEnd.GetTimezoneID();
  mLengthSeconds = mLengthKnown ? WallLength(mStart, mEnd).GetTotalSeconds() : 0;
  sTimesChanges.fetch_add(1, std::memory_order_relaxed);
}

uint64_t CICalendarComponentRecur::TimesChangeCount() { return sTimesChanges.load(std::memory_order_relaxed); }

void CICalendarComponentRecur::KeepEndAfterStart(const CICalendarDateTime& start, bool hasStart,
                                                 CICalendarDateTime& end, bool& endFromDuration) {
  if (!hasStart || end.CompareDateTime(start) > 0) return;
  end = start;
  endFromDuration = false;
  end.SetDay(end.GetDay() + 1);
  end.Normalise();
  if (start.IsDateOnly()) {
    endFromDuration = true;
  } else if (end.GetHours() != 0 || end.GetMinutes() != 0 || end.GetSeconds() != 0) {
    end.SetHours(0);
    end.SetMinutes(0);
    end.SetSeconds(0);
  }
}

void CICalendarComponentRecur::SetUID(const cdstring& uid) {
  CICalendarComponent::SetUID(uid);
  ForgetOverrides();
  UpdateMapKey();
}

void CICalendarComponentRecur::Duplicated() {
  CICalendarComponent::Duplicated();
  ForgetOverrides();
  // Without its UID the copy is filed apart: under the key of the component it was copied from
  // it would replace (and delete) that component.
  UpdateMapKey();
}

void CICalendarComponentRecur::UpdateMapKey() {
  // An instance whose RECURRENCE-ID cannot be read is no master: under the master's key it would
  // replace the whole series.
  if (mUID.empty() || (!mHasRecurrenceID && HasProperty("RECURRENCE-ID")))
    mMapKey = UnnamedKey(mSerial);
  else
    mMapKey = mHasRecurrenceID ? MapKey(mUID, mRecurrenceID.GetText()) : MapKey(mUID);
}

void CICalendarComponentRecur::InitDTSTAMP() {
  CICalendarComponent::InitDTSTAMP();
  mHasStamp = LoadValue("DTSTAMP", mStamp);
}

void CICalendarComponentRecur::InitFromMaster() {
  if (!HasFallback()) return;
  Finalise();
  const bool ownStart = HasProperty("DTSTART");
  const bool ownDuration = HasProperty("DURATION");
  // A to-do's end is its DUE, which its Finalise has just read (its own, else the master's).
  const bool ownEnd = HasProperty("DTEND") || (GetType() == eVTODO && HasProperty("DUE"));
  // The instance starts where it replaces one, unless it says otherwise: by its DTSTART, or, for
  // a to-do of a series without DTSTART (anchored on its due dates), by a DUE of its own.
  if (!ownStart) mStart = GetType() == eVTODO && !mHasStart && ownEnd ? mEnd : mRecurrenceID;
  if (!ownEnd && !ownDuration) {
    mEnd = mStart + mMaster->GetLength();
  } else if (ownDuration && !ownEnd) {
    // An own DURATION counts from the instance's start, also when the instance has its own
    // DTSTART: the master's DTEND that Finalise fell back to must not win over it.
    CICalendarDuration duration;
    CICalendarComponent::LoadValue("DURATION", duration);
    mEnd = mStart + duration;
    // A to-do's end is its due date, which a DURATION gives as well as a DUE does.
    mHasEnd = GetType() == eVTODO;
    mEndFromDuration = true;
    FixStartEnd();
  }
  TimesChanged();
  // Alarms filed before the master came were timed by this instance's times without it.
  if (const ComponentList* children = GetComponents())
    for (CICalendarComponent* child : *children)
      if (auto* alarm = dynamic_cast<CICalendarVAlarm*>(child)) alarm->OwnerTimesChanged();
}

CICalendarDuration CICalendarComponentRecur::GetLength() const {
  if (mLengthKnown) {
    CICalendarDuration length;
    length.SetDuration(mLengthSeconds);
    return length;
  }
  return mEnd - mStart;
}

CICalendarDuration CICalendarComponentRecur::GetRangeShift(const CICalendarDateTime& seriesStart) const {
  if (!mRecurrenceID.IsDateOnly() || seriesStart.IsDateOnly()) return mStart - mRecurrenceID;
  CICalendarDateTime replaced(seriesStart);
  replaced.SetWideFields(mRecurrenceID.GetYear(), mRecurrenceID.GetMonth(), mRecurrenceID.GetDay(),
                         seriesStart.GetHours(), seriesStart.GetMinutes(), seriesStart.GetSeconds());
  return mStart - replaced;
}

cdstring CICalendarComponentRecur::GetDescription() const {
  cdstring text;
  LoadValue("DESCRIPTION", text);
  return text;
}

cdstring CICalendarComponentRecur::GetLocation() const {
  cdstring text;
  LoadValue("LOCATION", text);
  return text;
}

void CICalendarComponentRecur::SetSummary(const cdstring& text) {
  mSummary = text;
  RemoveProperties("SUMMARY");
  if (!text.empty()) AddProperty(CICalendarProperty("SUMMARY", text));
}

void CICalendarComponentRecur::SetDescriptionAndLocation(const cdstring& description, const cdstring& location) {
  SetDescription(description);
  SetLocation(location);
}

void CICalendarComponentRecur::SetDescription(const cdstring& description) {
  RemoveProperties("DESCRIPTION");
  if (description.empty()) return;
  cdstring normalised = description;
  normalised.NormaliseLineEnds();
  AddProperty(CICalendarProperty("DESCRIPTION", normalised));
}

void CICalendarComponentRecur::SetLocation(const cdstring& location) {
  RemoveProperties("LOCATION");
  if (!location.empty()) AddProperty(CICalendarProperty("LOCATION", location));
}

void CICalendarComponentRecur::SetStartEnd(const CICalendarDateTime& start, const CICalendarDateTime& end) {
  mHasEnd = true;
  mHasStart = true;
  mStart = start;
  mEnd = end;
  mEndFromDuration = false;
  FixStartEnd();
  // The rules' caches keep the instances of the old start even when the new one compares equal
  // to it (a timed start on the day of a date-only one, one instant in another zone), and every
  // instance copies its start's form.
  if (mRecurrences != nullptr) mRecurrences->DropCaches();
  for (const char* name : {"DTSTART", "DTEND", "DURATION", "DUE"}) RemoveProperties(name);
  AddProperty(CICalendarProperty("DTSTART", start));
  CICalendarDateTime next = start;
  next.SetDay(next.GetDay() + 1);
  next.Normalise();
  if (!(start.IsDateOnly() && end.CompareDateTime(next) == 0)) AddProperty(CICalendarProperty("DTEND", end));
}

}  // namespace iCal
