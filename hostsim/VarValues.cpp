#include "VarValues.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Host.h"
#include "Unaligned.h"

namespace hostsim {

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace {

PA_VarBlock Nested(const unsigned char* element) {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, element, kNestedArrayBytes);
  return record;
}

// Calls visit(elementAddress) for elements 0..count of a live array handle.
template <typename Visit>
void ForEachElement(Host& host, const PA_VarBlock& value, Visit visit) {
  const PA_VarArray header = value.value.array;
  const int32_t size = ArrayElementSize(value.kind);
  if (size == 0 || header.count < 0 || !host.handles().IsLive(header.elements)) return;
  const int64_t needed = ArrayStorageBytes(value.kind, header.count);
  if (needed > host.handles().Size(header.elements)) return;  // a header that lies about its count
  auto* data = reinterpret_cast<unsigned char*>(*header.elements);
  for (int32_t i = 0; i <= header.count; ++i) visit(data + static_cast<size_t>(i) * size);
}

}  // namespace

bool OwnedObjects::Holds(const void* object) const {
  return std::find(handles.begin(), handles.end(), object) != handles.end() ||
         std::find(strings.begin(), strings.end(), object) != strings.end() ||
         std::find(pictures.begin(), pictures.end(), object) != pictures.end();
}

OwnedObjects ObjectsOf(Host& host, const PA_VarBlock& value) {
  OwnedObjects objects;
  auto add = [&objects](const PA_VarBlock& record, auto& self, Host& h) -> void {
    switch (record.kind) {
      case eVK_Text:
        if (record.value.text.text != nullptr)
          objects.strings.push_back(static_cast<const char16_t*>(record.value.text.text));
        break;
      case eVK_Picture:
        if (record.value.picture != nullptr)
          objects.pictures.push_back(static_cast<HostPicture>(record.value.picture));
        break;
      case eVK_Blob:
        if (record.value.blob.handle != nullptr)
          objects.handles.push_back(static_cast<HostHandle>(record.value.blob.handle));
        break;
      default:
        if (!IsArrayKind(record.kind)) break;
        if (record.value.array.elements != nullptr)
          objects.handles.push_back(static_cast<HostHandle>(record.value.array.elements));
        ForEachElement(h, record, [&](const unsigned char* element) {
          switch (record.kind) {
            case eVK_ArrayText: {
              const PA_Unistring text = LoadAt<PA_Unistring>(element);
              if (text.text != nullptr)
                objects.strings.push_back(static_cast<const char16_t*>(text.text));
              break;
            }
            case eVK_ArrayPicture: {
              const HostPicture picture = LoadAt<HostPicture>(element);
              if (picture != nullptr) objects.pictures.push_back(picture);
              break;
            }
            case eVK_ArrayBlob: {
              const PA_VarBlob blob = LoadAt<PA_VarBlob>(element);
              if (blob.handle != nullptr)
                objects.handles.push_back(static_cast<HostHandle>(blob.handle));
              break;
            }
            case eVK_ArrayOfArrays:
              self(Nested(element), self, h);
              break;
            default:
              break;
          }
        });
    }
  };
  add(value, add, host);
  return objects;
}

PA_VarBlock EmptyValue(Host& host, uint8_t kind, int32_t count, int owner) {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = kind;
  if (kind == eVK_Text) {
    record.value.text = host.strings().Create(u"", owner);
  } else if (kind == eVK_Blob) {
    PA_VarBlob blob{0, host.handles().New(0, owner)};
    record.value.blob = blob;
  } else if (IsArrayKind(kind)) {
    const int64_t bytes = ArrayStorageBytes(kind, std::max(count, 0));
    PA_VarArray header{std::max(count, 0), host.handles().New(static_cast<int32_t>(bytes), owner),
                       0};
    if (header.elements != nullptr) std::memset(*header.elements, 0, static_cast<size_t>(bytes));
    record.value.array = header;
  }
  return record;
}

PA_VarBlock DeepCopy(Host& host, const PA_VarBlock& value, int owner) {
  PA_VarBlock copy = value;
  switch (value.kind) {
    case eVK_Text:
      copy.value.text = host.strings().Create(host.strings().Text(value.value.text), owner);
      return copy;
    case eVK_Picture:
      if (value.value.picture != nullptr)
        copy.value.picture = host.pictures().Duplicate(value.value.picture, owner, owner);
      return copy;
    case eVK_Blob: {
      const HostHandle handle = value.value.blob.handle;
      if (!host.handles().IsLive(handle)) return copy;
      const std::vector<unsigned char> bytes = host.handles().Bytes(handle);
      PA_VarBlob blob{
          static_cast<int32_t>(bytes.size()),
          host.handles().NewWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()), owner)};
      copy.value.blob = blob;
      return copy;
    }
    default:
      break;
  }
  if (!IsArrayKind(value.kind)) return copy;
  const HostHandle elements = value.value.array.elements;
  if (!host.handles().IsLive(elements)) {
    copy.value.array.elements = nullptr;
    return copy;
  }
  const std::vector<unsigned char> bytes = host.handles().Bytes(elements);
  const HostHandle copied =
      host.handles().NewWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()), owner);
  copy.value.array.elements = copied;
  if (copied == nullptr) return copy;
  ForEachElement(host, copy, [&](unsigned char* element) {
    switch (value.kind) {
      case eVK_ArrayText: {
        const PA_Unistring text = LoadAt<PA_Unistring>(element);
        if (text.text != nullptr)
          StoreAt(element, host.strings().Create(host.strings().Text(text), owner));
        break;
      }
      case eVK_ArrayPicture: {
        const HostPicture picture = LoadAt<HostPicture>(element);
        if (picture != nullptr) StoreAt(element, host.pictures().Duplicate(picture, owner, owner));
        break;
      }
      case eVK_ArrayBlob: {
        PA_VarBlob blob = LoadAt<PA_VarBlob>(element);
        if (host.handles().IsLive(blob.handle)) {
          const std::vector<unsigned char> data = host.handles().Bytes(blob.handle);
          blob.handle =
              host.handles().NewWithBytes(data.data(), static_cast<int32_t>(data.size()), owner);
        } else {
          blob.handle = nullptr;
        }
        StoreAt(element, blob);
        break;
      }
      case eVK_ArrayOfArrays: {
        const PA_VarBlock nested = DeepCopy(host, Nested(element), owner);
        std::memcpy(element, &nested, kNestedArrayBytes);
        break;
      }
      default:
        break;
    }
  });
  return copy;
}

