// CICalendarComponentExpanded::Sort: the month view's order (SortByDateTime) computed once per
// instance as numbers, then one sort of those numbers.
//
// How the numbers reproduce SortByDateTime:
// - group: 0 all-day (a date-only start), 1 timed; all-day instances go first.
// - start: an all-day start compares by its date alone (DateKey). Timed starts compare as
//   CompareDateTime compares them: by their fields while the list's timed starts use at most one
//   zone besides floating (then every pair of them is compared by fields), by their instants
//   (posix times) when they use several zones (then pairs in different zones are compared by
//   instant).
// - end: only timed instances compare ends, the later end first; chosen by fields or instants as
//   the starts are, over the list's timed ends.
// - serial: the owner's serial as an unsigned number; then the place in the list, so that
//   instances that tie on every key keep their order (a stable sort).
// With one zone besides floating the order is SortByDateTime's exactly. With several, pairs
// that CompareDateTime compares by fields (a floating time beside a zone, two times of one zone
// in the gap of a forward change) go by instant too: there CompareDateTime is no order at all
// (a floating 10:00 equals a 10:00 in two zones that are an hour apart), and the instant is
// the one order that agrees with it on every pair of different zones.
//
// A list where no number can stand for the comparison (a timed start with a date-only end, or
// fields not normalised) is sorted by SortByDateTime itself. Null holders go last.
//
// Why: SortByDateTime compares two date-times with zone checks on every comparison, and on a
// large list each comparison reads two instances far apart in memory. Here each instance is
// read once, in list order, and the sort moves 32-byte records that lie together.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "CICalendarComponentExpanded.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarDateTimeKey.h"

namespace iCal {

namespace {

struct SortRecord {
  int64_t start;
  int64_t laterEnd;  // the end negated, so that the later end sorts first; 0 when all-day
  uint32_t group;    // 0 all-day, 1 timed, 2 a null holder
  uint32_t serial;
  uint64_t index;  // the place in the list before sorting
};

bool operator<(const SortRecord& a, const SortRecord& b) {
  if (a.group != b.group) return a.group < b.group;
  if (a.start != b.start) return a.start < b.start;
  if (a.laterEnd != b.laterEnd) return a.laterEnd < b.laterEnd;
  if (a.serial != b.serial) return a.serial < b.serial;
  return a.index < b.index;
}

// Whether the values compare by their fields: at most one zone other than floating among them.
class ZoneSet {
 public:
  void Add(const CICalendarTimezone& zone) {
    if (zone.IsFloating() || mSeveral) return;
    if (mFirst == nullptr)
      mFirst = &zone;
    else if (!mFirst->Identical(zone))
      mSeveral = true;
  }
  bool ByFields() const { return !mSeveral; }

 private:
  const CICalendarTimezone* mFirst = nullptr;
  bool mSeveral = false;
};

// The records of the list; false when some instance has no numbers that stand for it. One pass
// reads each instance for its fields and zones; a second reads the instants of timed instances
// when their zones ask for them.
bool MakeRecords(const CICalendarExpandedList& list, std::vector<SortRecord>& records) {
  ZoneSet starts;
  ZoneSet ends;
  bool startFields = true;  // every timed start has a field key
  bool endFields = true;
  records.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    SortRecord& r = records[i];
    const CICalendarComponentExpanded* instance = list[i].get();
    if (instance == nullptr) {
      r = {0, 0, 2, 0, i};
      continue;
    }
    r.serial = static_cast<uint32_t>(instance->GetOwnerSerial());
    r.index = i;
    const CICalendarDateTime& start = instance->GetInstanceStart();
    if (start.IsDateOnly()) {
      r.group = 0;
      r.laterEnd = 0;
      if (!DateKey(start, r.start)) return false;
      continue;
    }
    const CICalendarDateTime& end = instance->GetInstanceEnd();
    if (end.IsDateOnly()) return false;  // compares by date with every time of its day
    r.group = 1;
    int64_t endKey = 0;
    startFields = FieldKey(start, r.start) && startFields;
    endFields = FieldKey(end, endKey) && endFields;
    r.laterEnd = -endKey;
    starts.Add(start.GetTimezone());
    ends.Add(end.GetTimezone());
  }
  if ((starts.ByFields() && !startFields) || (ends.ByFields() && !endFields)) return false;
  if (starts.ByFields() && ends.ByFields()) return true;
  for (SortRecord& r : records) {
    if (r.group != 1) continue;
    const CICalendarComponentExpanded& instance = *list[r.index];
    if (!starts.ByFields()) r.start = instance.GetInstanceStart().GetPosixTime();
    if (!ends.ByFields()) r.laterEnd = -instance.GetInstanceEnd().GetPosixTime();
  }
  return true;
}

bool NullLast(const cdsharedptr<CICalendarComponentExpanded>& a, const cdsharedptr<CICalendarComponentExpanded>& b) {
  if (!a || !b) return a && !b;
  return CICalendarComponentExpanded::SortByDateTime(a, b);
}

}  // namespace

void CICalendarComponentExpanded::Sort(CICalendarExpandedList& list) {
  if (list.size() < 2) return;
  std::vector<SortRecord> records;
  if (!MakeRecords(list, records)) {
    std::stable_sort(list.begin(), list.end(), NullLast);
    return;
  }
  std::sort(records.begin(), records.end());
  CICalendarExpandedList sorted;
  sorted.reserve(list.size());
  for (const SortRecord& r : records) sorted.push_back(std::move(list[r.index]));
  list.swap(sorted);
}

}  // namespace iCal
