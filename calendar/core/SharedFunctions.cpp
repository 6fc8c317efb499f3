#include "core/SharedFunctions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

void NoOperation() {}
bool ReturnFalse() { return false; }
void* ReturnZero() { return nullptr; }

void AssignUTF16Copy(char16_t** cell, const char16_t* text) {
  if (cell == nullptr) return;
  // The text may be the cell's own (a getter hands out the object's text, and a caller sets
  // what it read): it is copied before the old block is freed.
  char16_t* copy = nullptr;
  if (text != nullptr && text[0] != 0) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    copy = static_cast<char16_t*>(std::malloc(sizeof(char16_t) * (n + 1)));
    if (copy != nullptr) std::memcpy(copy, text, sizeof(char16_t) * (n + 1));
  }
  std::free(*cell);
  *cell = copy;
}

void ReplaceHeapPointer(void** cell, void* block) {
  if (cell == nullptr) return;
  if (*cell != nullptr && *cell != block) std::free(*cell);
  *cell = block;
}

double RoundCoordinate(double x) { return x < 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); }

int32_t FindNameInList(const char* text, const char* const* names) {
  if (text == nullptr || names == nullptr) return -1;
  for (int32_t i = 0; names[i] != nullptr; ++i) {
    if (CompareASCIINoCase(text, names[i]) == 0) return i;
  }
  return -1;
}

int CompareASCIINoCase(const char* a, const char* b, size_t n) {
  auto lower = [](char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  };
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = lower(a[i]);
    const unsigned char cb = lower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) break;
  }
  return 0;
}
