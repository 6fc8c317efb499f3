// iCal::CICalendarComponentRecur: the base of events, to-dos and journal entries. Caches start,
// end, summary, DTSTAMP and RECURRENCE-ID, holds the recurrence set, files itself under
// "u:" + UID (a master) or "r:" + UID + RECURRENCE-ID (an overridden instance), or, without a
// UID or with a RECURRENCE-ID that cannot be read, under "n:" + its serial number so that no two
// such components replace each other (nor the master of their UID), and lets an overridden
// instance fall back to its master's properties.
#pragma once

#include <cstdint>
#include <memory>

#include "CICalendarComponent.h"
#include "CICalendarComponentExpanded.h"
#include "CICalendarPeriod.h"
#include "CICalendarRecurrenceSet.h"

namespace iCal {

class CICalendarComponentDB;

class CICalendarComponentRecur : public CICalendarComponent {
 public:
  CICalendarComponentRecur(int32_t calendarRef, int32_t serial);
  CICalendarComponentRecur(const CICalendarComponentRecur& other);
  ~CICalendarComponentRecur() override;

  void Finalise() override;

  // Each loader falls back to the master's when this component lacks the property.
  bool LoadValue(const char* name, CICalendarPeriod& out) const override;
  bool LoadValue(const char* name, CICalendarDuration& out) const override;
  bool LoadValue(const char* name, CICalendarDateTime& out) const override;
  bool LoadValue(const char* name, cdstring& out) const override;
  bool LoadValue(const char* name, int32_t& out, int32_t type) const override;
  bool LoadValueRRULE(const char* name, CICalendarRecurrenceSet& set, bool add) const override;
  bool LoadValueRDATE(const char* name, CICalendarRecurrenceSet& set, bool add) const override;

  CICalendarComponentRecur* AsRecurring() override { return this; }
  const cdstring& GetMapKey() const override { return mMapKey; }
  cdstring GetMasterKey() const override { return MapKey(mUID); }
  void SetUID(const cdstring& uid) override;
  void Duplicated() override;
  void InitDTSTAMP() override;
  bool IsMaster() const override { return !mHasRecurrenceID; }

  static cdstring MapKey(const cdstring& uid);
  static cdstring MapKey(const cdstring& uid, const cdstring& ridText);
  // The key of a component without UID: unique among the components of its calendar.
  static cdstring UnnamedKey(int32_t serial);

  // Keeps an end after its start (when there is one): otherwise the end moves to the next day,
  // the next date for a date-only start (end from DURATION set), midnight for a timed start
  // (end from DURATION cleared). Free/busy components correct their end the same way.
  static void KeepEndAfterStart(const CICalendarDateTime& start, bool hasStart, CICalendarDateTime& end,
                                bool& endFromDuration);

  // Called by the component database once the master is set: take over what this lacks.
  void InitFromMaster();
  void SetMaster(CICalendarComponentRecur* master) { mMaster = master; }
  CICalendarComponentRecur* GetMaster() const { return mMaster; }

  cdstring GetDescription() const;
  cdstring GetLocation() const;
  void SetSummary(const cdstring& text);
  void SetDescriptionAndLocation(const cdstring& description, const cdstring& location);
  // Each replaces its own property only (none for an empty text), as SetDescriptionAndLocation
  // does: the other keeps its parameters and its value as they were read.
  void SetDescription(const cdstring& description);
  void SetLocation(const cdstring& location);
  void SetStartEnd(const CICalendarDateTime& start, const CICalendarDateTime& end);

  const cdstring& GetSummary() const { return mSummary; }
  const CICalendarDateTime& GetStamp() const { return mStamp; }
  bool HasStamp() const { return mHasStamp; }
  const CICalendarDateTime& GetStart() const { return mStart; }
  bool HasStart() const { return mHasStart; }
  const CICalendarDateTime& GetEnd() const { return mEnd; }
  bool HasEnd() const { return mHasEnd; }
  bool IsEndFromDuration() const { return mEndFromDuration; }
  bool HasRecurrenceID() const { return mHasRecurrenceID; }
  bool IsAdjustFuture() const { return mAdjustFuture; }
  bool IsAdjustPrior() const { return mAdjustPrior; }
  const CICalendarDateTime& GetRecurrenceID() const { return mRecurrenceID; }
  // The length of each instance, which added to an instance's start gives its end. Adding moves
  // the wall clock, so when start and end are read in one zone the length is their wall-clock
  // difference: the instance at the start then ends at the end whatever offset change lies
  // between them, and every instance keeps the same wall-clock times.
  CICalendarDuration GetLength() const;
  // How far a range override moves the instances it governs: its start less the start of the
  // instance it replaces. A date-only RECURRENCE-ID of a timed series names that day's instance,
  // at the time of day of the series' start seriesStart, not its midnight.
  CICalendarDuration GetRangeShift(const CICalendarDateTime& seriesStart) const;
  // Null until the component was finalised with recurrence properties.
  CICalendarRecurrenceSet* GetRecurrenceSet() const { return mRecurrences; }
  // A recurrence set with at least one entry.
  bool IsRecurring() const { return mRecurrences != nullptr && mRecurrences->HasRecurrence(); }

