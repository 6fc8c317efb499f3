// iCal::CICalendarRecurrenceSet: the RRULE, EXRULE, RDATE and EXDATE lists of one component;
// its instances are what the RRULEs and RDATEs add minus what the EXRULEs and EXDATEs remove,
// sorted and without repeats.
#pragma once

#include <vector>

#include "CICalendarDateTime.h"
#include "CICalendarPeriod.h"
#include "CICalendarRecurrence.h"

namespace iCal {

class CICalendarRecurrenceSet {
 public:
  using RuleList = std::vector<CICalendarRecurrence>;

  CICalendarRecurrenceSet() = default;
  CICalendarRecurrenceSet(const CICalendarRecurrenceSet&) = default;
  CICalendarRecurrenceSet& operator=(const CICalendarRecurrenceSet&) = default;
  virtual ~CICalendarRecurrenceSet() = default;

  // Appends the instances in the range (start included, end excluded), ascending and
  // without repeats; out is not emptied first. Updates the caches of the rules.
  void Expand(const CICalendarDateTime& start, const CICalendarPeriod& range, CICalendarDateTimeList& out);

  // The same as field keys appended to keys, all in one zone (its shared copy in zone) and
  // date-only or not alike (dateOnly), for a set of one RRULE and any EXDATEs whose rule's cache
  // keeps its values as keys (CICalendarRecurrence::ExpandKeys); false, with keys unchanged, for
  // any other.
  bool ExpandKeys(const CICalendarDateTime& start, const CICalendarPeriod& range, std::vector<int64_t>& keys,
                  const CICalendarTimezone*& zone, bool& dateOnly);

  // A set with all four lists empty carries no recurrence.
  bool HasRecurrence() const { return !mRrules.empty() || !mExrules.empty() || !mRdates.empty() || !mExdates.empty(); }

  RuleList& GetRules() { return mRrules; }
  RuleList& GetExrules() { return mExrules; }
  CICalendarDateTimeList& GetDates() { return mRdates; }
  CICalendarDateTimeList& GetExdates() { return mExdates; }
  const RuleList& GetRules() const { return mRrules; }
  const RuleList& GetExrules() const { return mExrules; }
  const CICalendarDateTimeList& GetDates() const { return mRdates; }
  const CICalendarDateTimeList& GetExdates() const { return mExdates; }

  // Asks memory for what Expand reads of the RRULEs' caches (CICalendarRecurrence.h), in two
  // steps some sets apart: the caches' fields, then the values they point at.
  [[gnu::always_inline]] void FetchRuleCaches() const {
    for (const CICalendarRecurrence& rule : mRrules) rule.FetchCacheFields();
  }
  [[gnu::always_inline]] void FetchCachedSlices() const {
    for (const CICalendarRecurrence& rule : mRrules) rule.FetchCachedSlice();
  }

  // Drops the instance caches of every rule (CICalendarRecurrence::DropCache).
  void DropCaches() {
    for (CICalendarRecurrence& rule : mRrules) rule.DropCache();
    for (CICalendarRecurrence& rule : mExrules) rule.DropCache();
  }

  void AddRule(const CICalendarRecurrence& rule) { mRrules.push_back(rule); }
  void AddExrule(const CICalendarRecurrence& rule) { mExrules.push_back(rule); }
  void AddDate(const CICalendarDateTime& date) { mRdates.push_back(date); }
  void AddExdate(const CICalendarDateTime& date) { mExdates.push_back(date); }

 private:
  RuleList mRrules;
  RuleList mExrules;
  CICalendarDateTimeList mRdates;
  CICalendarDateTimeList mExdates;
};

}  // namespace iCal
