// CTimePopupDialog: the time popup's dialog on the host form "TimePopup", 127 wide and 210 high.
// The form receives the time in "CAL_TimeSelected_L" and the double-click flag, its buttons "bAM"
// and "bPM" the locale's designators once it is open, and it gives the time back.
#pragma once

#include "area/popups/dialogs/CPopupDialog.h"

class VNTimePop;

class CTimePopupDialog : public CPopupDialog {
 public:
  CTimePopupDialog(VNTimePop* popup, const VNPopupPoint& origin);

  void OnFormLoaded() override;
  void OnAccept() override;

 protected:
  void WriteVariables() override;

 private:
  VNTimePop* mPopup;
};
