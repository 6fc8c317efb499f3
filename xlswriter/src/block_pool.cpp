#include "xlswriter/block_pool.h"

#include "portable/Pages.h"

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

std::size_t RoundUp(std::size_t bytes) {
  return (bytes + block_pool::kGranule - 1) / block_pool::kGranule * block_pool::kGranule;
}

}  // namespace

block_pool::~block_pool() {
  for (const chunk& c : m_chunks) tkport::UnmapPages(c.base, c.size);
}

void block_pool::AddChunk() {
  const bool first = m_chunks.empty();
  const std::size_t wanted = first ? kFirstChunk : kLaterChunk;
  void* start = tkport::MapPages(wanted, !first);
  if (start == nullptr) throw std::bad_alloc();
  m_chunks.push_back({start, wanted});
  m_next = static_cast<char*>(start);
  m_end = m_next + wanted;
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
