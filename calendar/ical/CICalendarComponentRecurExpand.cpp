// Expansion of a recurring component over a displayed period into expanded instances.
//
// A month of a large calendar asks every component, and most of them have nothing in the
// month. What settles that is kept apart from the date-times, ahead of the component's other
// members, so that the question reads little of each component:
// - a single occurrence compares the wall keys of its start and end with those of the period
//   (CICalendarDateTimeKey.h); only one within the widest offset change of the period's ends
//   compares its date-times. The keys follow every change of the start or end, and depend on
//   no zone, so no change of the zone database makes them stale.
// - a recurring master remembers the generation of its database (which changes with every
//   component filed or removed) at which its UID had no overridden instance, or what it found
//   of them (CICalendarKnownOverrides.h), and asks the database again only when the generation
//   or the UID has changed since.
#include <algorithm>
#include <memory>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarDateTimeKey.h"
#include "CICalendarDateTimeSort.h"
#include "CICalendarKnownOverrides.h"

namespace iCal {

namespace {

using RecurList = std::vector<CICalendarComponentRecur*>;

// Holds the new instance before the list grows, so that it is freed if growing fails.
void Append(CICalendarExpandedList& out, CICalendarComponentExpanded* made) {
  cdsharedptr<CICalendarComponentExpanded> instance(made);
  out.push_back(std::move(instance));
}

// Instances of owner at every date, its length computed once for all of them.
void AppendAll(CICalendarExpandedList& out, CICalendarComponentRecur* owner, const CICalendarDateTimeList& dates) {
  if (dates.empty()) return;
  const CICalendarDuration length = owner->GetLength();
  for (const CICalendarDateTime& d : dates) Append(out, new CICalendarComponentExpanded(owner, &d, length));
}

// Range overrides of one kind (THISANDPRIOR or THISANDFUTURE) sorted by their RECURRENCE-IDs
// (a range override governs the dates on one side of the instance it replaces, wherever it moves
// that instance to), and whether their RECURRENCE-IDs order by their fields alone: all in one
// zone (Identical) and all date-only or all timed. CompareDateTime then places a date of that
// zone and kind among them as their order does, so a search finds its place; a series can have
// thousands of them, and scanning them for each of its dates would cost their number times its
// dates.
struct RangeOverrides {
  RecurList list;

  void Sort() {
    // Equal overrides keep the order they were filed in. A merge sort stays within the list
    // even when values in different zones do not order consistently (text from outside may mix
    // them).
    std::stable_sort(list.begin(), list.end(), [](const CICalendarComponentRecur* a, const CICalendarComponentRecur* b) {
      return a->GetRecurrenceID().CompareDateTime(b->GetRecurrenceID()) < 0;
    });
    mByFields = !list.empty();
    for (const CICalendarComponentRecur* o : list)
      if (!SameKind(o->GetRecurrenceID())) mByFields = false;
  }
  // Whether d can be placed among the starts by a search.
  bool Searchable(const CICalendarDateTime& d) const { return mByFields && SameKind(d); }

