#include "LegacyArrays.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "LegacyArrayStorage.h"
#include "LegacyHostCall.h"
#include "LegacyMemory.h"
#include "LegacySlots.h"
#include "LegacyVariables.h"

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace xcapi {

bool IsArrayKind(uint8_t kind) { return kind >= eLK_ArrayOfArrays && kind <= eLK_ArrayBoolean; }

int32_t ElementSize(uint8_t kind, const char* data) {
  switch (kind) {
    case eLK_ArrayOfArrays:
      return static_cast<int32_t>(kNestedArrayBytes);
    case eLK_ArrayReal:
    case eLK_ArrayPicture:
      return 8;
    case eLK_ArrayInteger:
      return 2;
    case eLK_ArrayLongint:
      return 4;
    case eLK_ArrayDate:
      return 6;
    case eLK_ArrayText:
      return static_cast<int32_t>(sizeof(PA_LegacyText));
    case eLK_ArrayPointer:
      return static_cast<int32_t>(sizeof(PA_PointerBlock));
    case eLK_ArrayString:
      return data != nullptr ? LoadAt<int16_t>(data) : 0;
    default:
      return 0;
  }
}

int64_t StorageBytes(uint8_t kind, int64_t count, int32_t stringSize) {
  if (count < 0) return -1;
  if (kind == eLK_ArrayBoolean) return (count + 1 + 7) / 8;
  if (kind == eLK_ArrayString)
    return stringSize > 0 ? static_cast<int64_t>(kStringArrayHeader) + (count + 1) * stringSize : -1;
  const int64_t size = ElementSize(kind, nullptr);
  return size > 0 ? (count + 1) * size : -1;
}

char* Storage(const PA_VarBlock& array, uint8_t kind, int32_t index) {
  if (array.kind != kind) return nullptr;
  const PA_VarArray header = array.value.array;
  if (header.elements == nullptr || index < 0 || index > header.count) return nullptr;
  char* data = *header.elements;
  if (data == nullptr) return nullptr;
  if (kind == eLK_ArrayString && ElementSize(kind, data) < 1) return nullptr;
  return data;
}

char* ElementIn(char* data, uint8_t kind, int32_t index) {
  const size_t header = kind == eLK_ArrayString ? kStringArrayHeader : 0;
  return data + header + static_cast<size_t>(index) * static_cast<size_t>(ElementSize(kind, data));
}

char* Element(const PA_VarBlock& array, uint8_t kind, int32_t index) {
  char* data = Storage(array, kind, index);
  return data != nullptr ? ElementIn(data, kind, index) : nullptr;
}

}  // namespace xcapi

using namespace xcapi;

namespace {

const uint8_t tabTrue[8] = {1, 2, 4, 8, 16, 32, 64, 128};
const uint8_t tabFalse[8] = {254, 253, 251, 247, 239, 223, 191, 127};

// Releases what an element cut off by a shrink holds.
void ReleaseElement(uint8_t kind, const char* element) {
  switch (kind) {
    case eLK_ArrayOfArrays: {
      // The host gets a whole record holding the element, never a 16-byte slice of the handle.
      PA_VarBlock nested;
      std::memset(&nested, 0, sizeof nested);
      std::memcpy(&nested, element, kNestedArrayBytes);
      PA_ClearVariable(&nested);
      break;
    }
    case eLK_ArrayText:
      PA_DisposeHandle(LoadAt<PA_LegacyText>(element).handle);
      break;
    case eLK_ArrayPicture:
      PA_DisposeHandle(LoadAt<HostHandle>(element));
      break;
    default:
      break;
  }
}

bool OwnsData(uint8_t kind) {
  return kind == eLK_ArrayOfArrays || kind == eLK_ArrayText || kind == eLK_ArrayPicture;
}

}  // namespace

bool GetBitInTable(const uint8_t* bits, int32_t index) {
  return (bits[index / 8] & tabTrue[index % 8]) != 0;
}

void SetBitInTable(uint8_t* bits, int32_t index, bool value) {
  if (value) {
    bits[index / 8] |= tabTrue[index % 8];
  } else {
    bits[index / 8] &= tabFalse[index % 8];
  }
}

void CreateEmptyArray(PA_VarBlock* record) {
  const uint8_t kind = record->kind;
  const int64_t bytes = StorageBytes(kind, 0, kHostStringSize);
  // Element 0 is written into the handle: one the host makes smaller is no place for it.
  const HostHandle handle = PA_NewHandleChecked(static_cast<int32_t>(bytes));
  if (handle != nullptr && *handle != nullptr) {
    std::memset(*handle, 0, static_cast<size_t>(bytes));
    if (kind == eLK_ArrayString) StoreAt(*handle, kHostStringSize);
  }
  PA_VarArray header{0, handle, 0};
  record->value.array = header;
}

