// Reading and writing the older block's fields from the host's side: host strings (a length
// byte, then Mac characters), pointers carried in the integer parameters, and the fields at
// fixed offsets that the current block names otherwise.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "LegacyInterfaceModel.h"
#include "Unaligned.h"

namespace hostsim {

template <typename T>
T* PointerIn(int64_t value) {
  return reinterpret_cast<T*>(static_cast<intptr_t>(value));
}

// The length-prefixed string at a place (at most max characters).
inline std::string PascalAt(const unsigned char* place, size_t max) {
  const size_t length = std::min<size_t>(place[0], max);
  return std::string(reinterpret_cast<const char*>(place + 1), length);
}

inline void PutPascal(unsigned char* place, const std::string& text, size_t max) {
  const size_t length = std::min(text.size(), max);
  place[0] = static_cast<unsigned char>(length);
  std::memcpy(place + 1, text.data(), length);
}

// The text length word at 412 and the handle at 414 of the older block.
inline int16_t TextLengthOf(HostCallBlock& block) {
  return tkpa::LoadAt<int16_t>(LegacyBytes(block) + kLegacyTextLength);
}
inline HostHandle TextHandleOf(HostCallBlock& block) {
  return tkpa::LoadAt<HostHandle>(LegacyBytes(block) + kLegacyTextHandle);
}
inline void SetTextHandle(HostCallBlock& block, HostHandle handle, int16_t length) {
  tkpa::StoreAt(LegacyBytes(block) + kLegacyTextLength, length);
  tkpa::StoreAt(LegacyBytes(block) + kLegacyTextHandle, handle);
}

}  // namespace hostsim
