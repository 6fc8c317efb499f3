// The host picture services over the calendar plug-in's copy of the API layer.
#include <cstdint>

#include "TKPluginAPI.h"
#include "core/HostPictureSeam.h"

namespace {

void* Duplicate(void* picture) { return PA_DuplicatePicture(static_cast<HostPicture>(picture)); }

void Dispose(void* picture) { PA_DisposePicture(static_cast<HostPicture>(picture)); }

void* Create(const void* data, int64_t size) {
  if (data == nullptr || size <= 0 || size > INT32_MAX) return nullptr;
  return PA_CreatePicture(data, static_cast<int32_t>(size));
}

}  // namespace

// Letting the host convert picture data (host command 533 with a blob and a picture variable)
// and making the screen's native picture object join when the layer offers them.
extern const RWHostPictureServices kHostPictureServicesPA = {Duplicate, Dispose, Create, nullptr,
                                                            nullptr};
