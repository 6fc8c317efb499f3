// Routine 39: the host method the area calls back (its 'apcb' property); an empty text removes it.
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "core/PSPropertyInfo.h"

void SetCallbackMethod(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  const XF::UString name = call.Text(2);
  RWValue method;
  method.SetUTF16(name.Data() != nullptr ? name.Data() : u"", false);
  area->SetProperty(PSCode("apcb"), method);
}
