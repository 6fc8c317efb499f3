// Routine 56: a click at (x, y) in an area. An off-screen area (no form holds it) takes the
// click itself: its view is brought up to date with the host arrays and hit-tested as a click
// of the area, with the modifier keys held now. An area of a form asks the host to click it
// (host command 466 with x, y and the area's process), so that the host sends the mouse events.
#include "TKPluginAPI.h"
#include "area/module/VNTicks.h"
#include "area/monthview/UIEvent.h"
#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/DMTKCallback.h"

namespace {

constexpr int32_t kClickCommand = 466;
constexpr int32_t kClickEvent = 1;

}  // namespace

void ClickInArea(VNRoutineCall& call) {
  VNArea* area = call.Area();
  const int16_t x = call.Integer(2);
  const int16_t y = call.Integer(3);
  if (!area->IsOffscreen()) {
    DMTKCallback command;
    command.SetCommand(kClickCommand, 3);
    PA_VarBlock* records = command.Records();
    PA_SetLongintVariable(&records[1], x);
    PA_SetLongintVariable(&records[2], y);
    PA_SetLongintVariable(&records[3], area->Process());
    command.CallNow(true, 3);
    command.ClearParameters(true);
    return;
  }
  // The arrays are read before the view is rebuilt, so that the click meets the events they
  // hold now rather than items of events the reading replaces. The view is laid out before the
  // reading, while its items' events still exist; the rebuild lays the new items out.
  VNView* view = area->EnsureView();
  area->SetDirty(true);
  view->SetNeedsRebuild();
  view->SetNeedsRelayout(true);
  area->LayoutView();
  if (VNAdvancedProperties* settings = area->Settings()) settings->SyncFromArrays();
  view->RebuildIfNeeded();
  area->SetEventCode(kClickEvent);
  area->SetModifiers(0);
  // One press is one hit test; its release only ends the press.
  UIEvent press;
  press.code = kUIMouseDown;
  press.when = GetTicks();
  press.x = x;
  press.y = y;
  press.modifiers = GetModifierKeys() & (kModifierShift | kModifierControl | kModifierAlt);
  view->TrackMouse(press);
  RememberMouseEvent(press);
  UIEvent release = press;
  release.code = kUIMouseUp;
  release.when = GetTicks();
  RememberMouseEvent(release);
}
