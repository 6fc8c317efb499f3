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
  // Onsets are wall-clock times before their change (at the TZOFFSETFROM offset), so the onset
  // that counts is the last one at or before a target: for an instant, the instant plus the
  // offset before the change; for a wall-clock time, the time itself, less the length of the
  // gap for a forward change (it takes effect from the end of its gap on), so that a time in a
  // gap or in a repeated hour keeps the offset before the change. The observance whose onset
  // is the latest instant is in effect. Times are compared as seconds of their fields.
  const bool instant = dt.IsUTC();
  CICalendarDateTime local = dt;
  MakeLocal(local);
  local.SetUTC(false);
  const int64_t localSeconds = WallSeconds(local);
  // The onset caches must reach the target's year; an instant's target may lie up to a day
  // after its fields.
  CICalendarDateTime dayAfter;
  if (instant) {
    dayAfter = local;
    dayAfter.SetWideFields(local.GetYear(), local.GetMonth(), int64_t(local.GetDay()) + 1, local.GetHours(),
                           local.GetMinutes(), local.GetSeconds());
  }
  const CICalendarDateTime& reach = instant ? dayAfter : local;
  int64_t best = 0;
  CICalendarVTimezoneElement* result = nullptr;
  for (CICalendarComponent* c : *mEmbedded) {
    auto* observance = static_cast<CICalendarVTimezoneElement*>(c);
    const int64_t from = observance->GetUTCOffsetFrom();
    const int64_t gap = observance->GetUTCOffset() > from ? observance->GetUTCOffset() - from : 0;
    int64_t onset = 0;
    if (!observance->FindOnsetSeconds(reach, localSeconds + (instant ? from : -gap), onset)) continue;
    if (result == nullptr || onset - from > best) {
      best = onset - from;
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
      mCachedExpandBelow(other.mStart),
      mStartSeconds(other.mStartSeconds) {}

void CICalendarVTimezoneElement::Finalise() {
  LoadValue("DTSTART", mStart);
  MakeLocal(mStart);
  mCachedExpandBelow = mStart;
  mStartSeconds = WallSeconds(mStart);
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

void CICalendarVTimezoneElement::CacheOnsetsThrough(const CICalendarDateTime& dt) {
  CICalendarDateTime limit = dt;
  limit.SetWideFields(int64_t(dt.GetYear()) + 1, 1, 1, 0, 0, 0);
  if (limit.CompareDateTime(mCachedExpandBelow) <= 0) return;
  mCachedOnsets.clear();
  mRecurrences.Expand(mStart, CICalendarPeriod(mStart, limit), mCachedOnsets);
  mCachedExpandBelow = limit;
  mCachedOnsetSeconds.assign(mCachedOnsets.size(), kNotCounted);
}

int64_t CICalendarVTimezoneElement::CachedOnsetSeconds(size_t i) {
  if (mCachedOnsetSeconds[i] == kNotCounted) mCachedOnsetSeconds[i] = WallSeconds(mCachedOnsets[i]);
  return mCachedOnsetSeconds[i];
}

bool CICalendarVTimezoneElement::FindOnsetSeconds(const CICalendarDateTime& reach, int64_t target, int64_t& onset) {
  if (target < mStartSeconds) return false;
  onset = mStartSeconds;
  if (!mRecurrences.HasRecurrence()) return true;
  CacheOnsetsThrough(reach);
  // The first cached onset after target, by halving; seconds are counted as the search meets them.
  size_t low = 0;
  size_t high = mCachedOnsets.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (CachedOnsetSeconds(middle) <= target)
      low = middle + 1;
    else
      high = middle;
  }
  if (low > 0 && CachedOnsetSeconds(low - 1) > onset) onset = CachedOnsetSeconds(low - 1);
  return true;
}

CICalendarDateTime CICalendarVTimezoneElement::FindOnset(const CICalendarDateTime& dt) {
  if (!mRecurrences.HasRecurrence() || mStart.CompareDateTime(dt) > 0) return mStart;
  CacheOnsetsThrough(dt);
  if (mCachedOnsets.empty()) return mStart;
  const auto after = std::upper_bound(mCachedOnsets.begin(), mCachedOnsets.end(), dt,
                                      [](const CICalendarDateTime& a, const CICalendarDateTime& b) {
                                        return a.CompareDateTime(b) < 0;
                                      });
  if (after == mCachedOnsets.begin()) return mStart;
  return *(after - 1);
}

}  // namespace iCal
