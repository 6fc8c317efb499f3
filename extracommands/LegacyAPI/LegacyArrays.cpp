#include "LegacyArrays.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "LegacyHostCall.h"
#include "LegacyParameters.h"
#include "LegacyStrings.h"

namespace {

constexpr uint8_t kIntegerArray = 15, kLongintArray = 16, kTextArray = 18, kStringArray = 21;

// The element data of an array of that kind, when index is inside 0..count.
const char* Elements(const PA_VarBlock& array, uint8_t kind, int32_t index) {
  if (array.kind != kind) return nullptr;
  const PA_VarArray value = array.value.array;
  if (index < 0 || index > value.count || value.elements == nullptr) return nullptr;
  return *value.elements;
}

}  // namespace

int32_t PA_GetArrayNbElements(const PA_VarBlock& array) {
  if (array.kind < 13 || array.kind > 22) return -1;
  return array.value.array.count;
}

int16_t PA_GetIntegerInArray(const PA_VarBlock& array, int32_t index) {
  const char* data = Elements(array, kIntegerArray, index);
  return data != nullptr ? tkpa::LoadAt<int16_t>(data + 2 * static_cast<size_t>(index)) : 0;
}

int32_t PA_GetLongintInArray(const PA_VarBlock& array, int32_t index) {
  const char* data = Elements(array, kLongintArray, index);
  return data != nullptr ? tkpa::LoadAt<int32_t>(data + 4 * static_cast<size_t>(index)) : 0;
}

void PA_GetStringInArray(const PA_VarBlock& array, int32_t index, char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  const char* data = Elements(array, kStringArray, index);
  if (data == nullptr) return;
  const int16_t size = tkpa::LoadAt<int16_t>(data);
  if (size < 1) return;
  // The element's length byte may claim more than the element holds: copy what fits.
  const auto* element = reinterpret_cast<const unsigned char*>(data + 2 + static_cast<size_t>(index) * static_cast<size_t>(size));
  unsigned char host[256] = {};
  const size_t length = std::min<size_t>({element[0], static_cast<size_t>(size) - 1, 255});
  host[0] = static_cast<unsigned char>(length);
  std::memcpy(host + 1, element + 1, length);
  ToUserString(host, buffer);
}

int32_t PA_GetTextInArray(const PA_VarBlock& array, int32_t index, char* buffer, int32_t capacity) {
  if (buffer == nullptr || capacity < 1) return 0;
  buffer[0] = 0;
  const char* data = Elements(array, kTextArray, index);
  if (data == nullptr) return 0;
  const PA_LegacyText record = tkpa::LoadAt<PA_LegacyText>(data + 10 * static_cast<size_t>(index));
  if (record.handle == nullptr) return 0;
  const int32_t size = ToUserText(record.handle, nullptr);
  if (size <= 0) return 0;
  std::vector<char> whole(static_cast<size_t>(size) + 1, 0);
  const int32_t got = std::min(ToUserText(record.handle, whole.data()), size);
  const int32_t kept = std::min(got, capacity - 1);
  std::memcpy(buffer, whole.data(), static_cast<size_t>(kept));
  buffer[kept] = 0;
  return kept;
}
