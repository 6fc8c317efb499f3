#include "CICalendarComponentDB.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "CICalendarComponentRecur.h"
#include "CICalendarDateTimeKey.h"
#include "CICalendarFetch.h"

namespace iCal {

namespace {

std::string_view View(const cdstring& key) { return std::string_view(key.c_str(), static_cast<size_t>(key.length())); }

// Eight bytes at a time, mixed by multiplying: keys are short, and a look-up hashes one.
uint64_t HashKey(std::string_view key) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  uint64_t h = key.size() * kMultiplier;
  size_t at = 0;
  for (; at + 8 <= key.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, key.data() + at, 8);
    h = (h ^ word) * kMultiplier;
    h ^= h >> 29;
  }
  if (at < key.size()) {
    // The last eight bytes (overlapping the word before) when there are that many.
    uint64_t word = 0;
    if (key.size() >= 8)
      std::memcpy(&word, key.data() + key.size() - 8, 8);
    else
      for (size_t i = at; i < key.size(); ++i) word = word << 8 | static_cast<unsigned char>(key[i]);
    h = (h ^ word) * kMultiplier;
    h ^= h >> 29;
  }
  return h;
}

}  // namespace

// Open addressing over a power of two at least twice the number of keys.
class CICalendarComponentDB::KeyIndex {
 public:
  explicit KeyIndex(size_t expected) { Resize(expected); }

  CICalendarComponent* Find(std::string_view key) const {
    const uint64_t hash = HashKey(key);
    for (size_t i = hash & mMask;; i = (i + 1) & mMask) {
      const Slot& slot = mSlots[i];
      if (slot.mComponent == nullptr) return nullptr;
      if (slot.mHash == hash && slot.mKey == key) return slot.mComponent;
    }
  }
  // Files component under key, replacing what was filed there.
  void Set(std::string_view key, CICalendarComponent* component) {
    if (2 * (mCount + 1) > mSlots.size()) Resize(mCount + 1);
    const uint64_t hash = HashKey(key);
    size_t i = hash & mMask;
    for (; mSlots[i].mComponent != nullptr; i = (i + 1) & mMask) {
      if (mSlots[i].mHash == hash && mSlots[i].mKey == key) {
        mSlots[i].mComponent = component;
        return;
      }
    }
    mSlots[i] = {hash, key, component};
    ++mCount;
  }
  void Clear() {
    mSlots.assign(mSlots.size(), Slot());
    mCount = 0;
  }

 private:
  struct Slot {
    uint64_t mHash = 0;
    std::string_view mKey;
    CICalendarComponent* mComponent = nullptr;  // null: a free slot
  };

  void Resize(size_t keys) {
    size_t size = 16;
    while (size < 2 * keys) size *= 2;
    std::vector<Slot> old(size);
    old.swap(mSlots);
    mMask = size - 1;
    mCount = 0;
    for (const Slot& slot : old)
      if (slot.mComponent != nullptr) Set(slot.mKey, slot.mComponent);
  }

  std::vector<Slot> mSlots;
  size_t mMask = 0;
  size_t mCount = 0;
};

uint64_t CICalendarComponentDB::NextGeneration() {
  static std::atomic<uint64_t> sGenerations{0};
  return ++sGenerations;
}

size_t CICalendarComponentDB::UIDHash::operator()(const cdstring& uid) const {
  return static_cast<size_t>(HashKey(View(uid)));
}

CICalendarComponentDB::~CICalendarComponentDB() {
  RemoveAllComponents();
  delete mKeyIndex.load(std::memory_order_relaxed);
}

bool CICalendarComponentDB::AddComponent(CICalendarComponent* c) {
  const cdstring& key = c->GetMapKey();
  if (key.empty()) return false;
  mGeneration = NextGeneration();
  // One search finds the component filed under the key or the place for a new one.
  auto filed = mComponents.lower_bound(key);
  KeyIndex* index = mKeyIndex.load(std::memory_order_relaxed);
  if (filed == mComponents.end() || key < filed->first) {
    filed = mComponents.emplace_hint(filed, key, c);
    if (index != nullptr) index->Set(View(filed->first), c);
  } else if (filed->second != c) {
    filed->second->Removed();
    delete filed->second;
    filed->second = c;
    if (index != nullptr) index->Set(View(filed->first), c);
  }
  if (auto* recur = c->AsRecurring()) {
    if (recur->HasRecurrenceID()) {
      // A replaced instance is indexed once only, so it is never answered twice.
      auto& rids = mRecurrenceIndex[recur->GetUID()];
      const auto indexed =
          mIndexedInstances.insert(CICalendarComponentRecur::MapKey(recur->GetUID(), recur->GetRecurrenceID().GetText()));
      if (indexed.second) {
        try {
          rids.push_back(recur->GetRecurrenceID());
        } catch (...) {
          mIndexedInstances.erase(indexed.first);
          throw;
        }
      }
      CICalendarComponent* filed = Find(recur->GetMasterKey());
      if (auto* master = filed != nullptr ? filed->AsRecurring() : nullptr) {
        recur->SetMaster(master);
        recur->InitFromMaster();
      }
    } else if (recur->GetMapKey() == recur->GetMasterKey()) {  // a master, not a component filed apart
      const auto rids = mRecurrenceIndex.find(recur->GetUID());
      if (rids != mRecurrenceIndex.end()) {
        for (const CICalendarDateTime& rid : rids->second) {
          CICalendarComponent* filed = FindInstance(recur->GetUID(), rid);
          if (auto* instance = filed != nullptr ? filed->AsRecurring() : nullptr) {
            instance->SetMaster(recur);
            instance->InitFromMaster();
          }
        }
      }
    }
  }
  c->Added();
  return true;
}

