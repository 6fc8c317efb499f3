// CPopupDialog: what the four popups' dialogs share. Each runs a host form as a modal dialog in a
// window rectangle placed by the popup (placement code 2), with the 'STR#' list 21701 and an
// empty title; it hands itself to the host as the dialog's user data and writes its form
// variables just before the window is prepared.
#pragma once

#include <cstdint>

#include "area/popups/VNPopup.h"
#include "core/CDialog.h"

class CPopupDialog : public CDialog {
 public:
  // A dialog on the form (8-bit UTF-8 name, window type 0) whose window's top-left corner is at
  // the origin and which is width wide and height high.
  CPopupDialog(const char* formName, const VNPopupPoint& origin, double width, double height);

  // Placement 2, the dialog as user data, WriteVariables, then the base's preparation.
  void PrepareWindow() override;
  const XF::UString& GetTitle() override;

  // The window rectangle handed to the host: top, left, bottom, right.
  const int16_t* WindowRect() const { return mRect; }

 protected:
  // The dialog's form variables, written before the form opens.
  virtual void WriteVariables() = 0;

 private:
  int16_t mRect[4] = {0, 0, 0, 0};
};

// A window coordinate as the host's int16: truncated toward zero and kept inside the int16 range
// (not a number gives 0).
int16_t ToWindowCoordinate(double value);
