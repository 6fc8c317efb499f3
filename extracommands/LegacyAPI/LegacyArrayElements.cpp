// Element getters and setters of the older array kinds (declared in LegacyArrays.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "LegacyArrayStorage.h"
#include "LegacyArrays.h"
#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacyPictures.h"
#include "LegacySlots.h"
#include "LegacyStrings.h"
#include "LegacyVariables.h"

using tkpa::LoadAt;
using tkpa::StoreAt;
using xcapi::Element;
using xcapi::ElementIn;
using xcapi::Storage;

namespace {

template <typename T>
T Get(const PA_VarBlock& array, uint8_t kind, int32_t index) {
  const char* element = Element(array, kind, index);
  return element != nullptr ? LoadAt<T>(element) : T{};
}

template <typename T>
void Set(PA_VarBlock* array, uint8_t kind, int32_t index, const T& value) {
  if (array == nullptr) return;
  if (char* element = Element(*array, kind, index)) StoreAt(element, value);
}

// Runs a change of an element that calls the host with the element handle locked, and hands it
// the element's address as it is after those calls.
template <typename Change>
void WithLockedElement(PA_VarBlock* array, uint8_t kind, int32_t index, Change change) {
  if (array == nullptr || Element(*array, kind, index) == nullptr) return;
  const HostHandle handle = array->value.array.elements;
  PA_LockHandle(handle);
  if (*handle != nullptr) change([&] { return ElementIn(*handle, kind, index); });
  PA_UnlockHandle(handle);
}

}  // namespace

int16_t PA_GetIntegerInArray(const PA_VarBlock& array, int32_t index) {
  return Get<int16_t>(array, eLK_ArrayInteger, index);
}

int32_t PA_GetLongintInArray(const PA_VarBlock& array, int32_t index) {
  return Get<int32_t>(array, eLK_ArrayLongint, index);
}

double PA_GetRealInArray(const PA_VarBlock& array, int32_t index) {
  return Get<double>(array, eLK_ArrayReal, index);
}

void PA_GetDateInArray(const PA_VarBlock& array, int32_t index, int16_t* day, int16_t* month,
                       int16_t* year) {
  const PA_VarDate date = Get<PA_VarDate>(array, eLK_ArrayDate, index);
  if (day != nullptr) *day = date.day;
  if (month != nullptr) *month = date.month;
  if (year != nullptr) *year = date.year;
}

int32_t PA_GetStringInArray(const PA_VarBlock& array, int32_t index, char* buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = 0;
  const char* data = Storage(array, eLK_ArrayString, index);
  if (data == nullptr) return 0;
  const auto size = static_cast<size_t>(LoadAt<int16_t>(data));
  // The element's length byte may claim more than the element holds: copy what fits.
  const auto* element = reinterpret_cast<const unsigned char*>(ElementIn(const_cast<char*>(data), eLK_ArrayString, index));
  unsigned char host[kHostStringSize] = {};
  const size_t length = std::min<size_t>({element[0], size - 1, kHostStringSize - 1});
  host[0] = static_cast<unsigned char>(length);
  std::memcpy(host + 1, element + 1, length);
  ToUserString(host, buffer);
  NoteUnconvertedString(host, buffer);
  return static_cast<int32_t>(length);
}

int32_t PA_GetTextInArray(const PA_VarBlock& array, int32_t index, char* buffer, int32_t capacity) {
  if (buffer == nullptr || capacity < 1) return 0;
  buffer[0] = 0;
  // Counted and read through one handle, only while the element holds it: host code run during
  // the count may store another text in the element and free the one counted.
  const auto held = [&] { return Get<PA_LegacyText>(array, eLK_ArrayText, index).handle; };
  HostHandle text = nullptr;
  const int32_t size = CountHeldText(held, &text);
  if (text == nullptr || size <= 0) return 0;
  std::vector<char> whole(static_cast<size_t>(size) + 1, 0);
  const int32_t got = std::min(ReadCountedText(text, size, whole.data()), size);
  const int32_t kept = std::min(got, capacity - 1);
  std::memcpy(buffer, whole.data(), static_cast<size_t>(kept));
  buffer[kept] = 0;
  return kept;
}

int16_t PA_GetTextLengthInArray(const PA_VarBlock& array, int32_t index) {
  return Get<PA_LegacyText>(array, eLK_ArrayText, index).length;
}

int32_t PA_GetPictureInArray(const PA_VarBlock& array, int32_t index, void* buffer,
                             int32_t* info1, int16_t* info2) {
  return GetPictureData(PA_GetPictureHandleInArray(array, index, info1, info2), buffer);
}

HostHandle PA_GetPictureHandleInArray(const PA_VarBlock& array, int32_t index, int32_t* info1,
                                      int16_t* info2) {
  const HostHandle picture = Get<HostHandle>(array, eLK_ArrayPicture, index);
  GetPictureInfo(picture, info1, info2);
  return picture;
}

