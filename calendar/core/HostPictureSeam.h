// The host's picture services that property values use (duplicating, disposing and creating host
// pictures, letting the host convert picture data, making a native picture for the screen).
// By default they go through the plug-in API layer; tests may install others. A service left
// null answers null (creating) or does nothing (disposing).
#pragma once

#include <cstdint>

class RWValueObject;

struct RWHostPictureServices {
  // A copy of a host picture, owned by the caller.
  void* (*duplicatePicture)(void* picture);
  void (*disposePicture)(void* picture);
  // A host picture from picture file data (PNG, JPEG, ...).
  void* (*createPicture)(const void* data, int64_t size);
  // A host picture that the host converts from data of its own picture formats.
  void* (*convertPictureData)(const void* data, int64_t size);
  // The platform picture object of a host picture for drawing on the screen.
  RWValueObject* (*createNativePicture)(void* picture);
};

// Installs the services (null restores the API layer's). The table must outlive its use.
void SetHostPictureServices(const RWHostPictureServices* services);
const RWHostPictureServices& HostPictureServices();
