#include "xlswriter/block_pool.h"

#include <sys/mman.h>

#include <cstdint>

namespace xlswriter {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseOperatorNew = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUseOperatorNew = true;
#else
constexpr bool kUseOperatorNew = false;
#endif
#else
constexpr bool kUseOperatorNew = false;
#endif

constexpr std::size_t kFirstChunk = std::size_t{1} << 20;  // 1 MB for small workbooks
constexpr std::size_t kLaterChunk = std::size_t{8} << 20;  // then 8 MB, in huge pages
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes) {
  return (bytes + block_pool::kGranule - 1) / block_pool::kGranule * block_pool::kGranule;
}

}  // namespace

block_pool::~block_pool() {
  for (const chunk& c : m_chunks) munmap(c.base, c.size);
}

void block_pool::AddChunk() {
  const bool first = m_chunks.empty();
  const std::size_t wanted = first ? kFirstChunk : kLaterChunk;
  const std::size_t mapped = first ? wanted : wanted + kHugePage;
  void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(base);
  if (!first) {
    // Keep a huge-page aligned part so the kernel can back it with huge pages.
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    const std::size_t skip = (kHugePage - address % kHugePage) % kHugePage;
    if (skip) munmap(base, skip);
    start += skip;
    const std::size_t tail = mapped - skip - wanted;
    if (tail) munmap(start + wanted, tail);
#ifdef MADV_HUGEPAGE
    madvise(start, wanted, MADV_HUGEPAGE);
#endif
  }
  m_chunks.push_back({start, wanted});
  m_next = start;
  m_end = start + wanted;
}

void* block_pool::allocate(std::size_t bytes) {
  if (kUseOperatorNew || bytes > kLargestBlock) return ::operator new(bytes);
  const std::size_t size = RoundUp(bytes);
  free_block*& head = m_free[size / kGranule];
  if (head) {
    free_block* block = head;
    head = block->next;
    return block;
  }
  if (static_cast<std::size_t>(m_end - m_next) < size) AddChunk();
  void* block = m_next;
  m_next += size;
  return block;
}

void block_pool::deallocate(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (kUseOperatorNew || bytes > kLargestBlock) {
    ::operator delete(block);
    return;
  }
  auto* freed = static_cast<free_block*>(block);
  free_block*& head = m_free[RoundUp(bytes) / kGranule];
  freed->next = head;
  head = freed;
}

bool block_pool::keeps_small_blocks() { return !kUseOperatorNew; }

void block_pool::abandon(void* block, std::size_t bytes) noexcept {
  if (kUseOperatorNew || bytes > kLargestBlock) ::operator delete(block);
}

}  // namespace xlswriter
