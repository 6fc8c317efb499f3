// RWArrayMap<V>: an owning ordered map from a long key to V* (V has a virtual destructor).
// Deleting the map deletes its values. In self-removing mode the values take themselves out of
// the map as they are destroyed (a registry), and the map is emptied by deleting the value with
// the highest key until none is left.
#pragma once

#include <iterator>
#include <map>

template <class V>
class RWArrayMap {
 public:
  explicit RWArrayMap(bool selfRemoving = false) : mSelfRemoving(selfRemoving) {}
  RWArrayMap(const RWArrayMap&) = delete;
  RWArrayMap& operator=(const RWArrayMap&) = delete;
  virtual ~RWArrayMap() { DeleteAll(); }

  void DeleteAll() {
    if (mSelfRemoving) {
      while (!mMap.empty()) {
        auto last = std::prev(mMap.end());
        const long key = last->first;
        V* value = last->second;
        delete value;
        // A value that did not take itself out is removed here, so the loop always ends.
        auto again = mMap.find(key);
        if (again != mMap.end() && again->second == value) mMap.erase(again);
      }
      return;
    }
    std::map<long, V*> values;
    values.swap(mMap);
    for (auto& entry : values) delete entry.second;
  }

  // Stores value under key, deleting a value the key held before.
  void Set(long key, V* value) {
    auto found = mMap.find(key);
    if (found != mMap.end()) {
      if (found->second == value) return;
      V* old = found->second;
      found->second = value;
      delete old;
      return;
    }
    mMap.emplace(key, value);
  }
  V* Find(long key) const {
    auto found = mMap.find(key);
    return found == mMap.end() ? nullptr : found->second;
  }
  // Removes the key without deleting its value; answers the value or null.
  V* Remove(long key) {
    auto found = mMap.find(key);
    if (found == mMap.end()) return nullptr;
    V* value = found->second;
    mMap.erase(found);
    return value;
  }
  size_t Count() const { return mMap.size(); }
  bool IsEmpty() const { return mMap.empty(); }
  // The highest key, or `fallback` for an empty map.
  long HighestKey(long fallback) const { return mMap.empty() ? fallback : mMap.rbegin()->first; }
  typename std::map<long, V*>::const_iterator begin() const { return mMap.begin(); }
  typename std::map<long, V*>::const_iterator end() const { return mMap.end(); }

 private:
  std::map<long, V*> mMap;
  bool mSelfRemoving;
};
