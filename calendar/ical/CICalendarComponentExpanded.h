// iCal::CICalendarComponentExpanded: one occurrence of a recurring component (or the single
// occurrence of a non-recurring one) inside a displayed period: the component it comes from
// and its own start and end. Made by CICalendarComponentRecur::ExpandPeriod and held through
// cdsharedptr only.
#pragma once

#include <vector>

#include "CICalendarDateTime.h"
#include "cdsharedptr.h"

namespace iCal {

class CICalendarComponentRecur;

class CICalendarComponentExpanded {
 public:
  // date null: the owner's own start and end (not an instance). Otherwise an instance at date:
  // a master or plain component moves its start there keeping its length; an overridden
  // instance keeps its own times at its RECURRENCE-ID, and at any other date (a range override
  // applied to another instance) keeps its offset from the RECURRENCE-ID and its length.
  // The owner is not owned and must outlive the instance.
  CICalendarComponentExpanded(CICalendarComponentRecur* owner, const CICalendarDateTime* date);
  CICalendarComponentExpanded(const CICalendarComponentExpanded&) = delete;
  CICalendarComponentExpanded& operator=(const CICalendarComponentExpanded&) = delete;
  virtual ~CICalendarComponentExpanded() = default;

  // The month view's order: all-day instances before timed ones; all-day by start; timed by
  // start, then the later end first; then the owner's serial (as unsigned). Ties compare equal.
  static bool SortByDateTime(const cdsharedptr<CICalendarComponentExpanded>& a,
                             const cdsharedptr<CICalendarComponentExpanded>& b);

  CICalendarComponentRecur* GetOwner() const { return mOwner; }
  const CICalendarDateTime& GetInstanceStart() const { return mStart; }
  const CICalendarDateTime& GetInstanceEnd() const { return mEnd; }
  bool IsInstance() const { return mIsInstance; }
  // An instance is all-day when its start is date-only.
  bool IsAllDay() const { return mStart.IsDateOnly(); }

 private:
  CICalendarComponentRecur* mOwner;
  CICalendarDateTime mStart;
  CICalendarDateTime mEnd;
  bool mIsInstance;
};

using CICalendarExpandedList = std::vector<cdsharedptr<CICalendarComponentExpanded>>;

}  // namespace iCal
