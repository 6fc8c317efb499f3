#include "area/popups/dialogs/CPictPopupDialog.h"

#include "TKPluginAPI.h"
#include "area/module/VNResources.h"
#include "area/popups/VNPictPop.h"

namespace {

constexpr int32_t kReadPictureFileCommand = 678;

VNPopupPoint OriginOver(const VNPictPop& popup) {
  const RWRect& r = popup.Rect();
  return PopupDialogOrigin(popup, ToWindowCoordinate(r.left), ToWindowCoordinate(r.top));
}

}  // namespace

CPictPopupDialog::CPictPopupDialog(VNPictPop* popup)
    : CPopupDialog("PicturePopup", OriginOver(*popup), popup->Rect().right - popup->Rect().left,
                   popup->Rect().bottom - popup->Rect().top),
      mPopup(popup) {}

CPictPopupDialog::~CPictPopupDialog() {
  // The form shows the pictures until it closes.
  if (mDialog != nullptr) {
    PA_CloseDialog(mDialog);
    mDialog = nullptr;
  }
  for (HostPicture picture : mMadePictures) PA_DisposePicture(picture);
  mNoPictureCommand.ClearParameters(true);
}

HostPicture CPictPopupDialog::NewEmptyPicture() {
  HostPicture picture = PA_CreatePicture(nullptr, 0);
  if (picture != nullptr) mMadePictures.push_back(picture);
  return picture;
}

HostPicture CPictPopupDialog::NoPictureImage() {
  mNoPictureCommand.SetCommand(kReadPictureFileCommand, 2);
  PA_VarBlock* records = mNoPictureCommand.Records();
  XF::UString path;
  GetResourcesFolder(path, 2);
  path.AppendUTF8("nopict.png");
  PA_Unistring text = PA_CreateUnistring(path.Data() != nullptr ? path.Data() : u"");
  PA_SetStringVariable(&records[1], &text);
  records[2] = PA_CreateVariable(eVK_Picture);
  mNoPictureCommand.CallNow(true, 2);
  const PA_VarBlock& image = records[2];
  if (image.kind == eVK_Picture && image.value.picture != nullptr) return image.value.picture;
  return NewEmptyPicture();
}

void CPictPopupDialog::WriteVariables() {
  SetObjectLong("vNumCols", mPopup->Columns());
  SetObjectLong("vIconSize", mPopup->IconSize());
  SetObjectLong("vCurrent", mPopup->Current());
  PA_DialTKNewArrayPicture(mDialog, u"aPictures");
  const int32_t count = mPopup->HeldCount();
  for (int32_t element = 1; element <= count; ++element) {
    HostPicture picture = nullptr;
    GetHostPicture(mPopup->PictureNumber(element), &picture);
    if (picture == nullptr) picture = NewEmptyPicture();
    PA_DialTKSetArrayPicture(mDialog, u"aPictures", picture, element);
  }
  PA_DialTKSetArrayPicture(mDialog, u"aPictures", NoPictureImage(), (count > 0 ? count : 0) + 1);
}

void CPictPopupDialog::OnAccept() { mPopup->SetCurrent(GetObjectLong("vCurrent")); }
