#include "LegacySlots.h"

#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyPictures.h"
#include "LegacyStrings.h"

namespace xcapi {

bool ReplaceText(void* record, const char* text, int32_t length) {
  if (record == nullptr) return false;
  int32_t size = length < 0 ? 0 : length;
  static const char kEmpty[1] = {0};
  HostHandle made = FromUserText(text != nullptr ? text : kEmpty, &size);
  if (made == nullptr) return false;
  PA_LegacyText value = tkpa::LoadAt<PA_LegacyText>(record);
  if (value.handle != nullptr) PA_DisposeHandle(value.handle);
  value.handle = made;
  value.length = static_cast<int16_t>(size > 32767 ? 32767 : size);
  tkpa::StoreAt(record, value);
  return true;
}

void ReplaceHandle(void* slot, HostHandle handle) {
  if (slot == nullptr) return;
  const HostHandle old = tkpa::LoadAt<HostHandle>(slot);
  tkpa::StoreAt(slot, handle);
  if (old != nullptr && old != handle) PA_DisposeHandle(old);
}

namespace {

template <typename Reader>
int32_t ReadAndFree(const LegacyCallBlock& block, Reader read) {
  const auto answered = static_cast<HostHandle>(block.fieldHandle);
  if (block.error != 0 || answered == nullptr) return 0;
  const int32_t count = read(answered);
  PA_DisposeHandle(answered);
  sErrorCode = block.error;
  return count;
}

}  // namespace

int32_t ReadAnsweredText(const LegacyCallBlock& block, char* buffer) {
  return ReadAndFree(block, [buffer](HostHandle text) { return ToUserText(text, buffer); });
}

int32_t ReadAnsweredData(const LegacyCallBlock& block, void* buffer) {
  return ReadAndFree(block, [buffer](HostHandle data) { return ToUserData(data, buffer); });
}

int32_t ReadAnsweredPicture(const LegacyCallBlock& block, void* buffer, int32_t* info1, int16_t* info2) {
  GetPictureInfo(nullptr, info1, info2);
  return ReadAndFree(block, [=](HostHandle picture) {
    GetPictureInfo(picture, info1, info2);
    return GetPictureData(picture, buffer);
  });
}

}  // namespace xcapi
