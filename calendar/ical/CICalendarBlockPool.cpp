#include "CICalendarBlockPool.h"

#include <algorithm>
#include <new>

#include "CICalendarPooling.h"

namespace iCal {

namespace {

constexpr size_t kSlabSize = size_t(64) << 10;
constexpr size_t kGranule = 16;
constexpr size_t kKeptEmpty = 16;  // empty slabs kept for the next round

}  // namespace

struct CICalendarBlockPool::FreeBlock {
  FreeBlock* mNext;
};

// At the start of every slab; its blocks follow.
struct alignas(64) CICalendarBlockPool::Slab {
  Slab* mPrevious;  // in the list of slabs that have room
  Slab* mNext;
  FreeBlock* mFree;  // blocks given back
  char* mUnused;     // the part of the slab no block was cut from yet
  size_t mLive;      // blocks taken and not given back
  bool mListed;
};

// A block holds the object (or, while free, the link to the next free block) and after it the
// slab's address, in whole granules.
CICalendarBlockPool::CICalendarBlockPool(size_t largest)
    : mLargest((std::max(largest, sizeof(FreeBlock)) + sizeof(Slab*) + kGranule - 1) / kGranule * kGranule -
               sizeof(Slab*)),
      mBlockSize(mLargest + sizeof(Slab*)),
      mBlocksPerSlab((kSlabSize - sizeof(Slab)) / mBlockSize) {}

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
  auto* slab = new (::operator new(kSlabSize)) Slab{};
  slab->mUnused = reinterpret_cast<char*>(slab + 1);
  List(slab);
  ++mEmpty;
  return slab;
}

bool CICalendarBlockPool::Full(const Slab& slab) const {
  const char* end = reinterpret_cast<const char*>(&slab + 1) + mBlocksPerSlab * mBlockSize;
  return slab.mFree == nullptr && slab.mUnused == end;
}

CICalendarBlockPool::Slab*& CICalendarBlockPool::OwnerOf(void* block) const {
  return *reinterpret_cast<Slab**>(static_cast<char*>(block) + mLargest);
}

void* CICalendarBlockPool::Take(size_t bytes) {
  if (!kPoolsInUse || bytes > mLargest) return ::operator new(bytes);
  const std::lock_guard<std::mutex> hold(mLock);
  return TakeLocked();
}

void CICalendarBlockPool::TakeMany(void** blocks, size_t count, size_t bytes) {
  size_t taken = 0;
  if (!kPoolsInUse || bytes > mLargest) {
    try {
      for (; taken < count; ++taken) blocks[taken] = ::operator new(bytes);
    } catch (...) {
      for (size_t i = 0; i < taken; ++i) ::operator delete(blocks[i]);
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
  Slab* slab = mRoomy != nullptr ? mRoomy : NewSlab();
  void* block;
  if (FreeBlock* reused = slab->mFree) {
    slab->mFree = reused->mNext;
    block = reused;
  } else {
    block = slab->mUnused;
    slab->mUnused += mBlockSize;
    OwnerOf(block) = slab;
  }
  if (slab->mLive++ == 0) --mEmpty;
  if (Full(*slab)) Unlist(slab);
  return block;
}

size_t CICalendarBlockPool::TakeRunLocked(void** blocks, size_t count) {
  Slab* slab = mRoomy != nullptr ? mRoomy : NewSlab();
  size_t taken = 0;
  for (; taken < count && slab->mFree != nullptr; ++taken) {
    blocks[taken] = slab->mFree;
    slab->mFree = slab->mFree->mNext;
  }
  // Then blocks cut one after the other from the part not cut yet.
  const char* end = reinterpret_cast<const char*>(slab + 1) + mBlocksPerSlab * mBlockSize;
  const size_t uncut = size_t(end - slab->mUnused) / mBlockSize;
  for (const size_t last = taken + std::min(count - taken, uncut); taken < last; ++taken) {
    blocks[taken] = slab->mUnused;
    OwnerOf(slab->mUnused) = slab;
    slab->mUnused += mBlockSize;
  }
  if (slab->mLive == 0) --mEmpty;
  slab->mLive += taken;
  if (Full(*slab)) Unlist(slab);
  return taken;
}

void CICalendarBlockPool::Give(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
  if (!kPoolsInUse || bytes > mLargest) {
    ::operator delete(block);
    return;
  }
  const std::lock_guard<std::mutex> hold(mLock);
  GiveLocked(block);
}

void CICalendarBlockPool::GiveMany(void* const* blocks, size_t count, size_t bytes) noexcept {
  if (count == 0) return;
  if (!kPoolsInUse || bytes > mLargest) {
    for (size_t i = 0; i < count; ++i) ::operator delete(blocks[i]);
    return;
  }
  const std::lock_guard<std::mutex> hold(mLock);
  for (size_t i = 0; i < count; ++i) GiveLocked(blocks[i]);
}

void CICalendarBlockPool::GiveLocked(void* block) noexcept {
  Slab* slab = OwnerOf(block);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->mNext = slab->mFree;
  slab->mFree = freed;
  if (!slab->mListed) List(slab);
  if (--slab->mLive != 0) return;
  if (mEmpty < kKeptEmpty && !mClosed) {
    // Every block is back: the slab is cut again from its start, its blocks taken in order of
    // their addresses rather than in the order they came back, and without reading each one
    // for the next.
    slab->mFree = nullptr;
    slab->mUnused = reinterpret_cast<char*>(slab + 1);
    ++mEmpty;
    return;
  }
  Unlist(slab);
  ::operator delete(slab);
}

void CICalendarBlockPool::Close() noexcept {
  const std::lock_guard<std::mutex> hold(mLock);
  mClosed = true;
  for (Slab* slab = mRoomy; slab != nullptr;) {
    Slab* next = slab->mNext;
    if (slab->mLive == 0) {
      Unlist(slab);
      ::operator delete(slab);
    }
    slab = next;
  }
  mEmpty = 0;
}

}  // namespace iCal
