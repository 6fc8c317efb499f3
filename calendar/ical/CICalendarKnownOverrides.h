// iCal::CICalendarComponentRecur::KnownOverrides: what a recurring master learnt of its
// overridden instances from its database at one generation: their RECURRENCE-IDs, sorted, with
// a matcher over them, and the instances themselves in the database's order. The database
// changes its generation with every component filed or removed, and nothing else changes what
// it answers for a UID, so the answer stands while the generation does: a month redrawn does
// not look the UID up again, nor any of its instances.
#pragma once

#include <cstdint>
#include <vector>

#include "CICalendarComponentRecur.h"
#include "CICalendarDateTimeSort.h"

namespace iCal {

struct CICalendarComponentRecur::KnownOverrides {
  KnownOverrides(uint64_t at, CICalendarDateTimeList&& rids) : generation(at), dates(std::move(rids)), matcher(dates) {}
  // The matcher refers to dates: the record stays where it was made.
  KnownOverrides(const KnownOverrides&) = delete;
  KnownOverrides& operator=(const KnownOverrides&) = delete;

  uint64_t generation;
  CICalendarDateTimeList dates;  // sorted
  CICalendarDateTimeMatcher matcher;
  std::vector<CICalendarComponentRecur*> instances;  // the recurring ones, in the database's order
};

}  // namespace iCal
