// Routines of the date popups: 8 their area procedure, 9 and 10 set and read the date, 11 sets
// the mode, the double-click flag, the colour flag and the colours.
#include "area/popups/VNDatePop.h"
#include "area/routines/VNRoutineCall.h"

namespace {

VNDatePop* DatePopOf(const VNRoutineCall& call) { return dynamic_cast<VNDatePop*>(call.Popup()); }

}  // namespace

void DatePopupAreaProcedure(VNRoutineCall& call) { VNDatePop::HandleAreaEvent(call.Block()); }

void SetDatePopupDate(VNRoutineCall& call) {
  VNDatePop* popup = DatePopOf(call);
  if (popup == nullptr) return;
  const VNRoutineDate date = call.Date(2);
  popup->SetDate(date.day, date.month, date.year);
  InvalidatePopupArea(*popup);
}

void GetDatePopupDate(VNRoutineCall& call) {
  const VNDatePop* popup = DatePopOf(call);
  if (popup == nullptr) return;
  call.SetDate(2, VNRoutineDate{popup->Day(), popup->Month(), popup->Year()});
}

// The colour list is read after the colour flag, so that missing colours take the defaults of
// the new flag; a missing or empty text gives them all.
void SetDatePopupOptions(VNRoutineCall& call) {
  VNDatePop* popup = DatePopOf(call);
  if (popup == nullptr) return;
  popup->SetOptions(call.Integer(2), call.Integer(3) != 0, call.Longint(4) != 0);
  const XF::UString text = call.Text(5);
  char16_t* copy = nullptr;
  XF::DuplicateUTF16(text.Data(), &copy);
  RWValue colors;
  colors.SetUTF16(copy != nullptr ? copy : u"", copy != nullptr);
  popup->SetProperty(PSCode("caco"), colors);
  InvalidatePopupArea(*popup);
}
