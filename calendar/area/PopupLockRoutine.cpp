// The popup branches of routines 23 and 24, which name an area or a popup: 23 locks a popup when
// parameter 2 is 0 and unlocks it otherwise, through its 'lock' property; 24 redraws it.
#include "area/VNPopup.h"
#include "area/VNPopupRoutines.h"
#include "area/VNRoutineCall.h"

void LockPopupForRoutine(VNRoutineCall& call) {
  VNPopup* popup = AsPopup(call.Popup());
  if (popup == nullptr) return;
  RWValue locked;
  locked.SetBool(call.Integer(2) == 0);
  popup->SetProperty(PSCode("lock"), locked);
}

void RefreshPopupForRoutine(VNRoutineCall& call) {
  if (const VNPopup* popup = AsPopup(call.Popup())) InvalidatePopupArea(*popup);
}
