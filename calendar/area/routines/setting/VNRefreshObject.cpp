// Routine 24: an area binds its host arrays again at once, rebuilds its view and asks for a
// redraw; a popup's rectangle is invalidated in its window.
#include "area/VNAdvancedProperties.h"
#include "area/VNArea.h"
#include "area/VNPopup.h"
#include "area/VNRoutineCall.h"
#include "area/VNSettingRoutineSupport.h"
#include "area/VNView.h"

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
