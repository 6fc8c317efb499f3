#include "CICalendarComponentExpanded.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "CICalendarBlockPool.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarDateTimeKey.h"
#include "CICalendarDuration.h"
#include "CICalendarFetch.h"
#include "CICalendarSharedZones.h"

namespace iCal {

namespace {

CICalendarDateTime InitialStart(const CICalendarComponentRecur& owner, const CICalendarDateTime* date) {
  if (date == nullptr) return owner.GetStart();
  if (!owner.HasRecurrenceID()) return *date;
  if (date->CompareDateTime(owner.GetRecurrenceID()) == 0) return owner.GetStart();
  // A range override applied to another instance: the same shift from that instance's date
  // as the override has from the instance it replaces (the series' start gives the time of day
  // a date-only RECURRENCE-ID stands for).
  const CICalendarComponentRecur* series = owner.GetMaster() != nullptr ? owner.GetMaster() : &owner;
  return *date + owner.GetRangeShift(series->GetStart());
}

CICalendarDateTime InitialEnd(const CICalendarComponentRecur& owner, const CICalendarDateTime* date,
                              const CICalendarDateTime& start, const CICalendarDuration& length) {
  if (date == nullptr) return owner.GetEnd();
  if (owner.HasRecurrenceID() && date->CompareDateTime(owner.GetRecurrenceID()) == 0) return owner.GetEnd();
  return start + length;
}

uint32_t OwnerSerial(const CICalendarComponentExpanded& e) { return static_cast<uint32_t>(e.GetOwnerSerial()); }

}  // namespace

CICalendarComponentExpanded::CICalendarComponentExpanded(CICalendarComponentRecur* owner,
                                                         const CICalendarDateTime* date)
    : CICalendarComponentExpanded(owner, date, date != nullptr ? owner->GetLength() : CICalendarDuration()) {}

CICalendarComponentExpanded::CICalendarComponentExpanded(CICalendarComponentRecur* owner,
                                                         const CICalendarDateTime* date,
                                                         const CICalendarDuration& length)
    : mOwner(owner), mOwnerSerial(owner->GetSerial()), mIsInstance(date != nullptr), mPacked{} {
  const CICalendarDateTime start = InitialStart(*owner, date);
  Keep(start, InitialEnd(*owner, date, start, length));
}

CICalendarComponentExpanded::CICalendarComponentExpanded(CICalendarComponentRecur* owner, int64_t startKey,
                                                         const CICalendarTimezone* sharedZone,
                                                         const FieldKeyStep& length)
    : mOwner(owner), mOwnerSerial(owner->GetSerial()), mIsInstance(true), mPacked{} {
  // The end is the start moved by the length's seconds and normalised, as adding the length to
  // the start's date-time gives it.
  const bool dateOnly = length.IsDateOnly();
  int64_t endKey = 0;
  if (length.Apply(startKey, endKey)) {
    mPacked = {startKey, endKey, sharedZone, sharedZone};
    mStartDateOnly = mEndDateOnly = dateOnly;
    return;
  }
  const CICalendarDateTime start = FromFieldKey(startKey, dateOnly, *sharedZone);
  CICalendarDateTime end(start);  // as operator+ adds a duration
  end.SetWideFields(start.GetYear(), start.GetMonth(), start.GetDay(), start.GetHours(), start.GetMinutes(),
                    int64_t(start.GetSeconds()) + length.GetSeconds());
  Keep(start, end);
}

CICalendarComponentExpanded::~CICalendarComponentExpanded() {
  if (!mIsWhole) return;
  delete[] mWhole;
  Blocks().Unmark(this);
}

void CICalendarComponentExpanded::Keep(const CICalendarDateTime& start, const CICalendarDateTime& end) {
  mStartDateOnly = start.IsDateOnly();
  mEndDateOnly = end.IsDateOnly();
  int64_t startKey = 0;
  int64_t endKey = 0;
  if (FieldKey(start, startKey) && FieldKey(end, endKey)) {
    const CICalendarTimezone* startZone = ShareZone(start.GetTimezone());
    const CICalendarTimezone* endZone =
        SameZoneValue(start.GetTimezone(), end.GetTimezone()) ? startZone : ShareZone(end.GetTimezone());
    if (startZone != nullptr && endZone != nullptr) {
      mPacked = {startKey, endKey, startZone, endZone};
      return;
    }
  }
  mWhole = new CICalendarDateTime[2]{start, end};
  mIsWhole = true;
  Blocks().Mark(this);  // so that freeing it destroys it (Release)
}

CICalendarDateTime CICalendarComponentExpanded::GetInstanceStart() const {
  if (mIsWhole) return mWhole[0];
  return FromFieldKey(mPacked.startKey, mStartDateOnly, *mPacked.startZone);
}

CICalendarDateTime CICalendarComponentExpanded::GetInstanceEnd() const {
  if (mIsWhole) return mWhole[1];
  return FromFieldKey(mPacked.endKey, mEndDateOnly, *mPacked.endZone);
}

// On a 64-bit build three instances fill two cache lines.
static_assert(sizeof(void*) != 8 || sizeof(CICalendarComponentExpanded) <= 48, "an expanded instance outgrows 48 bytes");

void* CICalendarComponentExpanded::operator new(size_t bytes) { return Blocks().Take(bytes); }

void CICalendarComponentExpanded::operator delete(void* block, size_t bytes) noexcept { Blocks().Give(block, bytes); }

namespace {

// How many instances' memory is taken from the pool together.
constexpr size_t kTakenTogether = 64;

}  // namespace

void CICalendarComponentExpanded::AppendInstances(CICalendarExpandedList& out, CICalendarComponentRecur* owner,
                                                  const std::vector<int64_t>& startKeys, bool dateOnly,
                                                  const CICalendarTimezone* sharedZone, int64_t lengthSeconds) {
  ReserveMore(out, startKeys.size());  // so that adding a holder below moves nothing
  const FieldKeyStep length(lengthSeconds, dateOnly);
  CICalendarBlockPool& pool = Blocks();
  void* blocks[kTakenTogether];
  for (size_t at = 0; at < startKeys.size();) {
    const size_t count = std::min(kTakenTogether, startKeys.size() - at);
    pool.TakeMany(blocks, count, sizeof(CICalendarComponentExpanded));
    size_t made = 0;
    try {
      for (; made < count; ++made) {
        auto* instance = ::new (blocks[made])
            CICalendarComponentExpanded(owner, startKeys[at + made], sharedZone, length);
        out.push_back(cdsharedptr<CICalendarComponentExpanded>(instance));
      }
    } catch (...) {
      pool.GiveMany(blocks + made, count - made, sizeof(CICalendarComponentExpanded));
      throw;
    }
    at += count;
  }
}

bool CICalendarComponentExpanded::SortByDateTime(const cdsharedptr<CICalendarComponentExpanded>& a,
                                                 const cdsharedptr<CICalendarComponentExpanded>& b) {
  const CICalendarComponentExpanded& x = *a;
  const CICalendarComponentExpanded& y = *b;
  if (x.IsAllDay() != y.IsAllDay()) return x.IsAllDay();
  if (const int32_t starts = x.GetInstanceStart().CompareDateTime(y.GetInstanceStart()); starts != 0)
    return starts < 0;
  if (!x.IsAllDay()) {
    if (const int32_t ends = x.GetInstanceEnd().CompareDateTime(y.GetInstanceEnd()); ends != 0) return ends > 0;
  }
  return OwnerSerial(x) < OwnerSerial(y);
}

namespace {

// How many holders ahead Release asks memory for their use counts.
constexpr size_t kFetchAhead = 8;

// How many freed instances go back to their pool together.
constexpr size_t kFreedTogether = 64;

}  // namespace

void CICalendarComponentExpanded::Release(CICalendarExpandedList& list) {
  CICalendarBlockPool& pool = Blocks();
  const size_t n = list.size();
  void* freed[kFreedTogether];
  size_t pending = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) list[i + kFetchAhead].prefetch();
    // An instance whose last holder this was is freed here with others. Only a marked one (it
    // keeps whole date-times) has anything to destroy: the others are freed unread, their
    // destructor doing nothing.
    if (CICalendarComponentExpanded* last = list[i].release_last()) {
      if (pool.MayBeMarked(last)) last->~CICalendarComponentExpanded();
      freed[pending++] = last;
      if (pending == kFreedTogether) {
        pool.GiveMany(freed, pending, sizeof(CICalendarComponentExpanded));
        pending = 0;
      }
    }
  }
  pool.GiveMany(freed, pending, sizeof(CICalendarComponentExpanded));
  list.clear();
}

}  // namespace iCal
