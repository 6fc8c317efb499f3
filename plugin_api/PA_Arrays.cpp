#include "PA_Arrays.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "HostCall.h"
#include "PA_Memory.h"
#include "PA_Pictures.h"
#include "PA_Unistrings.h"
#include "PA_Variables.h"

using namespace tkpa;

namespace {

const uint8_t tabTrue[8] = {1, 2, 4, 8, 16, 32, 64, 128};
const uint8_t tabFalse[8] = {254, 253, 251, 247, 239, 223, 191, 127};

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

PA_VarArray Header(const PA_VarBlock& record) { return record.value.array; }

// The element storage when element `index` of a record of one of the two kinds may be accessed:
// the kind matches, the handle and its data are there, and 0 <= index <= count. Null otherwise.
uint8_t* Storage(const PA_VarBlock& record, int32_t index, uint8_t kind, uint8_t otherKind) {
  if (record.kind != kind && record.kind != otherKind) return nullptr;
  const PA_VarArray header = Header(record);
  if (header.elements == nullptr || index < 0 || index > header.count) return nullptr;
  return reinterpret_cast<uint8_t*>(*header.elements);
}

uint8_t* Storage(const PA_VarBlock& record, int32_t index, uint8_t kind) {
  return Storage(record, index, kind, kind);
}

// The address of element `index`, or null when the access is invalid.
uint8_t* Element(const PA_VarBlock& record, int32_t index, uint8_t kind, uint8_t otherKind) {
  uint8_t* data = Storage(record, index, kind, otherKind);
  if (data == nullptr) return nullptr;
  return data + static_cast<size_t>(index) * static_cast<size_t>(ArrayElementSize(kind));
}

uint8_t* Element(const PA_VarBlock& record, int32_t index, uint8_t kind) {
  return Element(record, index, kind, kind);
}

// The element's address after a host call: the handle may have moved.
uint8_t* ElementAgain(const PA_VarBlock& record, int32_t index) {
  const HostHandle handle = Header(record).elements;
  if (*handle == nullptr) return nullptr;
  return reinterpret_cast<uint8_t*>(*handle) +
         static_cast<size_t>(index) * static_cast<size_t>(ArrayElementSize(record.kind));
}

// Releases what element `index` owns (the elements cut off by a shrink).
void ReleaseElement(uint8_t kind, const uint8_t* element) {
  switch (kind) {
    case eVK_ArrayOfArrays: {
      // The host is handed a whole record holding the element, never a 16-byte slice of the
      // handle that it could read or clear past.
      PA_VarBlock nested;
      std::memset(&nested, 0, sizeof nested);
      std::memcpy(&nested, element, kNestedArrayBytes);
      PA_ClearVariable(&nested);
      break;
    }
    case eVK_ArrayPicture: {
      const HostPicture picture = LoadAt<HostPicture>(element);
      if (picture != nullptr) PA_DisposePicture(picture);
      break;
    }
    case eVK_ArrayBlob:
      PA_DisposeHandle(LoadAt<PA_VarBlob>(element).handle);
      break;
    case eVK_ArrayText: {
      PA_Unistring string = LoadAt<PA_Unistring>(element);
      if (string.text != nullptr) PA_DisposeUnistring(&string);
      break;
    }
    default:
      break;
  }
}

void StoreCount(PA_VarBlock* record, int32_t count) { record->value.array.count = count; }

// The highest element index whose storage lies wholly inside `bytes` (-1: not even element 0).
int64_t CountHeldIn(uint8_t kind, int64_t bytes) {
  if (kind == eVK_ArrayBoolean) return bytes * 8 - 1;
  const int64_t size = ArrayElementSize(kind);
  return size > 0 ? bytes / size - 1 : -1;
}

}  // namespace

bool PA_IsArrayVariable(const PA_VarBlock* record) {
  return record != nullptr && IsArrayKind(record->kind);
}

int32_t PA_GetArrayNbElements(PA_VarBlock record) {
  return PA_IsArrayVariable(&record) ? Header(record).count : -1;
}

int16_t PA_GetArrayCurrent(PA_VarBlock record) {
  return PA_IsArrayVariable(&record) ? Header(record).current : static_cast<int16_t>(-1);
}

void PA_SetArrayCurrent(PA_VarBlock* record, int16_t current) {
  if (PA_IsArrayVariable(record)) record->value.array.current = current;
}

