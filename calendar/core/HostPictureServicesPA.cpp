// The host picture services over the calendar plug-in's copy of the API layer.
#include <cstdint>

#include "TKPluginAPI.h"
#include "core/HostPictureSeam.h"
#include "core/RWNativePicture.h"

namespace {

void* Duplicate(void* picture) { return PA_DuplicatePicture(static_cast<HostPicture>(picture)); }

void Dispose(void* picture) { PA_DisposePicture(static_cast<HostPicture>(picture)); }

void* Create(const void* data, int64_t size) {
  if (data == nullptr || size <= 0 || size > INT32_MAX) return nullptr;
  return PA_CreatePicture(data, static_cast<int32_t>(size));
}

RWValueObject* CreateNative(void* picture) {
  void* native = PA_CreateNativePictureForScreen(static_cast<HostPicture>(picture));
  return native ? new RWNativePicture(native) : nullptr;
}

}  // namespace

// Letting the host convert picture data (host command 533 with a blob and a picture variable)
// joins when the layer offers host commands and variables.
extern const RWHostPictureServices kHostPictureServicesPA = {Duplicate, Dispose, Create, nullptr,
                                                            CreateNative};
