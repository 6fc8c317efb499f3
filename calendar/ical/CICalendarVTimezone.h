// iCal::CICalendarVTimezone: one time zone named by its TZID, with STANDARD and DAYLIGHT
// observances that say which UTC offset applies from each onset on.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "CICalendarComponent.h"
#include "CICalendarDateTime.h"
#include "CICalendarRecurrenceSet.h"

namespace iCal {

class CICalendarVTimezoneElement;
class CICalendarZoneTransitions;

class CICalendarVTimezone : public CICalendarComponent {
 public:
  static const cdstring sBeginDelimiter;
  static const cdstring sEndDelimiter;

  CICalendarVTimezone(int32_t calendarRef, int32_t serial) : CICalendarComponent(calendarRef, serial) {}
  // Copies all but the table of offset changes, which the copy builds when first asked.
  CICalendarVTimezone(const CICalendarVTimezone& other);
  ~CICalendarVTimezone() override;

  static CICalendarComponent* Create(int32_t calendarRef, int32_t serial) {
    return new CICalendarVTimezone(calendarRef, serial);
  }

  // Loads the TZID (without the double quotes some programs write around it) and sorts the
  // observances by their first onset.
  void Finalise() override;
  CICalendarComponent* Clone() const override { return new CICalendarVTimezone(*this); }
  int32_t GetType() const override { return eVTIMEZONE; }
  const cdstring& GetBeginDelimiter() const override { return sBeginDelimiter; }
  const cdstring& GetEndDelimiter() const override { return sEndDelimiter; }
  const cdstring& GetTypeName() const override { return cdstring::sEmpty; }
  // Accepts STANDARD and DAYLIGHT.
  bool AddComponent(CICalendarComponent* child) override;
  const cdstring& GetMapKey() const override { return mTZID; }
  cdstring GetMasterKey() const override { return mTZID; }

  const cdstring& GetID() const { return mTZID; }
  // The observance in effect at dt (its TZID ignored), or null before every first onset. A UTC
  // dt is an instant; any other a wall-clock time, read as CICalendarTimezoneOffset.h says.
  // Answered from the zone's table of offset changes (CICalendarZoneTransitions.h), built when
  // first asked and kept until the observances change; safe on several threads at once.
  CICalendarVTimezoneElement* FindObservance(const CICalendarDateTime& dt) const;
  // The UTC offset in seconds at dt: the TZOFFSETTO of the observance in effect. Before every
  // first onset it is the offset the zone's earliest change starts from (that observance's
  // TZOFFSETFROM): a zone written from the year its present rules began still names the
  // offset of the years before. 0 for a zone without observances.
  int32_t GetOffsetAt(const CICalendarDateTime& dt) const;

 protected:
  // The observances changed: the table of offset changes is dropped.
  void ForgetTransitions();

  cdstring mTZID;

 private:
  mutable std::atomic<CICalendarZoneTransitions*> mTransitions{nullptr};
};

// The common base of the two observance kinds.
class CICalendarVTimezoneElement : public CICalendarVTimezone {
 public:
  CICalendarVTimezoneElement(int32_t calendarRef, int32_t serial) : CICalendarVTimezone(calendarRef, serial) {}
  CICalendarVTimezoneElement(const CICalendarVTimezoneElement& other);

  void Finalise() override;
  // The last onset at or before dt, or DTSTART when there is none. Keeps the onsets it
  // expanded for the next question (not safe on several threads at once).
  CICalendarDateTime FindOnset(const CICalendarDateTime& dt);
  // The onsets before 1 January of untilYear as seconds of their wall-clock fields, ascending:
  // DTSTART, then the instances of RRULE and RDATE after it. Changes nothing (the rules are
  // expanded from a copy), so several threads may ask at once.
  void GetOnsetSeconds(int64_t untilYear, std::vector<int64_t>& out) const;
  static bool SortByStart(const CICalendarVTimezoneElement* a, const CICalendarVTimezoneElement* b);
  // The fields of a wall-clock time counted as seconds from 1970, with no zone applied.
  static int64_t WallSeconds(const CICalendarDateTime& dt);

  const CICalendarDateTime& GetStart() const { return mStart; }
  int32_t GetUTCOffset() const { return mUTCOffset; }
  // TZOFFSETFROM: the offset before each onset (TZOFFSETTO when not given).
  int32_t GetUTCOffsetFrom() const { return mUTCOffsetFrom; }
  const cdstring& GetTZName() const { return mTZName; }

 private:
  CICalendarDateTime mStart;
  int32_t mUTCOffset = 0;
  int32_t mUTCOffsetFrom = 0;
  cdstring mTZName;
  CICalendarRecurrenceSet mRecurrences;
  CICalendarDateTime mCachedExpandBelow;
  CICalendarDateTimeList mCachedOnsets;
  int64_t mStartSeconds = 0;  // DTSTART as seconds of its fields

  // Expands the onsets from DTSTART to 1 January after dt's year, unless the cache reaches it.
  void CacheOnsetsThrough(const CICalendarDateTime& dt);
};

class CICalendarVTimezoneStandard : public CICalendarVTimezoneElement {
 public:
  static const cdstring sBeginDelimiter;
  static const cdstring sEndDelimiter;
  using CICalendarVTimezoneElement::CICalendarVTimezoneElement;
  static CICalendarComponent* Create(int32_t calendarRef, int32_t serial) {
    return new CICalendarVTimezoneStandard(calendarRef, serial);
  }
  CICalendarComponent* Clone() const override { return new CICalendarVTimezoneStandard(*this); }
  int32_t GetType() const override { return eSTANDARD; }
  const cdstring& GetBeginDelimiter() const override { return sBeginDelimiter; }
  const cdstring& GetEndDelimiter() const override { return sEndDelimiter; }
};

class CICalendarVTimezoneDaylight : public CICalendarVTimezoneElement {
 public:
  static const cdstring sBeginDelimiter;
  static const cdstring sEndDelimiter;
  using CICalendarVTimezoneElement::CICalendarVTimezoneElement;
  static CICalendarComponent* Create(int32_t calendarRef, int32_t serial) {
    return new CICalendarVTimezoneDaylight(calendarRef, serial);
  }
  CICalendarComponent* Clone() const override { return new CICalendarVTimezoneDaylight(*this); }
  int32_t GetType() const override { return eDAYLIGHT; }
  const cdstring& GetBeginDelimiter() const override { return sBeginDelimiter; }
  const cdstring& GetEndDelimiter() const override { return sEndDelimiter; }
};

}  // namespace iCal