void PA_ResizeArray(PA_VarBlock* record, int32_t count) {
  if (count < 0 || !PA_IsArrayVariable(record)) return;
  const uint8_t kind = record->kind;
  const PA_VarArray header = Header(*record);
  const HostHandle handle = header.elements;
  if (count == header.count || handle == nullptr || header.count < 0) return;

  const int64_t newSize = ArrayStorageBytes(kind, count);
  if (newSize > std::numeric_limits<int32_t>::max()) {
    sErrorCode = eLE_ArrayTooLarge;
    return;
  }
  // The header's count is only a claim: the elements that exist are those the handle holds.
  // Walking the claim instead would hand bytes past the handle's end to the dispose calls.
  const int32_t heldBytes = PA_GetHandleSize(handle);
  if (sErrorCode != 0 || heldBytes < 0) return;
  const int32_t oldCount = static_cast<int32_t>(
      std::min<int64_t>(header.count, CountHeldIn(kind, heldBytes)));
  if (oldCount < 0) {
    // Not even element 0 (or a size request the host left unanswered): no array storage to
    // resize, and the count the caller asked for is not stored, which must not read as done.
    sErrorCode = kMemoryError;
    return;
  }
  const int64_t oldSize = ArrayStorageBytes(kind, oldCount);

  const bool shrinks = count < oldCount;
  const bool ownsData = kind == eVK_ArrayOfArrays || kind == eVK_ArrayPicture ||
                        kind == eVK_ArrayBlob || kind == eVK_ArrayText;
  if (shrinks && ownsData) {
    PA_LockHandle(handle);
    for (int32_t i = count + 1; i <= oldCount; ++i) {
      const uint8_t* element = ElementAgain(*record, i);
      if (element != nullptr) ReleaseElement(kind, element);
    }
    PA_UnlockHandle(handle);
  }

  if (!PA_SetHandleSize(handle, static_cast<int32_t>(newSize))) {
    if (shrinks) StoreCount(record, count);
    return;
  }

  if (!shrinks && *handle != nullptr) {
    auto* data = reinterpret_cast<uint8_t*>(*handle);
    // New elements start zero: an element the loop below does not fill holds no stale bytes.
    std::memset(data + oldSize, 0, static_cast<size_t>(newSize - oldSize));
    if (kind == eVK_ArrayOfArrays) {
      const uint8_t nestedKind = PA_GetVariableKind(PA_GetArrayInArray(*record, 0));
      // Only an array fits an element's 16 bytes: an element 0 of any other kind (a text record
      // would be cut, losing its string) leaves the new elements zero.
      for (int32_t i = oldCount + 1; IsArrayKind(nestedKind) && i <= count; ++i) {
        const PA_VarBlock empty = PA_CreateVariable(nestedKind);
        if (*handle == nullptr) break;
        std::memcpy(ElementAgain(*record, i), &empty, kNestedArrayBytes);
      }
    } else if (kind == eVK_ArrayBoolean) {
      // Bits of the old last byte beyond the old count may hold values of elements cut off
      // earlier: new elements start false.
      for (int32_t i = oldCount + 1; i < oldSize * 8 && i <= count; ++i)
        SetBitInTable(data, i, false);
    }
  }
  StoreCount(record, count);
}

int16_t PA_GetIntegerInArray(PA_VarBlock record, int32_t index) {
  return LoadAt<int16_t>(Element(record, index, eVK_ArrayInteger));
}

int32_t PA_GetLongintInArray(PA_VarBlock record, int32_t index) {
  return LoadAt<int32_t>(Element(record, index, eVK_ArrayLongint, eVK_ArrayTime));
}

int32_t PA_GetTimeInArray(PA_VarBlock record, int32_t index) {
  return LoadAt<int32_t>(Element(record, index, eVK_ArrayTime));
}

double PA_GetRealInArray(PA_VarBlock record, int32_t index) {
  return LoadAt<double>(Element(record, index, eVK_ArrayReal));
}

void PA_GetDateInArray(PA_VarBlock record, int32_t index, int16_t* day, int16_t* month,
                       int16_t* year) {
  const PA_VarDate date = LoadAt<PA_VarDate>(Element(record, index, eVK_ArrayDate));
  if (day != nullptr) *day = date.day;
  if (month != nullptr) *month = date.month;
  if (year != nullptr) *year = date.year;
}

PA_Unistring PA_GetStringInArray(PA_VarBlock record, int32_t index) {
  return LoadAt<PA_Unistring>(Element(record, index, eVK_ArrayText));
}

HostPicture PA_GetPictureInArray(PA_VarBlock record, int32_t index) {
  return LoadAt<HostPicture>(Element(record, index, eVK_ArrayPicture));
}

PA_VarBlob PA_GetBlobInArray(PA_VarBlock record, int32_t index) {
  return LoadAt<PA_VarBlob>(Element(record, index, eVK_ArrayBlob));
}

uint8_t PA_GetBooleanInArray(PA_VarBlock record, int32_t index) {
  const uint8_t* bits = Storage(record, index, eVK_ArrayBoolean);
  return bits != nullptr && GetBitInTable(bits, index) ? 1 : 0;
}

