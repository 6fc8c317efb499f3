// VNSettingsBlocks: the settings blocks this module hands the host with area event 600. The host
// keeps a block until it gives it back with event 601; only a block handed out here, and not
// yet given back, is freed, so a repeated or foreign pointer is left alone.
//
// Blocks the host has not given back stay allocated, also when the module unloads: the host may
// still hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

class VNSettingsBlocks {
 public:
  // A new block holding a copy of the bytes. Throws XF::XError (-108) when memory runs out.
  void* HandOutCopy(const void* bytes, int32_t size);
  // Frees the block when it was handed out here and not freed yet; answers whether it was.
  bool Release(void* block);
  bool Holds(const void* block) const { return mBlocks.count(block) != 0; }
  size_t Count() const { return mBlocks.size(); }

 private:
  std::set<const void*> mBlocks;
};

// The module's blocks handed out at event 600.
VNSettingsBlocks& SettingsBlocks();
