#include "PA_Text.h"

#include <cstring>

char16_t* PA_GetUnistring(PA_Unistring* record) {
  return record != nullptr ? record->text : nullptr;
}

int32_t PA_GetUnistringLength(PA_Unistring* record) {
  return record != nullptr ? record->length : 0;
}

int32_t PA_GetUnicharsLength(const char16_t* text) {
  if (text == nullptr) return 0;
  int32_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

namespace {
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

void PA_CopyUnichars(const char16_t* source, char16_t* destination, int32_t byteSize) {
  // A destination smaller than one unit has no room even for the terminator.
  if (destination == nullptr || byteSize < 2) return;
  const int32_t maxUnits = (byteSize - 2) / 2;
  int32_t copied = 0;
  if (source != nullptr) {
    while (copied < maxUnits && source[copied] != 0) {
      destination[copied] = source[copied];
      ++copied;
    }
    // A cut between the two halves of a surrogate pair drops the first half too: half a
    // character is no text the host (or the caller) can read. source[copied] is still inside
    // the source text: the loop stopped at its terminator or before it.
    if (copied > 0 && IsLowSurrogate(source[copied]) && IsHighSurrogate(destination[copied - 1]))
      --copied;
  }
  destination[copied] = 0;
}

void PA_MoveBlock(const void* source, void* destination, int32_t count) {
  if (source == nullptr || destination == nullptr || count <= 0) return;
  // memmove copies backwards exactly when the destination starts inside the source range.
  std::memmove(destination, source, static_cast<size_t>(count));
}
