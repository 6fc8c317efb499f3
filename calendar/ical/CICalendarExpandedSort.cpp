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
//   the starts are, over the list's timed ends. Kept as the start's number less the end's, which
//   orders instances of one start as their ends do and spans a narrower range.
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
// How the numbers are sorted: each field less its least value within the instance's group
// needs few bits (a month of starts about 24, the ends beside them and the serials of a large
// calendar about 17 each), so the fields usually pack into one 64-bit key, group highest and
// serial lowest. Those keys go through a least-significant-digit radix sort: a few passes of
// at most 11 bits, each stable, so the list's order decides among equal keys; the time grows
// with the number of instances alone. Keys that would need more than 64 bits (serials or
// dates spread over their whole ranges) are sorted by comparing the fields.
//
// Why: SortByDateTime compares two date-times with zone checks on every comparison, and on a
// large list each comparison reads two instances far apart in memory. Here each instance is
// read once, in list order (most keep their start and end as field keys already), and the sort
// moves 16-byte records that lie together. The list is then written in order, each place given
// its instance from the instances read in list order, without reading the list far apart.
#include <algorithm>
#include <cstdint>
#include <new>

#include "CICalendarComponentExpanded.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarDateTimeKey.h"
#include "CICalendarSortScratch.h"

namespace iCal {

namespace {

// What an instance sorts by, field by field.
struct SortFields {
  int64_t start;
  int64_t laterEnd;  // the start's number less the end's; 0 when all-day
  uint32_t group;    // 0 all-day, 1 timed, 2 a null holder
  uint32_t serial;
};

constexpr uint32_t kGroups = 3;

// The fields packed into one number, and what it is the number of: the place in the list before
// sorting, or, for a list without null holders, the instance itself (then putting the list in
// order reads the sorted records alone, not a record of each instance far apart).
struct PackedKey {
  uint64_t key;
  uintptr_t item;
};

// Records in the sort's scratch memory (CICalendarSortScratch.h), left unset: every one is
// written before it is read, so the pass that would first clear them is saved.
template <class T>
class Records {
 public:
  Records(void* memory, size_t n) : mData(static_cast<T*>(memory)), mSize(n) {}
  size_t size() const { return mSize; }
  T& operator[](size_t i) { return mData[i]; }
  const T& operator[](size_t i) const { return mData[i]; }
  T* begin() { return mData; }
  T* end() { return mData + mSize; }
  const T* begin() const { return mData; }
  const T* end() const { return mData + mSize; }
  void swap(Records& other) noexcept {
    std::swap(mData, other.mData);
    std::swap(mSize, other.mSize);
  }

 private:
  T* mData;
  size_t mSize;
};

using Instance = CICalendarComponentExpanded;

// Whether the values compare by their fields: at most one zone other than floating among them.
class ZoneSet {
 public:
  void Add(const CICalendarTimezone& zone) {
    if (zone.IsFloating() || mSeveral) return;
    if (!mHasFirst) {
      mFirst = zone;
      mHasFirst = true;
    } else if (!mFirst.Identical(zone)) {
      mSeveral = true;
    }
  }
  // A zone's shared copy (CICalendarSharedZones.h): one copy per value, so the copy seen last
  // needs no second look.
  void AddShared(const CICalendarTimezone* zone) {
    if (zone == mLastShared) return;
    Add(*zone);
    mLastShared = zone;
  }
  bool ByFields() const { return !mSeveral; }

