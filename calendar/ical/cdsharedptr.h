// cdsharedptr: the engine's reference-counted pointer. The use count lives in its own
// allocation (made even for a null object); the object is deleted with its last holder.
#pragma once

#include <cstdint>
#include <utility>

template <typename T>
class cdsharedptr {
 public:
  explicit cdsharedptr(T* p = nullptr) : mObject(p) {
    try {
      mCount = new int32_t(1);
    } catch (...) {
      delete p;  // never leak what we were handed
      throw;
    }
  }
  cdsharedptr(const cdsharedptr& other) : mObject(other.mObject), mCount(other.mCount) { ++*mCount; }
  ~cdsharedptr() { Release(); }

  cdsharedptr& operator=(const cdsharedptr& other) {
    if (mCount == other.mCount) return *this;
    ++*other.mCount;
    Release();
    mObject = other.mObject;
    mCount = other.mCount;
    return *this;
  }

  void swap(cdsharedptr& other) noexcept {
    std::swap(mObject, other.mObject);
    std::swap(mCount, other.mCount);
  }

  T* get() const { return mObject; }
  T& operator*() const { return *mObject; }
  T* operator->() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }
  int32_t use_count() const { return mCount != nullptr ? *mCount : 0; }

 private:
  void Release() {
    if (mCount == nullptr) return;
    if (--*mCount == 0) {
      delete mObject;
      delete mCount;
    }
    mObject = nullptr;
    mCount = nullptr;
  }

  T* mObject = nullptr;
  int32_t* mCount = nullptr;
};
