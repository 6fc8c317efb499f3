// RWArray<T>: an owning vector of T* (T has a virtual destructor). Deleting the array deletes its
// elements, last to first.
#pragma once

#include <cstddef>
#include <vector>

template <class T>
class RWArray {
 public:
  RWArray() = default;
  RWArray(const RWArray&) = delete;
  RWArray& operator=(const RWArray&) = delete;
  virtual ~RWArray() { DeleteAll(); }

  // Deletes every element from the last to the first (null entries are skipped), then empties.
  void DeleteAll() {
    for (size_t i = mItems.size(); i > 0; --i) delete mItems[i - 1];
    mItems.clear();
  }

  // Takes ownership of item.
  void Append(T* item) { mItems.push_back(item); }
  // Takes ownership of item and puts it at index (at the end when index is past it).
  void Insert(size_t index, T* item) {
    if (index > mItems.size()) index = mItems.size();
    mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(index), item);
  }
  // Gives up ownership of the element at index and removes it; null outside the array.
  T* Detach(size_t index) {
    if (index >= mItems.size()) return nullptr;
    T* item = mItems[index];
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(index));
    return item;
  }

  size_t Count() const { return mItems.size(); }
  bool IsEmpty() const { return mItems.empty(); }
  T* At(size_t index) const { return index < mItems.size() ? mItems[index] : nullptr; }
  typename std::vector<T*>::const_iterator begin() const { return mItems.begin(); }
  typename std::vector<T*>::const_iterator end() const { return mItems.end(); }

 private:
  std::vector<T*> mItems;
};
