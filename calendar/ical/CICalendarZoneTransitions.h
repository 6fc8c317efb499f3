// iCal::CICalendarZoneTransitions: the offset changes of one time zone, worked out once: every
// onset of its observances up to a horizon year, as an instant and as a wall-clock time, with
// the observance in effect from each on. An offset question is then a halving search instead
// of an expansion of every observance.
//
// The answers are those of the rules in CICalendarTimezoneOffset.h. Each observance takes
// effect at its onsets (DTSTART and the instances of its RRULE and RDATE, wall-clock times at
// the offset before the change, TZOFFSETFROM): an instant t falls under the observance whose
// latest onset instant (onset - TZOFFSETFROM) at or before t is the latest of all; a wall-clock
// time w counts an onset from onset + gap on, where gap is the length of a forward change
// (TZOFFSETTO - TZOFFSETFROM when positive, else 0), and of the onsets so counted the one with
// the latest instant wins. Equal instants go to the observance that comes first in the zone.
//
// The table reaches the horizon year given when it was built; a question beyond it builds a
// longer one. Tables are never changed once published, and the ones replaced are kept until
// the zone goes, so questions from several threads at once are safe (building is locked).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace iCal {

class CICalendarComponent;
class CICalendarDateTime;
class CICalendarVTimezoneElement;

class CICalendarZoneTransitions {
 public:
  CICalendarZoneTransitions() = default;
  CICalendarZoneTransitions(const CICalendarZoneTransitions&) = delete;
  CICalendarZoneTransitions& operator=(const CICalendarZoneTransitions&) = delete;

  // The observance of observances (a zone's, in its order) in effect at dt, or null before every
  // first onset. A UTC dt is an instant; any other is a wall-clock time (its TZID ignored).
  const CICalendarVTimezoneElement* Find(const std::vector<CICalendarComponent*>& observances,
                                         const CICalendarDateTime& dt);

 private:
  struct Table {
    int64_t mUntilYear = 0;  // onsets before 1 January of this year are in the table
    // Sorted keys, and for each the observance in effect once that key is reached.
    std::vector<int64_t> mInstants;
    std::vector<const CICalendarVTimezoneElement*> mAtInstant;
    std::vector<int64_t> mWallTimes;
    std::vector<const CICalendarVTimezoneElement*> mAtWallTime;
  };

  static std::unique_ptr<Table> Build(const std::vector<CICalendarComponent*>& observances, int64_t untilYear);
  const Table* Reaching(const std::vector<CICalendarComponent*>& observances, int64_t year);

  std::atomic<const Table*> mTable{nullptr};
  std::mutex mBuilding;
  std::vector<std::unique_ptr<Table>> mBuilt;  // the newest last; older ones may still be read
};

}  // namespace iCal
