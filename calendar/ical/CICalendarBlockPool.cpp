#include "CICalendarBlockPool.h"

#include <algorithm>
#include <new>

namespace iCal {

namespace {

constexpr size_t kGranule = 16;
// Empty slabs kept for the next round, up to 256 MB on a 64-bit build (32 MB on a 32-bit one):
// slabs aligned to their size are served by the heap in ways it readily gives back to the
// system, and the next round would find every page of them anew (a month of a large calendar
// frees and makes tens of megabytes of instances at each rebuild).
constexpr size_t kKeptEmptyBytes = sizeof(void*) == 8 ? size_t(256) << 20 : size_t(32) << 20;
constexpr uint32_t kNoBlock = 0;   // a slot's or a slab's "next free block": none (blocks count from 1 there)

size_t BlockSize(size_t largest) { return (std::max<size_t>(largest, 1) + kGranule - 1) / kGranule * kGranule; }

}  // namespace

// At the start of every slab; its slots follow, then its blocks. While a block is free, its
// slot holds the next free block of the slab (its index plus one).
struct alignas(64) CICalendarBlockPool::Slab {
  Slab* mPrevious;  // in the list of slabs that have room
  Slab* mNext;
  uint32_t mFree;  // the first block given back (its index plus one), or kNoBlock
  uint32_t mCut;   // blocks cut so far; those after them were never taken
  size_t mLive;    // blocks taken and not given back
  std::atomic<uint32_t> mMarked;
  bool mListed;
};

CICalendarBlockPool::CICalendarBlockPool(size_t largest)
    : mBlockSize(BlockSize(largest)),
      mBlocksPerSlab(static_cast<uint32_t>((kSlabSize - kSlotsOffset - kGranule) / (mBlockSize + sizeof(int32_t)))),
      mBlocksOffset((kSlotsOffset + mBlocksPerSlab * sizeof(int32_t) + kGranule - 1) / kGranule * kGranule),
      mInverse(((uint64_t(1) << 32) + mBlockSize - 1) / mBlockSize) {}

uint32_t CICalendarBlockPool::IndexOf(const void* block) const {
  return static_cast<uint32_t>(SlotOf(block) - reinterpret_cast<int32_t*>(SlabBase(block) + kSlotsOffset));
}

char* CICalendarBlockPool::BlockAt(Slab& slab, uint32_t index) const {
  return reinterpret_cast<char*>(&slab) + mBlocksOffset + size_t(index) * mBlockSize;
}

void CICalendarBlockPool::List(Slab* slab) {
  slab->mPrevious = nullptr;
  slab->mNext = mRoomy;
  if (mRoomy != nullptr) mRoomy->mPrevious = slab;
  mRoomy = slab;
  slab->mListed = true;
}

void CICalendarBlockPool::Unlist(Slab* slab) {
  if (slab->mPrevious != nullptr)
    slab->mPrevious->mNext = slab->mNext;
  else
    mRoomy = slab->mNext;
  if (slab->mNext != nullptr) slab->mNext->mPrevious = slab->mPrevious;
  slab->mListed = false;
}

CICalendarBlockPool::Slab* CICalendarBlockPool::NewSlab() {
  static_assert(sizeof(Slab) <= kSlotsOffset, "the slots follow a slab's head");
  auto* slab = new (::operator new(kSlabSize, std::align_val_t(kSlabSize))) Slab{};
  slab->mFree = kNoBlock;
  List(slab);
  ++mEmpty;
  return slab;
}

bool CICalendarBlockPool::Full(const Slab& slab) const {
  return slab.mFree == kNoBlock && slab.mCut == mBlocksPerSlab;
}

void* CICalendarBlockPool::Take(size_t bytes) {
  if (bytes > mBlockSize) return ::operator new(bytes);
  if (!kPoolsInUse) return ::operator new(mBlockSize + sizeof(int32_t));
  const std::lock_guard<std::mutex> hold(mLock);
  return TakeLocked();
}

void CICalendarBlockPool::TakeMany(void** blocks, size_t count, size_t bytes) {
  size_t taken = 0;
  if (!kPoolsInUse || bytes > mBlockSize) {
    try {
      for (; taken < count; ++taken) blocks[taken] = Take(bytes);
    } catch (...) {
      for (size_t i = 0; i < taken; ++i) Give(blocks[i], bytes);
      throw;
    }
    return;
  }
  const std::lock_guard<std::mutex> hold(mLock);
  try {
    while (taken < count) taken += TakeRunLocked(blocks + taken, count - taken);
  } catch (...) {
    for (size_t i = 0; i < taken; ++i) GiveLocked(blocks[i]);
    throw;
  }
}

void* CICalendarBlockPool::TakeLocked() {
  void* block;
  TakeRunLocked(&block, 1);
  return block;
}

size_t CICalendarBlockPool::TakeRunLocked(void** blocks, size_t count) {
  Slab* slab = mRoomy != nullptr ? mRoomy : NewSlab();
  int32_t* slots = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(slab) + kSlotsOffset);
  size_t taken = 0;
  for (; taken < count && slab->mFree != kNoBlock; ++taken) {
    const uint32_t index = slab->mFree - 1;
    blocks[taken] = BlockAt(*slab, index);
    slab->mFree = static_cast<uint32_t>(slots[index]);
  }
  // Then blocks cut one after the other from the part not cut yet.
  for (; taken < count && slab->mCut < mBlocksPerSlab; ++taken) blocks[taken] = BlockAt(*slab, slab->mCut++);
  if (slab->mLive == 0) --mEmpty;
  slab->mLive += taken;
  if (Full(*slab)) Unlist(slab);
  return taken;
}

