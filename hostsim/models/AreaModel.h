// The host's plug-in areas and drag and drop. Answers -180 (runs a whole drag synchronously,
// sending the drag events to the areas under the pointer while the module's call is on the
// stack), -715 (port bounds), -714 (redraw requests), -161 (update device context and native
// windows), -616 (key details) and -635 (dragged variable). Needs the PasteboardModel, which it
// adds when missing.
//
// The form lies on the simulated screen at an origin (PlaceForm): area rectangles and event
// positions are form coordinates, the windows of the areas sit at the origin, and the mouse works
// as the host's does: a click is event 1 with the button down, then an idle event once it is up;
// a drag moves the simulated cursor along its path, with the start point and the drag records in
// screen coordinates, and ends with the button up.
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
  // The calendar's drag: the value is the address of the dragged item's rectangle (four int16:
  // top, left, bottom, right in the area's window), which the host shows during the drag.
  bool valueIsRectangle = false;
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
  PA_AreaRect rectangle{0, 0, 0, 0};  // read through the value when the plan says so
  int16_t startVertical = 0;          // the start point the module gave (screen coordinates)
  int16_t startHorizontal = 0;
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
  // The area under a point of the form: the one added last lies in front.
  PluginArea* AreaAt(int16_t vertical, int16_t horizontal);

  void PlanDrag(DragPlan plan) { plan_ = std::move(plan); }
  const std::vector<DragRun>& drags() const { return drags_; }
  // A drag that the host starts from outside every area (another application), with a pasteboard
  // the test filled, along the planned path.
  const DragRun& RunDragFromOutside(const Pasteboard& contents);

  // Places the form's client area at (x, y) on the screen; its areas' windows move with it.
  void PlaceForm(int x, int y);
  POINT formOrigin() const { return formOrigin_; }
  // The mouse as the host drives it, in form coordinates: a press (cursor moved, button down,
  // event 1 with the modifier word), a move (event 18), a release (button up, then an idle
  // event), and a click (press and release).
  AreaEventOutcome Press(PluginArea& area, int16_t vertical, int16_t horizontal, int16_t modifiers = 0);
  AreaEventOutcome MoveTo(PluginArea& area, int16_t vertical, int16_t horizontal);
  AreaEventOutcome Release(PluginArea& area);
  AreaEventOutcome Click(PluginArea& area, int16_t vertical, int16_t horizontal, int16_t modifiers = 0);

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
  // The drag along the plan's path (from the start point when the path is empty), the drag
  // record filled as the host fills it; the button is released at the end.
  void Drive(DragRun& run, PA_DragInfoBlock& record);
  void SendDragEvent(DragRun& run, PluginArea& area, int16_t event, const AreaEventInput& input);
  void MoveCursor(int16_t vertical, int16_t horizontal);

  Host* host_ = nullptr;
  POINT formOrigin_{0, 0};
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
