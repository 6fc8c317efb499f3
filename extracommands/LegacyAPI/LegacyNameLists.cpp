// Lists of 32-byte host strings: the name list (-325), users (-112) and groups (-145).
#include <algorithm>
#include <cstring>

#include "LegacyHostCall.h"
#include "LegacyHostRequests.h"
#include "LegacyMemory.h"
#include "LegacyStrings.h"

namespace {

// The list a request answers in the handle field, read and freed; the request's error stays.
template <typename Reader>
void WithNameList(int16_t selector, Reader read) {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  xcapi::CallHost(selector, block, xcapi::ErrorRule::HostError);
  const auto names = static_cast<HostHandle>(block.handle);
  read(block.error == 0 ? names : nullptr);
  if (names != nullptr) {
    PA_DisposeHandle(names);
    sErrorCode = block.error;
  }
}

int32_t CountOf(int16_t selector) {
  int32_t count = 0;
  WithNameList(selector, [&](HostHandle names) { count = CountNames(names); });
  return count;
}

void NameOf(int16_t selector, int32_t index, char* buffer) {
  WithNameList(selector, [&](HostHandle names) { GetNameByIndex(names, index, buffer); });
}

}  // namespace

HostHandle PA_GetNameList325() {
  LegacyCallBlock block;
  xcapi::ClearBlock(block);
  xcapi::CallHost(eLS_NameList325, block, xcapi::ErrorRule::HostError);
  return static_cast<HostHandle>(block.handle);
}

int32_t CountNames(HostHandle names) {
  if (names == nullptr) return 0;
  const int32_t size = PA_GetHandleSize(names);
  return size > 0 ? size / kNameEntrySize : 0;
}

void GetNameByIndex(HostHandle names, int32_t index, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  if (index < 1 || index > CountNames(names) || *names == nullptr) return;
  // The entry's length byte may claim more than its 31 characters: copy what the entry holds.
  const auto* entry = reinterpret_cast<const unsigned char*>(*names) +
                      static_cast<size_t>(index - 1) * kNameEntrySize;
  unsigned char host[256] = {};
  const size_t length = std::min<size_t>(entry[0], kNameEntrySize - 1);
  host[0] = static_cast<unsigned char>(length);
  std::memcpy(host + 1, entry + 1, length);
  ToUserString(host, buffer);
}

int32_t PA_CountUsers() { return CountOf(eLS_Users); }
void PA_GetUserName(int32_t index, char* buffer) { NameOf(eLS_Users, index, buffer); }
int32_t PA_CountGroups() { return CountOf(eLS_Groups); }
void PA_GetGroupName(int32_t index, char* buffer) { NameOf(eLS_Groups, index, buffer); }
