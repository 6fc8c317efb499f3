// Routine 23: locks (parameter 2 = 0) or unlocks the object of parameter 1 through its 'lock'
// property. Popups answer 'lock'; a calendar area has no such property and stays as it is.
#include "area/module/DMBase.h"
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "core/PSObject.h"

void LockObject(VNRoutineCall& call) {
  // Every popup is also a PSObject (its second base), which its DMBase part reaches by cast.
  PSObject* object =
      call.Area() != nullptr ? static_cast<PSObject*>(call.Area()) : dynamic_cast<PSObject*>(call.Popup());
  if (object == nullptr) return;
  RWValue locked;
  locked.SetBool(call.Integer(2) == 0);
  object->SetProperty(PSCode("lock"), locked);
}
