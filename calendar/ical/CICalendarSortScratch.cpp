#include "CICalendarSortScratch.h"

#include <atomic>
#include <new>

namespace iCal {

struct alignas(std::max_align_t) SortScratch::Block {
  size_t bytes;  // usable bytes after the header
};

namespace {

// The kept block, or null while a sort uses it or none is kept. Trivially destroyed, so a sort
// that ends after the statics went still finds it; the closer frees what is kept then.
std::atomic<SortScratch::Block*> gKept{nullptr};
std::atomic<bool> gClosed{false};

struct Closer {
  ~Closer() {
    gClosed.store(true);
    ::operator delete(gKept.exchange(nullptr));
  }
};
const Closer gCloser;

}  // namespace

SortScratch::SortScratch(size_t bytes) : mBlock(gKept.exchange(nullptr)) {
  if (mBlock != nullptr && mBlock->bytes >= bytes) return;
  ::operator delete(mBlock);
  mBlock = nullptr;  // so that a failure below leaves nothing to free
  if (bytes > static_cast<size_t>(-1) - sizeof(Block)) throw std::bad_alloc();
  mBlock = new (::operator new(sizeof(Block) + bytes)) Block{bytes};
}

SortScratch::~SortScratch() {
  Block* spare = mBlock;
  if (mBlock->bytes <= kKeptSortScratch && !gClosed.load()) {
    spare = gKept.exchange(mBlock);
    // A sort on another thread kept a larger block meanwhile: that one stays kept, unless a
    // third sort took this one first.
    if (spare != nullptr && spare->bytes > mBlock->bytes) {
      Block* expected = mBlock;
      if (gKept.compare_exchange_strong(expected, spare)) spare = mBlock;
    }
  }
  ::operator delete(spare);
}

void* SortScratch::Data() const { return mBlock + 1; }

}  // namespace iCal
