// Memory for the many small objects of a workbook (cells and the nodes that index them), taken
// from large chunks so that a sheet of a million cells costs few allocations and page faults.
// Freed blocks are reused by size. Under AddressSanitizer every block comes from operator new,
// so that misuse of a destroyed cell is still caught.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

namespace xlswriter {

class block_pool {
 public:
  block_pool() = default;
  ~block_pool();
  block_pool(const block_pool&) = delete;
  block_pool& operator=(const block_pool&) = delete;

  void* allocate(std::size_t bytes);
  void deallocate(void* block, std::size_t bytes) noexcept;
  // For a block whose owner goes away with the pool: the pool's chunks take it with them, so
  // only blocks that came from operator new are freed here.
  void abandon(void* block, std::size_t bytes) noexcept;
  // Whether abandon does nothing: the pool's chunks hold every small block.
  static bool keeps_small_blocks();

  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kLargestBlock = 256;  // larger blocks come from operator new

 private:
  struct free_block { free_block* next; };
  struct chunk { void* base; std::size_t size; };
  void AddChunk();

  std::vector<chunk> m_chunks;
  char* m_next = nullptr;
  char* m_end = nullptr;
  free_block* m_free[kLargestBlock / kGranule + 1] = {};
};

// A standard allocator over a block_pool, for the containers that index cells.
template <typename T>
struct pool_allocator {
  using value_type = T;
  block_pool* pool;

  explicit pool_allocator(block_pool& p) noexcept : pool(&p) {}
  template <typename U>
  pool_allocator(const pool_allocator<U>& other) noexcept : pool(other.pool) {}

  T* allocate(std::size_t n) {
    if (n == 1) return static_cast<T*>(pool->allocate(sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n == 1) pool->deallocate(p, sizeof(T));
    else ::operator delete(p);
  }
  template <typename U>
  bool operator==(const pool_allocator<U>& o) const noexcept { return pool == o.pool; }
  template <typename U>
  bool operator!=(const pool_allocator<U>& o) const noexcept { return pool != o.pool; }
};

}  // namespace xlswriter