PA_PointerBlock PA_GetPointerInArray(PA_VarBlock record, int32_t index) {
  PA_PointerBlock pointer;
  std::memset(&pointer, 0, sizeof pointer);
  if (const uint8_t* element = Element(record, index, eVK_ArrayPointer))
    std::memcpy(&pointer, element, sizeof pointer);
  return pointer;
}

PA_VarBlock PA_GetArrayInArray(PA_VarBlock record, int32_t index) {
  PA_VarBlock nested;
  std::memset(&nested, 0, sizeof nested);
  if (const uint8_t* element = Element(record, index, eVK_ArrayOfArrays)) {
    std::memcpy(&nested, element, kNestedArrayBytes);
  } else {
    nested.kind = eVK_Undefined;
  }
  return nested;
}

void PA_SetIntegerInArray(PA_VarBlock* record, int32_t index, int16_t value) {
  if (record == nullptr) return;
  StoreAt(Element(*record, index, eVK_ArrayInteger), value);
}

void PA_SetLongintInArray(PA_VarBlock* record, int32_t index, int32_t value) {
  if (record == nullptr) return;
  StoreAt(Element(*record, index, eVK_ArrayLongint, eVK_ArrayTime), value);
}

void PA_SetTimeInArray(PA_VarBlock* record, int32_t index, int32_t value) {
  if (record == nullptr) return;
  StoreAt(Element(*record, index, eVK_ArrayTime), value);
}

void PA_SetRealInArray(PA_VarBlock* record, int32_t index, double value) {
  if (record == nullptr) return;
  StoreAt(Element(*record, index, eVK_ArrayReal), value);
}

void PA_SetDateInArray(PA_VarBlock* record, int32_t index, int16_t day, int16_t month,
                       int16_t year) {
  if (record == nullptr) return;
  StoreAt(Element(*record, index, eVK_ArrayDate), PA_VarDate{day, month, year});
}

void PA_SetStringInArray(PA_VarBlock* record, int32_t index, PA_Unistring* string) {
  if (record == nullptr || string == nullptr) return;
  uint8_t* element = Element(*record, index, eVK_ArrayText);
  if (element == nullptr) return;
  const PA_Unistring incoming = *string;
  PA_Unistring old = LoadAt<PA_Unistring>(element);
  // Stored before the old text is disposed of: host code run by that host call may resize the
  // array, and the element may be gone when it returns.
  StoreAt(element, incoming);
  // Storing back the text the element already holds (as a getter returned it) frees nothing.
  if (old.text != nullptr && old.text != incoming.text) PA_DisposeUnistring(&old);
}

void PA_SetPictureInArray(PA_VarBlock* record, int32_t index, HostPicture picture) {
  if (record == nullptr || picture == nullptr) return;
  const uint8_t* element = Element(*record, index, eVK_ArrayPicture);
  if (element == nullptr) return;
  const HostHandle handle = Header(*record).elements;
  PA_LockHandle(handle);
  const HostPicture old = LoadAt<HostPicture>(ElementAgain(*record, index));
  if (old != nullptr && old != picture) PA_DisposePicture(old);
  StoreAt(ElementAgain(*record, index), picture);
  PA_UnlockHandle(handle);
}

void PA_SetBlobInArray(PA_VarBlock* record, int32_t index, PA_VarBlob blob) {
  if (record == nullptr) return;
  const uint8_t* element = Element(*record, index, eVK_ArrayBlob);
  if (element == nullptr) return;
  const HostHandle handle = Header(*record).elements;
  PA_LockHandle(handle);
  const HostHandle old = LoadAt<PA_VarBlob>(ElementAgain(*record, index)).handle;
  if (old != nullptr && old != blob.handle) PA_DisposeHandle(old);
  StoreAt(ElementAgain(*record, index), blob);
  PA_UnlockHandle(handle);
}

void PA_SetBooleanInArray(PA_VarBlock* record, int32_t index, uint8_t value) {
  if (record == nullptr) return;
  if (uint8_t* bits = Storage(*record, index, eVK_ArrayBoolean))
    SetBitInTable(bits, index, value != 0);
}

void PA_SetPointerInArray(PA_VarBlock* record, int32_t index, PA_PointerBlock pointer) {
  if (record == nullptr) return;
  if (uint8_t* element = Element(*record, index, eVK_ArrayPointer))
    std::memcpy(element, &pointer, sizeof pointer);
}

void PA_SetArrayInArray(PA_VarBlock* record, int32_t index, PA_VarBlock element) {
  if (record == nullptr || Element(*record, index, eVK_ArrayOfArrays) == nullptr) return;
  if (PA_GetVariableKind(PA_GetArrayInArray(*record, 0)) != PA_GetVariableKind(element)) return;
  PA_VarBlock old = PA_GetArrayInArray(*record, index);
  if (old.value.array.elements != element.value.array.elements) PA_ClearVariable(&old);
  if (uint8_t* place = ElementAgain(*record, index))
    std::memcpy(place, &element, kNestedArrayBytes);
}
