// IdTable: the host names every workbook object by a 32-bit id. A new object gets the smallest
// positive id the table does not hold (ids are reused), found without scanning: ids are dense,
// so entries live in a vector indexed by id, and freed ids below the highest ever given wait
// in a min-heap. Each entry also records the workbook that owns the object, so that deleting a
// workbook forgets the ids of everything it owned and no id ever names a destroyed object.
//
// One object may stand under several ids: they form a chain through their entries in ascending
// order, and an index from the object to the first of them answers "which ids name it". A sheet
// of a million cells is built by registering a million objects that are seldom asked about, and
// an index insertion misses the cache once per object, so registering only appends the id to a
// list of ids not yet indexed; the index catches up with that list the first time it is asked
// something. Forgetting most of a table at once (deleting a big workbook) empties the entries in
// one pass and rebuilds the free ids and the list instead of unlinking ids one by one.
//
// An id can also be retired: it stays held (no new object gets it) but names nothing. A formula
// node given to a parent is retired, so that its id, used again by mistake, is refused instead
// of naming whatever node would otherwise have been given the freed id.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <queue>
#include <vector>

#include "ObjectIdIndex.h"

namespace xlswriter {
class workbook;
}

namespace tabrel {

template <typename T>
class IdTable {
 public:
  // Makes room for one more id, so that the next Add cannot fail (Forget and ForgetObject in
  // between take no room away). A command that makes an object nobody else owns calls it first: an
  // object made and then not registered would be lost.
  void Reserve() {
    Grow(entries_, End() + 1);
    Grow(unindexed_, unindexed_.size() + 1);
  }

  // Registers the object under a new id and answers it; 0 (no id) for a null object. What may
  // fail (memory) fails before the table changes, and nothing fails after a Reserve.
  uint32_t Add(T* object, const xlswriter::workbook* owner) {
    if (object == nullptr) return 0;
    Reserve();
    const uint32_t id = TakeFreeId();
    if (id >= entries_.size()) entries_.resize(id + 1);
    entries_[id] = Entry{object, owner, 0};
    unindexed_.push_back(id);
    ++held_;
    return id;
  }

  // The object an id names, or null (id 0, and ids the table does not hold, name nothing).
  T* Find(uint32_t id) const { return id < entries_.size() ? entries_[id].object : nullptr; }

  const xlswriter::workbook* OwnerOf(uint32_t id) const {
    return id < entries_.size() ? entries_[id].owner : nullptr;
  }

  // The smallest id that names the object, 0 when none does.
  uint32_t FirstIdOf(const T* object) {
    CatchUp();
    return index_.Find(object);
  }

  // Forgets one id; the object itself is not touched. Forgetting never fails: a command that
  // has just destroyed or given away an object must be able to take its ids back.
  void Forget(uint32_t id) noexcept {
    T* object = Find(id);
    if (object == nullptr) return;
    if (!TryCatchUp() && DropUnindexed([id](uint32_t unindexed) { return unindexed == id; })) return;
    const uint32_t first = index_.Find(object);
    const uint32_t next = entries_[id].nextSameObject;
    if (first == id) {
      if (next == 0) {
        index_.Erase(object);
      } else {
        index_.Replace(object, next);
      }
    } else {
      uint32_t before = first;
      while (entries_[before].nextSameObject != id) before = entries_[before].nextSameObject;
      entries_[before].nextSameObject = next;
    }
    Release(id);
  }

  // Forgets every id that names the object; never fails.
  void ForgetObject(const T* object) noexcept { EndIdsOf(object, false); }

  // Retires every id that names the object: each stays held, with its owner, and names nothing
  // from now on; it is forgotten with its owner's other ids (ForgetOwnedBy). Never fails.
  void RetireObject(const T* object) noexcept { EndIdsOf(object, true); }

  // Forgets every id whose object belongs to the workbook; never fails.
  void ForgetOwnedBy(const xlswriter::workbook* owner) noexcept {
    size_t owned = 0;
    for (const Entry& entry : entries_) owned += Held(entry) && entry.owner == owner;
    if (owned == 0) return;
    // Most of the table goes: what stays is indexed again when the index is next asked. Without
    // memory for the lists that takes, the ids go one by one.
    std::vector<uint32_t> stay, holes;
    bool inOnePass = owned * 2 > held_;
    if (inOnePass) {
      try {
        stay.reserve(held_ - owned);
        holes.reserve(entries_.size());
      } catch (const std::bad_alloc&) {
        inOnePass = false;
      }
    }
    if (!inOnePass) {
      for (uint32_t id = 1; id < entries_.size(); ++id) {
        if (entries_[id].retired && entries_[id].owner == owner) {
          Release(id);
        } else if (entries_[id].object != nullptr && entries_[id].owner == owner) {
          Forget(id);
        }
      }
      return;
    }
    for (uint32_t id = 1; id < entries_.size(); ++id) {
      Entry& entry = entries_[id];
      if (Held(entry) && entry.owner == owner) entry = Entry{};
      entry.nextSameObject = 0;
      if (entry.object != nullptr) {
        stay.push_back(id);
      } else if (!entry.retired) {
        holes.push_back(id);
      }
    }
    while (entries_.size() > 1 && !Held(entries_.back())) entries_.pop_back();
    while (!holes.empty() && holes.back() >= End()) holes.pop_back();
    // Ascending ids already form a min-heap.
    holes_ = decltype(holes_)(std::greater<uint32_t>(), std::move(holes));
    index_.Clear();
    unindexed_.swap(stay);
    held_ -= owned;
  }

