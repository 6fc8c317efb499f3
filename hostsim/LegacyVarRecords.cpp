#include "LegacyVarRecords.h"

#include <algorithm>
#include <cstring>

#include "Unaligned.h"

namespace hostsim {

using tkpa::LoadAt;
using tkpa::StoreAt;

namespace {

constexpr uint8_t kText = 2, kPicture = 10, kBlob = 30, kString = 0, kFixedString = 24;
constexpr uint8_t kArrays = 13, kTextArray = 18, kPictureArray = 19, kLastArray = 22;

unsigned char* Bytes(PA_VarBlock& record) { return reinterpret_cast<unsigned char*>(&record); }
const unsigned char* Bytes(const PA_VarBlock& record) {
  return reinterpret_cast<const unsigned char*>(&record);
}

bool IsArray(uint8_t kind) { return kind >= kArrays && kind <= kLastArray; }

// Where the record's own handle sits, or 0 when it holds none.
size_t HandleOffset(uint8_t kind) {
  if (kind == kText) return kLegacyTextHandleAt;
  if (kind == kPicture || kind == kBlob || IsArray(kind)) return kLegacyHandleAt;
  return 0;
}

// Element size of the arrays whose elements hold handles; offset of the handle in one.
size_t InnerStride(uint8_t kind) {
  return kind == kTextArray ? sizeof(LegacyTextRecord) : kind == kPictureArray ? 8 : kNestedArrayBytes;
}
size_t InnerOffset(uint8_t kind) { return kind == kTextArray ? 2 : 0; }
bool HasInnerHandles(uint8_t kind) {
  return kind == kTextArray || kind == kPictureArray || kind == kArrays;
}

// Calls visit(address of an inner handle or nested record) for each element 0..count that the
// element handle holds entirely.
template <typename Visit>
void ForEachElement(const HandleHeap& heap, const PA_VarBlock& record, Visit visit) {
  const HostHandle elements = LoadAt<HostHandle>(Bytes(record) + kLegacyHandleAt);
  if (!HasInnerHandles(record.kind) || !heap.IsLive(elements)) return;
  const int32_t count = LoadAt<int32_t>(Bytes(record) + kLegacyValueAt);
  const size_t stride = InnerStride(record.kind);
  const size_t size = static_cast<size_t>(heap.Size(elements));
  for (int64_t i = 0; i <= count && (static_cast<size_t>(i) + 1) * stride <= size; ++i)
    visit(*elements + static_cast<size_t>(i) * stride + InnerOffset(record.kind));
}

PA_VarBlock ArrayRecord(uint8_t kind, int32_t count, HostHandle elements) {
  PA_VarBlock record = LegacyRecord(kind);
  StoreAt(Bytes(record) + kLegacyValueAt, count);
  StoreAt(Bytes(record) + kLegacyHandleAt, elements);
  return record;
}

template <typename T>
PA_VarBlock ScalarArray(HandleHeap& heap, uint8_t kind, const std::vector<T>& values, int owner) {
  std::vector<T> all(1, T{});
  all.insert(all.end(), values.begin(), values.end());
  HostHandle elements = heap.NewWithBytes(all.data(), static_cast<int32_t>(all.size() * sizeof(T)), owner);
  return ArrayRecord(kind, static_cast<int32_t>(values.size()), elements);
}

}  // namespace

PA_VarBlock LegacyRecord(uint8_t kind) {
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = kind;
  return record;
}

PA_VarBlock LegacyTextValue(HandleHeap& heap, const std::string& mac, int owner) {
  PA_VarBlock record = LegacyRecord(kText);
  const LegacyTextRecord text{static_cast<int16_t>(std::min<size_t>(mac.size(), 32767)),
                        heap.NewWithBytes(mac.data(), static_cast<int32_t>(mac.size()), owner)};
  StoreAt(Bytes(record) + kLegacyValueAt, text);
  return record;
}

PA_VarBlock LegacyHandleValue(HandleHeap& heap, uint8_t kind,
                               const std::vector<unsigned char>& bytes, int owner) {
  PA_VarBlock record = LegacyRecord(kind);
  StoreAt(Bytes(record) + kLegacyValueAt, static_cast<int32_t>(bytes.size()));
  StoreAt(Bytes(record) + kLegacyHandleAt,
          heap.NewWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()), owner));
  return record;
}

PA_VarBlock LegacyLongintValue(int32_t value) {
  PA_VarBlock record = LegacyRecord(9);
  StoreAt(Bytes(record) + kLegacyValueAt, value);
  return record;
}

PA_VarBlock LegacyIntegerArray(HandleHeap& heap, const std::vector<int16_t>& values, int owner) {
  return ScalarArray(heap, 15, values, owner);
}

PA_VarBlock LegacyLongintArray(HandleHeap& heap, const std::vector<int32_t>& values, int owner) {
  return ScalarArray(heap, 16, values, owner);
}

