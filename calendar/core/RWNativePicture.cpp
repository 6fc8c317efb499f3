/*
 * Owns a host picture handle, disposing of it on destruction, and copies its bytes out in two
 * calls: one for the size, one for the data.
 */
#include "core/RWNativePicture.h"

#include "TKPluginAPI.h"

RWNativePicture::~RWNativePicture() { PA_DisposeHandle(static_cast<HostHandle>(mHandle)); }

std::vector<uint8_t> RWNativePicture::Bytes() const {
  const HostHandle handle = static_cast<HostHandle>(mHandle);
  const int32_t size = ToUserData(handle, nullptr, 0);
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (!bytes.empty()) {
    bytes.resize(static_cast<size_t>(ToUserData(handle, bytes.data(), size)));
  }
  return bytes;
}