  // Expansion over a displayed period (CICalendarComponentRecurExpand.cpp). Both fill the
  // instance caches of the recurrence rules.
  // Whether an occurrence falls into the period: a single occurrence when it overlaps it, a
  // recurring component when an instance starts in it.
  bool WithinPeriod(const CICalendarPeriod& period);
  // Appends one instance per occurrence in the period; out is never emptied. The dates of a
  // master that overridden instances replace are left out (those give their own instances),
  // and THISANDPRIOR / THISANDFUTURE overrides take over the dates their ranges cover.
  void ExpandPeriod(const CICalendarPeriod& period, CICalendarExpandedList& out);
  // The same, working in scratch's lists (CICalendarComponentExpanded.h).
  void ExpandPeriod(const CICalendarPeriod& period, CICalendarExpandedList& out, CICalendarExpandScratch& scratch);
  // The wall keys of the start and end of a single occurrence (CICalendarDateTimeKey.h); false
  // for a component that expands a recurrence set, or whose times have none.
  bool OccurrenceWallKeys(int64_t& start, int64_t& end) const;
  // A count of the changes of every component's start, end or recurrence in the process, so
  // that what was learnt of a database's components is known to be stale once it moved.
  static uint64_t TimesChangeCount();
  // The order of overridden instances: by start, a date-only start first among equal ones,
  // then by their masters' DTSTAMP.
  static bool SortByStart(const CICalendarComponentRecur* a, const CICalendarComponentRecur* b);

 protected:
  // Keeps the end after the start: otherwise the end moves to the next day (midnight for timed).
  void FixStartEnd();
  // The database key from UID, RECURRENCE-ID and serial number (see the top of this file).
  void UpdateMapKey();
  bool HasFallback() const { return mMaster != nullptr && mMaster != this; }
  // Replaces the end (a to-do's due date); the wall keys follow.
  void SetEnd(const CICalendarDateTime& end);
  // Replaces the start the component occurs and recurs from, leaving has start as it is (a
  // to-do without DTSTART is anchored on its due date); the wall keys follow.
  void SetAnchor(const CICalendarDateTime& start);

  // What every expansion reads first, kept together ahead of the rest
  // (CICalendarComponentRecurExpand.cpp): whether the component recurs, and for a single
  // occurrence the wall keys of its start and end, which settle most periods without reading the
  // date-times themselves.
  CICalendarRecurrenceSet* mRecurrences = nullptr;
  bool mHasRecurrenceID = false;

 private:
  // Recomputes the wall keys; every change of mStart or mEnd ends with it.
  void TimesChanged();
  // The database generation at which this component's UID was found to have no overridden
  // instance (0: not known), or what was found of them (CICalendarKnownOverrides.h); a change
  // of the UID forgets both.
  void ForgetOverrides();
  struct KnownOverrides;
  // What db holds of this UID's overridden instances, looked up again only when db's
  // generation has changed since.
  const KnownOverrides& KnowOverrides(const CICalendarComponentDB& db);
  // Whether the single occurrence overlaps the period.
  bool OccursWithin(const CICalendarPeriod& period) const;

  bool mWallKeysKnown = false;  // mStart and mEnd have wall keys (CICalendarDateTimeKey.h)
  // mLengthSeconds holds GetLength in seconds: known when neither mStart nor mEnd names a zone,
  // or both name the same one (then no zone database enters it), so that a series' instances
  // need not read the two.
  bool mLengthKnown = false;
  int64_t mStartWallKey = 0;
  int64_t mEndWallKey = 0;
  uint64_t mNoOverridesAt = 0;
  int64_t mLengthSeconds = 0;
  std::unique_ptr<KnownOverrides> mKnownOverrides;  // never copied with the component

 protected:
  CICalendarComponentRecur* mMaster;
  cdstring mMapKey;
  cdstring mSummary;
  CICalendarDateTime mStamp;
  bool mHasStamp = false;
  bool mHasStart = false;
  bool mHasEnd = false;
  bool mEndFromDuration = false;
  bool mAdjustFuture = false;
  bool mAdjustPrior = false;
  CICalendarDateTime mRecurrenceID;

 private:
  // Written only where TimesChanged follows.
  CICalendarDateTime mStart;
  CICalendarDateTime mEnd;
};

}  // namespace iCal
