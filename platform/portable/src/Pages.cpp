#include "portable/Pages.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace tkport {

#ifdef _WIN32

void* MapPages(std::size_t size, bool /*hugePages*/) {
  // Large pages need a privilege that a host process does not have: plain pages.
  return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapPages(void* pages, std::size_t /*size*/) {
  if (pages != nullptr) VirtualFree(pages, 0, MEM_RELEASE);
}

#else

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

void* MapPages(std::size_t size, bool hugePages) {
  const std::size_t mapped = hugePages ? size + kHugePage : size;
  void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  if (!hugePages) return base;
  // Keep a huge-page aligned part so the kernel can back it with huge pages.
  char* start = static_cast<char*>(base);
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  const std::size_t skip = (kHugePage - address % kHugePage) % kHugePage;
  if (skip) munmap(base, skip);
  start += skip;
  const std::size_t tail = mapped - skip - size;
  if (tail) munmap(start + size, tail);
#ifdef MADV_HUGEPAGE
  madvise(start, size, MADV_HUGEPAGE);
#endif
  return start;
}

void UnmapPages(void* pages, std::size_t size) {
  if (pages != nullptr) munmap(pages, size);
}

#endif

}  // namespace tkport
