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

// The fields of a wall-clock time counted as seconds, with no zone applied.
int64_t WallSeconds(const CICalendarDateTime& dt) {
  return ((dt.DaysSince1970Wide() * 24 + dt.GetHours()) * 60 + dt.GetMinutes()) * 60 + dt.GetSeconds();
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
  // Onsets are wall-clock times before their change (at the TZOFFSETFROM offset). An instant
  // meets an onset once it has reached onset - from. A wall-clock time takes a forward change
  // only from the end of its gap on (onset + to - from), and a backward change from its onset
  // on, so a repeated time keeps the offset before the change.
  const bool instant = dt.IsUTC();
  CICalendarDateTime local = dt;
  MakeLocal(local);
  local.SetUTC(false);
  int64_t best = 0;
  CICalendarVTimezoneElement* result = nullptr;
  for (CICalendarComponent* c : *mEmbedded) {
    auto* observance = static_cast<CICalendarVTimezoneElement*>(c);
    const int64_t from = observance->GetUTCOffsetFrom();
    const int64_t gap = observance->GetUTCOffset() > from ? observance->GetUTCOffset() - from : 0;
    const int64_t shift = instant ? from : -gap;
    CICalendarDateTime probe = local;
    if (shift != 0)
      probe.SetWideFields(local.GetYear(), local.GetMonth(), local.GetDay(), local.GetHours(), local.GetMinutes(),
                          int64_t(local.GetSeconds()) + shift);
    const CICalendarDateTime onset = observance->FindOnset(probe);
    if (probe.CompareDateTime(onset) < 0) continue;
    const int64_t onsetInstant = WallSeconds(onset) - from;
    if (result == nullptr || onsetInstant > best) {
      best = onsetInstant;
      result = observance;
    }
  }
  return result;
}

CICalendarVTimezoneElement::CICalendarVTimezoneElement(const CICalendarVTimezoneElement& other)
    : CICalendarVTimezone(other),
      mStart(other.mStart),
      mUTCOffset(other.mUTCOffset),
      mUTCOffsetFrom(other.mUTCOffsetFrom),
      mTZName(other.mTZName),
      mRecurrences(other.mRecurrences),
      mCachedExpandBelow(other.mStart) {}

void CICalendarVTimezoneElement::Finalise() {
  LoadValue("DTSTART", mStart);
  MakeLocal(mStart);
  mCachedExpandBelow = mStart;
  LoadValue("TZOFFSETTO", mUTCOffset, CICalendarValue::eValueType_UTC_Offset);
  mUTCOffsetFrom = mUTCOffset;  // without TZOFFSETFROM the onset changes nothing
  LoadValue("TZOFFSETFROM", mUTCOffsetFrom, CICalendarValue::eValueType_UTC_Offset);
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
  const auto after = std::upper_bound(mCachedOnsets.begin(), mCachedOnsets.end(), dt,
                                      [](const CICalendarDateTime& a, const CICalendarDateTime& b) {
                                        return a.CompareDateTime(b) < 0;
                                      });
  if (after == mCachedOnsets.begin()) return mStart;
  return *(after - 1);
}

}  // namespace iCal
