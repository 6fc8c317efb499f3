#include "CICalendarMemory.h"

#include <new>

#include "CICalendarPooling.h"

namespace iCal {

namespace {

// In front of every block: the pool it came from (null: operator new) and its size class. Its
// size keeps the block after it aligned as operator new aligns.
struct alignas(16) BlockHeader {
  CICalendarMemory* mOwner;
  size_t mSizeClass;
};
static_assert(sizeof(BlockHeader) == 16, "a header is one granule");

constexpr size_t kFirstChunk = size_t(16) << 10;
constexpr size_t kLargestChunk = size_t(1) << 20;

thread_local CICalendarMemory* tCurrent = nullptr;

}  // namespace

CICalendarMemory* CICalendarMemory::Create() { return new CICalendarMemory; }

CICalendarMemory::~CICalendarMemory() {
  while (mChunks != nullptr) {
    void* previous = *static_cast<void**>(mChunks);
    ::operator delete(mChunks);
    mChunks = previous;
  }
}

void CICalendarMemory::Release() {
  mReleased = true;
  if (mLive == 0) delete this;
}

CICalendarMemory::Scope::Scope(CICalendarMemory* pool) : mPrevious(tCurrent) { tCurrent = pool; }

CICalendarMemory::Scope::~Scope() { tCurrent = mPrevious; }

void CICalendarMemory::NewChunk() {
  // Each chunk twice the one before up to a limit, so that a small calendar stays small; what
  // was left of the old chunk is not used.
  mNextChunkSize = mNextChunkSize == 0 ? kFirstChunk : mNextChunkSize < kLargestChunk ? 2 * mNextChunkSize
                                                                                       : kLargestChunk;
  char* chunk = static_cast<char*>(::operator new(mNextChunkSize));
  *reinterpret_cast<void**>(chunk) = mChunks;
  mChunks = chunk;
  mNext = chunk + sizeof(BlockHeader);  // the link takes the first granule
  mEnd = chunk + mNextChunkSize;
}

inline void* CICalendarMemory::Take(size_t sizeClass) {
  const size_t bytes = sizeof(BlockHeader) + (sizeClass + 1) * kGranule;
  void* block;
  if (FreeBlock* reused = mFree[sizeClass]) {
    mFree[sizeClass] = reused->mNext;
    block = reused;
  } else {
    if (static_cast<size_t>(mEnd - mNext) < bytes) NewChunk();
    block = mNext;
    mNext += bytes;
  }
  ++mLive;
  return block;
}

void CICalendarMemory::GiveBack(void* header, size_t sizeClass) noexcept {
  auto* freed = static_cast<FreeBlock*>(header);
  freed->mNext = mFree[sizeClass];
  mFree[sizeClass] = freed;
  if (--mLive == 0 && mReleased) delete this;
}

void* CICalendarMemory::Allocate(size_t bytes) {
  CICalendarMemory* pool = kPoolsInUse ? tCurrent : nullptr;
  if (pool != nullptr && bytes != 0 && bytes <= kLargestBlock) {
    const size_t sizeClass = (bytes - 1) / kGranule;
    auto* header = new (pool->Take(sizeClass)) BlockHeader{pool, sizeClass};
    return header + 1;
  }
  auto* header = new (::operator new(sizeof(BlockHeader) + bytes)) BlockHeader{nullptr, 0};
  return header + 1;
}

void CICalendarMemory::Free(void* block) noexcept {
  if (block == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  CICalendarMemory* owner = header->mOwner;
  if (owner == nullptr) {
    ::operator delete(header);
    return;
  }
  owner->GiveBack(header, header->mSizeClass);
}

}  // namespace iCal
