// Routines of the time popups: 19 their area procedure, 20 and 21 move the time from and into a
// host time variable named by a text, 22 sets the mode and the double-click flag.
#include "TKPluginAPI.h"
#include "area/popups/VNTimePop.h"
#include "area/routines/VNRoutineCall.h"

namespace {

VNTimePop* TimePopOf(const VNRoutineCall& call) { return dynamic_cast<VNTimePop*>(call.Popup()); }

const char16_t* NameOf(const XF::UString& name) { return name.Data() != nullptr ? name.Data() : u""; }

}  // namespace

void TimePopupAreaProcedure(VNRoutineCall& call) { VNTimePop::HandleAreaEvent(call.Block()); }

// A variable that is no time (also none, or an empty name) changes nothing.
void TimePopupFromVariable(VNRoutineCall& call) {
  VNTimePop* popup = TimePopOf(call);
  if (popup == nullptr) return;
  const XF::UString name = call.Text(2);
  PA_VarBlock variable = PA_GetVariable(NameOf(name));
  const bool isTime = variable.kind == eVK_Time;
  const int32_t seconds = isTime ? variable.value.time : 0;
  PA_ClearVariable(&variable);
  if (!isTime) return;
  popup->SetTime(seconds);
  InvalidatePopupArea(*popup);
}

void TimePopupToVariable(VNRoutineCall& call) {
  const VNTimePop* popup = TimePopOf(call);
  if (popup == nullptr) return;
  const XF::UString name = call.Text(2);
  PA_VarBlock variable = PA_GetVariable(NameOf(name));
  const bool isTime = variable.kind == eVK_Time;
  PA_ClearVariable(&variable);
  if (!isTime) return;
  PA_VarBlock time = PA_CreateVariable(eVK_Time);
  PA_SetTimeVariable(&time, popup->Time());
  PA_SetVariable(NameOf(name), time, 1);
}

void SetTimePopupOptions(VNRoutineCall& call) {
  VNTimePop* popup = TimePopOf(call);
  if (popup == nullptr) return;
  popup->SetOptions(call.Integer(2), call.Integer(3) != 0);
  InvalidatePopupArea(*popup);
}
