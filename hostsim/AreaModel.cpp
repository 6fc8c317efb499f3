#include "AreaModel.h"

#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "HostSelectors.h"

namespace hostsim {

namespace {
constexpr int16_t kAllowDrop = 80, kDragOver = 81, kDrop = 82, kBeginDrag = 85;
constexpr int16_t kDropAllowed = 20299;

int64_t HandleValue(const void* handle) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle));
}
}  // namespace

AreaModel::~AreaModel() {
  areas_.clear();
  if (mainWindow_ != nullptr) tkwin::DestroyTestWindow(mainWindow_);
}

PluginArea& AreaModel::AddArea(Module& module, int32_t routine, const std::u16string& name,
                               const std::u16string& objectName, PA_AreaRect rect) {
  areas_.push_back(std::make_unique<PluginArea>(*this, module, routine, name, objectName, rect));
  return *areas_.back();
}

PluginArea* AreaModel::FindByReference(int64_t reference) {
  for (auto& area : areas_)
    if (area->reference() == reference) return area.get();
  return nullptr;
}

PluginArea* AreaModel::AreaAt(int16_t vertical, int16_t horizontal) {
  for (auto& area : areas_)
    if (area->Contains(vertical, horizontal)) return area.get();
  return nullptr;
}

int AreaModel::redrawRequests(const PluginArea& area) const {
  const auto found = redraws_.find(&area);
  return found != redraws_.end() ? found->second : 0;
}

void AreaModel::Attach(Host& host) {
  host_ = &host;
  if (mainWindow_ == nullptr) mainWindow_ = tkwin::CreateTestWindow(800, 600);
  pasteboards_ = host.FindModel<PasteboardModel>();
  if (pasteboards_ == nullptr) pasteboards_ = &host.AddModel<PasteboardModel>();
  auto& h = host.handlers();
  h.Register(eHS_DragAndDrop, [this](CallContext& c) { RunDrag(c); });
  h.Register(eHS_GetAreaPortBounds, [this](CallContext& c) {
    auto* out = reinterpret_cast<PA_AreaRect*>(static_cast<intptr_t>(c.block.param1));
    if (FindByReference(HandleValue(c.block.handle)) == nullptr || out == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    std::memcpy(out, &portBounds, sizeof portBounds);
  });
  h.Register(eHS_RedrawArea, [this](CallContext& c) {
    PluginArea* area = FindByReference(HandleValue(c.block.handle));
    if (area == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    ++redraws_[area];
  });
  h.Register(eHS_GetUpdateHDC, [this](CallContext& c) {
    // One request answers both questions: the update device context (of the area whose event
    // is running) in param1, and the native window of the window named in the handle field,
    // which for no window is the front window. Window references of this host are native
    // windows already.
    if (c.block.handle != nullptr) return;
    c.block.param1 = current_.empty() ? 0 : HandleValue(current_.back()->deviceContext());
    c.block.handle = current_.empty() ? mainWindow_ : current_.back()->window();
  });
  h.Register(eHS_GetKey, [this](CallContext& c) {
    c.block.option1 = hasKey_ ? 1 : 0;
    if (!hasKey_) return;
    c.block.param1 = key_.character;
    c.block.longValue = key_.modifiers;
    c.block.param2 = key_.flags[0];
    c.block.param3 = key_.flags[1];
    c.block.param4 = key_.flags[2];
    hasKey_ = false;
  });
  h.Register(eHS_GetDragAndDropVariable, [this](CallContext& c) {
    auto* out = static_cast<PA_VarBlock*>(c.block.handle);
    if (out == nullptr || c.block.pointer1 == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    std::memset(out, 0, sizeof *out);
    out->kind = eVK_Longint;
    out->value.longint = dragVariableValue;
    c.block.param1 = dragVariableIndex;
  });
}

void AreaModel::SendDragEvent(DragRun& run, PluginArea& area, int16_t event,
                              const AreaEventInput& input) {
  const int depth = host_->callDepth() + 1;
  const AreaEventOutcome outcome = area.Send(event, input);
  run.events.push_back({area.name(), event, depth, outcome.record});
}

void AreaModel::RunDrag(CallContext& c) {
  const auto* value = reinterpret_cast<const int64_t*>(static_cast<intptr_t>(c.block.param1));
  if (value == nullptr) {
    c.block.error = kHostBadReference;
    return;
  }
  DragRun run;
  run.value = *value;
  run.context = pasteboards_->NewDragContext();
  PluginArea* source = current_.empty() ? nullptr : current_.back();
  const auto startVertical = static_cast<int16_t>(c.block.param3);
  const auto startHorizontal = static_cast<int16_t>(c.block.param4);
  if (source != nullptr) {
    run.source = source->name();
    AreaEventInput begin;
    begin.value = run.context;
    begin.vertical = startVertical;
    begin.horizontal = startHorizontal;
    SendDragEvent(run, *source, kBeginDrag, begin);
  }

  PA_DragInfoBlock record;
  std::memset(&record, 0, sizeof record);
  record.value = run.value;
  record.sourceProcess = plan_.sourceProcess;
  record.isVariable = plan_.isVariable;
  record.table = plan_.table;
  record.field = plan_.field;
  record.context = run.context;

  auto path = plan_.path;
  if (path.empty()) path.push_back({startVertical, startHorizontal});
  PluginArea* over = nullptr;
  bool allowed = false;
  for (const auto& [vertical, horizontal] : path) {
    record.vertical = vertical;
    record.horizontal = horizontal;
    PluginArea* area = AreaAt(vertical, horizontal);
    AreaEventInput input;
    input.vertical = vertical;
    input.horizontal = horizontal;
    input.drag = &record;
    if (area != over) {
      over = area;
      allowed = false;
      if (area != nullptr) {
        SendDragEvent(run, *area, kAllowDrop, input);
        allowed = run.events.back().record.reply == kDropAllowed;
      }
    }
    if (area != nullptr) SendDragEvent(run, *area, kDragOver, input);
  }
  if (over != nullptr) {
    run.target = over->name();
    if (allowed) {
      AreaEventInput input;
      input.vertical = record.vertical;
      input.horizontal = record.horizontal;
      input.drag = &record;
      SendDragEvent(run, *over, kDrop, input);
      run.dropped = true;
    }
  }
  run.record = record;
  if (const Pasteboard* board = pasteboards_->ForContext(run.context)) run.pasteboard = *board;
  drags_.push_back(std::move(run));
}

}  // namespace hostsim
