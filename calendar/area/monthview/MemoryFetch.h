// Asking memory for lines ahead of their reads: the month view's passes read instances, events
// and items that lie anywhere in memory, one after another in date order. A pass asks for the
// lines a later step reads some steps ahead, so that the reads of many steps are on their way
// together instead of each step waiting for its own. Only the lines a step reads are asked for:
// fetches of whole objects fill the memory queue with lines nobody reads, and every further
// fetch then waits for room in it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CICalendarVEvent.h"

namespace monthfetch {

// How many steps ahead a pass asks for what a step reads.
constexpr size_t kAhead = 8;

// Asks memory for the lines that hold the bytes from p on, reading nothing (a prefetch never
// faults). Always inlined: a function of prefetches alone counts as free of effects, and a call
// of it would be dropped.
[[gnu::always_inline]] inline void Lines(const void* p, size_t bytes) {
  constexpr uintptr_t kLine = 64;
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
  for (uintptr_t line = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1); line < end; line += kLine)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// The fields an event declares itself (status, host row, style): they come last in it.
[[gnu::always_inline]] inline void EventOwnFields(const iCal::CICalendarComponentRecur* event) {
  constexpr size_t kOwnFields = 32;
  if (event != nullptr)
    Lines(reinterpret_cast<const char*>(event) + sizeof(iCal::CICalendarVEvent) - kOwnFields, kOwnFields);
}

}  // namespace monthfetch
