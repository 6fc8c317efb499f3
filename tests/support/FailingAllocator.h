// A global operator new whose n-th allocation throws std::bad_alloc, for test programs that make
// memory run out at each allocation of an operation in turn. A program that links
// FailingAllocator.cpp replaces the global operator new and delete with these.
#pragma once

namespace tktest {

// Counts allocations from 0 again; the nth from now (1 = the next) fails. 0: none fails.
void FailAllocationAt(int nth);
// No allocation fails any more; the count stays where it is.
void StopFailingAllocations();
// The allocations counted since the last FailAllocationAt, until StopFailingAllocations.
int AllocationsCounted();

}  // namespace tktest
