// IdTable: the host names every workbook object by a 32-bit id. A new object gets the smallest
// positive id the table does not hold (ids are reused), found without scanning: freed ids below
// the highest ever given wait in an ordered set. One object may stand under several ids; each
// entry also records the workbook that owns the object, so that deleting a workbook forgets the
// ids of everything it owned and no id ever names a destroyed object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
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
    uint32_t id;
    if (!holes_.empty()) {
      id = *holes_.begin();
      holes_.erase(holes_.begin());
    } else {
      id = next_++;
    }
    entries_[id] = Entry{object, owner};
    ids_by_object_[object].insert(id);
    return id;
  }

  // The object an id names, or null (id 0, and ids the table does not hold, name nothing).
  T* Find(uint32_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.object;
  }

  const xlswriter::workbook* OwnerOf(uint32_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.owner;
  }

  // The smallest id that names the object, 0 when none does.
  uint32_t FirstIdOf(const T* object) const {
    auto it = ids_by_object_.find(object);
    return it == ids_by_object_.end() || it->second.empty() ? 0 : *it->second.begin();
  }

  // Forgets one id; the object itself is not touched.
  void Forget(uint32_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Unindex(it->second.object, id);
    entries_.erase(it);
    Release(id);
  }

  // Forgets every id that names the object.
  void ForgetObject(const T* object) {
    auto it = ids_by_object_.find(object);
    if (it == ids_by_object_.end()) return;
    const std::set<uint32_t> ids = it->second;
    for (uint32_t id : ids) Forget(id);
  }

  // Forgets every id whose object belongs to the workbook.
  void ForgetOwnedBy(const xlswriter::workbook* owner) {
    std::vector<uint32_t> doomed;
    for (const auto& [id, entry] : entries_)
      if (entry.owner == owner) doomed.push_back(id);
    for (uint32_t id : doomed) Forget(id);
  }

  // Calls f with each distinct object that belongs to the workbook.
  template <typename F>
  void ForEachOwnedBy(const xlswriter::workbook* owner, F f) const {
    for (const auto& [object, ids] : ids_by_object_) {
      const Entry& entry = entries_.at(*ids.begin());
      if (entry.owner == owner) f(entry.object);
    }
  }

  void Clear() {
    entries_.clear();
    ids_by_object_.clear();
    holes_.clear();
    next_ = 1;
  }

  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    T* object;
    const xlswriter::workbook* owner;
  };

  void Unindex(const T* object, uint32_t id) {
    auto it = ids_by_object_.find(object);
    if (it == ids_by_object_.end()) return;
    it->second.erase(id);
    if (it->second.empty()) ids_by_object_.erase(it);
  }

  // Returns an id to the free pool, keeping next_ as low as the highest id still held allows.
  void Release(uint32_t id) {
    if (id + 1 == next_) {
      --next_;
      while (next_ > 1 && holes_.count(next_ - 1) != 0) {
        holes_.erase(next_ - 1);
        --next_;
      }
    } else {
      holes_.insert(id);
    }
  }

  std::map<uint32_t, Entry> entries_;
  std::unordered_map<const T*, std::set<uint32_t>> ids_by_object_;
  std::set<uint32_t> holes_;  // free ids below next_
  uint32_t next_ = 1;         // every id from here up is free
};

}  // namespace tabrel
