// Routines of the colour popups: 12 their area procedure, 13 and 14 set and read the colour index.
#include "area/popups/VNColorPop.h"
#include "area/routines/VNRoutineCall.h"

namespace {

VNColorPop* ColorPopOf(const VNRoutineCall& call) { return dynamic_cast<VNColorPop*>(call.Popup()); }

}  // namespace

void ColorPopupAreaProcedure(VNRoutineCall& call) { VNColorPop::HandleAreaEvent(call.Block()); }

// Any index is kept; only -8 to 256 have colours (0 none).
void SetColorPopupIndex(VNRoutineCall& call) {
  VNColorPop* popup = ColorPopOf(call);
  if (popup == nullptr) return;
  popup->SetColorIndex(call.Integer(2));
  InvalidatePopupArea(*popup);
}

void GetColorPopupIndex(VNRoutineCall& call) {
  if (const VNColorPop* popup = ColorPopOf(call)) call.SetInteger(2, popup->ColorIndex());
}
