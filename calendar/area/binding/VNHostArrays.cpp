#include "area/binding/VNHostArrays.h"

#include <algorithm>
#include <cmath>

#include "TKPluginAPI.h"

namespace {

// Whether element row exists in an array of the kind.
bool HasElement(const PA_VarBlock& array, uint8_t kind, int32_t row) {
  return array.kind == kind && array.value.array.elements != nullptr && row >= 1 && row <= HostArrayCount(array);
}

int32_t ClampedTruncation(double value, int32_t fallback) {
  if (std::isnan(value)) return fallback;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);  // toward zero
}

}  // namespace

int32_t HeldElementCount(const PA_VarBlock& array) {
  if (!PA_IsArrayVariable(&array)) return 0;
  const int32_t count = PA_GetArrayNbElements(array);
  const HostHandle handle = array.value.array.elements;
  if (count < 1 || handle == nullptr || *handle == nullptr) return 0;
  const int32_t bytes = PA_GetHandleSize(handle);
  if (sErrorCode != 0 || bytes <= 0) return 0;
  // Element 0 comes first in the storage: n elements need the room of n + 1; booleans are bits.
  const int32_t size = ArrayElementSize(array.kind);
  const int64_t held = array.kind == eVK_ArrayBoolean ? int64_t{bytes} * 8 - 1
                       : size > 0                     ? bytes / size - 1
                                                      : 0;
  return static_cast<int32_t>(std::clamp<int64_t>(held, 0, count));
}

bool FitArrayToStorage(PA_VarBlock& array) {
  if (!PA_IsArrayVariable(&array)) return true;
  const int32_t claimed = array.value.array.count;
  if (claimed <= 0) return true;  // no elements to hold: the readers answer none
  const int32_t held = HeldElementCount(array);
  if (held >= claimed) return true;
  array.value.array.count = held;
  return false;
}

int32_t HostArrayCount(const PA_VarBlock& array) {
  const int32_t count = PA_GetArrayNbElements(array);
  return count > 0 && array.value.array.elements != nullptr ? count : 0;
}

VNHostDate HostDateInArray(const PA_VarBlock& array, int32_t row) {
  VNHostDate date;
  if (HasElement(array, eVK_ArrayDate, row)) PA_GetDateInArray(array, row, &date.day, &date.month, &date.year);
  return date;
}

void HostTextInArray(const PA_VarBlock& array, int32_t row, XF::UString& out) {
  out.Clear();
  if (!HasElement(array, eVK_ArrayText, row)) return;
  const PA_Unistring text = PA_GetStringInArray(array, row);
  if (text.text != nullptr && text.length > 0) out.SetUTF16(text.text, text.length);
}

int32_t GetNumberInArray(const PA_VarBlock& array, int32_t row, int32_t fallback) {
  if (!HasElement(array, array.kind, row)) return fallback;
  switch (array.kind) {
    case eVK_ArrayReal: return ClampedTruncation(PA_GetRealInArray(array, row), fallback);
    case eVK_ArrayInteger: return PA_GetIntegerInArray(array, row);
    case eVK_ArrayLongint:
    case eVK_ArrayTime: return PA_GetLongintInArray(array, row);
    default: return fallback;
  }
}
