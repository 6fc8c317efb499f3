#include "CICalendarComponentExpanded.h"

#include <cstdint>

#include "CICalendarComponentRecur.h"
#include "CICalendarDuration.h"
#include "CICalendarFetch.h"
#include "CICalendarBlockPool.h"

namespace iCal {

namespace {

CICalendarDuration Length(const CICalendarComponentRecur& owner) { return owner.GetEnd() - owner.GetStart(); }

CICalendarDateTime InitialStart(const CICalendarComponentRecur& owner, const CICalendarDateTime* date) {
  if (date == nullptr) return owner.GetStart();
  if (!owner.HasRecurrenceID()) return *date;
  if (date->CompareDateTime(owner.GetRecurrenceID()) == 0) return owner.GetStart();
  // A range override applied to another instance: the same shift from that instance's date
  // as the override has from its own RECURRENCE-ID.
  return *date + (owner.GetStart() - owner.GetRecurrenceID());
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
    : CICalendarComponentExpanded(owner, date, date != nullptr ? Length(*owner) : CICalendarDuration()) {}

CICalendarComponentExpanded::CICalendarComponentExpanded(CICalendarComponentRecur* owner,
                                                         const CICalendarDateTime* date,
                                                         const CICalendarDuration& length)
    : mOwner(owner),
      mOwnerSerial(owner->GetSerial()),
      mStart(InitialStart(*owner, date)),
      mEnd(InitialEnd(*owner, date, mStart, length)),
      mIsInstance(date != nullptr) {}

namespace {

CICalendarBlockPool& InstanceBlocks() {
  static CICalendarBlockPool blocks(sizeof(CICalendarComponentExpanded));
  static const CICalendarBlockPool::Closer closer(blocks);
  return blocks;
}

}  // namespace

void* CICalendarComponentExpanded::operator new(size_t bytes) { return InstanceBlocks().Take(bytes); }

void CICalendarComponentExpanded::operator delete(void* block, size_t bytes) noexcept {
  InstanceBlocks().Give(block, bytes);
}

bool CICalendarComponentExpanded::SortByDateTime(const cdsharedptr<CICalendarComponentExpanded>& a,
                                                 const cdsharedptr<CICalendarComponentExpanded>& b) {
  const CICalendarComponentExpanded& x = *a;
  const CICalendarComponentExpanded& y = *b;
  if (x.IsAllDay() != y.IsAllDay()) return x.IsAllDay();
  if (const int32_t starts = x.mStart.CompareDateTime(y.mStart); starts != 0) return starts < 0;
  if (!x.IsAllDay()) {
    if (const int32_t ends = x.mEnd.CompareDateTime(y.mEnd); ends != 0) return ends > 0;
  }
  return OwnerSerial(x) < OwnerSerial(y);
}

namespace {

// How many holders ahead Release asks memory for what it reads.
constexpr size_t kFetchAhead = 8;

// Asks memory for an instance and its use count (CICalendarFetch.h).
[[gnu::always_inline]] inline void FetchInstance(const cdsharedptr<CICalendarComponentExpanded>& held) {
  held.prefetch();
  FetchLines(held.get(), sizeof(CICalendarComponentExpanded));
}

}  // namespace

void CICalendarComponentExpanded::Release(CICalendarExpandedList& list) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) FetchInstance(list[i + kFetchAhead]);
    const cdsharedptr<CICalendarComponentExpanded> released(std::move(list[i]));
  }
  list.clear();
}

}  // namespace iCal
