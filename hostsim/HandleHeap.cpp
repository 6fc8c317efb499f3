#include "HandleHeap.h"

#include <algorithm>
#include <cstring>

namespace hostsim {

HandleHeap::~HandleHeap() {
  for (auto& [handle, block] : blocks_)
    if (block.live) Release(*block.cell, block.size);
}

char* HandleHeap::Allocate(int32_t size) {
  // One spare byte so that an empty handle still has a distinct data address.
  char* data = new char[static_cast<size_t>(size) + 1];
  std::memset(data, 0, static_cast<size_t>(size) + 1);
  return data;
}

void HandleHeap::Release(char* data, int32_t size) {
  std::memset(data, kPoison, static_cast<size_t>(size) + 1);
  delete[] data;
}

HostHandle HandleHeap::New(int32_t size, int owner) {
  if (size < 0 || size > kMaxSize) return nullptr;
  Block block;
  block.cell = std::make_unique<char*>(Allocate(size));
  block.size = size;
  block.owner = owner;
  HostHandle handle = block.cell.get();
  blocks_.emplace(handle, std::move(block));
  return handle;
}

HostHandle HandleHeap::NewWithBytes(const void* bytes, int32_t size, int owner) {
  HostHandle handle = New(size, owner);
  if (handle != nullptr && size > 0) std::memcpy(*handle, bytes, static_cast<size_t>(size));
  return handle;
}

HandleHeap::Block* HandleHeap::Find(HostHandle handle) {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? nullptr : &it->second;
}

const HandleHeap::Block* HandleHeap::Find(HostHandle handle) const {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? nullptr : &it->second;
}

HandleHeap::Block* HandleHeap::LiveOrProblem(HostHandle handle, int caller, const char* operation) {
  Block* block = Find(handle);
  if (block != nullptr && block->live) return block;
  std::string what = std::string(operation) + (block != nullptr ? " of a freed" : " of an unknown") + " handle";
  if (block != nullptr && std::string(operation) == "dispose") what = "double free of a handle";
  problems_.push_back({caller, what});
  return nullptr;
}

bool HandleHeap::Dispose(HostHandle handle, int caller) {
  Block* block = LiveOrProblem(handle, caller, "dispose");
  if (block == nullptr) return false;
  Release(*block->cell, block->size);
  // The cell keeps pointing at the freed data: a module that still reads through the handle is
  // caught by the address sanitizer, and otherwise reads poison.
  block->live = false;
  block->locks = 0;
  freed_.push_back(handle);
  if (freed_.size() > kFreedKept) {
    blocks_.erase(freed_.front());
    freed_.pop_front();
  }
  return true;
}

bool HandleHeap::Resize(HostHandle handle, int32_t size, int caller) {
  Block* block = LiveOrProblem(handle, caller, "resize");
  if (block == nullptr || size < 0 || size > kMaxSize) return false;
  if (block->locks > 0) problems_.push_back({caller, "resize of a locked handle"});
  char* moved = Allocate(size);
  std::memcpy(moved, *block->cell, static_cast<size_t>(std::min(size, block->size)));
  Release(*block->cell, block->size);
  *block->cell = moved;
  block->size = size;
  return true;
}

bool HandleHeap::Lock(HostHandle handle, int caller) {
  Block* block = LiveOrProblem(handle, caller, "lock");
  if (block == nullptr) return false;
  ++block->locks;
  return true;
}

bool HandleHeap::Unlock(HostHandle handle, int caller) {
  Block* block = LiveOrProblem(handle, caller, "unlock");
  if (block == nullptr) return false;
  if (block->locks > 0) --block->locks;
  return true;
}

bool HandleHeap::IsLive(HostHandle handle) const {
  const Block* block = Find(handle);
  return block != nullptr && block->live;
}

bool HandleHeap::WasFreed(HostHandle handle) const {
  const Block* block = Find(handle);
  return block != nullptr && !block->live;
}

int32_t HandleHeap::Size(HostHandle handle) const {
  const Block* block = Find(handle);
  return block != nullptr && block->live ? block->size : -1;
}

int HandleHeap::LockCount(HostHandle handle) const {
  const Block* block = Find(handle);
  return block != nullptr && block->live ? block->locks : 0;
}

void HandleHeap::SetLockCount(HostHandle handle, int count) {
  Block* block = Find(handle);
  if (block != nullptr && block->live) block->locks = std::max(count, 0);
}

std::vector<unsigned char> HandleHeap::Bytes(HostHandle handle) const {
  const Block* block = Find(handle);
  if (block == nullptr || !block->live) return {};
  const auto* data = reinterpret_cast<const unsigned char*>(*block->cell);
  return std::vector<unsigned char>(data, data + block->size);
}

int HandleHeap::Owner(HostHandle handle) const {
  const Block* block = Find(handle);
  return block != nullptr && block->live ? block->owner : -1;
}

void HandleHeap::HandOver(HostHandle handle) {
  Block* block = Find(handle);
  if (block != nullptr && block->live) block->owner = kHostOwner;
}

void HandleHeap::GiveTo(HostHandle handle, int owner) {
  Block* block = Find(handle);
  if (block != nullptr && block->live) block->owner = owner;
}

HostHandle HandleHeap::Holding(const void* address, size_t bytes) const {
  const auto at = reinterpret_cast<uintptr_t>(address);
  for (const auto& [handle, block] : blocks_) {
    if (!block.live || *block.cell == nullptr) continue;
    const auto start = reinterpret_cast<uintptr_t>(*block.cell);
    if (at >= start && at - start <= static_cast<size_t>(block.size) &&
        bytes <= static_cast<size_t>(block.size) - (at - start))
      return handle;
  }
  return nullptr;
}

std::vector<Leak> HandleHeap::Leaks() const {
  std::vector<Leak> leaks;
  for (const auto& [handle, block] : blocks_)
    if (block.live && block.owner != kHostOwner)
      leaks.push_back({block.owner, "handle", std::to_string(block.size) + " bytes"});
  return leaks;
}

size_t HandleHeap::LiveCount() const {
  size_t count = 0;
  for (const auto& entry : blocks_) count += entry.second.live;
  return count;
}

}  // namespace hostsim
