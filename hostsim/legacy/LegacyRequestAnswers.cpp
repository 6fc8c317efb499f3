// The older interface's area requests (-161, -180), methods (-117), and the requests that exist
// only in the older interface: each is recorded and answered from the model's state.
#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "LanguageErrors.h"
#include "LegacyBlockFields.h"
#include "LegacyInterfaceModel.h"
#include "LegacySelectors.h"
#include "LegacyVarRecords.h"

namespace hostsim {

namespace {

constexpr Interface kLegacy = Interface::Legacy;
constexpr int16_t kNameEntry = 32;  // a host string of at most 31 characters
constexpr size_t kRecord137Size = 36;

// A new handle of 32-byte host strings, owned by the caller.
HostHandle NameList(CallContext& c, const std::vector<std::string>& names) {
  std::vector<unsigned char> bytes(names.size() * kNameEntry, 0);
  for (size_t i = 0; i < names.size(); ++i) PutPascal(bytes.data() + i * kNameEntry, names[i], kNameEntry - 1);
  return c.host.handles().NewWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()), c.caller());
}

// Writes a record the module gets into the record at the address in param n.
void AnswerRecord(CallContext& c, int64_t address, const PA_VarBlock& record) {
  if (auto* target = PointerIn<PA_VarBlock>(address)) {
    std::memcpy(target, &record, sizeof record);
  } else {
    ReleaseLegacyRecord(c.host.handles(), record, c.caller());
    c.block.error = kHostBadReference;
  }
}

}  // namespace

void LegacyInterfaceModel::AttachRequests(Host& host) {
  HandlerRegistry& h = host.handlers();
  auto recordOnly = [this](CallContext& c) { Record(c); };

  h.Register(eLS_GetUpdateHDC, [this](CallContext& c) {
    Record(c);
    c.block.param1 = updateDeviceContext;
  }, kLegacy);
  h.Register(eLS_DragAndDrop, [this](CallContext& c) {
    LegacyRequest& r = Record(c);
    if (const auto* value = PointerIn<const unsigned char>(c.block.param1)) r.bytes.assign(value, value + 8);
  }, kLegacy);

  h.Register(eLS_GetMethodID, [this](CallContext& c) {
    LegacyRequest& r = Record(c);
    r.text = PascalAt(c.block.string8, 255);
    auto it = methods.find(r.text);
    c.block.param1 = it != methods.end() ? it->second : -1;
    if (it == methods.end()) c.block.error = kHostUnknownRoutine;
  }, kLegacy);

  h.Register(eLS_Request137, [this](CallContext& c) {
    Record(c);
    if (auto* record = PointerIn<unsigned char>(c.block.param1)) {
      std::memcpy(record, record137.data(), std::min(record137.size(), kRecord137Size));
    } else {
      PutPascal(c.block.string8, text137, 255);
    }
  }, kLegacy);

  h.Register(eLS_PreferencesPath, [this](CallContext& c) {
    Record(c);
    auto* buffer = PointerIn<char>(c.block.param3);
    if (buffer == nullptr || c.block.param2 != FourCharCode("PATH") || c.block.param4 < 1) {
      c.block.error = kHostBadReference;
      return;
    }
    // A zero-terminated Mac string of at most param4 characters.
    const size_t length = std::min<size_t>(preferencesPath.size(), static_cast<size_t>(c.block.param4));
    std::memcpy(buffer, preferencesPath.data(), length);
    buffer[length] = 0;
  }, kLegacy);

  h.Register(eLS_Request334, [this](CallContext& c) {
    Record(c);
    if (c.block.param1 == 0) c.block.param1 = word334;
  }, kLegacy);
  h.Register(eLS_Request69, [this](CallContext& c) {
    Record(c);
    void* previous = pointer69;
    pointer69 = c.block.handle;
    c.block.handle = previous;
  }, kLegacy);
  h.Register(eLS_Request159, [this](CallContext& c) {
    Record(c);
    if (!c.host.handles().IsLive(handle159_))
      handle159_ = c.host.handles().NewWithBytes(handle159.data(), static_cast<int32_t>(handle159.size()), kHostOwner);
    c.block.handle = handle159_;
  }, kLegacy);

  h.Register(eLS_Arrays442, [this](CallContext& c) {
    Record(c);
    HandleHeap& heap = c.host.handles();
    AnswerRecord(c, c.block.param1, LegacyStringArray(heap, strings442, stringElementSize, c.caller()));
    AnswerRecord(c, c.block.param2, LegacyIntegerArray(heap, integers442, c.caller()));
  }, kLegacy);
  h.Register(eLS_StringArray593, [this](CallContext& c) {
    Record(c);
    AnswerRecord(c, c.block.param1,
                 LegacyStringArray(c.host.handles(), strings593, stringElementSize, c.caller()));
  }, kLegacy);

  h.Register(eLS_Request149, [this](CallContext& c) {
    Record(c);
    c.block.param1 = byte149;
  }, kLegacy);
  h.Register(eLS_Request150, [this](CallContext& c) {
    LegacyRequest& r = Record(c);
    const auto* data = PointerIn<const unsigned char>(c.block.param3);
    if (data != nullptr && c.block.param4 > 0 && c.block.param4 <= HandleHeap::kMaxSize)
      r.bytes.assign(data, data + c.block.param4);
  }, kLegacy);
  h.Register(eLS_Request151, [this](CallContext& c) {
    Record(c);
    HandleHeap& heap = c.host.handles();
    switch (c.block.param2) {
      case 0:
        PutPascal(c.block.string8, answer151, 255);
        break;
      case 1:
        SetTextHandle(c.block, heap.NewWithBytes(answer151.data(), static_cast<int32_t>(answer151.size()), c.caller()),
                      static_cast<int16_t>(answer151.size()));
        break;
      case 2:
        SetTextHandle(c.block, heap.NewWithBytes(picture151.data(), static_cast<int32_t>(picture151.size()), c.caller()), -1);
        break;
      default:
        c.block.error = kHostBadReference;
        break;
    }
  }, kLegacy);

  auto nameRequest = [this](CallContext& c) { Record(c).text = PascalAt(c.block.string8, 255); };
  h.Register(eLS_Request152, nameRequest, kLegacy);
  h.Register(eLS_Request142, nameRequest, kLegacy);
  for (int16_t selector : {eLS_Request146, eLS_Request116, eLS_Request106, eLS_Request46,
                           eLS_Request170, eLS_Request171})
    h.Register(selector, recordOnly, kLegacy);

  auto nameList = [this](const std::vector<std::string>& names) {
    return [this, &names](CallContext& c) {
      Record(c);
      c.block.handle = NameList(c, names);
    };
  };
  h.Register(eLS_NameList325, nameList(names325), kLegacy);
  h.Register(eLS_Users, nameList(users), kLegacy);
  h.Register(eLS_Groups, nameList(groups), kLegacy);

  h.Register(eLS_DialSetArrayPicture, [this](CallContext& c) {
    LegacyRequest& r = Record(c);
    r.text = PascalAt(LegacyBytes(c.block) + kLegacySecondString, 81);
    const auto picture = static_cast<HostHandle>(c.block.handle);
    if (!c.host.handles().IsLive(picture)) {
      c.block.error = kHostBadReference;
      return;
    }
    r.bytes = c.host.handles().Bytes(picture);
  }, kLegacy);
}

}  // namespace hostsim
