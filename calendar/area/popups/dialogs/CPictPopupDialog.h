// CPictPopupDialog: the picture popup's dialog on the host form "PicturePopup", laid over the
// popup at its size. The form receives the column count, the icon size, the current element and
// the picture array "aPictures": the picture of every element of the popup's array, and the
// no-picture image (the Resources folder's "nopict.png", which host command 678 reads) last.
//
// Pictures the dialog makes for the form (empty pictures for numbers without one, the no-picture
// image) stay alive until the form has closed, and are freed then.
#pragma once

#include <vector>

#include "area/popups/dialogs/CPopupDialog.h"
#include "core/DMTKCallback.h"

class VNPictPop;

class CPictPopupDialog : public CPopupDialog {
 public:
  explicit CPictPopupDialog(VNPictPop* popup);
  ~CPictPopupDialog() override;

  void OnAccept() override;

 protected:
  void WriteVariables() override;

 private:
  // The picture of the Resources folder's "nopict.png" as host command 678 gives it; a new empty
  // picture when it gives none.
  HostPicture NoPictureImage();
  HostPicture NewEmptyPicture();

  VNPictPop* mPopup;
  DMTKCallback mNoPictureCommand;          // holds the no-picture image in its second parameter
  std::vector<HostPicture> mMadePictures;  // empty pictures made for the form
};