int32_t PA_GetArrayNbElements(const PA_VarBlock& array) {
  return xcapi::IsArrayKind(array.kind) ? array.value.array.count : -1;
}

int16_t PA_GetArrayCurrent(const PA_VarBlock& array) {
  return xcapi::IsArrayKind(array.kind) ? array.value.array.current : static_cast<int16_t>(-1);
}

void PA_SetArrayCurrent(PA_VarBlock* array, int16_t current) {
  if (array != nullptr && xcapi::IsArrayKind(array->kind)) array->value.array.current = current;
}

int16_t PA_GetStringArrayElementSize(const PA_VarBlock& array) {
  const char* data = Storage(array, eLK_ArrayString, 0);
  return data != nullptr ? LoadAt<int16_t>(data) : 0;
}

int32_t HeldElementCount(const PA_VarBlock& array) {
  if (!xcapi::IsArrayKind(array.kind)) return 0;
  const int32_t count = array.value.array.count;
  const HostHandle handle = array.value.array.elements;
  if (count < 1 || handle == nullptr || *handle == nullptr) return 0;
  const int32_t bytes = PA_GetHandleSize(handle);
  if (sErrorCode != 0 || bytes <= 0 || *handle == nullptr) return 0;
  // Element 0 comes first: n elements need the room of n + 1; booleans are bits, and the
  // elements of a string array follow its int16 element size.
  int64_t held = 0;
  if (array.kind == eLK_ArrayBoolean) {
    held = int64_t{bytes} * 8 - 1;
  } else if (array.kind == eLK_ArrayString) {
    const int32_t size = bytes >= static_cast<int32_t>(kStringArrayHeader)
                             ? ElementSize(array.kind, *handle) : 0;
    if (size > 0) held = (bytes - static_cast<int64_t>(kStringArrayHeader)) / size - 1;
  } else if (const int32_t size = ElementSize(array.kind, nullptr); size > 0) {
    held = bytes / size - 1;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(held, 0, count));
}

void PA_ResizeArray(PA_VarBlock* array, int32_t count) {
  if (array == nullptr || count < 0 || !xcapi::IsArrayKind(array->kind)) return;
  const uint8_t kind = array->kind;
  const PA_VarArray header = array->value.array;
  const int32_t oldCount = header.count;
  const HostHandle handle = header.elements;
  if (count == oldCount || handle == nullptr || *handle == nullptr || oldCount < 0) return;
  const int32_t stringSize = ElementSize(kind, *handle);
  const int64_t oldSize = StorageBytes(kind, oldCount, stringSize);
  const int64_t newSize = StorageBytes(kind, count, stringSize);
  if (oldSize < 0 || newSize < 0) return;
  if (newSize > std::numeric_limits<int32_t>::max()) {
    sErrorCode = eLE_ArrayTooLarge;
    return;
  }

  const bool shrinks = count < oldCount;
  if (shrinks && OwnsData(kind)) {
    PA_LockHandle(handle);
    for (int32_t i = count + 1; i <= oldCount; ++i) {
      if (*handle == nullptr) break;
      ReleaseElement(kind, ElementIn(*handle, kind, i));
    }
    PA_UnlockHandle(handle);
  }
  if (!PA_SetHandleSizeChecked(handle, static_cast<int32_t>(newSize))) {
    if (shrinks) array->value.array.count = count;
    return;
  }
  if (!shrinks && *handle != nullptr) {
    auto* bits = reinterpret_cast<uint8_t*>(*handle);
    if (kind == eLK_ArrayBoolean) {
      // Bits of the old last byte past the old count may hold elements cut off earlier.
      for (int32_t i = oldCount + 1; i < oldSize * 8 && i <= count; ++i) SetBitInTable(bits, i, false);
    }
    std::memset(*handle + oldSize, 0, static_cast<size_t>(newSize - oldSize));
    if (kind == eLK_ArrayOfArrays) {
      const uint8_t nestedKind = PA_GetArrayInArray(*array, 0).kind;
      for (int32_t i = oldCount + 1; i <= count; ++i) {
        const PA_VarBlock empty = PA_CreateVariable(nestedKind);
        if (*handle == nullptr) break;
        std::memcpy(ElementIn(*handle, kind, i), &empty, kNestedArrayBytes);
      }
    }
  }
  array->value.array.count = count;
}
