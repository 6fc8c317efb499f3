// cdsharedptr: the engine's reference-counted pointer. The use count lives in its own
// allocation (made even for a null object), or where the object's class keeps it for classes
// that ask for it (cdsharedptr_count_kept); the object is deleted with its last holder.
#pragma once

#include <cstdint>
#include <utility>

namespace cdsharedptr_detail {
// A new use count of 1, from a pool of counts (CICalendarBlockPool.h): a month's instances
// make and free one each.
int32_t* NewCount();
// Decrements the use count; at 0 frees it and answers true (the holder then deletes the
// object). Kept out of line: it also keeps GCC from mistaking a count that other holders
// still share for one this holder has freed.
bool ReleaseCount(int32_t* count);
// Decrements a use count kept by its object's class and answers true at 0 (the holder then
// deletes the object). Out of line for the same reason as ReleaseCount.
bool DropKeptCount(int32_t* count);
}  // namespace cdsharedptr_detail

// True for a class that keeps its objects' use counts itself: a specialisation answers, in
// `static int32_t* CountOf(const T*)`, where an object's count lies, from the object's address
// and without reading the object. Its holders then make no count of their own, which matters
// where many short-lived objects are made and freed together (a month's expanded instances).
// A null holder of such a class still has a count from the pool.
template <typename T>
struct cdsharedptr_count_kept {
  static constexpr bool value = false;
};

template <typename T>
class cdsharedptr {
 public:
  explicit cdsharedptr(T* p = nullptr) : mObject(p) {
    if constexpr (cdsharedptr_count_kept<T>::value) {
      if (p != nullptr) {
        mCount = cdsharedptr_count_kept<T>::CountOf(p);
        *mCount = 1;
        return;
      }
    }
    try {
      mCount = cdsharedptr_detail::NewCount();
    } catch (...) {
      delete p;  // never leak what we were handed
      throw;
    }
  }
  cdsharedptr(const cdsharedptr& other) : mObject(other.mObject), mCount(other.mCount) {
    if (mCount != nullptr) ++*mCount;
  }
  // Moving hands the object and its count over without touching the count, so sorting and
  // growing lists of holders stays cheap. The source is left empty: null object, no count
  // (use_count 0); it may still be copied, assigned or destroyed.
  cdsharedptr(cdsharedptr&& other) noexcept
      : mObject(std::exchange(other.mObject, nullptr)), mCount(std::exchange(other.mCount, nullptr)) {}
  ~cdsharedptr() { Release(); }

  cdsharedptr& operator=(const cdsharedptr& other) {
    if (mCount == other.mCount) return *this;
    if (other.mCount != nullptr) ++*other.mCount;
    Release();
    mObject = other.mObject;
    mCount = other.mCount;
    return *this;
  }
  cdsharedptr& operator=(cdsharedptr&& other) noexcept {
    if (this != &other) {
      Release();
      mObject = std::exchange(other.mObject, nullptr);
      mCount = std::exchange(other.mCount, nullptr);
    }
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
  // For a class that keeps its counts: empties the holder without deleting, and answers the
  // object when this was its last holder (the caller then destroys it and frees its memory, as
  // one that frees many objects together does), null otherwise.
  T* release_last() noexcept {
    static_assert(cdsharedptr_count_kept<T>::value, "the class must keep its counts");
    int32_t* count = std::exchange(mCount, nullptr);
    T* object = std::exchange(mObject, nullptr);
    if (count == nullptr) return nullptr;
    if (object == nullptr) {
      cdsharedptr_detail::ReleaseCount(count);  // a null holder's count from the pool
      return nullptr;
    }
    return cdsharedptr_detail::DropKeptCount(count) ? object : nullptr;
  }
  // For a class that keeps its counts, and code that puts the holders of a list in another
  // order: makes this holder hold object (not null) instead of what it held, touching no count.
  // The caller keeps every object's holders as many as they were.
  void exchange_held(T* object) noexcept {
    static_assert(cdsharedptr_count_kept<T>::value, "the class must keep its counts");
    mObject = object;
    mCount = cdsharedptr_count_kept<T>::CountOf(object);
  }
  // Asks memory for the use count, reading nothing (a prefetch never faults): for releasing
  // many holders whose counts lie anywhere, a few ahead.
  void prefetch() const { __builtin_prefetch(mCount); }

 private:
  void Release() {
    int32_t* count = std::exchange(mCount, nullptr);
    T* object = std::exchange(mObject, nullptr);
    if (count == nullptr) return;
    if constexpr (cdsharedptr_count_kept<T>::value) {
      if (object != nullptr) {
        if (cdsharedptr_detail::DropKeptCount(count)) delete object;
        return;
      }
    }
    if (cdsharedptr_detail::ReleaseCount(count)) delete object;
  }

  T* mObject = nullptr;
  int32_t* mCount = nullptr;
};
