// A FakeHost that also keeps memory the way the host does: real pointer-to-pointer handles whose
// data moves on every resize (so a stale data pointer shows under ASan), host strings and
// pictures, and a record of every disposal. Enough for the array and variable functions that
// free or create host data; every other selector goes to `other`.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "FakeHost.h"

class FakeHeap : public FakeHost {
 public:
  FakeHeap() {
    handler = [this](int32_t selector, HostCallBlock& b) { Answer(selector, b); };
  }
  ~FakeHeap() {
    for (auto& entry : handles_) delete[] entry.second->data;
    for (char16_t* text : strings_) delete[] text;
  }

  // A handle holding a copy of the bytes.
  HostHandle NewHandle(const void* bytes, size_t size) {
    auto block = std::make_unique<Block>();
    block->data = new char[size + 1];
    block->size = size;
    if (size > 0) std::memcpy(block->data, bytes, size);
    HostHandle handle = &block->data;
    handles_[handle] = std::move(block);
    return handle;
  }
  size_t SizeOf(HostHandle handle) const { return handles_.at(handle)->size; }
  bool Holds(HostHandle handle) const { return handles_.count(handle) != 0; }

  PA_Unistring NewString(const char16_t* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    auto* copy = new char16_t[length + 1];
    std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
    strings_.push_back(copy);
    return PA_Unistring{static_cast<int32_t>(length), copy, 0, 0};
  }

  // Refuse every resize to a larger (smaller) size when set.
  bool refuseGrowth = false;
  bool refuseShrink = false;
  // Leave every resize unanswered (the block comes back as sent) when set.
  bool leaveResizeUnanswered = false;
  // New handles hold this many bytes fewer than asked (never fewer than none).
  int32_t newHandlesShortBy = 0;
  std::function<void(int32_t, HostCallBlock&)> other = [](int32_t, HostCallBlock&) {};

  std::vector<HostHandle> disposedHandles;
  std::vector<char16_t*> disposedStrings;
  std::vector<HostPicture> disposedPictures;
  std::vector<PA_VarBlock> clearedRecords;
  std::vector<int32_t> resizes;
  int createdPictures = 0;

 private:
  struct Block {
    char* data;
    size_t size;
  };

  void Answer(int32_t selector, HostCallBlock& b) {
    switch (selector) {
      case -434:
        Memory(b);
        break;
      case -612:
        b.unistring = NewString(static_cast<const char16_t*>(b.handle));
        break;
      case -614: {
        char16_t* text = b.unistring.text;
        disposedStrings.push_back(text);
        for (auto& s : strings_) {
          if (s == text) {
            delete[] s;
            s = nullptr;
          }
        }
        break;
      }
      case -617: {
        ++createdPictures;
        b.picture = &pictureMarkers_[createdPictures % 16];
        break;
      }
      case -620:
        disposedPictures.push_back(b.picture);
        break;
      case -410:
        clearedRecords.push_back(LoadRecord(b.pointer1));
        break;
      default:
        other(selector, b);
        break;
    }
  }

  static PA_VarBlock LoadRecord(const void* address) {
    PA_VarBlock record;
    std::memcpy(&record, address, sizeof record);
    return record;
  }

  void Memory(HostCallBlock& b) {
    auto handle = static_cast<HostHandle>(b.handle);
    switch (b.param1) {
      case 1: {
        HostHandle created = NewHandle("", 0);
        Resize(created, std::max<int64_t>(b.param2 - newHandlesShortBy, 0));
        b.handle = created;
        break;
      }
      case 2:
        disposedHandles.push_back(handle);
        if (Holds(handle)) {
          delete[] handles_[handle]->data;
          handles_.erase(handle);
        }
        break;
      case 3:
        if (leaveResizeUnanswered) break;
        resizes.push_back(static_cast<int32_t>(b.param2));
        if (!Holds(handle) || (refuseGrowth && static_cast<size_t>(b.param2) > SizeOf(handle)) ||
            (refuseShrink && static_cast<size_t>(b.param2) < SizeOf(handle))) {
          b.error = -108;
        } else {
          Resize(handle, b.param2);
        }
        break;
      case 4:
        b.param2 = Holds(handle) ? static_cast<int64_t>(SizeOf(handle)) : 0;
        break;
      case 5:
        b.param3 = static_cast<int64_t>(reinterpret_cast<intptr_t>(*handle));
        break;
      default:
        break;
    }
  }

  // Moves the data to a new block of the new size, filled with 0xAB beyond the old bytes so that
  // a wrapper that forgets to clear new elements shows it.
  void Resize(HostHandle handle, int64_t size) {
    Block& block = *handles_[handle];
    char* moved = new char[static_cast<size_t>(size) + 1];
    std::memset(moved, 0xAB, static_cast<size_t>(size) + 1);
    std::memcpy(moved, block.data, std::min(block.size, static_cast<size_t>(size)));
    delete[] block.data;
    block.data = moved;
    block.size = static_cast<size_t>(size);
  }

  std::map<HostHandle, std::unique_ptr<Block>> handles_;
  std::vector<char16_t*> strings_;
  int pictureMarkers_[16] = {};
};
