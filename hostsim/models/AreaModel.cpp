#include "AreaModel.h"

#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "HostSelectors.h"
#include "HostWindows.h"
#include "win32/user32.h"
#include "win32/user32_pointer.h"

namespace hostsim {

namespace {
constexpr int16_t kAllowDrop = 80, kDragOver = 81, kDrop = 82, kBeginDrag = 85;
constexpr int16_t kIdle = 0, kMouseDown = 1, kMouseMoved = 18;
constexpr int16_t kDropAllowed = 20299;

int16_t Clamp16(int32_t value) {
  return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

int64_t HandleValue(const void* handle) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle));
}
}  // namespace

AreaModel::~AreaModel() {
  areas_.clear();
  if (mainWindow_ != nullptr) DestroyHostWindow(mainWindow_);
}

PluginArea& AreaModel::AddArea(Module& module, int32_t routine, const std::u16string& name,
                               const std::u16string& objectName, PA_AreaRect rect) {
  areas_.push_back(std::make_unique<PluginArea>(*this, module, routine, name, objectName, rect));
  SetWindowPos(areas_.back()->window(), nullptr, formOrigin_.x, formOrigin_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return *areas_.back();
}

void AreaModel::PlaceForm(int x, int y) {
  formOrigin_ = POINT{x, y};
  for (auto& area : areas_) SetWindowPos(area->window(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void AreaModel::MoveCursor(int16_t vertical, int16_t horizontal) {
  SetCursorPos(formOrigin_.x + horizontal, formOrigin_.y + vertical);
}

AreaEventOutcome AreaModel::Press(PluginArea& area, int16_t vertical, int16_t horizontal, int16_t modifiers) {
  MoveCursor(vertical, horizontal);
  SetMouseButtonDown(true);
  AreaEventInput input;
  input.vertical = vertical;
  input.horizontal = horizontal;
  input.modifiers = modifiers;
  return area.Send(kMouseDown, input);
}

AreaEventOutcome AreaModel::MoveTo(PluginArea& area, int16_t vertical, int16_t horizontal) {
  MoveCursor(vertical, horizontal);
  AreaEventInput input;
  input.vertical = vertical;
  input.horizontal = horizontal;
  return area.Send(kMouseMoved, input);
}

AreaEventOutcome AreaModel::Release(PluginArea& area) {
  SetMouseButtonDown(false);
  return area.Send(kIdle);
}

AreaEventOutcome AreaModel::Click(PluginArea& area, int16_t vertical, int16_t horizontal, int16_t modifiers) {
  AreaEventOutcome press = Press(area, vertical, horizontal, modifiers);
  Release(area);
  return press;
}

PluginArea* AreaModel::FindByReference(int64_t reference) {
  for (auto& area : areas_)
    if (area->reference() == reference) return area.get();
  return nullptr;
}

PluginArea* AreaModel::AreaAt(int16_t vertical, int16_t horizontal) {
  for (auto area = areas_.rbegin(); area != areas_.rend(); ++area)
    if ((*area)->Contains(vertical, horizontal)) return area->get();
  return nullptr;
}

int AreaModel::redrawRequests(const PluginArea& area) const {
  const auto found = redraws_.find(&area);
  return found != redraws_.end() ? found->second : 0;
}

void AreaModel::Attach(Host& host) {
  host_ = &host;
  if (mainWindow_ == nullptr) mainWindow_ = CreateHostWindow(800, 600);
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
  if (plan_.valueIsRectangle) {
    const auto* rectangle = reinterpret_cast<const PA_AreaRect*>(static_cast<intptr_t>(run.value));
    if (rectangle == nullptr) {
      c.block.error = kHostBadReference;
      return;
    }
    std::memcpy(&run.rectangle, rectangle, sizeof run.rectangle);
  }
  run.context = pasteboards_->NewDragContext();
  run.startVertical = static_cast<int16_t>(c.block.param3);
  run.startHorizontal = static_cast<int16_t>(c.block.param4);
  PluginArea* source = current_.empty() ? nullptr : current_.back();
  if (source != nullptr) {
    run.source = source->name();
    AreaEventInput begin;
    begin.value = run.context;
    begin.vertical = run.startVertical;
    begin.horizontal = run.startHorizontal;
    SendDragEvent(run, *source, kBeginDrag, begin);
  }
  PA_DragInfoBlock record;
  std::memset(&record, 0, sizeof record);
  record.value = run.value;
  Drive(run, record);
}

const DragRun& AreaModel::RunDragFromOutside(const Pasteboard& contents) {
  DragRun run;
  run.context = pasteboards_->NewDragContext();
  *pasteboards_->ForContext(run.context) = contents;
  PA_DragInfoBlock record;
  std::memset(&record, 0, sizeof record);
  Drive(run, record);
  return drags_.back();
}

void AreaModel::Drive(DragRun& run, PA_DragInfoBlock& record) {
  record.sourceProcess = plan_.sourceProcess;
  record.isVariable = plan_.isVariable;
  record.table = plan_.table;
  record.field = plan_.field;
  record.context = run.context;

  auto path = plan_.path;
  if (path.empty())
    path.push_back({Clamp16(run.startVertical - formOrigin_.y), Clamp16(run.startHorizontal - formOrigin_.x)});
  PluginArea* over = nullptr;
  bool allowed = false;
  AreaEventInput input;
  input.drag = &record;
  for (const auto& [vertical, horizontal] : path) {
    MoveCursor(vertical, horizontal);
    // The drag record and the drag events carry the pointer in screen coordinates.
    record.vertical = Clamp16(formOrigin_.y + vertical);
    record.horizontal = Clamp16(formOrigin_.x + horizontal);
    input.vertical = record.vertical;
    input.horizontal = record.horizontal;
    PluginArea* area = AreaAt(vertical, horizontal);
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
      SendDragEvent(run, *over, kDrop, input);
      run.dropped = true;
    }
  }
  SetMouseButtonDown(false);  // the drop is the button's release
  run.record = record;
  if (const Pasteboard* board = pasteboards_->ForContext(run.context)) run.pasteboard = *board;
  drags_.push_back(std::move(run));
}

}  // namespace hostsim
