#include "CICalendarZoneTransitions.h"

#include <algorithm>
#include <climits>

#include "CICalendarVTimezone.h"

namespace iCal {

namespace {

struct Entry {
  int64_t mKey;    // when the onset counts: its instant, or the wall-clock time from which it does
  int64_t mScore;  // its instant: of the onsets counted, the latest instant wins
  size_t mIndex;   // the observance's place in the zone; the first wins among equal instants
};

// The keys in order and, for each, the observance in effect once it is reached: of the entries
// up to it, the one with the latest instant (the first observance among equals).
void Publish(const std::vector<Entry>& entries, const std::vector<CICalendarComponent*>& observances,
             std::vector<int64_t>& keys, std::vector<const CICalendarVTimezoneElement*>& inEffect) {
  keys.reserve(entries.size());
  inEffect.reserve(entries.size());
  const Entry* best = nullptr;
  for (const Entry& e : entries) {
    if (best == nullptr || e.mScore > best->mScore || (e.mScore == best->mScore && e.mIndex < best->mIndex)) best = &e;
    keys.push_back(e.mKey);
    inEffect.push_back(static_cast<const CICalendarVTimezoneElement*>(observances[best->mIndex]));
  }
}

// The answer for key: the entry of the last key at or before it.
const CICalendarVTimezoneElement* Lookup(const std::vector<int64_t>& keys,
                                         const std::vector<const CICalendarVTimezoneElement*>& inEffect,
                                         int64_t key) {
  const size_t after = static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), key) - keys.begin());
  return after == 0 ? nullptr : inEffect[after - 1];
}

}  // namespace

std::unique_ptr<CICalendarZoneTransitions::Table> CICalendarZoneTransitions::Build(
    const std::vector<CICalendarComponent*>& observances, int64_t untilYear) {
  auto table = std::make_unique<Table>();
  table->mUntilYear = untilYear;
  std::vector<Entry> instants;
  std::vector<Entry> wallTimes;
  std::vector<int64_t> onsets;
  // Each observance's entries come in ascending order; merged one observance at a time, the
  // entries end up ordered by key, and among equal keys by observance.
  const auto byKey = [](const Entry& a, const Entry& b) { return a.mKey < b.mKey; };
  for (size_t i = 0; i < observances.size(); ++i) {
    const auto* observance = static_cast<const CICalendarVTimezoneElement*>(observances[i]);
    const int64_t from = observance->GetUTCOffsetFrom();
    const int64_t to = observance->GetUTCOffset();
    const int64_t gap = to > from ? to - from : 0;
    onsets.clear();
    observance->GetOnsetSeconds(untilYear, onsets);
    const auto instantsBefore = static_cast<std::ptrdiff_t>(instants.size());
    const auto wallTimesBefore = static_cast<std::ptrdiff_t>(wallTimes.size());
    for (const int64_t onset : onsets) {
      instants.push_back({onset - from, onset - from, i});
      wallTimes.push_back({onset + gap, onset - from, i});
    }
    // Observances come by start, so a run often belongs after those before it as it stands.
    if (instantsBefore != 0 && instants.size() > size_t(instantsBefore) &&
        byKey(instants[instantsBefore], instants[instantsBefore - 1]))
      std::inplace_merge(instants.begin(), instants.begin() + instantsBefore, instants.end(), byKey);
    if (wallTimesBefore != 0 && wallTimes.size() > size_t(wallTimesBefore) &&
        byKey(wallTimes[wallTimesBefore], wallTimes[wallTimesBefore - 1]))
      std::inplace_merge(wallTimes.begin(), wallTimes.begin() + wallTimesBefore, wallTimes.end(), byKey);
  }
  Publish(instants, observances, table->mInstants, table->mAtInstant);
  Publish(wallTimes, observances, table->mWallTimes, table->mAtWallTime);
  return table;
}

const CICalendarZoneTransitions::Table* CICalendarZoneTransitions::Reaching(
    const std::vector<CICalendarComponent*>& observances, int64_t year) {
  const Table* table = mTable.load(std::memory_order_acquire);
  if (table != nullptr && table->mUntilYear > year) return table;
  const std::lock_guard<std::mutex> lock(mBuilding);
  table = mTable.load(std::memory_order_relaxed);
  if (table != nullptr && table->mUntilYear > year) return table;
  // The first table reaches just past the question's year. Each later one reaches further
  // ahead, twice as far as the one before, so that questions walking forward year by year build
  // few tables.
  const int64_t yearsAhead = mBuilt.empty() ? 0 : int64_t(1) << std::min<size_t>(mBuilt.size(), 6);
  mBuilt.push_back(Build(observances, std::min<int64_t>(year + 1 + yearsAhead, int64_t(INT32_MAX) + 1)));
  table = mBuilt.back().get();
  mTable.store(table, std::memory_order_release);
  return table;
}

const CICalendarVTimezoneElement* CICalendarZoneTransitions::Find(const std::vector<CICalendarComponent*>& observances,
                                                                  const CICalendarDateTime& dt) {
  const bool instant = dt.IsUTC();
  const int64_t seconds = CICalendarVTimezoneElement::WallSeconds(dt);
  // The onsets must reach the question's year: for an instant, the year of the day after (its
  // wall-clock time in the zone may lie up to a day later).
  int64_t year = dt.GetYear();
  if (instant) {
    CICalendarDateTime dayAfter(dt);
    dayAfter.SetWideFields(dt.GetYear(), dt.GetMonth(), int64_t(dt.GetDay()) + 1, dt.GetHours(), dt.GetMinutes(),
                           dt.GetSeconds());
    year = dayAfter.GetYear();
  }
  const Table* table = Reaching(observances, year);
  return instant ? Lookup(table->mInstants, table->mAtInstant, seconds)
                 : Lookup(table->mWallTimes, table->mAtWallTime, seconds);
}

}  // namespace iCal