  // Calls f with each distinct object that belongs to the workbook, in the order of their first
  // ids.
  template <typename F>
  void ForEachOwnedBy(const xlswriter::workbook* owner, F f) {
    CatchUp();
    for (uint32_t id = 1; id < entries_.size(); ++id) {
      const Entry& entry = entries_[id];
      if (entry.object != nullptr && entry.owner == owner && index_.Find(entry.object) == id) f(entry.object);
    }
  }

 private:
  struct Entry {
    T* object = nullptr;
    const xlswriter::workbook* owner = nullptr;
    uint32_t nextSameObject = 0;  // the object's next higher id, 0 after its last
    bool retired = false;         // held, naming nothing (object is null)
  };

  static bool Held(const Entry& entry) { return entry.object != nullptr || entry.retired; }

  // Forgets (or retires) every id that names the object; never fails.
  void EndIdsOf(const T* object, bool retire) noexcept {
    if (!TryCatchUp()) {
      DropUnindexed([this, object](uint32_t id) { return entries_[id].object == object; }, retire);
    }
    uint32_t id = index_.Find(object);
    if (id == 0) return;
    index_.Erase(object);
    while (id != 0) {
      // The chain's later ids stay held while an earlier one is released, so the entries
      // vector never shrinks below them.
      const uint32_t next = entries_[id].nextSameObject;
      EndId(id, retire);
      id = next;
    }
  }

  // Releases the id, or retires it: it keeps its owner and stays held, naming nothing.
  void EndId(uint32_t id, bool retire) noexcept {
    if (retire) {
      entries_[id] = Entry{nullptr, entries_[id].owner, 0, true};
    } else {
      Release(id);
    }
  }

  // Room for at least `size` elements, doubling, so that the push after it cannot fail.
  template <typename V>
  static void Grow(V& vector, size_t size) {
    if (vector.capacity() < size) vector.reserve(std::max(size, 2 * vector.capacity()));
  }

  // CatchUp, answering false when memory ran out (the table is then as it was).
  bool TryCatchUp() noexcept {
    try {
      CatchUp();
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  // Without memory to index them, the ids not yet indexed that `drop` picks are released and
  // taken off the list in place. Answers whether any was.
  template <typename Drop>
  bool DropUnindexed(Drop drop, bool retire = false) noexcept {
    const size_t before = unindexed_.size();
    auto kept = unindexed_.begin();
    for (uint32_t id : unindexed_) {
      if (drop(id)) {
        EndId(id, retire);
      } else {
        *kept++ = id;
      }
    }
    unindexed_.erase(kept, unindexed_.end());
    return unindexed_.size() != before;
  }

  // Indexes the ids registered since the index was last asked: each goes into its object's
  // chain in ascending place. Room is made first, so a failure leaves the list as it was.
  void CatchUp() {
    if (unindexed_.empty()) return;
    index_.Reserve(unindexed_.size());
    for (uint32_t id : unindexed_) {
      Entry& entry = entries_[id];
      const uint32_t first = index_.Find(entry.object);
      if (first == 0) {
        index_.Insert(entry.object, id);
      } else if (id < first) {
        entry.nextSameObject = first;
        index_.Replace(entry.object, id);
      } else {
        uint32_t before = first;
        while (entries_[before].nextSameObject != 0 && entries_[before].nextSameObject < id) {
          before = entries_[before].nextSameObject;
        }
        entry.nextSameObject = entries_[before].nextSameObject;
        entries_[before].nextSameObject = id;
      }
    }
    unindexed_.clear();
  }

  // The smallest free id: the smallest freed id still free and below the top, else the top.
  // The heap may hold ids that were taken again or lie above a shrunken top; they are dropped.
  uint32_t TakeFreeId() {
    while (!holes_.empty()) {
      const uint32_t id = holes_.top();
      holes_.pop();
      if (id < End() && !Held(entries_[id])) return id;
    }
    return End();
  }

  // One above the highest id held (1 for an empty table).
  uint32_t End() const { return entries_.empty() ? 1 : static_cast<uint32_t>(entries_.size()); }

  // Empties an id's entry (the caller has taken it out of its chain or list). Never fails: an
  // id that the free list has no room for is not offered again until the ids above it go.
  void Release(uint32_t id) noexcept {
    entries_[id] = Entry{};
    --held_;
    if (id + 1 == entries_.size()) {
      // Shrink the top so that the next fresh id is the lowest above every held id.
      while (entries_.size() > 1 && !Held(entries_.back())) entries_.pop_back();
    } else {
      try {
        holes_.push(id);
      } catch (const std::bad_alloc&) {
      }
    }
  }

  std::vector<Entry> entries_;        // index = id; index 0 never used
  size_t held_ = 0;                   // ids that name an object
  ObjectIdIndex index_;               // object -> its smallest id, for the ids not in unindexed_
  std::vector<uint32_t> unindexed_;   // ids registered since the index was last brought up to date
  std::priority_queue<uint32_t, std::vector<uint32_t>, std::greater<uint32_t>> holes_;
};

}  // namespace tabrel
