#include "area/routines/VNHeldElements.h"

#include <algorithm>

#include "TKPluginAPI.h"

int32_t HeldElementCount(const PA_VarBlock& array) {
  if (!PA_IsArrayVariable(&array)) return 0;
  const int32_t count = PA_GetArrayNbElements(array);
  const HostHandle handle = array.value.array.elements;
  if (count < 1 || handle == nullptr || *handle == nullptr) return 0;
  const int32_t bytes = PA_GetHandleSize(handle);
  if (sErrorCode != 0 || bytes <= 0) return 0;
  // Element 0 comes first; booleans are bits.
  const int32_t size = ArrayElementSize(array.kind);
  const int64_t held = array.kind == eVK_ArrayBoolean ? int64_t{bytes} * 8 - 1
                       : size > 0                     ? bytes / size - 1
                                                      : 0;
  return static_cast<int32_t>(std::clamp<int64_t>(held, 0, count));
}
