// Reads and writes of values at any address of host records and parameter storage, which are
// packed and often unaligned: always through memcpy, never through a cast pointer.
#pragma once

#include <cstring>

namespace hostsim {

// The value at the address; a zero value for a null address.
template <typename T>
T LoadAt(const void* address) {
  T value{};
  if (address != nullptr) std::memcpy(&value, address, sizeof value);
  return value;
}

template <typename T>
void StoreAt(void* address, const T& value) {
  std::memcpy(address, &value, sizeof value);
}

}  // namespace hostsim
