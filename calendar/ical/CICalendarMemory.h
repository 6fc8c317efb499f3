// iCal::CICalendarMemory: a calendar's pool of small blocks, from which the values, property
// entries and long texts that its parser makes are taken.
//
// Reading a calendar makes several small objects per content line; from a pool they cost a
// pointer step instead of a general allocation, and they lie together in memory. Blocks are
// taken from the pool of the Scope active on the calling thread (the parser opens one for its
// calendar), and from operator new when none is. Every block starts with a header naming the
// pool it came from, so whoever frees it later, on any thread, with or without a scope, gives
// it back to the right place. A pool lives until its calendar has released it and every one of
// its blocks has come back, so an object may outlive the calendar that read it.
//
// A pool is not synchronised: its blocks are taken and given back by whoever works on its
// calendar, which is one thread at a time. Under AddressSanitizer every block comes from
// operator new, so that the sanitizer still sees each one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace iCal {

class CICalendarMemory {
 public:
  // A new pool for a calendar, which calls Release when it is done with it.
  static CICalendarMemory* Create();
  // The calendar's part: the pool goes as soon as no block of it is in use.
  void Release();

  // Makes the pool the one this thread takes blocks from, until the scope ends (null: none).
  class Scope {
   public:
    explicit Scope(CICalendarMemory* pool);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CICalendarMemory* mPrevious;
  };

  // A block of at least bytes, aligned as operator new aligns; never null.
  static void* Allocate(size_t bytes);
  // Gives back a block of Allocate (null does nothing).
  static void Free(void* block) noexcept;

  // A standard allocator over Allocate and Free, for the containers of what the parser makes.
  template <typename T>
  struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}  // NOLINT: converts as the standard's does
    T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t) noexcept { Free(p); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
    template <typename U>
    bool operator!=(const Allocator<U>&) const noexcept { return false; }
  };

  CICalendarMemory(const CICalendarMemory&) = delete;
  CICalendarMemory& operator=(const CICalendarMemory&) = delete;

 private:
  static constexpr size_t kGranule = 16;
  static constexpr size_t kLargestBlock = 1024;  // larger blocks come from operator new
  static constexpr size_t kClasses = kLargestBlock / kGranule;

  struct FreeBlock {
    FreeBlock* mNext;
  };

  CICalendarMemory() = default;
  ~CICalendarMemory();
  void* Take(size_t sizeClass);
  // Starts the next chunk that Take cuts blocks from.
  void NewChunk();
  void GiveBack(void* header, size_t sizeClass) noexcept;

  FreeBlock* mFree[kClasses] = {};
  char* mNext = nullptr;  // the unused end of the newest chunk
  char* mEnd = nullptr;
  void* mChunks = nullptr;  // each chunk begins with a pointer to the one before
  size_t mNextChunkSize = 0;
  size_t mLive = 0;  // blocks taken and not given back
  bool mReleased = false;
};

}  // namespace iCal