 private:
  bool SameKind(const CICalendarDateTime& d) const {
    const CICalendarDateTime& first = list.front()->GetRecurrenceID();
    return d.IsDateOnly() == first.IsDateOnly() && d.GetTimezone().Identical(first.GetTimezone());
  }
  bool mByFields = false;
};

// The THISANDPRIOR override that governs d: looking from the latest RECURRENCE-ID back, the
// first that lies after d.
CICalendarComponentRecur* PriorOwner(const RangeOverrides& prior, const CICalendarDateTime& d) {
  if (prior.Searchable(d))  // the latest RECURRENCE-ID is after d, or none is
    return prior.list.back()->GetRecurrenceID().CompareDateTime(d) > 0 ? prior.list.back() : nullptr;
  for (auto it = prior.list.rbegin(); it != prior.list.rend(); ++it)
    if ((*it)->GetRecurrenceID().CompareDateTime(d) > 0) return *it;
  return nullptr;
}

// The THISANDFUTURE override that governs d: the one with the latest RECURRENCE-ID before d.
CICalendarComponentRecur* FutureOwner(const RangeOverrides& future, const CICalendarDateTime& d) {
  const auto before = [&d](const CICalendarComponentRecur* o) { return o->GetRecurrenceID().CompareDateTime(d) < 0; };
  if (future.Searchable(d)) {
    const auto after = std::partition_point(future.list.begin(), future.list.end(), before);
    return after == future.list.begin() ? nullptr : *(after - 1);
  }
  for (auto it = future.list.rbegin(); it != future.list.rend(); ++it)
    if (before(*it)) return *it;
  return nullptr;
}

// The largest distance by which a range override moves the dates it governs (its start from
// its RECURRENCE-ID), in seconds.
int64_t WidestShift(const RangeOverrides& overrides, const CICalendarDateTime& seriesStart) {
  int64_t widest = 0;
  for (const CICalendarComponentRecur* o : overrides.list) {
    const int64_t shift = o->GetRangeShift(seriesStart).GetTotalSeconds();
    widest = std::max(widest, shift < 0 ? -shift : shift);
  }
  return widest;
}

}  // namespace

bool CICalendarComponentRecur::OccursWithin(const CICalendarPeriod& period) const {
  if (mWallKeysKnown) {
    int64_t from = 0;
    if (WallKey(period.GetStart(), from) && mEndWallKey <= from - kWidestOffsetChange) return false;
    int64_t to = 0;
    if (WallKey(period.GetEnd(), to) && mStartWallKey >= to + kWidestOffsetChange) return false;
  }
  return mEnd.CompareDateTime(period.GetStart()) > 0 && mStart.CompareDateTime(period.GetEnd()) < 0;
}

bool CICalendarComponentRecur::WithinPeriod(const CICalendarPeriod& period) {
  if (!IsRecurring()) return OccursWithin(period);
  CICalendarDateTimeList dates;
  mRecurrences->Expand(mStart, period, dates);
  return !dates.empty();
}

bool CICalendarComponentRecur::OccurrenceWallKeys(int64_t& start, int64_t& end) const {
  if (!mWallKeysKnown || (!mHasRecurrenceID && IsRecurring())) return false;
  start = mStartWallKey;
  end = mEndWallKey;
  return true;
}

void CICalendarComponentRecur::ExpandPeriod(const CICalendarPeriod& period, CICalendarExpandedList& out) {
  CICalendarExpandScratch scratch;
  ExpandPeriod(period, out, scratch);
}

void CICalendarComponentRecur::ExpandPeriod(const CICalendarPeriod& period, CICalendarExpandedList& out,
                                            CICalendarExpandScratch& scratch) {
  // An overridden instance is one occurrence even when it carries recurrence data of its own.
  if (mHasRecurrenceID || !IsRecurring()) {
    if (OccursWithin(period))
      Append(out, new CICalendarComponentExpanded(this, mHasRecurrenceID ? &mRecurrenceID : nullptr));
    return;
  }

  // An instance that begins before the period and runs into it is in the period, as a single
  // occurrence that overlaps it is: the instance starts are asked from the period start less the
  // length, and those of the instances that end by the period start are dropped again.
  const int64_t lengthSeconds = mLengthKnown ? mLengthSeconds : GetLength().GetTotalSeconds();
  const CICalendarPeriod asked =
      lengthSeconds > 0 ? CICalendarPeriod(period.GetStart() + CICalendarDuration(-lengthSeconds), period.GetEnd())
                        : period;
  const size_t firstMade = out.size();
  // The instances made here of this component alone are in the order of their starts, and so of
  // their ends: those that end by the period start come first.
  const auto dropEnded = [&] {
    if (lengthSeconds <= 0) return;  // only the starts of the period were asked for
    size_t ended = firstMade;
    while (ended < out.size() && out[ended]->GetInstanceEnd().CompareDateTime(period.GetStart()) <= 0) ++ended;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(firstMade), out.begin() + static_cast<std::ptrdiff_t>(ended));
  };

  // The instance starts asked for, ascending and without repeats: as field keys in one zone
  // where the recurrence set can give them so (a month of a large calendar then reads 8 bytes of
  // each rule's cache per instance instead of a date-time), else as date-times.
  CICalendarDateTimeList& dates = scratch.dates;
  std::vector<int64_t>& keys = scratch.keys;
  dates.clear();
  keys.clear();
  const CICalendarTimezone* keyedZone = nullptr;
  bool keyedDateOnly = false;
  const bool keyed = mRecurrences->ExpandKeys(mStart, asked, keys, keyedZone, keyedDateOnly);
  if (!keyed) mRecurrences->Expand(mStart, asked, dates);
  const auto appendAll = [&] {
    if (keyed)
      CICalendarComponentExpanded::AppendInstances(out, this, keys, keyedDateOnly, keyedZone, lengthSeconds);
    else
      AppendAll(out, this, dates);
    dropEnded();
  };

  CICalendar* calendar = CICalendar::GetICalendar(mCalendarRef);
  if (calendar == nullptr) return;
  // The overridden instances are filed in the database of this component's own kind.
  const CICalendarComponentDB& db = calendar->GetDatabase(GetType());
  if (db.GetGeneration() == mNoOverridesAt) {
    appendAll();
    return;
  }