 private:
  CICalendarTimezone mFirst;
  bool mHasFirst = false;
  bool mSeveral = false;
  const CICalendarTimezone* mLastShared = nullptr;
};

// A date key from a field key: the time of day cleared (CICalendarDateTimeKey.h).
constexpr int64_t kTimeOfDayBits = (int64_t(1) << 17) - 1;

// The fields of every instance of the list; false when some instance has no numbers that stand
// for it. One pass reads each instance for its fields and zones (most keep them as numbers
// already); a second reads the instants of timed instances when their zones ask for them.
bool MakeFields(const CICalendarExpandedList& list, Records<SortFields>& fields, Records<Instance*>& objects,
                bool& hasNull) {
  ZoneSet starts;
  ZoneSet ends;
  bool startFields = true;  // every timed start has a field key
  bool endFields = true;
  for (size_t i = 0; i < list.size(); ++i) {
    SortFields& f = fields[i];
    Instance* instance = list[i].get();
    objects[i] = instance;
    if (instance == nullptr) {
      f = {0, 0, 2, 0};
      hasNull = true;
      continue;
    }
    f.serial = static_cast<uint32_t>(instance->GetOwnerSerial());
    const CICalendarComponentExpanded::PackedTimes* packed = instance->GetPackedTimes();
    if (instance->IsAllDay()) {
      f.group = 0;
      f.laterEnd = 0;
      if (packed != nullptr)
        f.start = packed->startKey & ~kTimeOfDayBits;
      else if (!DateKey(instance->GetInstanceStart(), f.start))
        return false;
      continue;
    }
    // A date-only end compares by date with every time of its day.
    if (instance->IsEndDateOnly()) return false;
    f.group = 1;
    int64_t endKey = 0;
    if (packed != nullptr) {
      f.start = packed->startKey;
      endKey = packed->endKey;
      starts.AddShared(packed->startZone);
      ends.AddShared(packed->endZone);
    } else {
      const CICalendarDateTime start = instance->GetInstanceStart();
      const CICalendarDateTime end = instance->GetInstanceEnd();
      startFields = FieldKey(start, f.start) && startFields;
      endFields = FieldKey(end, endKey) && endFields;
      starts.Add(start.GetTimezone());
      ends.Add(end.GetTimezone());
    }
    f.laterEnd = f.start - endKey;
  }
  if ((starts.ByFields() && !startFields) || (ends.ByFields() && !endFields)) return false;
  if (starts.ByFields() && ends.ByFields()) return true;
  for (size_t i = 0; i < list.size(); ++i) {
    SortFields& f = fields[i];
    if (f.group != 1) continue;
    const CICalendarComponentExpanded& instance = *list[i];
    const int64_t endKey = f.start - f.laterEnd;
    if (!starts.ByFields()) f.start = instance.GetInstanceStart().GetPosixTime();
    f.laterEnd = f.start - (ends.ByFields() ? endKey : instance.GetInstanceEnd().GetPosixTime());
  }
  return true;
}

// Bits of an unsigned number (0 for 0).
int BitWidth(uint64_t v) {
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

// A field's least value in each group and the bits its values above those need.
class FieldRange {
 public:
  void Add(uint32_t group, int64_t v) {
    Range& r = mRanges[group];
    if (!r.used || v < r.least) r.least = v;
    if (!r.used || v > r.most) r.most = v;
    r.used = true;
  }
  int Bits() const {
    int bits = 0;
    for (const Range& r : mRanges)
      if (r.used) bits = std::max(bits, BitWidth(static_cast<uint64_t>(r.most) - static_cast<uint64_t>(r.least)));
    return bits;
  }
  // v above the least value of its group (computed without overflow).
  uint64_t Above(uint32_t group, int64_t v) const {
    return static_cast<uint64_t>(v) - static_cast<uint64_t>(mRanges[group].least);
  }

 private:
  struct Range {
    bool used = false;
    int64_t least = 0;
    int64_t most = 0;
  };
  Range mRanges[kGroups];
};

// Packs the fields into keys, group highest, then start, end and serial, each key naming its
// instance (objects given) or its place in the list; false when they need more than 64 bits.
bool PackKeys(const Records<SortFields>& fields, const Records<Instance*>* objects, Records<PackedKey>& keys,
              int& keyBits) {
  FieldRange starts;
  FieldRange ends;
  FieldRange serials;
  uint32_t lastGroup = 0;
  for (const SortFields& f : fields) {
    lastGroup = std::max(lastGroup, f.group);
    // Only timed instances compare ends; a null holder compares nothing but its place.
    if (f.group == 2) continue;
    starts.Add(f.group, f.start);
    if (f.group == 1) ends.Add(f.group, f.laterEnd);
    serials.Add(f.group, f.serial);
  }
  const int serialBits = serials.Bits();
  const int endBits = ends.Bits();
  const int startBits = starts.Bits();
  const int groupBits = BitWidth(lastGroup);
  keyBits = serialBits + endBits + startBits + groupBits;
  if (keyBits > 64) return false;
  const int endShift = serialBits;
  const int startShift = endShift + endBits;
  const int groupShift = startShift + startBits;
  // A shift by the whole width of the number is not defined: a field of no bits adds nothing.
  const auto place = [](uint64_t v, int shift, int bits) { return bits == 0 ? 0 : v << shift; };
  for (size_t i = 0; i < fields.size(); ++i) {
    const SortFields& f = fields[i];
    uint64_t key = place(f.group, groupShift, groupBits);
    if (f.group != 2) {
      key |= place(starts.Above(f.group, f.start), startShift, startBits);
      if (f.group == 1) key |= place(ends.Above(f.group, f.laterEnd), endShift, endBits);
      key |= place(serials.Above(f.group, f.serial), 0, serialBits);
    }
    keys[i] = {key, objects != nullptr ? reinterpret_cast<uintptr_t>((*objects)[i]) : i};
  }
  return true;
}

constexpr int kFewestDigitBits = 4;
constexpr int kMostDigitBits = 11;  // the counts of a pass stay within the nearest cache

// The most counts a radix sort of 64-bit keys keeps: a pass per digit, a count per digit value.
constexpr size_t MostCounts() {
  size_t most = 0;
  for (int bits = kFewestDigitBits; bits <= kMostDigitBits; ++bits) {
    const size_t counts = size_t((64 + bits - 1) / bits) << bits;
    most = counts > most ? counts : most;
  }
  return most;
}
constexpr size_t kMostCounts = MostCounts();

// Sorts the keys by their lowest keyBits bits, stably: one counting pass for every digit, then
// one pass per digit that moves each key to its digit's place (a digit every key shares is
// skipped). A pass costs about a step per key and one per possible digit, so the digits are as
// wide as makes the fewest steps for this many keys. The keys move between keys and moved (as
// many records) and end in keys; counts has room for kMostCounts.
void RadixSort(Records<PackedKey>& keys, Records<PackedKey>& moved, uint32_t* counts, int keyBits) {
  const size_t n = keys.size();
  if (keyBits == 0 || n < 2) return;
  int passes = 0;
  size_t steps = SIZE_MAX;
  for (int bits = kFewestDigitBits; bits <= kMostDigitBits; ++bits) {
    const int p = (keyBits + bits - 1) / bits;
    if (const size_t s = p * (n + (size_t(1) << bits)); s < steps) {
      steps = s;
      passes = p;
    }
  }
  const int width = (keyBits + passes - 1) / passes;
  const size_t buckets = size_t(1) << width;
  const uint64_t mask = buckets - 1;
  std::fill(counts, counts + passes * buckets, 0);
  for (const PackedKey& k : keys)
    for (int p = 0; p < passes; ++p) ++counts[p * buckets + ((k.key >> (p * width)) & mask)];
  for (int p = 0; p < passes; ++p) {
    const int shift = p * width;
    uint32_t* places = &counts[p * buckets];
    if (places[(keys[0].key >> shift) & mask] == n) continue;
    uint32_t before = 0;
    for (size_t b = 0; b < buckets; ++b) {
      const uint32_t here = places[b];
      places[b] = before;
      before += here;
    }
    for (const PackedKey& k : keys) moved[places[(k.key >> shift) & mask]++] = k;
    keys.swap(moved);
  }
}

// The order of the fields themselves, the place in the list last: for keys wider than 64 bits.
void SortByFields(const Records<SortFields>& fields, Records<PackedKey>& keys) {
  for (size_t i = 0; i < fields.size(); ++i) keys[i] = {0, i};
  std::sort(keys.begin(), keys.end(), [&fields](const PackedKey& x, const PackedKey& y) {
    const SortFields& a = fields[x.item];
    const SortFields& b = fields[y.item];
    if (a.group != b.group) return a.group < b.group;
    if (a.group != 2) {
      if (a.start != b.start) return a.start < b.start;
      if (a.laterEnd != b.laterEnd) return a.laterEnd < b.laterEnd;
      if (a.serial != b.serial) return a.serial < b.serial;
    }
    return x.item < y.item;
  });
}

bool NullLast(const cdsharedptr<CICalendarComponentExpanded>& a, const cdsharedptr<CICalendarComponentExpanded>& b) {
  if (!a || !b) return a && !b;
  return CICalendarComponentExpanded::SortByDateTime(a, b);
}

// How far ahead the holders are fetched while the list is put in order.
constexpr size_t kFetchAhead = 16;

// Holders are moved into order through records of the scratch memory.
using Held = cdsharedptr<CICalendarComponentExpanded>;
static_assert(sizeof(Held) <= sizeof(PackedKey) && alignof(Held) <= alignof(PackedKey));

// Puts the holders in the order of the sorted keys (naming places in the list), passing them
// through staging (as many records as keys): the holders are read in the keys' order, far apart
// in memory, and asked for some keys ahead.
void MoveInOrder(CICalendarExpandedList& list, const Records<PackedKey>& keys, Records<PackedKey>& staging) {
  const size_t n = keys.size();
  Held* staged = reinterpret_cast<Held*>(staging.begin());
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) __builtin_prefetch(&list[keys[i + kFetchAhead].item]);
    new (&staged[i]) Held(std::move(list[keys[i].item]));
  }
  for (size_t i = 0; i < n; ++i) {
    list[i] = std::move(staged[i]);
    staged[i].~Held();
  }
}

// The same for a list without null holders, whose instances' counts their class keeps:
// each place of the list is made to hold the instance that belongs there, named by its key or
// (keys naming places) found among the instances read before sorting, in list order. Every
// instance keeps its holders; the list is written in order and nothing of it is read far apart.
void PlaceInOrder(CICalendarExpandedList& list, const Records<PackedKey>& keys, const Records<Instance*>& objects,
                  bool keysNameInstances) {
  const size_t n = keys.size();
  if (keysNameInstances) {
    for (size_t i = 0; i < n; ++i) list[i].exchange_held(reinterpret_cast<Instance*>(keys[i].item));
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) __builtin_prefetch(&objects[keys[i + kFetchAhead].item]);
    list[i].exchange_held(objects[keys[i].item]);
  }
}

}  // namespace

