// RWNativePicture: the screen's native picture of a host picture, as a value of kind 9 holds it.
// On this platform the host answers a native picture as a handle holding the picture's file
// bytes (PNG, BMP, ...), from which the drawing code makes its image; deleting the object gives
// the handle back to the host.
#pragma once

#include <cstdint>
#include <vector>

#include "core/RWValue.h"

class RWNativePicture : public RWValueObject {
 public:
  // Takes over the host's native picture handle.
  explicit RWNativePicture(void* nativeHandle) : mHandle(nativeHandle) {}
  RWNativePicture(const RWNativePicture&) = delete;
  RWNativePicture& operator=(const RWNativePicture&) = delete;
  ~RWNativePicture() override;

  void* Native() const { return mHandle; }
  // The picture's file bytes.
  std::vector<uint8_t> Bytes() const;

 private:
  void* mHandle;
};
