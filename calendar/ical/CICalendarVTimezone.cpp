#include "CICalendarVTimezone.h"

#include <algorithm>

#include "CICalendarZoneTransitions.h"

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

// Some mail programs write the zone's name in double quotes on its TZID line, as they must
// where they name it in a TZID parameter ("GMT +0100 (Standard) / GMT +0200 (Daylight)"). In
// the parameter the quotes only enclose the value, so their times name the zone without them:
// the zone is known by the name inside the quotes.
void UnquoteZoneName(cdstring& tzid) {
  const uint64_t length = tzid.length();
  if (length < 2 || tzid[0] != '"' || tzid[length - 1] != '"') return;
  cdstring inner;
  inner.assign(tzid.c_str() + 1, length - 2);
  tzid = inner;
}

}  // namespace

void CICalendarVTimezone::Finalise() {
  ForgetTransitions();
  LoadValue("TZID", mTZID);
  UnquoteZoneName(mTZID);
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
  ForgetTransitions();
  Embed(child);
  return true;
}

CICalendarVTimezone::CICalendarVTimezone(const CICalendarVTimezone& other)
    : CICalendarComponent(other), mTZID(other.mTZID) {}

CICalendarVTimezone::~CICalendarVTimezone() { ForgetTransitions(); }

void CICalendarVTimezone::ForgetTransitions() { delete mTransitions.exchange(nullptr); }

CICalendarVTimezoneElement* CICalendarVTimezone::FindObservance(const CICalendarDateTime& dt) const {
  if (mEmbedded == nullptr) return nullptr;
  CICalendarZoneTransitions* transitions = mTransitions.load(std::memory_order_acquire);
  if (transitions == nullptr) {
    // The first question makes the table's holder; of two made at once, one is kept.
    auto* made = new CICalendarZoneTransitions;
    if (mTransitions.compare_exchange_strong(transitions, made, std::memory_order_acq_rel))
      transitions = made;
    else
      delete made;
  }
  return const_cast<CICalendarVTimezoneElement*>(transitions->Find(*mEmbedded, dt));
}

int32_t CICalendarVTimezone::GetOffsetAt(const CICalendarDateTime& dt) const {
  if (const CICalendarVTimezoneElement* observance = FindObservance(dt)) return observance->GetUTCOffset();
  if (mEmbedded == nullptr) return 0;
  // The earliest change is the first onset with the earliest instant; of equal instants the
  // first observance's, as the table of offset changes orders them.
  const CICalendarVTimezoneElement* earliest = nullptr;
  int64_t earliestInstant = 0;
  for (const CICalendarComponent* c : *mEmbedded) {
    const auto* observance = static_cast<const CICalendarVTimezoneElement*>(c);
    const int64_t instant =
        CICalendarVTimezoneElement::WallSeconds(observance->GetStart()) - observance->GetUTCOffsetFrom();
    if (earliest == nullptr || instant < earliestInstant) {
      earliest = observance;
      earliestInstant = instant;
    }
  }
  return earliest != nullptr ? earliest->GetUTCOffsetFrom() : 0;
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
  // An observance's UNTIL is given in UTC: the instant of its last onset. Its onsets are
  // wall-clock times at the offset before the change (TZOFFSETFROM), and a floating value
  // compares with a UTC one by its fields; east of UTC the UTC fields come before the onset's
  // and would drop the last onset. So the UNTIL moves to that wall-clock time too.
  for (CICalendarRecurrence& rule : mRecurrences.GetRules()) {
    if (!rule.GetUseUntil() || !rule.GetUntil().IsUTC() || rule.GetUntil().IsDateOnly()) continue;
    CICalendarDateTime until = rule.GetUntil();
    until.SetTimezone(CICalendarTimezone());
    until.SetSeconds(until.GetSeconds() + mUTCOffsetFrom);
    until.Normalise();
    rule.SetUntil(until);
  }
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
}

int64_t CICalendarVTimezoneElement::WallSeconds(const CICalendarDateTime& dt) {
  return ((dt.DaysSince1970Wide() * 24 + dt.GetHours()) * 60 + dt.GetMinutes()) * 60 + dt.GetSeconds();
}

void CICalendarVTimezoneElement::GetOnsetSeconds(int64_t untilYear, std::vector<int64_t>& out) const {
  out.push_back(mStartSeconds);
  if (!mRecurrences.HasRecurrence()) return;
  CICalendarDateTime limit(mStart);
  limit.SetTimezone(CICalendarTimezone());  // floating, as the onsets are
  limit.SetDateOnly(false);
  limit.SetWideFields(untilYear, 1, 1, 0, 0, 0);
  if (limit.CompareDateTime(mStart) <= 0) return;
  CICalendarRecurrenceSet rules(mRecurrences);
  CICalendarDateTimeList onsets;
  rules.Expand(mStart, CICalendarPeriod(mStart, limit), onsets);
  const size_t first = out.size();
  for (const CICalendarDateTime& onset : onsets) {
    const int64_t seconds = WallSeconds(onset);
    if (seconds > mStartSeconds) out.push_back(seconds);
  }
  // Instances come sorted as date-times; as seconds a date-only RDATE may fall out of place.
  if (!std::is_sorted(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()))
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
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
