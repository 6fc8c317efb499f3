#include "CICalendarVTimezone.h"

#include <algorithm>

namespace iCal {

const cdstring CICalendarVTimezone::sBeginDelimiter("BEGIN:VTIMEZONE");
const cdstring CICalendarVTimezone::sEndDelimiter("END:VTIMEZONE");
const cdstring CICalendarVTimezoneStandard::sBeginDelimiter("BEGIN:STANDARD");
const cdstring CICalendarVTimezoneStandard::sEndDelimiter("END:STANDARD");
const cdstring CICalendarVTimezoneDaylight::sBeginDelimiter("BEGIN:DAYLIGHT");
const cdstring CICalendarVTimezoneDaylight::sEndDelimiter("END:DAYLIGHT");

namespace {

// Onsets are local wall-clock times. A TZID on them would make every comparison ask the zone
// database for an offset, which for the zone being read means asking this observance again;
// so they are kept without one.
void MakeLocal(CICalendarDateTime& dt) {
  if (!dt.GetTimezoneID().empty()) dt.SetTimezoneID(cdstring());
}

}  // namespace

void CICalendarVTimezone::Finalise() {
  LoadValue("TZID", mTZID);
  if (mEmbedded != nullptr) {
    std::sort(mEmbedded->begin(), mEmbedded->end(), [](const CICalendarComponent* a, const CICalendarComponent* b) {
      return CICalendarVTimezoneElement::SortByStart(static_cast<const CICalendarVTimezoneElement*>(a),
                                                     static_cast<const CICalendarVTimezoneElement*>(b));
    });
  }
  CICalendarComponent::Finalise();
}

bool CICalendarVTimezone::AddComponent(CICalendarComponent* child) {
  if (child->GetType() != eSTANDARD && child->GetType() != eDAYLIGHT) return false;
  Embed(child);
  return true;
}

CICalendarVTimezoneElement* CICalendarVTimezone::FindObservance(const CICalendarDateTime& dt) const {
  if (mEmbedded == nullptr) return nullptr;
  CICalendarDateTime local = dt;
  MakeLocal(local);
  CICalendarDateTime best;
  best.SetTimezone(CICalendarTimezone());
  CICalendarVTimezoneElement* result = nullptr;
  for (CICalendarComponent* c : *mEmbedded) {
    auto* observance = static_cast<CICalendarVTimezoneElement*>(c);
    const CICalendarDateTime onset = observance->FindOnset(local);
    if (local.CompareDateTime(onset) >= 0 && (result == nullptr || onset.CompareDateTime(best) > 0)) {
      best = onset;
      result = observance;
    }
  }
  return result;
}

CICalendarVTimezoneElement::CICalendarVTimezoneElement(const CICalendarVTimezoneElement& other)
    : CICalendarVTimezone(other),
      mStart(other.mStart),
      mUTCOffset(other.mUTCOffset),
      mTZName(other.mTZName),
      mRecurrences(other.mRecurrences),
      mCachedExpandBelow(other.mStart) {}

void CICalendarVTimezoneElement::Finalise() {
  LoadValue("DTSTART", mStart);
  MakeLocal(mStart);
  mCachedExpandBelow = mStart;
  LoadValue("TZOFFSETTO", mUTCOffset, CICalendarValue::eValueType_UTC_Offset);
  LoadValue("TZNAME", mTZName);
  LoadValueRRULE("RRULE", mRecurrences, true);
  LoadValueRDATE("RDATE", mRecurrences, true);
  for (CICalendarDateTime& d : mRecurrences.GetDates()) MakeLocal(d);
  CICalendarComponent::Finalise();
}

bool CICalendarVTimezoneElement::SortByStart(const CICalendarVTimezoneElement* a, const CICalendarVTimezoneElement* b) {
  return a->mStart.CompareDateTime(b->mStart) < 0;
}

CICalendarDateTime CICalendarVTimezoneElement::FindOnset(const CICalendarDateTime& dt) {
  if (!mRecurrences.HasRecurrence() || mStart.CompareDateTime(dt) > 0) return mStart;
  CICalendarDateTime limit = dt;
  limit.SetWideFields(int64_t(dt.GetYear()) + 1, 1, 1, 0, 0, 0);
  if (limit.CompareDateTime(mCachedExpandBelow) > 0) {
    mCachedOnsets.clear();
    mRecurrences.Expand(mStart, CICalendarPeriod(mStart, limit), mCachedOnsets);
    mCachedExpandBelow = limit;
  }
  if (mCachedOnsets.empty()) return mStart;
  const auto first = std::lower_bound(mCachedOnsets.begin(), mCachedOnsets.end(), dt,
                                      [](const CICalendarDateTime& a, const CICalendarDateTime& b) {
                                        return a.CompareDateTime(b) < 0;
                                      });
  if (first == mCachedOnsets.begin()) return mStart;
  return *(first - 1);
}

}  // namespace iCal