void CICalendarComponentDB::RemoveAllComponents() {
  mGeneration = NextGeneration();
  for (auto& entry : mComponents) {
    entry.second->Removed();
    delete entry.second;
  }
  mComponents.clear();
  mRecurrenceIndex.clear();
  mIndexedInstances.clear();
  if (KeyIndex* index = mKeyIndex.load(std::memory_order_relaxed)) index->Clear();
}

void CICalendarComponentDB::GetRecurrenceInstances(const cdstring& uid, ComponentList& out) const {
  const auto rids = mRecurrenceIndex.find(uid);
  if (rids == mRecurrenceIndex.end()) return;
  for (const CICalendarDateTime& rid : rids->second)
    if (CICalendarComponent* c = FindInstance(uid, rid)) out.push_back(c);
}

void CICalendarComponentDB::GetRecurrenceIDs(const cdstring& uid, std::vector<CICalendarDateTime>& out) const {
  const auto rids = mRecurrenceIndex.find(uid);
  if (rids != mRecurrenceIndex.end()) out.insert(out.end(), rids->second.begin(), rids->second.end());
}

CICalendarComponent* CICalendarComponentDB::FindInstance(const cdstring& uid, const CICalendarDateTime& rid) const {
  return Find(CICalendarComponentRecur::MapKey(uid, rid.GetText()));
}

CICalendarComponentDB::KeyIndex* CICalendarComponentDB::Index() const {
  KeyIndex* index = mKeyIndex.load(std::memory_order_acquire);
  if (index != nullptr) return index;
  const std::lock_guard<std::mutex> lock(mIndexing);
  index = mKeyIndex.load(std::memory_order_relaxed);
  if (index == nullptr) {
    index = new KeyIndex(mComponents.size());
    for (const auto& entry : mComponents) index->Set(View(entry.first), entry.second);
    mKeyIndex.store(index, std::memory_order_release);
  }
  return index;
}

CICalendarComponent* CICalendarComponentDB::Find(const cdstring& key) const {
  return Index()->Find(View(key));
}

namespace {

// How many components ahead the walk asks memory for what it reads.
constexpr size_t kWalkFetchAhead = 8;
// The head of a recurring component, where what an expansion reads first lies
// (CICalendarComponentRecur.h): its first lines.
constexpr size_t kHeadBytes = 256;

[[gnu::always_inline]] inline void FetchHead(const CICalendarComponentRecur* component) {
  FetchLines(component, kHeadBytes);
}

// The recurrence set of a component whose head has come.
[[gnu::always_inline]] inline void FetchRecurrences(const CICalendarComponentRecur& component) {
  if (const CICalendarRecurrenceSet* set = component.GetRecurrenceSet()) FetchLines(set, sizeof(*set));
}

// The rules' caches of a component whose recurrence set has come, then their values.
[[gnu::always_inline]] inline void FetchRuleCaches(const CICalendarComponentRecur& component) {
  if (const CICalendarRecurrenceSet* set = component.GetRecurrenceSet()) set->FetchRuleCaches();
}
[[gnu::always_inline]] inline void FetchCachedSlices(const CICalendarComponentRecur& component) {
  if (const CICalendarRecurrenceSet* set = component.GetRecurrenceSet()) set->FetchCachedSlices();
}

// The entries in the order of their serials (entries[i] has serials[i]), those of one serial
// (copies of a component) in the order they came. Serials are counted up from 1 as components are
// read, so they usually lie close together and are placed by counting; otherwise sorted.
template <typename Entry>
std::vector<Entry> InSerialOrder(std::vector<Entry> entries, const std::vector<uint32_t>& serials) {
  const size_t n = entries.size();
  if (std::is_sorted(serials.begin(), serials.end())) return entries;
  const auto [least, most] = std::minmax_element(serials.begin(), serials.end());
  const uint64_t span = uint64_t(*most) - *least + 1;
  std::vector<Entry> ordered;
  ordered.reserve(n);
  if (span <= 4 * uint64_t(n) + 1024) {
    std::vector<uint32_t> places(span + 1, 0);
    for (const uint32_t serial : serials) ++places[serial - *least + 1];
    for (size_t i = 1; i < places.size(); ++i) places[i] += places[i - 1];
    ordered.resize(n);
    for (size_t i = 0; i < n; ++i) ordered[places[serials[i] - *least]++] = entries[i];
    return ordered;
  }
  std::vector<uint64_t> keys(n);  // the serial, then the place
  for (size_t i = 0; i < n; ++i) keys[i] = uint64_t(serials[i]) << 32 | i;
  std::sort(keys.begin(), keys.end());
  for (const uint64_t key : keys) ordered.push_back(entries[key & 0xFFFFFFFFu]);
  return ordered;
}

}  // namespace

