// iCal::CICalendarComponentExpanded: one occurrence of a recurring component (or the single
// occurrence of a non-recurring one) inside a displayed period: the component it comes from
// and its own start and end. Made by CICalendarComponentRecur::ExpandPeriod and held through
// cdsharedptr only.
//
// A month of a large calendar makes hundreds of thousands of instances, and what a month costs
// there is the memory they take: each is written once, read by the sort and read again as it
// is freed, far apart from the one before. So an instance keeps its start and end as numbers
// (their fields packed, CICalendarDateTimeKey.h) and pointers to shared copies of their zones
// (CICalendarSharedZones.h), 48 bytes in all, and makes the date-times when asked. Values that
// do not pack (fields outside their ranges) or zones beyond the shared table's bound are kept
// as whole date-times beside the instance instead. Its use count lies in its block's slot of
// the instances' pool (CICalendarBlockPool.h), so that releasing a holder, and freeing an
// instance that keeps no whole date-times, reads nothing of the instance.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CICalendarBlockPool.h"
#include "CICalendarDateTime.h"
#include "cdsharedptr.h"

namespace iCal {

class CICalendarComponentRecur;
class CICalendarComponentExpanded;
class CICalendarDuration;
class FieldKeyStep;

using CICalendarExpandedList = std::vector<cdsharedptr<CICalendarComponentExpanded>>;

// Makes room for more holders at the end of list; when it must grow, it grows at least twofold,
// as adding them one by one would, so that making room again and again copies the list only a
// few times.
inline void ReserveMore(CICalendarExpandedList& list, size_t more) {
  if (list.capacity() - list.size() >= more) return;
  list.reserve(std::max(list.size() + more, 2 * list.capacity()));
}

// The lists that expanding a component works in, each emptied first: a caller expanding many
// components passes the same ones to each, so that they grow once.
struct CICalendarExpandScratch {
  std::vector<CICalendarDateTime> dates;
  std::vector<int64_t> keys;  // field keys (CICalendarDateTimeKey.h)
};

class CICalendarComponentExpanded {
 public:
  // date null: the owner's own start and end (not an instance). Otherwise an instance at date:
  // a master or plain component moves its start there keeping its length; an overridden
  // instance keeps its own times at its RECURRENCE-ID, and at any other date (a range override
  // applied to another instance) keeps its offset from the RECURRENCE-ID and its length.
  // The owner is not owned and must outlive the instance.
  CICalendarComponentExpanded(CICalendarComponentRecur* owner, const CICalendarDateTime* date);
  // The same, given the owner's length (its end minus its start), which a caller making many
  // instances of one owner computes once.
  CICalendarComponentExpanded(CICalendarComponentRecur* owner, const CICalendarDateTime* date,
                              const CICalendarDuration& length);
  // The instance the constructor above makes of an owner without a RECURRENCE-ID at the date
  // whose field key is startKey (CICalendarDateTimeKey.h), date-only or not, in a zone's shared
  // copy (CICalendarSharedZones.h), made from the numbers without making the date-times. The
  // length, the owner's end less its start in seconds, comes as the step that moves the start's
  // key to the end's (CICalendarDateTimeKey.h), date-only or not as the start is.
  CICalendarComponentExpanded(CICalendarComponentRecur* owner, int64_t startKey, const CICalendarTimezone* sharedZone,
                              const FieldKeyStep& length);
  // Appends to out an instance of the owner (without a RECURRENCE-ID) at each date given as a
  // field key, as the constructor above makes it, their memory taken many at a time.
  static void AppendInstances(CICalendarExpandedList& out, CICalendarComponentRecur* owner,
                              const std::vector<int64_t>& startKeys, bool dateOnly,
                              const CICalendarTimezone* sharedZone, int64_t lengthSeconds);
  CICalendarComponentExpanded(const CICalendarComponentExpanded&) = delete;
  CICalendarComponentExpanded& operator=(const CICalendarComponentExpanded&) = delete;

