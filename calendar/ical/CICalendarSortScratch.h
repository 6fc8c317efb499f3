// iCal::SortScratch: memory that a sort of expanded instances works in, kept from one sort to
// the next.
//
// The month view sorts a month's instances at every rebuild, and the sort works in memory in
// proportion to them (about 40 bytes an instance). Taken from the heap and given back each time,
// that memory lands at the top of the heap, which the C library hands back to the system and
// takes again at the next sort: every page of it is then faulted in again, which can cost more
// than the sort itself (a month of 100,000 events, half of them daily, sorts 1.5 million
// instances in 73 MB: faulting it in took five times as long as the sort), and a large block
// goes back to the system whenever a smaller sort ran between two large ones. The largest block
// asked for, up to kKeptSortScratch bytes (on a 64-bit build the sort of about 5 million
// instances), is kept for the next sort instead: at most that much memory stays with the module
// after its views are gone, about 75 % of what the instances of the largest list sorted took
// themselves. One sort at a time uses the kept block; a sort on another thread meanwhile takes a
// block of its own. The kept block goes back to the heap when the module's statics go.
#pragma once

#include <cstddef>

namespace iCal {

// A 32-bit process has little address space to spare: there the bound is the sort of about
// 700,000 instances.
constexpr size_t kKeptSortScratch = sizeof(void*) >= 8 ? size_t(256) << 20 : size_t(32) << 20;

class SortScratch {
 public:
  // At least bytes of memory, aligned for any object, its contents left as they are.
  explicit SortScratch(size_t bytes);
  ~SortScratch();
  SortScratch(const SortScratch&) = delete;
  SortScratch& operator=(const SortScratch&) = delete;

  void* Data() const;

  // A block of memory and its size, kept between sorts.
  struct Block;

 private:
  Block* mBlock;
};

}  // namespace iCal
