#include "FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

int gFailAt = 0;  // 0: no allocation fails
int gCount = 0;

void* Allocate(std::size_t size) {
  if (gFailAt != 0 && ++gCount == gFailAt) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace tktest {

void FailAllocationAt(int nth) {
  gCount = 0;
  gFailAt = nth;
}

void StopFailingAllocations() { gFailAt = 0; }

int AllocationsCounted() { return gCount; }

}  // namespace tktest

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The standard library's temporary buffers (stable sorts and merges) take memory through the
// nothrow forms and give it back through the plain delete: both go through the same heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
