#include "LegacyPictures.h"

#include <cstring>

#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyStrings.h"

namespace {

void WriteTrailer(char* end, int32_t info1, int16_t info2) {
  tkpa::StoreAt(end - kPictureTrailerSize, info1);
  tkpa::StoreAt(end - 2, info2);
}

}  // namespace

void GetPictureInfo(HostHandle picture, int32_t* info1, int16_t* info2) {
  int32_t first = 0;
  int16_t second = 0;
  if (picture != nullptr) {
    const int32_t size = PA_GetHandleSize(picture);
    if (size >= kPictureTrailerSize && *picture != nullptr) {
      first = tkpa::LoadAt<int32_t>(*picture + size - kPictureTrailerSize);
      second = tkpa::LoadAt<int16_t>(*picture + size - 2);
    }
  }
  if (info1 != nullptr) *info1 = first;
  if (info2 != nullptr) *info2 = second;
}

int32_t GetPictureData(HostHandle picture, void* buffer) {
  if (picture == nullptr) return 0;
  const int32_t size = PA_GetHandleSize(picture);
  if (size < kPictureTrailerSize || *picture == nullptr) return 0;
  const int32_t count = size - kPictureTrailerSize;
  if (buffer != nullptr) std::memcpy(buffer, *picture, static_cast<size_t>(count));
  return count;
}

HostHandle CreatePictureHandle(const void* data, int32_t size, int32_t info1, int16_t info2) {
  static const char kNoBytes[1] = {0};
  HostHandle picture = FromUserData(data != nullptr ? data : kNoBytes, size < 0 ? 0 : size);
  if (picture == nullptr) return nullptr;
  if (!AppendPictureInfo(picture, info1, info2)) {
    const int16_t error = sErrorCode;
    PA_DisposeHandle(picture);
    sErrorCode = error;
    return nullptr;
  }
  return picture;
}

bool AppendPictureInfo(HostHandle picture, int32_t info1, int16_t info2) {
  if (picture == nullptr) return false;
  const int32_t size = PA_GetHandleSize(picture);
  if (size < 0 || size > INT32_MAX - kPictureTrailerSize) return false;
  if (!PA_SetHandleSizeChecked(picture, size + kPictureTrailerSize) || *picture == nullptr)
    return false;
  WriteTrailer(*picture + size + kPictureTrailerSize, info1, info2);
  return true;
}
