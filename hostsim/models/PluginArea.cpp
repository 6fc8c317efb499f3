#include "PluginArea.h"

#include <cstring>

#include "AreaModel.h"
#include "Host.h"
#include "HostWindows.h"

namespace hostsim {

namespace {

constexpr size_t kGuardSize = 16;
constexpr unsigned char kGuardByte = 0xA5;

// A record of the host's followed by guard bytes.
class Guarded {
 public:
  explicit Guarded(size_t size) : size_(size), bytes_(size + kGuardSize, 0) {
    std::memset(bytes_.data() + size, kGuardByte, kGuardSize);
  }
  unsigned char* data() { return bytes_.data(); }
  bool intact() const {
    for (size_t i = size_; i < bytes_.size(); ++i)
      if (bytes_[i] != kGuardByte) return false;
    return true;
  }

 private:
  size_t size_;
  std::vector<unsigned char> bytes_;
};

bool IsPropertiesEvent(int16_t event) {
  return event == 16 || event == 26 || event == 600 || event == 602;
}

int64_t HandleValue(const void* handle) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle));
}

}  // namespace

PluginArea::PluginArea(AreaModel& model, Module& module, int32_t routine, std::u16string name,
                       std::u16string objectName, PA_AreaRect rect)
    : model_(model),
      module_(module),
      routine_(routine),
      name_(std::move(name)),
      objectName_(std::move(objectName)),
      rect_(rect),
      referenceSlot_(8 + kGuardSize, kGuardByte) {
  std::memset(referenceSlot_.data(), 0, 8);
  window_ = CreateHostWindow(rect.right - rect.left, rect.bottom - rect.top);
  if (window_ != nullptr) dc_ = GetDC(window_);
}

PluginArea::~PluginArea() {
  if (dc_ != nullptr) ReleaseDC(window_, dc_);
  if (window_ != nullptr && ownsWindow_) DestroyHostWindow(window_);
}

void PluginArea::PlaceInWindow(HWND window) {
  if (dc_ != nullptr) ReleaseDC(window_, dc_);
  if (window_ != nullptr && ownsWindow_) DestroyHostWindow(window_);
  window_ = window;
  ownsWindow_ = false;
  dc_ = window != nullptr ? GetDC(window) : nullptr;
}

int64_t PluginArea::reference() const {
  int64_t value;
  std::memcpy(&value, referenceSlot_.data(), sizeof value);
  return value;
}

void PluginArea::SetReference(int64_t reference) {
  std::memcpy(referenceSlot_.data(), &reference, sizeof reference);
}

bool PluginArea::Contains(int16_t vertical, int16_t horizontal) const {
  return vertical >= rect_.top && vertical < rect_.bottom && horizontal >= rect_.left &&
         horizontal < rect_.right;
}

AreaEventOutcome PluginArea::Send(int16_t event, const AreaEventInput& input) {
  Guarded record(sizeof(PA_AreaEventBlock));
  Guarded rect(sizeof(PA_AreaRect));
  Guarded properties(sizeof(PA_AreaPropertiesBlock));
  Guarded drag(sizeof(PA_DragInfoBlock));
  static_assert(sizeof(int64_t) == 8);

  PA_AreaEventBlock eventRecord;
  std::memset(&eventRecord, 0, sizeof eventRecord);
  eventRecord.eventCode = event;
  eventRecord.value = input.value;
  eventRecord.longValue = input.longValue;
  eventRecord.vertical = input.vertical;
  eventRecord.horizontal = input.horizontal;
  eventRecord.reply = input.modifiers;
  if (IsPropertiesEvent(event)) {
    PA_AreaPropertiesBlock p;
    std::memset(&p, 0, sizeof p);
    p.advancedData = advancedData_.empty() ? nullptr : advancedData_.data();
    p.advancedSize = static_cast<int32_t>(advancedData_.size());
    p.offscreen = offscreen_;
    p.page = page_;
    p.window = HandleValue(window_);
    p.deviceContext = HandleValue(dc_);
    std::memcpy(properties.data(), &p, sizeof p);
    eventRecord.value = HandleValue(properties.data());
  } else if (input.drag != nullptr) {
    std::memcpy(drag.data(), input.drag, sizeof(PA_DragInfoBlock));
    eventRecord.value = HandleValue(drag.data());
  }
  std::memcpy(record.data(), &eventRecord, sizeof eventRecord);
  std::memcpy(rect.data(), &rect_, sizeof rect_);

  int64_t element4 = 0;
  {
    RoutineCall call(model_.host());
    call.AddRaw(record.data());
    call.AddRaw(rect.data());
    call.AddText(name_);
    call.AddRaw(referenceSlot_.data());
    call.AddRaw(&element4);
    call.AddText(objectName_);
    model_.EnterArea(*this);
    if (entry_ != nullptr) {
      Host& host = model_.host();
      const int caller = host.currentModule();
      host.SetCurrentModule(module_.id());
      host.EnterModule();
      static int hostData = 0;
      entry_(routine_, call.parameters(), &hostData, call.resultSlot());
      host.LeaveModule();
      host.SetCurrentModule(caller);
      call.AfterCall();
    } else {
      module_.Call(routine_, call);
    }
    model_.LeaveArea();
  }

  AreaEventOutcome outcome;
  std::memcpy(&outcome.record, record.data(), sizeof outcome.record);
  std::memcpy(&outcome.properties, properties.data(), sizeof outcome.properties);
  bool slotIntact = true;
  for (size_t i = 8; i < referenceSlot_.size(); ++i)
    if (referenceSlot_[i] != kGuardByte) slotIntact = false;
  outcome.guardsIntact =
      record.intact() && rect.intact() && properties.intact() && drag.intact() && slotIntact;
  if (!outcome.guardsIntact)
    model_.host().AddProblem(module_.id(), "area event " + std::to_string(event) +
                                               " wrote past the end of a host record");
  return outcome;
}

bool PluginArea::EditAdvancedProperties() {
  const AreaEventOutcome edit = Send(600);
  if (edit.record.reply != 1536) return false;
  const auto* data = static_cast<const unsigned char*>(edit.properties.advancedData);
  const int32_t size = edit.properties.advancedSize;
  if (data == nullptr && size == 0) {
    advancedData_.clear();  // the module cleared the settings: nothing to give back
    return true;
  }
  if (data == nullptr || size < 0) return false;
  std::vector<unsigned char> kept(data, data + size);
  AreaEventInput dispose;
  dispose.value = HandleValue(data);
  Send(601, dispose);
  advancedData_ = std::move(kept);
  return true;
}

}  // namespace hostsim
