// Pictures: the picture travels in the block's picture slot.
#include <algorithm>
#include "CoreModels.h"
#include "Host.h"
#include "HostErrors.h"

namespace hostsim {

namespace {

// A picture from the picture file bytes at pointer 1 (param1 bytes); null when they are no
// picture, an empty picture for no bytes.
void Create(CallContext& call) {
  HostCallBlock& b = call.block;
  const auto* bytes = static_cast<const unsigned char*>(b.pointer1);
  const int64_t count = b.param1;
  b.picture = nullptr;
  if (count < 0 || count > HandleHeap::kMaxSize || (count > 0 && bytes == nullptr)) {
    b.error = kHostBadReference;
    return;
  }
  b.picture = call.host.pictures().Create(bytes, static_cast<size_t>(count), call.caller());
}

// The native picture: here a new handle holding the picture's file bytes.
void Native(CallContext& call) {
  HostCallBlock& b = call.block;
  const PictureInfo* info = call.host.pictures().Use(b.picture, call.caller(), "native copy");
  b.handle = nullptr;
  if (info == nullptr) {
    b.error = kHostBadReference;
    return;
  }
  b.handle = call.host.handles().NewWithBytes(info->bytes.data(),
                                              static_cast<int32_t>(info->bytes.size()),
                                              call.caller());
}

void Dispose(CallContext& call) {
  HostCallBlock& b = call.block;
  if (b.picture == nullptr) return;
  if (!call.host.pictures().Dispose(b.picture, call.caller())) b.error = kHostBadReference;
}

void Duplicate(CallContext& call) {
  HostCallBlock& b = call.block;
  HostPicture copy = call.host.pictures().Duplicate(b.picture, call.caller(), call.caller());
  if (copy == nullptr) b.error = kHostBadReference;
  b.picture = copy;
}

// Data of format number param1 (this host keeps one format per picture): the bytes go into the
// given handle, and the format's name comes back as a new string.
void Data(CallContext& call) {
  HostCallBlock& b = call.block;
  const PictureInfo* info = call.host.pictures().Use(b.picture, call.caller(), "data");
  HandleHeap& heap = call.host.handles();
  const auto handle = static_cast<HostHandle>(b.handle);
  if (info == nullptr || b.param1 != 1 || !heap.IsLive(handle)) {
    b.error = kHostBadReference;
    return;
  }
  const int32_t size = static_cast<int32_t>(info->bytes.size());
  heap.Resize(handle, size, call.caller());
  if (size > 0) std::copy(info->bytes.begin(), info->bytes.end(), *handle);
  const std::string name = PictureFormatName(info->format);
  b.unistring = call.host.strings().Create(std::u16string(name.begin(), name.end()), call.caller());
}

}  // namespace

void PictureModel::Attach(Host& host) {
  host.handlers().Register(eHS_CreatePicture, Create);
  host.handlers().Register(eHS_CreateNativePictureForScreen, Native);
  host.handlers().Register(eHS_CreateNativePictureForPrinting, Native);
  host.handlers().Register(eHS_DisposePicture, Dispose);
  host.handlers().Register(eHS_DuplicatePicture, Duplicate);
  host.handlers().Register(eHS_GetPictureData, Data);
}

}  // namespace hostsim
