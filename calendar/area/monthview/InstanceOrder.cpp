#include "area/monthview/InstanceOrder.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "CICalendarComponentRecur.h"
#include "CICalendarDateTime.h"
#include "CICalendarTimezone.h"
#include "area/monthview/StableMergeSort.h"

namespace {

// An instance's place in the order, made once.
struct InstanceKey {
  bool timed;
  int64_t start;
  int64_t end;  // timed instances only
  uint32_t serial;
  uint32_t index;  // in the list

  bool operator<(const InstanceKey& other) const {
    if (timed != other.timed) return !timed;
    if (start != other.start) return start < other.start;
    if (end != other.end) return end > other.end;
    return serial < other.serial;
  }
};

// Year, month, day, hours, minutes and seconds in one number that orders as the fields do, when
// each lies in its range; false when one does not.
bool PackFields(int64_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes, int32_t seconds,
                int64_t& out) {
  constexpr int64_t kYearLimit = int64_t{1} << 36;
  if (year <= -kYearLimit || year >= kYearLimit || month < 0 || month > 15 || day < 0 || day > 31 || hours < 0 ||
      hours > 31 || minutes < 0 || minutes > 63 || seconds < 0 || seconds > 63)
    return false;
  out = (((((year * 16 + month) * 32 + day) * 32 + hours) * 64 + minutes) * 64) + seconds;
  return true;
}

// Whether the time stamp's zone goes with the zone seen so far (the first zoned one is kept).
bool SameZone(const iCal::CICalendarDateTime& time, const iCal::CICalendarTimezone*& zone) {
  const iCal::CICalendarTimezone& own = time.GetTimezone();
  if (own.IsFloating()) return true;
  if (zone == nullptr) zone = &own;
  return zone->Identical(own);
}

// The keys of the list; false when the engine's order cannot be had from fields.
bool MakeKeys(const iCal::CICalendarExpandedList& list, std::vector<InstanceKey>& keys) {
  const iCal::CICalendarTimezone* zone = nullptr;
  keys.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const iCal::CICalendarComponentExpanded* instance = list[i].get();
    if (instance == nullptr || instance->GetOwner() == nullptr) return false;
    const iCal::CICalendarDateTime& start = instance->GetInstanceStart();
    InstanceKey key{!instance->IsAllDay(), 0, 0, static_cast<uint32_t>(instance->GetOwner()->GetSerial()),
                    static_cast<uint32_t>(i)};
    if (!key.timed) {
      // All-day starts are date-only: compared by their dates alone, whatever their zones.
      if (!PackFields(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0, key.start)) return false;
    } else {
      const iCal::CICalendarDateTime& end = instance->GetInstanceEnd();
      if (end.IsDateOnly() || !SameZone(start, zone) || !SameZone(end, zone)) return false;
      if (!PackFields(start.GetYear(), start.GetMonth(), start.GetDay(), start.GetHours(), start.GetMinutes(),
                      start.GetSeconds(), key.start) ||
          !PackFields(end.GetYear(), end.GetMonth(), end.GetDay(), end.GetHours(), end.GetMinutes(), end.GetSeconds(),
                      key.end))
        return false;
    }
    keys.push_back(key);
  }
  return true;
}

}  // namespace

void SortInstances(iCal::CICalendarExpandedList& list) {
  std::vector<InstanceKey> keys;
  if (list.size() > UINT32_MAX || !MakeKeys(list, keys)) {
    StableMergeSort(list, iCal::CICalendarComponentExpanded::SortByDateTime);
    return;
  }
  std::stable_sort(keys.begin(), keys.end());
  iCal::CICalendarExpandedList sorted;
  sorted.reserve(list.size());
  for (const InstanceKey& key : keys) sorted.push_back(std::move(list[key.index]));
  list.swap(sorted);
}