void CICalendarComponentDB::MakeWalk() {
  mWalk.clear();
  mWalk.reserve(mComponents.size());
  std::vector<uint32_t> serials;
  serials.reserve(mComponents.size());
  for (const auto& entry : mComponents) {
    CICalendarComponentRecur* component = entry.second->AsRecurring();
    if (component == nullptr) continue;
    WalkEntry walk{component, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    component->OccurrenceWallKeys(walk.mStartKey, walk.mEndKey);
    mWalk.push_back(walk);
    serials.push_back(static_cast<uint32_t>(component->GetSerial()));
  }
  // The components are walked in the order of their serials, the order they were read or made
  // in and so mostly the order of their memory: in the order of their keys (UIDs, often random
  // text) each step of the walk would land anywhere in the calendar's memory.
  mWalk = InSerialOrder(std::move(mWalk), serials);
  mWalkGeneration = mGeneration;
  mWalkTimesChanges = CICalendarComponentRecur::TimesChangeCount();
}

void CICalendarComponentDB::ExpandPeriod(const CICalendarPeriod& period, CICalendarExpandedList& out,
                                         const CICalendarPeriod* instants) {
  if (mWalkGeneration != mGeneration || mWalkTimesChanges != CICalendarComponentRecur::TimesChangeCount())
    MakeWalk();
  // An occurrence that ends a widest offset change before the earliest start asked for, or
  // starts as much after the latest end, has no instance in either period
  // (CICalendarComponentRecur::OccursWithin).
  int64_t from = std::numeric_limits<int64_t>::min();
  int64_t to = std::numeric_limits<int64_t>::max();
  int64_t start = 0;
  int64_t end = 0;
  if (WallKey(period.GetStart(), start) && WallKey(period.GetEnd(), end)) {
    int64_t instantsStart = start;
    int64_t instantsEnd = end;
    if (instants == nullptr ||
        (WallKey(instants->GetStart(), instantsStart) && WallKey(instants->GetEnd(), instantsEnd))) {
      from = std::min(start, instantsStart) - kWidestOffsetChange;
      to = std::max(end, instantsEnd) + kWidestOffsetChange;
    }
  }
  const auto read = [from, to](const WalkEntry& entry) { return entry.mEndKey > from && entry.mStartKey < to; };
  // The list takes room at once for as many instances as the last walk made, rather than step
  // by step as they come (each step copying the holders so far into memory new to the process).
  const size_t before = out.size();
  ReserveMore(out, mLastWalkInstances);
  const size_t count = mWalk.size();
  for (size_t i = 0; i < count; ++i) {
    // The components read lie anywhere in memory: what their expansion reads first is asked
    // for in steps, fewer components ahead at each step, each step reading what the one before
    // brought: the head, the recurrence set, the rules' caches, the cached values.
    if (i + 2 * kWalkFetchAhead < count && read(mWalk[i + 2 * kWalkFetchAhead]))
      FetchHead(mWalk[i + 2 * kWalkFetchAhead].mComponent);
    if (i + kWalkFetchAhead < count && read(mWalk[i + kWalkFetchAhead]))
      FetchRecurrences(*mWalk[i + kWalkFetchAhead].mComponent);
    if (i + kWalkFetchAhead / 2 < count && read(mWalk[i + kWalkFetchAhead / 2]))
      FetchRuleCaches(*mWalk[i + kWalkFetchAhead / 2].mComponent);
    if (i + kWalkFetchAhead / 4 < count && read(mWalk[i + kWalkFetchAhead / 4]))
      FetchCachedSlices(*mWalk[i + kWalkFetchAhead / 4].mComponent);
    const WalkEntry& entry = mWalk[i];
    if (!read(entry)) continue;
    CICalendarComponentRecur* component = entry.mComponent;
    const bool instant = instants != nullptr && !component->IsRecurring() &&
                         component->GetEnd().CompareDateTime(component->GetStart()) == 0;
    component->ExpandPeriod(instant ? *instants : period, out, mWalkScratch);
  }
  mLastWalkInstances = out.size() - before;
}

void CICalendarComponentDB::CollectTimezones(std::set<cdstring>& tzids) const {
  for (const auto& entry : mComponents) entry.second->GetTimezones(tzids);
}

}  // namespace iCal