uint8_t PA_GetBooleanInArray(const PA_VarBlock& array, int32_t index) {
  const char* bits = Storage(array, eLK_ArrayBoolean, index);
  return bits != nullptr && GetBitInTable(reinterpret_cast<const uint8_t*>(bits), index) ? 1 : 0;
}

PA_VarBlock PA_GetArrayInArray(const PA_VarBlock& array, int32_t index) {
  PA_VarBlock nested;
  std::memset(&nested, 0, sizeof nested);
  if (const char* element = Element(array, eLK_ArrayOfArrays, index)) {
    std::memcpy(&nested, element, kNestedArrayBytes);
  } else {
    nested.kind = eLK_Undefined;
  }
  return nested;
}

PA_PointerBlock PA_GetPointerInArray(const PA_VarBlock& array, int32_t index) {
  PA_PointerBlock pointer;
  std::memset(&pointer, 0, sizeof pointer);
  if (const char* element = Element(array, eLK_ArrayPointer, index))
    std::memcpy(&pointer, element, sizeof pointer);
  return pointer;
}

void PA_SetIntegerInArray(PA_VarBlock* array, int32_t index, int16_t value) {
  Set(array, eLK_ArrayInteger, index, value);
}

void PA_SetLongintInArray(PA_VarBlock* array, int32_t index, int32_t value) {
  Set(array, eLK_ArrayLongint, index, value);
}

void PA_SetRealInArray(PA_VarBlock* array, int32_t index, double value) {
  Set(array, eLK_ArrayReal, index, value);
}

void PA_SetDateInArray(PA_VarBlock* array, int32_t index, int16_t day, int16_t month, int16_t year) {
  Set(array, eLK_ArrayDate, index, PA_VarDate{day, month, year});
}

void PA_SetStringInArray(PA_VarBlock* array, int32_t index, const char* string) {
  if (array == nullptr || string == nullptr || Element(*array, eLK_ArrayString, index) == nullptr)
    return;
  unsigned char host[kHostStringSize] = {};
  FromUserString(string, host);
  // The conversion is a host call: find the element again, and keep the string inside it.
  char* data = Storage(*array, eLK_ArrayString, index);
  if (data == nullptr) return;
  const auto size = static_cast<size_t>(LoadAt<int16_t>(data));
  const size_t length = std::min<size_t>(host[0], std::min<size_t>(size - 1, kHostStringSize - 1));
  char* element = ElementIn(data, eLK_ArrayString, index);
  element[0] = static_cast<char>(length);
  std::memcpy(element + 1, host + 1, length);
}

void PA_SetTextInArray(PA_VarBlock* array, int32_t index, const char* text, int32_t length) {
  WithLockedElement(array, eLK_ArrayText, index,
                    [&](auto element) { xcapi::ReplaceText(element(), text, length); });
}

void PA_SetPictureInArray(PA_VarBlock* array, int32_t index, const void* data, int32_t size,
                          int32_t info1, int16_t info2) {
  WithLockedElement(array, eLK_ArrayPicture, index, [&](auto element) {
    if (HostHandle made = CreatePictureHandle(data, size, info1, info2))
      xcapi::ReplaceHandle(element(), made);
  });
}

void PA_SetPictureHandleInArray(PA_VarBlock* array, int32_t index, HostHandle picture,
                                int32_t info1, int16_t info2) {
  WithLockedElement(array, eLK_ArrayPicture, index, [&](auto element) {
    if (AppendPictureInfo(picture, info1, info2)) xcapi::ReplaceHandle(element(), picture);
  });
}

void PA_SetBooleanInArray(PA_VarBlock* array, int32_t index, uint8_t value) {
  if (array == nullptr) return;
  if (char* bits = Storage(*array, eLK_ArrayBoolean, index))
    SetBitInTable(reinterpret_cast<uint8_t*>(bits), index, value != 0);
}

void PA_SetArrayInArray(PA_VarBlock* array, int32_t index, PA_VarBlock element) {
  if (array == nullptr || Element(*array, eLK_ArrayOfArrays, index) == nullptr) return;
  if (PA_GetArrayInArray(*array, 0).kind != element.kind) return;
  PA_VarBlock old = PA_GetArrayInArray(*array, index);
  if (old.value.array.elements != element.value.array.elements) PA_ClearVariable(&old);
  if (char* place = Element(*array, eLK_ArrayOfArrays, index))
    std::memcpy(place, &element, kNestedArrayBytes);
}

void PA_SetPointerInArray(PA_VarBlock* array, int32_t index, const PA_PointerBlock& pointer) {
  if (array == nullptr) return;
  if (char* element = Element(*array, eLK_ArrayPointer, index))
    std::memcpy(element, &pointer, sizeof pointer);
}
