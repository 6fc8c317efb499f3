// CDatePopupDialog: the date popup's dialog on the host form "DatePopup" (193 wide) or, with the
// popup's colour flag, "DatePopupWin" (313 wide), 162 high. The form receives the date, the eight
// colours, the locale's abbreviated day names (Monday first), month names and first day of the
// week (0 Monday), the week label and the double-click flag, and gives the date back.
#pragma once

#include "area/popups/dialogs/CPopupDialog.h"

class VNDatePop;

class CDatePopupDialog : public CPopupDialog {
 public:
  CDatePopupDialog(VNDatePop* popup, const VNPopupPoint& origin);

  void OnAccept() override;

 protected:
  void WriteVariables() override;

 private:
  VNDatePop* mPopup;
};
