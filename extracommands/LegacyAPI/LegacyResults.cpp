// Routine results of the older interface (declared in LegacyParameters.h).
#include <cstring>

#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyParameters.h"
#include "LegacyPictures.h"
#include "LegacyStrings.h"

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace {

void* Slot(PluginBlock* block) { return block != nullptr ? block->result : nullptr; }

// The place a real, string, date or text result goes: the pointer the slot holds.
void* Target(PluginBlock* block) {
  void* slot = Slot(block);
  return slot != nullptr ? LoadAt<void*>(slot) : nullptr;
}

void ReturnHandle(PluginBlock* block, HostHandle handle) {
  if (void* slot = Slot(block)) StoreAt(slot, handle);
}

}  // namespace

void PA_ReturnShort(PluginBlock* block, int16_t value) { PA_ReturnLong(block, value); }

void PA_ReturnLong(PluginBlock* block, int32_t value) {
  if (void* slot = Slot(block)) StoreAt(slot, value);
}

void PA_ReturnTime(PluginBlock* block, int32_t value) { PA_ReturnLong(block, value); }

void PA_ReturnDouble(PluginBlock* block, double value) {
  if (void* target = Target(block)) StoreAt(target, value);
}

void PA_ReturnDate(PluginBlock* block, int16_t day, int16_t month, int16_t year) {
  if (void* target = Target(block)) StoreAt(target, PA_VarDate{day, month, year});
}

void PA_ReturnString(PluginBlock* block, const char* string) {
  void* target = Target(block);
  if (target != nullptr && string != nullptr) FromUserString(string, static_cast<unsigned char*>(target));
}

bool PA_ReturnText(PluginBlock* block, const char* text, int32_t length) {
  return xcapi::ReplaceText(Target(block), text, length);
}

void PA_ReturnPicture(PluginBlock* block, const void* data, int32_t size, int32_t info1,
                      int16_t info2) {
  if (Slot(block) == nullptr) return;
  if (HostHandle made = CreatePictureHandle(data, size, info1, info2)) ReturnHandle(block, made);
}

void PA_ReturnPictureHandle(PluginBlock* block, HostHandle picture, int32_t info1, int16_t info2) {
  if (Slot(block) != nullptr && AppendPictureInfo(picture, info1, info2)) ReturnHandle(block, picture);
}

void PA_ReturnBlob(PluginBlock* block, const void* data, int32_t size) {
  if (Slot(block) == nullptr) return;
  static const char kEmpty[1] = {0};
  if (HostHandle made = FromUserData(data != nullptr ? data : kEmpty, size < 0 ? 0 : size))
    ReturnHandle(block, made);
}

void PA_ReturnBlobHandle(PluginBlock* block, HostHandle handle) { ReturnHandle(block, handle); }