void ReleaseValue(Host& host, const PA_VarBlock& value, int caller, const OwnedObjects* keep) {
  const OwnedObjects objects = ObjectsOf(host, value);
  auto kept = [keep](const void* object) { return keep != nullptr && keep->Holds(object); };
  for (const char16_t* text : objects.strings) {
    if (kept(text)) continue;
    PA_Unistring record{0, const_cast<char16_t*>(text), 0, 0};
    host.strings().Dispose(record, caller);
  }
  for (HostPicture picture : objects.pictures)
    if (!kept(picture)) host.pictures().Dispose(picture, caller);
  // Element handles last: their elements were read above.
  for (auto it = objects.handles.rbegin(); it != objects.handles.rend(); ++it)
    if (!kept(*it)) host.handles().Dispose(*it, caller);
}

void HandOverValue(Host& host, const PA_VarBlock& value) {
  const OwnedObjects objects = ObjectsOf(host, value);
  for (const char16_t* text : objects.strings) host.strings().HandOver(text);
  for (HostPicture picture : objects.pictures) host.pictures().HandOver(picture);
  for (HostHandle handle : objects.handles) host.handles().HandOver(handle);
}

bool ValueIsLive(Host& host, const PA_VarBlock& value) {
  const OwnedObjects objects = ObjectsOf(host, value);
  for (const char16_t* text : objects.strings)
    if (!host.strings().IsLive(text)) return false;
  for (HostPicture picture : objects.pictures)
    if (!host.pictures().IsLive(picture)) return false;
  for (HostHandle handle : objects.handles)
    if (!host.handles().IsLive(handle)) return false;
  return true;
}

bool HoldsObjectsOf(Host& host, const PA_VarBlock& value, int owner) {
  const OwnedObjects objects = ObjectsOf(host, value);
  for (const char16_t* text : objects.strings)
    if (host.strings().Owner(text) == owner) return true;
  for (HostPicture picture : objects.pictures) {
    const PictureInfo* info = host.pictures().Find(picture);
    if (info != nullptr && info->owner == owner) return true;
  }
  for (HostHandle handle : objects.handles)
    if (host.handles().Owner(handle) == owner) return true;
  return false;
}

bool ResizeArrayValue(Host& host, PA_VarBlock& value, int32_t count, int owner) {
  if (!IsArrayKind(value.kind) || count < 0) return false;
  PA_VarArray header = value.value.array;
  const int64_t newSize = ArrayStorageBytes(value.kind, count);
  if (newSize > HandleHeap::kMaxSize) return false;
  if (!host.handles().IsLive(header.elements)) {
    value = EmptyValue(host, value.kind, count, owner);
    return value.value.array.elements != nullptr;
  }
  const int32_t held = host.handles().Size(header.elements);
  int32_t oldCount = header.count;
  const int32_t size = ArrayElementSize(value.kind);
  if (size > 0 && ArrayStorageBytes(value.kind, oldCount) > held) {
    // A header that counts more elements than its handle holds: the elements past the storage
    // do not exist, and walking them would read past the handle.
    host.AddProblem(host.currentModule(),
                    "array header counts " + std::to_string(oldCount) + " elements in a handle of " +
                        std::to_string(held) + " bytes");
    oldCount = held / size - 1;
  }
  if (count < oldCount) {
    // Release what the cut elements own, then cut.
    auto* data = reinterpret_cast<unsigned char*>(*header.elements);
    for (int32_t i = count + 1; i <= oldCount && size > 0; ++i) {
      PA_VarBlock element;
      std::memset(&element, 0, sizeof element);
      const unsigned char* place = data + static_cast<size_t>(i) * size;
      switch (value.kind) {
        case eVK_ArrayText:
          element.kind = eVK_Text;
          element.value.text = LoadAt<PA_Unistring>(place);
          break;
        case eVK_ArrayPicture:
          element.kind = eVK_Picture;
          element.value.picture = LoadAt<HostPicture>(place);
          break;
        case eVK_ArrayBlob:
          element.kind = eVK_Blob;
          element.value.blob = LoadAt<PA_VarBlob>(place);
          break;
        case eVK_ArrayOfArrays:
          element = Nested(place);
          break;
        default:
          continue;
      }
      ReleaseValue(host, element, owner);
    }
  }
  if (!host.handles().Resize(header.elements, static_cast<int32_t>(newSize), owner)) return false;
  auto* data = reinterpret_cast<unsigned char*>(*header.elements);
  if (newSize > held) std::memset(data + held, 0, static_cast<size_t>(newSize - held));
  if (value.kind == eVK_ArrayBoolean) {
    for (int64_t i = std::min<int64_t>(oldCount, count) + 1; i < newSize * 8; ++i)
      data[i / 8] = static_cast<unsigned char>(data[i / 8] & ~(1u << (i % 8)));
  }
  header.count = count;
  value.value.array = header;
  return true;
}

}  // namespace hostsim
