// ObjectIdIndex: from an object's address to one 32-bit id (never 0), for the id tables' question
// "which ids name this object". Open addressing with linear probing in one array, at most half
// full, so that registering an object costs no allocation of its own; erasing moves the entries
// that follow back into the gap, so that no tombstones build up however often ids are forgotten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabrel {

class ObjectIdIndex {
 public:
  // The id kept for the object, 0 when there is none.
  uint32_t Find(const void* object) const {
    if (slots_.empty()) return 0;
    for (size_t i = Home(object);; i = Next(i)) {
      if (slots_[i].object == object) return slots_[i].id;
      if (slots_[i].object == nullptr) return 0;
    }
  }

  // Makes room for more objects, so that the Inserts after it cannot fail.
  void Reserve(size_t more) {
    size_t capacity = slots_.empty() ? 16 : slots_.size();
    while ((count_ + more) * 2 > capacity) capacity *= 2;
    if (capacity != slots_.size()) Rehash(capacity);
  }
  // Forgets every object and gives the room back.
  void Clear() {
    std::vector<Slot>().swap(slots_);
    count_ = 0;
  }
  // The object must not be in the index yet; call Reserve first.
  void Insert(const void* object, uint32_t id) {
    size_t i = Home(object);
    while (slots_[i].object != nullptr) i = Next(i);
    slots_[i] = Slot{object, id};
    ++count_;
  }
  // The object must be in the index.
  void Replace(const void* object, uint32_t id) { slots_[IndexOf(object)].id = id; }
  // The object must be in the index.
  void Erase(const void* object) {
    size_t gap = IndexOf(object);
    // Entries after the gap that could have stood in it move back; an entry whose home lies
    // after the gap (cyclically, up to its own place) stays.
    for (size_t i = Next(gap); slots_[i].object != nullptr; i = Next(i)) {
      const size_t home = Home(slots_[i].object);
      const bool staysPut = gap <= i ? (gap < home && home <= i) : (gap < home || home <= i);
      if (staysPut) continue;
      slots_[gap] = slots_[i];
      gap = i;
    }
    slots_[gap] = Slot{};
    --count_;
  }

 private:
  struct Slot {
    const void* object = nullptr;
    uint32_t id = 0;
  };

  size_t Home(const void* object) const {
    uint64_t x = reinterpret_cast<uintptr_t>(object);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return static_cast<size_t>(x) & (slots_.size() - 1);
  }
  size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
  size_t IndexOf(const void* object) const {
    size_t i = Home(object);
    while (slots_[i].object != object) i = Next(i);
    return i;
  }
  void Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    count_ = 0;
    for (const Slot& slot : old) {
      if (slot.object != nullptr) Insert(slot.object, slot.id);
    }
  }

  std::vector<Slot> slots_;  // a power of two in size, or empty
  size_t count_ = 0;
};

}  // namespace tabrel