void CICalendarComponentExpanded::Sort(CICalendarExpandedList& list) {
  const size_t n = list.size();
  if (n < 2) return;
  // The records name places in the list by 32 bits.
  if (n > UINT32_MAX) {
    std::stable_sort(list.begin(), list.end(), NullLast);
    return;
  }
  // One block of scratch memory for every step: the keys first, the fields after them, the
  // instances last. Once the fields are packed into keys, the radix sort's second set of keys and
  // its counts take the fields' place; once the keys are in order, the instances go to their
  // places (or, in a list with null holders, the holders pass through the set the keys left).
  const size_t keyBytes = n * sizeof(PackedKey);
  const size_t fieldBytes = std::max(n * sizeof(SortFields), keyBytes + kMostCounts * sizeof(uint32_t));
  static_assert(sizeof(PackedKey) % alignof(SortFields) == 0 && sizeof(PackedKey) % alignof(uint32_t) == 0);
  static_assert(sizeof(SortFields) % alignof(Instance*) == 0 &&
                sizeof(uint32_t) * kMostCounts % alignof(Instance*) == 0);
  SortScratch scratch(keyBytes + fieldBytes + n * sizeof(Instance*));
  char* memory = static_cast<char*>(scratch.Data());
  Records<PackedKey> keys(memory, n);
  Records<SortFields> fields(memory + keyBytes, n);
  Records<PackedKey> other(memory + keyBytes, n);
  uint32_t* counts = reinterpret_cast<uint32_t*>(memory + 2 * keyBytes);
  Records<Instance*> objects(memory + keyBytes + fieldBytes, n);
  bool hasNull = false;
  if (!MakeFields(list, fields, objects, hasNull)) {
    std::stable_sort(list.begin(), list.end(), NullLast);
    return;
  }
  int keyBits = 0;
  bool keysNameInstances = false;
  if (PackKeys(fields, hasNull ? nullptr : &objects, keys, keyBits)) {
    RadixSort(keys, other, counts, keyBits);
    keysNameInstances = !hasNull;
  } else {
    SortByFields(fields, keys);
  }
  if (hasNull)
    MoveInOrder(list, keys, other);
  else
    PlaceInOrder(list, keys, objects, keysNameInstances);
}

}  // namespace iCal