PA_VarBlock LegacyTextArray(HandleHeap& heap, const std::vector<std::string>& mac, int owner) {
  std::vector<LegacyTextRecord> all(1, LegacyTextRecord{0, nullptr});
  for (const std::string& text : mac)
    all.push_back(LegacyTextRecord{static_cast<int16_t>(std::min<size_t>(text.size(), 32767)),
                             heap.NewWithBytes(text.data(), static_cast<int32_t>(text.size()), owner)});
  HostHandle elements = heap.NewWithBytes(all.data(), static_cast<int32_t>(all.size() * sizeof(LegacyTextRecord)), owner);
  return ArrayRecord(kTextArray, static_cast<int32_t>(mac.size()), elements);
}

PA_VarBlock LegacyStringArray(HandleHeap& heap, const std::vector<std::string>& mac,
                              int16_t elementSize, int owner) {
  // The first int16 of the data is the element size; element i starts at 2 + i x size.
  const size_t size = static_cast<size_t>(std::max<int16_t>(elementSize, 1));
  std::vector<unsigned char> data(2 + size * (mac.size() + 1), 0);
  std::memcpy(data.data(), &elementSize, 2);
  for (size_t i = 0; i < mac.size(); ++i) {
    unsigned char* element = data.data() + 2 + size * (i + 1);
    const size_t length = std::min<size_t>({mac[i].size(), size - 1, 255});
    element[0] = static_cast<unsigned char>(length);
    std::memcpy(element + 1, mac[i].data(), length);
  }
  HostHandle elements = heap.NewWithBytes(data.data(), static_cast<int32_t>(data.size()), owner);
  return ArrayRecord(21, static_cast<int32_t>(mac.size()), elements);
}

std::vector<HostHandle> LegacyRecordHandles(const HandleHeap& heap, const PA_VarBlock& record) {
  std::vector<HostHandle> found;
  const size_t at = HandleOffset(record.kind);
  if (at == 0) return found;
  const HostHandle own = LoadAt<HostHandle>(Bytes(record) + at);
  if (own == nullptr) return found;
  found.push_back(own);
  ForEachElement(heap, record, [&](const char* inner) {
    if (record.kind == kArrays) {
      PA_VarBlock nested = LegacyRecord(0);
      std::memcpy(&nested, inner, kNestedArrayBytes);
      for (HostHandle h : LegacyRecordHandles(heap, nested)) found.push_back(h);
    } else if (HostHandle h = LoadAt<HostHandle>(inner)) {
      found.push_back(h);
    }
  });
  return found;
}

bool LegacyRecordIsLive(const HandleHeap& heap, const PA_VarBlock& record) {
  for (HostHandle h : LegacyRecordHandles(heap, record))
    if (!heap.IsLive(h)) return false;
  return true;
}

PA_VarBlock CopyLegacyRecord(HandleHeap& heap, const PA_VarBlock& record, int owner) {
  PA_VarBlock copy = record;
  const size_t at = HandleOffset(record.kind);
  if (at == 0) return copy;
  const HostHandle own = LoadAt<HostHandle>(Bytes(record) + at);
  if (!heap.IsLive(own)) {
    StoreAt(Bytes(copy) + at, HostHandle{nullptr});
    return copy;
  }
  const std::vector<unsigned char> bytes = heap.Bytes(own);
  const HostHandle made = heap.NewWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()), owner);
  StoreAt(Bytes(copy) + at, made);
  // The copied elements still name the original's inner handles: copy those too.
  ForEachElement(heap, copy, [&](char* inner) {
    if (record.kind == kArrays) {
      PA_VarBlock nested = LegacyRecord(0);
      std::memcpy(&nested, inner, kNestedArrayBytes);
      const PA_VarBlock nestedCopy = CopyLegacyRecord(heap, nested, owner);
      std::memcpy(inner, &nestedCopy, kNestedArrayBytes);
    } else if (HostHandle h = LoadAt<HostHandle>(inner); heap.IsLive(h)) {
      const std::vector<unsigned char> innerBytes = heap.Bytes(h);
      StoreAt(inner, heap.NewWithBytes(innerBytes.data(), static_cast<int32_t>(innerBytes.size()), owner));
    }
  });
  return copy;
}

void ReleaseLegacyRecord(HandleHeap& heap, const PA_VarBlock& record, int caller) {
  // Inner handles first: the element handle is read to find them.
  std::vector<HostHandle> handles = LegacyRecordHandles(heap, record);
  std::reverse(handles.begin(), handles.end());
  for (HostHandle h : handles) heap.Dispose(h, caller);
}

std::string LegacyRecordText(const HandleHeap& heap, const PA_VarBlock& record) {
  const unsigned char* bytes = Bytes(record);
  if (record.kind == kString || record.kind == kFixedString) {
    const unsigned char* host = bytes + (record.kind == kString ? kLegacyValueAt : 4);
    return std::string(reinterpret_cast<const char*>(host + 1), host[0]);
  }
  const size_t at = HandleOffset(record.kind);
  if (at == 0 || IsArray(record.kind)) return {};
  const std::vector<unsigned char> data = heap.Bytes(LoadAt<HostHandle>(bytes + at));
  return std::string(data.begin(), data.end());
}

}  // namespace hostsim
