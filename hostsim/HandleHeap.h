// The host's relocatable memory: real pointer-to-pointer handles whose data moves on every resize,
// with lock counts, poison on free, and detection of double free and use after free. A freed
// handle's master pointer cell is kept, so the handle stays recognisable, until kFreedKept newer
// handles have been freed: then the oldest freed one is forgotten and its cell released (a long
// run stays bounded; a module still using so old a handle meets freed memory, which the address
// sanitizer reports, or an unknown handle).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ownership.h"
#include "PluginRecords.h"

namespace hostsim {

class HandleHeap {
 public:
  static constexpr unsigned char kPoison = 0xDD;
  // Larger requests are refused as if memory ran out.
  static constexpr int32_t kMaxSize = 64 * 1024 * 1024;
  // Freed handles remembered for the double-free and use-after-free checks.
  static constexpr size_t kFreedKept = 4096;

  HandleHeap() = default;
  HandleHeap(const HandleHeap&) = delete;
  HandleHeap& operator=(const HandleHeap&) = delete;
  ~HandleHeap();

  HostHandle New(int32_t size, int owner);
  HostHandle NewWithBytes(const void* bytes, int32_t size, int owner);
  // Dispose, resize, lock and unlock answer false for a freed or unknown handle (recorded as a
  // problem of the module that asked).
  bool Dispose(HostHandle handle, int caller);
  bool Resize(HostHandle handle, int32_t size, int caller);  // the data always moves
  bool Lock(HostHandle handle, int caller);
  bool Unlock(HostHandle handle, int caller);

  bool IsLive(HostHandle handle) const;
  bool WasFreed(HostHandle handle) const;
  int32_t Size(HostHandle handle) const;       // -1 for a handle that is not live
  int LockCount(HostHandle handle) const;
  void SetLockCount(HostHandle handle, int count);
  std::vector<unsigned char> Bytes(HostHandle handle) const;
  int Owner(HostHandle handle) const;          // -1 for a handle that is not live
  // The host takes the handle over (a module gave it as a result or into a host record).
  void HandOver(HostHandle handle);
  // A host handle becomes the module's (a resource detached from its file, for instance).
  void GiveTo(HostHandle handle, int owner);
  // The live handle whose data holds the bytes [address, address + bytes), or null.
  HostHandle Holding(const void* address, size_t bytes) const;
  // Live handles still held by modules.
  std::vector<Leak> Leaks() const;
  size_t LiveCount() const;

  const std::vector<Problem>& problems() const { return problems_; }

 private:
  struct Block {
    std::unique_ptr<char*> cell;  // the master pointer the module holds the address of
    int32_t size = 0;
    int owner = kHostOwner;
    int locks = 0;
    bool live = true;
  };
  Block* Find(HostHandle handle);
  const Block* Find(HostHandle handle) const;
  Block* LiveOrProblem(HostHandle handle, int caller, const char* operation);
  static char* Allocate(int32_t size);
  static void Release(char* data, int32_t size);

  std::map<HostHandle, Block> blocks_;
  std::deque<HostHandle> freed_;  // freed handles still in blocks_, oldest first
  std::vector<Problem> problems_;
};

}  // namespace hostsim
