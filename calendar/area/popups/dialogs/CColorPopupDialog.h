// CColorPopupDialog: the colour popup's dialog on the host form "ColorPalette", 147 wide and 165
// high. The form receives the colour index in "vColorIndex" and the ARGB colour in "vColor" and
// gives both back when accepted.
#pragma once

#include <cstdint>

#include "area/popups/dialogs/CPopupDialog.h"

class CColorPopupDialog : public CPopupDialog {
 public:
  // The colour and the index are the caller's; they receive the form's values on acceptance.
  CColorPopupDialog(uint32_t* color, int16_t* index, const VNPopupPoint& origin);

  void OnAccept() override;

 protected:
  void WriteVariables() override;

 private:
  uint32_t* mColor;
  int16_t* mIndex;
};