  const KnownOverrides& known = KnowOverrides(db);
  if (known.dates.empty()) {
    mNoOverridesAt = db.GetGeneration();
    mKnownOverrides.reset();
    appendAll();
    return;
  }
  RangeOverrides prior;
  RangeOverrides future;
  for (CICalendarComponentRecur* instance : known.instances) {
    if (instance->IsAdjustPrior()) prior.list.push_back(instance);
    if (instance->IsAdjustFuture()) future.list.push_back(instance);
  }
  // Dates that overridden instances replace: those give their own instances when expanded.
  const CICalendarDateTimeMatcher& overridden = known.matcher;
  const bool ranges = !prior.list.empty() || !future.list.empty();
  if (keyed && !ranges && overridden.RemoveMatchedKeys(keys, 0, keyedDateOnly, *keyedZone)) {
    appendAll();
    return;
  }
  if (keyed)
    for (const int64_t key : keys) dates.push_back(FromFieldKey(key, keyedDateOnly, *keyedZone));
  dates.erase(std::remove_if(dates.begin(), dates.end(),
                             [&overridden](const CICalendarDateTime& d) { return overridden.Contains(d); }),
              dates.end());
  if (!ranges) {
    AppendAll(out, this, dates);
    dropEnded();
    return;
  }
  prior.Sort();
  future.Sort();

  // A range override moves the dates it governs, and may give them another length: dates up to
  // that far outside the period may land in it, and dates in it may leave it. The dates are
  // taken from the period widened by the largest move and the longest length, and an instance
  // is listed when it overlaps the period.
  const int64_t shift = std::max(WidestShift(prior, mStart), WidestShift(future, mStart));
  int64_t longest = lengthSeconds;
  for (const RangeOverrides* overrides : {&prior, &future})
    for (const CICalendarComponentRecur* o : overrides->list)
      longest = std::max(longest, o->GetLength().GetTotalSeconds());
  if (shift != 0 || longest != lengthSeconds) {
    const CICalendarPeriod widened(period.GetStart() + CICalendarDuration(-shift - longest),
                                   period.GetEnd() + CICalendarDuration(shift));
    dates.clear();
    mRecurrences->Expand(mStart, widened, dates);
    dates.erase(std::remove_if(dates.begin(), dates.end(),
                               [&overridden](const CICalendarDateTime& d) { return overridden.Contains(d); }),
                dates.end());
  }
  const CICalendarDuration length = GetLength();
  for (const CICalendarDateTime& d : dates) {
    CICalendarComponentRecur* owner = PriorOwner(prior, d);
    if (CICalendarComponentRecur* later = FutureOwner(future, d)) owner = later;
    cdsharedptr<CICalendarComponentExpanded> instance(owner != nullptr ? new CICalendarComponentExpanded(owner, &d)
                                                                      : new CICalendarComponentExpanded(this, &d, length));
    if (instance->GetInstanceStart().CompareDateTime(period.GetEnd()) >= 0 ||
        instance->GetInstanceEnd().CompareDateTime(period.GetStart()) <= 0)
      continue;
    out.push_back(std::move(instance));
  }
}

void CICalendarComponentRecur::ForgetOverrides() {
  mNoOverridesAt = 0;
  mKnownOverrides.reset();
}

const CICalendarComponentRecur::KnownOverrides& CICalendarComponentRecur::KnowOverrides(
    const CICalendarComponentDB& db) {
  if (mKnownOverrides != nullptr && mKnownOverrides->generation == db.GetGeneration()) return *mKnownOverrides;
  CICalendarDateTimeList rids;
  db.GetRecurrenceIDs(mUID, rids);
  SortDateTimes(rids);
  auto known = std::make_unique<KnownOverrides>(db.GetGeneration(), std::move(rids));
  CICalendarComponentDB::ComponentList instances;
  db.GetRecurrenceInstances(mUID, instances);
  for (CICalendarComponent* c : instances)
    if (auto* instance = c->AsRecurring()) known->instances.push_back(instance);
  mKnownOverrides = std::move(known);
  return *mKnownOverrides;
}

bool CICalendarComponentRecur::SortByStart(const CICalendarComponentRecur* a, const CICalendarComponentRecur* b) {
  const int32_t starts = a->mStart.CompareDateTime(b->mStart);
  if (starts != 0) return starts < 0;
  if (a->mStart.IsDateOnly() != b->mStart.IsDateOnly()) return a->mStart.IsDateOnly();
  const CICalendarComponentRecur* masterA = a->mMaster != nullptr ? a->mMaster : a;
  const CICalendarComponentRecur* masterB = b->mMaster != nullptr ? b->mMaster : b;
  return masterA->mStamp.CompareDateTime(masterB->mStamp) < 0;
}

}  // namespace iCal
