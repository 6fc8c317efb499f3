// Heap UTF-16 helpers and items of 'STR#' string lists.
#include <cstdlib>
#include <cstring>

#include "Framework/UString.h"

namespace XF {

namespace {

StringListFetcher gFetcher = nullptr;

}  // namespace

void SetStringListFetcher(StringListFetcher fetcher) { gFetcher = fetcher; }

void UString::LoadFromStringList(int32_t listId, int32_t item) {
  UString answer;
  if (gFetcher) {
    gFetcher(listId, item, true, answer);
    // An item the plug-in's own list lacks comes from the host's list of the same id.
    if (answer.Length() == 0) gFetcher(listId, item, false, answer);
  }
  SetUTF16(answer.Data(), answer.Length());
}

void DuplicateUTF16(const char16_t* p, char16_t** out) {
  if (out == nullptr) return;
  *out = nullptr;
  if (p == nullptr || p[0] == 0) return;
  size_t n = 0;
  while (p[n] != 0) ++n;
  auto* copy = static_cast<char16_t*>(std::malloc(sizeof(char16_t) * (n + 1)));
  if (copy == nullptr) return;  // failures are swallowed: the answer stays null
  std::memcpy(copy, p, sizeof(char16_t) * (n + 1));
  *out = copy;
}

}  // namespace XF

void DisposeWideBuffer(char16_t** cell) {
  if (cell == nullptr || *cell == nullptr) return;
  std::free(*cell);
  *cell = nullptr;
}

namespace {

XF::UString* gStringListItem = nullptr;

}  // namespace

XF::UString& GetStringListItem(const int16_t* listIdCell, int32_t item) {
  if (gStringListItem == nullptr) gStringListItem = new XF::UString;
  gStringListItem->LoadFromStringList(listIdCell ? *listIdCell : 0, item);
  return *gStringListItem;
}

void DisposeStringListItem() {
  delete gStringListItem;
  gStringListItem = nullptr;
}
