// iCal::FetchLines: asking memory for what a loop will read some items ahead, where the items
// lie anywhere in memory (instances of a sorted list, the components of a walk), so that the
// loop does not wait on memory for each item in turn.
#pragma once

#include <cstddef>
#include <cstdint>

namespace iCal {

// Asks memory for the lines that hold the bytes from p on, reading nothing (a prefetch never
// faults, null included). Always inlined: a function of prefetches alone counts as free of
// effects, and a call of it would be dropped.
[[gnu::always_inline]] inline void FetchLines(const void* p, size_t bytes) {
  constexpr uintptr_t kLine = 64;
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
  for (uintptr_t line = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1); line < end; line += kLine)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

}  // namespace iCal