  // Instances come from a pool of their own (CICalendarBlockPool.h), made by new only (their
  // destructor is private): an instance's use count and mark lie in its block's slab.
  static void* operator new(size_t bytes);
  static void operator delete(void* block, size_t bytes) noexcept;

  // The month view's order: all-day instances before timed ones; all-day by start; timed by
  // start, then the later end first; then the owner's serial (as unsigned). Ties compare equal.
  static bool SortByDateTime(const cdsharedptr<CICalendarComponentExpanded>& a,
                             const cdsharedptr<CICalendarComponentExpanded>& b);
  // Sorts a list into SortByDateTime's order, stably (instances that tie keep their order), by
  // numbers computed once per instance and a radix sort (CICalendarExpandedSort.cpp): the sort
  // to use on a list of any size, in time proportional to its length. Where the instances'
  // zones make SortByDateTime no order at all (a floating time beside several zones), timed
  // instances go by their instants. Null holders go last.
  static void Sort(CICalendarExpandedList& list);

  // Empties the list, releasing its holders in list order as clear() does, with their use
  // counts asked of memory a few ahead, and the memory of the instances freed given back to
  // their pool many at a time: a sorted list of a large calendar holds instances scattered over
  // memory (they were made in the order of the calendar's components), and freeing them one by
  // one would wait on memory for each in turn. An instance that keeps no whole date-times is
  // freed without reading it.
  static void Release(CICalendarExpandedList& list);

  CICalendarComponentRecur* GetOwner() const { return mOwner; }
  // The owner's serial, kept with the instance so that sorting need not read the owner.
  int32_t GetOwnerSerial() const { return mOwnerSerial; }
  // The start and end, made when asked: a copy, equal in every field and zone to the value
  // the instance was made with.
  CICalendarDateTime GetInstanceStart() const;
  CICalendarDateTime GetInstanceEnd() const;
  bool IsInstance() const { return mIsInstance; }
  // An instance is all-day when its start is date-only.
  bool IsAllDay() const { return mStartDateOnly; }

  // Start and end as their field keys (FieldKey of all six fields, whether date-only or not)
  // and their zones' shared copies, for code that orders many instances by numbers.
  struct PackedTimes {
    int64_t startKey;
    int64_t endKey;
    const CICalendarTimezone* startZone;
    const CICalendarTimezone* endZone;
  };
  // Null for an instance that keeps whole date-times (see above); GetInstanceStart and
  // GetInstanceEnd then answer them.
  const PackedTimes* GetPackedTimes() const { return mIsWhole ? nullptr : &mPacked; }
  bool IsEndDateOnly() const { return mEndDateOnly; }

 private:
  // Holders find the use count in the instance's slot of the pool (cdsharedptr_count_kept),
  // and destroy the instance with their last release.
  template <typename>
  friend class ::cdsharedptr;
  friend struct ::cdsharedptr_count_kept<CICalendarComponentExpanded>;

  ~CICalendarComponentExpanded();

  static CICalendarBlockPool& Blocks() {
    static CICalendarBlockPool blocks(sizeof(CICalendarComponentExpanded));
    static const CICalendarBlockPool::Closer closer(blocks);
    return blocks;
  }

  void Keep(const CICalendarDateTime& start, const CICalendarDateTime& end);

  CICalendarComponentRecur* mOwner;
  int32_t mOwnerSerial;
  bool mIsWhole = false;  // then marked in the pool (CICalendarBlockPool::Mark)
  bool mIsInstance;
  bool mStartDateOnly = false;
  bool mEndDateOnly = false;
  union {
    PackedTimes mPacked;         // when !mIsWhole
    CICalendarDateTime* mWhole;  // when mIsWhole: start and end, owned
  };
};

}  // namespace iCal

template <>
struct cdsharedptr_count_kept<iCal::CICalendarComponentExpanded> {
  static constexpr bool value = true;
  static int32_t* CountOf(const iCal::CICalendarComponentExpanded* instance) {
    return iCal::CICalendarComponentExpanded::Blocks().SlotOf(instance);
  }
};
