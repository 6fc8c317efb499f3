// A global operator new whose n-th allocation throws std::bad_alloc, for test programs that make
// memory run out at each allocation of an operation in turn. A program that links
// FailingAllocator.cpp replaces the global operator new and delete with these.
#pragma once

#include <new>

namespace tktest {

// Counts allocations from 0 again; the nth from now (1 = the next) fails. 0: none fails.
void FailAllocationAt(int nth);
// No allocation fails any more; the count stays where it is.
void StopFailingAllocations();
// The allocations counted since the last FailAllocationAt, until StopFailingAllocations.
int AllocationsCounted();

// Runs the operation with the nth allocation from now failing; whether it ran into that failure
// (std::bad_alloc came out of it). Allocations no longer fail once it returns.
template <typename Operation>
bool ThrowsWhenAllocationFails(int nth, Operation&& operation) {
  FailAllocationAt(nth);
  bool threw = false;
  try {
    operation();
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  StopFailingAllocations();
  return threw;
}

}  // namespace tktest
