// Reads and writes of values at any address of host records, parameter storage and element
// handles, which are packed and often unaligned: always through memcpy, never through a cast
// pointer. The one way the layer, the plug-ins and the host simulator load and store them.
#pragma once

#include <cstring>

namespace tkpa {

// The value at the address; a zero value for a null address (a missing parameter or result slot
// reads as nothing instead of crashing the reader).
template <typename T>
inline T LoadAt(const void* address) {
  T value{};
  if (address != nullptr) std::memcpy(&value, address, sizeof value);
  return value;
}

// Writes the value at the address; nothing for a null address.
template <typename T>
inline void StoreAt(void* address, const T& value) {
  if (address != nullptr) std::memcpy(address, &value, sizeof value);
}

}  // namespace tkpa