void CICalendarBlockPool::Give(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
  if (!kPoolsInUse || bytes > mBlockSize) {
    ::operator delete(block);
    return;
  }
  const std::lock_guard<std::mutex> hold(mLock);
  GiveLocked(block);
}

void CICalendarBlockPool::GiveMany(void* const* blocks, size_t count, size_t bytes) noexcept {
  if (count == 0) return;
  if (!kPoolsInUse || bytes > mBlockSize) {
    for (size_t i = 0; i < count; ++i) ::operator delete(blocks[i]);
    return;
  }
  const std::lock_guard<std::mutex> hold(mLock);
  for (size_t i = 0; i < count; ++i) GiveLocked(blocks[i]);
}

void CICalendarBlockPool::GiveLocked(void* block) noexcept {
  Slab* slab = &SlabOf(block);
  const uint32_t index = IndexOf(block);
  reinterpret_cast<int32_t*>(reinterpret_cast<char*>(slab) + kSlotsOffset)[index] = static_cast<int32_t>(slab->mFree);
  slab->mFree = index + 1;
  if (!slab->mListed) List(slab);
  if (--slab->mLive != 0) return;
  if (mEmpty < kKeptEmptyBytes / kSlabSize && !mClosed) {
    // Every block is back: the slab is cut again from its start, its blocks taken in order of
    // their addresses rather than in the order they came back.
    slab->mFree = kNoBlock;
    slab->mCut = 0;
    ++mEmpty;
    return;
  }
  Unlist(slab);
  slab->~Slab();
  ::operator delete(slab, std::align_val_t(kSlabSize));
}

void CICalendarBlockPool::Mark(const void* block) noexcept {
  if (kPoolsInUse) SlabOf(block).mMarked.fetch_add(1, std::memory_order_relaxed);
}

void CICalendarBlockPool::Unmark(const void* block) noexcept {
  if (kPoolsInUse) SlabOf(block).mMarked.fetch_sub(1, std::memory_order_relaxed);
}

bool CICalendarBlockPool::MayBeMarked(const void* block) const noexcept {
  return !kPoolsInUse || SlabOf(block).mMarked.load(std::memory_order_relaxed) != 0;
}

void CICalendarBlockPool::Close() noexcept {
  const std::lock_guard<std::mutex> hold(mLock);
  mClosed = true;
  for (Slab* slab = mRoomy; slab != nullptr;) {
    Slab* next = slab->mNext;
    if (slab->mLive == 0) {
      Unlist(slab);
      slab->~Slab();
      ::operator delete(slab, std::align_val_t(kSlabSize));
    }
    slab = next;
  }
  mEmpty = 0;
}

}  // namespace iCal
