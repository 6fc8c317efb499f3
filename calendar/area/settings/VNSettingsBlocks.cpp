/*
 * Copies bytes into malloc blocks and lists each address in a set, which decides later whether a
 * pointer may be freed.
 */
#include "area/settings/VNSettingsBlocks.h"

#include <cstdlib>
#include <cstring>

#include "Framework/XError.h"

void* VNSettingsBlocks::HandOutCopy(const void* bytes, int32_t size) {
  const size_t length = size > 0 ? static_cast<size_t>(size) : 0;
  // Size 0 or less still takes one byte: malloc(0) may return null, which would pass for exhausted
  // memory.
  void* block = std::malloc(length > 0 ? length : 1);
  if (block == nullptr) throw XF::XError::AllocationFailure();
  if (length > 0) std::memcpy(block, bytes, length);
  try {
    mBlocks.insert(block);
  } catch (...) {
    // An unlisted block could never be released, so it goes before the throw.
    std::free(block);
    throw XF::XError::AllocationFailure();
  }
  return block;
}

bool VNSettingsBlocks::Release(void* block) {
  // erase answers 0 for an unlisted address.
  if (block == nullptr || mBlocks.erase(block) == 0) return false;
  std::free(block);
  return true;
}

VNSettingsBlocks& SettingsBlocks() {
  // Unloading frees the list, not the blocks: the host may still hold them.
  static VNSettingsBlocks blocks;
  return blocks;
}
