// The host's plug-in areas and drag and drop. Answers -180 (runs a whole drag synchronously,
// sending the drag events to the areas under the pointer while the module's call is on the
// stack), -715 (port bounds), -714 (redraw requests), -161 (update device context and native
// windows), -616 (key details) and -635 (dragged variable). Needs the PasteboardModel, which it
// adds when missing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Model.h"
#include "PasteboardModel.h"
#include "PluginArea.h"

namespace hostsim {

class Host;
class Module;
struct CallContext;

// Where the pointer goes during a drag (form coordinates), and what the drag record says.
struct DragPlan {
  std::vector<std::pair<int16_t, int16_t>> path;  // (vertical, horizontal); the last is the drop
  uint8_t isVariable = 0;
  int16_t table = 0;
  int16_t field = 0;
  int16_t sourceProcess = 1;
};

// One area event the host sent during a drag.
struct DragEvent {
  std::u16string area;
  int16_t event;
  int depth;  // entry-point calls on the stack when it was sent (1: none but the drag's starter)
  PA_AreaEventBlock record;  // as the module left it
};

struct DragRun {
  std::u16string source;  // empty when the drag started outside an area event
  std::u16string target;  // the area under the pointer at the end, or empty
  bool dropped = false;
  int64_t value = 0;      // what the module asked to drag
  int64_t context = 0;
  PA_DragInfoBlock record;          // the drag record of the last event
  Pasteboard pasteboard;            // contents at the end of the drag
  std::vector<DragEvent> events;
};

struct PendingKey {
  int16_t character = 0;
  int32_t modifiers = 0;
  uint8_t flags[3] = {0, 0, 0};
};

class AreaModel : public Model {
 public:
  AreaModel() = default;
  AreaModel(const AreaModel&) = delete;
  AreaModel& operator=(const AreaModel&) = delete;
  ~AreaModel() override;

  void Attach(Host& host) override;
  std::vector<Problem> Problems() const override { return problems_; }

  // A new area of the module, answered by its area routine.
  PluginArea& AddArea(Module& module, int32_t routine, const std::u16string& name,
                      const std::u16string& objectName, PA_AreaRect rect);
  PluginArea* FindByReference(int64_t reference);
  PluginArea* AreaAt(int16_t vertical, int16_t horizontal);

  void PlanDrag(DragPlan plan) { plan_ = std::move(plan); }
  const std::vector<DragRun>& drags() const { return drags_; }

  // The form window's bounds that -715 answers.
  PA_AreaRect portBounds{0, 0, 600, 800};
  // The host's front window (800 x 600), which -161 answers as the native window of no window
  // outside area events; during an area event the area's window is in front.
  HWND mainWindow() const { return mainWindow_; }
  // The next -616 answers this key, once; without one it answers "no key".
  void SetPendingKey(PendingKey key) { key_ = key; hasKey_ = true; }
  // What -635 answers: a longint variable and the dragged element.
  int32_t dragVariableValue = 0;
  int32_t dragVariableIndex = 0;
  int redrawRequests(const PluginArea& area) const;

  // Used by PluginArea around each event.
  Host& host() { return *host_; }
  void EnterArea(PluginArea& area) { current_.push_back(&area); }
  void LeaveArea() { current_.pop_back(); }

 private:
  void RunDrag(CallContext& c);
  void SendDragEvent(DragRun& run, PluginArea& area, int16_t event, const AreaEventInput& input);

  Host* host_ = nullptr;
  HWND mainWindow_ = nullptr;
  PasteboardModel* pasteboards_ = nullptr;
  std::vector<std::unique_ptr<PluginArea>> areas_;
  std::vector<PluginArea*> current_;
  std::map<const PluginArea*, int> redraws_;
  DragPlan plan_;
  std::vector<DragRun> drags_;
  PendingKey key_;
  bool hasKey_ = false;
  std::vector<Problem> problems_;
};

}  // namespace hostsim
