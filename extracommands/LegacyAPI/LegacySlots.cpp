#include "LegacySlots.h"

#include "LegacyHostCall.h"
#include "LegacyMemory.h"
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

}  // namespace xcapi
