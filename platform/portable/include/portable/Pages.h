// Pages of memory taken straight from the system, for allocators that carve many small blocks
// out of large chunks.
#pragma once

#include <cstddef>

namespace tkport {

// `size` bytes of zeroed pages, readable and writable. With `hugePages`, where the system backs
// aligned runs of 2 MB with huge pages, the run is so aligned and marked. Null when the system
// has no memory for it.
void* MapPages(std::size_t size, bool hugePages);

// Gives back what MapPages answered, with the same size.
void UnmapPages(void* pages, std::size_t size);

}  // namespace tkport
