// Routine 24: an area binds its host arrays again at once, rebuilds its view and asks for a
// redraw; a popup's rectangle is invalidated in its window.
#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "area/popups/VNPopup.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/VNAdvancedProperties.h"

void RefreshObject(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) {
    if (const VNPopup* popup = AsPopup(call.Popup())) InvalidatePopupArea(*popup);
    return;
  }
  VNAdvancedProperties* settings = call.Settings();
  settings->changed = 1;
  MarkAreaForRelayout(*area);
  settings->SyncFromArrays();
  if (VNView* view = area->View()) view->RebuildIfNeeded();
  // Off-screen areas ask for nothing: routine 57 draws them.
  area->Invalidate(false);
}
