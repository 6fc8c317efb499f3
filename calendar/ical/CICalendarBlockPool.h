// iCal::CICalendarBlockPool: blocks of one size class for objects made and freed in large
// numbers, such as the expanded instances of a month and the use counts of their holders.
//
// A month of a large calendar makes and frees hundreds of thousands of instances at a time, and
// frees them in the month view's order, not in the order they were made. From the general heap
// each free then merges the block with its neighbours and walks the heap's free lists (for
// small blocks all at once, at the next large free), which costs more the larger the heap
// grows. A pool cuts its blocks from slabs of 32 KB, each slab aligned to its size so that a
// block's slab is found from the block's address: taking a block is a step in a slab, giving
// one back a push on that slab's free list. A slab whose blocks have all come back is kept for
// the next round (up to a bound, CICalendarBlockPool.cpp), which cuts it again from its start:
// the blocks of a round are taken in the order of their addresses. Blocks may be taken and given
// back on any thread (a lock guards the slabs).
//
// Each block has a slot of its own, a 32-bit number kept at the head of its slab rather than in
// the block: the object's while the block is taken (a use count), the pool's free list while
// it is not. Freeing an object whose count is kept there, and giving its block back, then reads
// and writes nothing of the block: a sorted list of a large calendar frees instances scattered
// over memory, and the slots of thousands of them lie together.
//
// Under AddressSanitizer every block comes from operator new, with its slot after it, so that
// the sanitizer still sees each one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "CICalendarPooling.h"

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

  // The slot of a block taken at the pool's size (at most largest bytes), its object's to use
  // until the block goes back; found from the address alone, reading nothing.
  int32_t* SlotOf(const void* block) const {
    if (!kPoolsInUse) return reinterpret_cast<int32_t*>(const_cast<char*>(static_cast<const char*>(block)) + mBlockSize);
    char* slab = SlabBase(block);
    const uint64_t offset = static_cast<uint64_t>(static_cast<const char*>(block) - slab) - mBlocksOffset;
    return reinterpret_cast<int32_t*>(slab + kSlotsOffset) + ((offset * mInverse) >> 32);
  }
  // Marks a block taken at the pool's size, for an object that must be destroyed before its
  // block goes back (one that owns memory besides its block): MayBeMarked then answers true for
  // it, from its slab's head, without reading the block. Unmark before giving the block back.
  void Mark(const void* block) noexcept;
  void Unmark(const void* block) noexcept;
  // False when no block of this block's slab is marked (under AddressSanitizer, always true).
  bool MayBeMarked(const void* block) const noexcept;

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

  static constexpr size_t kSlabSize = size_t(32) << 10;
  static constexpr size_t kSlotsOffset = 64;  // the slab's head, then the slots

  static char* SlabBase(const void* block) {
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(kSlabSize - 1));
  }
  static Slab& SlabOf(const void* block) { return *reinterpret_cast<Slab*>(SlabBase(block)); }
  uint32_t IndexOf(const void* block) const;
  char* BlockAt(Slab& slab, uint32_t index) const;

  void List(Slab* slab);
  void Unlist(Slab* slab);
  Slab* NewSlab();
  bool Full(const Slab& slab) const;
  void* TakeLocked();
  // Takes up to count blocks, at least one, from the first slab with room (a new one when none
  // has room); answers how many.
  size_t TakeRunLocked(void** blocks, size_t count);
  void GiveLocked(void* block) noexcept;

  const size_t mBlockSize;     // the largest object, in whole granules: what the slabs hold
  const uint32_t mBlocksPerSlab;
  const size_t mBlocksOffset;  // where a slab's first block lies, after its head and slots
  const uint64_t mInverse;     // 2^32 / mBlockSize rounded up: an offset's block by multiplying
  std::mutex mLock;
  Slab* mRoomy = nullptr;  // the slabs that have room, empty ones included
  size_t mEmpty = 0;
  bool mClosed = false;
};

}  // namespace iCal
