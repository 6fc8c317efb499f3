#include "core/SharedFunctions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

void NoOperation() {}
bool ReturnFalse() { return false; }
void* ReturnZero() { return nullptr; }

void AssignUTF16Copy(char16_t** cell, const char16_t* text) {
  if (cell == nullptr) return;
  std::free(*cell);
  *cell = nullptr;
  if (text == nullptr || text[0] == 0) return;
  size_t n = 0;
  while (text[n] != 0) ++n;
  auto* copy = static_cast<char16_t*>(std::malloc(sizeof(char16_t) * (n + 1)));
  if (copy == nullptr) return;
  std::memcpy(copy, text, sizeof(char16_t) * (n + 1));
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
    if (strcasecmp(text, names[i]) == 0) return i;
  }
  return -1;
}
