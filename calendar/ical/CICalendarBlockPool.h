// iCal::CICalendarBlockPool: blocks of one size class for objects made and freed in large
// numbers, such as the expanded instances of a month and the use counts of their holders.
//
// A month of a large calendar makes and frees hundreds of thousands of instances at a time, and
// frees them in the month view's order, not in the order they were made. From the general heap
// each free then merges the block with its neighbours and walks the heap's free lists (for
// small blocks all at once, at the next large free), which costs more the larger the heap
// grows. A pool cuts its blocks from slabs of 64 KB, each block naming its slab after the
// object: taking a block is a step in a slab, giving one back a push on that slab's free list.
// A slab whose blocks have all come back goes back to the heap, but for a few kept for the
// next round, which cuts them again from their start: the blocks of a round are taken in the
// order of their addresses. Blocks may be taken and given back on any thread (a lock guards the slabs).
// Under AddressSanitizer every block comes from operator new, so that the sanitizer still sees
// each one.
#pragma once

#include <cstddef>
#include <mutex>

namespace iCal {

class CICalendarBlockPool {
 public:
  // A pool for objects of at most largest bytes.
  explicit CICalendarBlockPool(size_t largest);
  CICalendarBlockPool(const CICalendarBlockPool&) = delete;
  CICalendarBlockPool& operator=(const CICalendarBlockPool&) = delete;

  // A block of bytes: from the slabs up to the pool's size, from operator new beyond it.
  // Never null.
  void* Take(size_t bytes);
  // Takes count blocks of bytes into blocks under one hold of the lock, or none (when memory
  // runs out, the exception passes on).
  void TakeMany(void** blocks, size_t count, size_t bytes);
  // Gives back a block of Take of the same size (null does nothing).
  void Give(void* block, size_t bytes) noexcept;
  // Gives back count blocks of Take of the same size (none null) under one hold of the lock:
  // for freeing many together, where a lock taken per block would also make each free wait
  // for the memory the ones before it wrote.
  void GiveMany(void* const* blocks, size_t count, size_t bytes) noexcept;
  // For the end of the process or the module: the empty slabs go back to the heap now, and
  // every other one as soon as its last block comes back. The pool stays usable.
  void Close() noexcept;

  // Closes a pool of the process or the module when the statics go. The pool itself is a
  // static whose destruction does nothing, so blocks may still come back after that.
  class Closer {
   public:
    explicit Closer(CICalendarBlockPool& pool) : mPool(pool) {}
    ~Closer() { mPool.Close(); }
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;

   private:
    CICalendarBlockPool& mPool;
  };

 private:
  struct Slab;
  struct FreeBlock;

  void List(Slab* slab);
  void Unlist(Slab* slab);
  Slab* NewSlab();
  bool Full(const Slab& slab) const;
  void* TakeLocked();
  // Takes up to count blocks, at least one, from the first slab with room (a new one when none
  // has room); answers how many.
  size_t TakeRunLocked(void** blocks, size_t count);
  void GiveLocked(void* block) noexcept;
  Slab*& OwnerOf(void* block) const;

  const size_t mLargest;    // the largest object the slabs hold
  const size_t mBlockSize;  // an object and the name of its slab
  const size_t mBlocksPerSlab;
  std::mutex mLock;
  Slab* mRoomy = nullptr;  // the slabs that have room, empty ones included
  size_t mEmpty = 0;
  bool mClosed = false;
};

}  // namespace iCal
