// Routines of the picture popups: 15 their area procedure, 16 names the array of picture numbers
// and sets the form's columns and icon size, 17 and 18 set and read the current element.
#include <cstring>

#include "TKPluginAPI.h"
#include "area/popups/VNPictPop.h"
#include "area/routines/VNRoutineCall.h"

namespace {

VNPictPop* PictPopOf(const VNRoutineCall& call) { return dynamic_cast<VNPictPop*>(call.Popup()); }

// The length field of a text parameter's record, whatever its text pointer holds.
int32_t TextLengthField(PluginBlock* block, int index) {
  const PA_Unistring* record = PA_GetStringParameter(block, static_cast<int16_t>(index));
  if (record == nullptr) return 0;
  int32_t length = 0;
  std::memcpy(&length, record, sizeof length);
  return length;
}

}  // namespace

void PicturePopupAreaProcedure(VNRoutineCall& call) { VNPictPop::HandleAreaEvent(call.Block()); }

// The icon size is the low 16 bits of the name's length: the host passes no further parameter
// that could carry it, so none is read.
void SetPicturePopupArray(VNRoutineCall& call) {
  VNPictPop* popup = PictPopOf(call);
  if (popup == nullptr) return;
  const auto iconSize = static_cast<int16_t>(TextLengthField(call.Block(), 2) & 0xFFFF);
  popup->SetArray(call.Text(2), call.Integer(3), iconSize);
  InvalidatePopupArea(*popup);
}

void SetPicturePopupCurrent(VNRoutineCall& call) {
  VNPictPop* popup = PictPopOf(call);
  if (popup == nullptr) return;
  popup->SetCurrent(call.Integer(2));
  InvalidatePopupArea(*popup);
}

void GetPicturePopupCurrent(VNRoutineCall& call) {
  if (const VNPictPop* popup = PictPopOf(call))
    call.SetInteger(2, static_cast<int16_t>(static_cast<uint32_t>(popup->Current()) & 0xFFFF));
}
