// IdTable: the host names every workbook object by a 32-bit id. A new object gets the smallest
// positive id the table does not hold (ids are reused), found without scanning: ids are dense,
// so entries live in a vector indexed by id, and freed ids below the highest ever given wait
// in a min-heap. One object may stand under several ids; each entry also records the workbook
// that owns the object, so that deleting a workbook forgets the ids of everything it owned and
// no id ever names a destroyed object.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace xlswriter {
class workbook;
}

namespace tabrel {

template <typename T>
class IdTable {
 public:
  // Registers the object under a new id and answers it; 0 (no id) for a null object.
  uint32_t Add(T* object, const xlswriter::workbook* owner) {
    if (object == nullptr) return 0;
    const uint32_t id = TakeFreeId();
    if (id >= entries_.size()) entries_.resize(id + 1);
    entries_[id] = Entry{object, owner};
    ids_by_object_[object].push_back(id);
    ++size_;
    return id;
  }

  // The object an id names, or null (id 0, and ids the table does not hold, name nothing).
  T* Find(uint32_t id) const { return id < entries_.size() ? entries_[id].object : nullptr; }

  const xlswriter::workbook* OwnerOf(uint32_t id) const {
    return id < entries_.size() ? entries_[id].owner : nullptr;
  }

  // The smallest id that names the object, 0 when none does.
  uint32_t FirstIdOf(const T* object) const {
    auto it = ids_by_object_.find(object);
    if (it == ids_by_object_.end()) return 0;
    return *std::min_element(it->second.begin(), it->second.end());
  }

  // Forgets one id; the object itself is not touched.
  void Forget(uint32_t id) {
    T* object = Find(id);
    if (object == nullptr) return;
    auto it = ids_by_object_.find(object);
    std::vector<uint32_t>& ids = it->second;
    ids.erase(std::find(ids.begin(), ids.end(), id));
    if (ids.empty()) ids_by_object_.erase(it);
    Release(id);
  }

  // Forgets every id that names the object.
  void ForgetObject(const T* object) {
    auto it = ids_by_object_.find(object);
    if (it == ids_by_object_.end()) return;
    const std::vector<uint32_t> ids = it->second;
    ids_by_object_.erase(it);
    for (uint32_t id : ids) Release(id);
  }

  // Forgets every id whose object belongs to the workbook.
  void ForgetOwnedBy(const xlswriter::workbook* owner) {
    for (uint32_t id = 1; id < entries_.size(); ++id)
      if (entries_[id].object != nullptr && entries_[id].owner == owner) Forget(id);
  }

  // Calls f with each distinct object that belongs to the workbook.
  template <typename F>
  void ForEachOwnedBy(const xlswriter::workbook* owner, F f) const {
    for (const auto& [object, ids] : ids_by_object_) {
      const Entry& entry = entries_[ids.front()];
      if (entry.owner == owner) f(entry.object);
    }
  }

  void Clear() {
    entries_.clear();
    ids_by_object_.clear();
    holes_ = {};
    size_ = 0;
  }

  size_t Size() const { return size_; }

 private:
  struct Entry {
    T* object = nullptr;
    const xlswriter::workbook* owner = nullptr;
  };

  // The smallest free id: the smallest freed id still free and below the top, else the top.
  // The heap may hold ids that were taken again or lie above a shrunken top; they are dropped.
  uint32_t TakeFreeId() {
    while (!holes_.empty()) {
      const uint32_t id = holes_.top();
      holes_.pop();
      if (id < End() && entries_[id].object == nullptr) return id;
    }
    return End();
  }

  // One above the highest id held (1 for an empty table).
  uint32_t End() const { return entries_.empty() ? 1 : static_cast<uint32_t>(entries_.size()); }

  void Release(uint32_t id) {
    entries_[id] = Entry{};
    --size_;
    if (id + 1 == entries_.size()) {
      // Shrink the top so that the next fresh id is the lowest above every held id.
      while (entries_.size() > 1 && entries_.back().object == nullptr) entries_.pop_back();
    } else {
      holes_.push(id);
    }
  }

  std::vector<Entry> entries_;  // index = id; index 0 never used
  std::unordered_map<const T*, std::vector<uint32_t>> ids_by_object_;
  std::priority_queue<uint32_t, std::vector<uint32_t>, std::greater<uint32_t>> holes_;
  size_t size_ = 0;
};

}  // namespace tabrel
