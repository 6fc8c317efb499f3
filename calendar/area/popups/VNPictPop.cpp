/*
 * Draws the chosen element of a host array of picture numbers, and opens a modal dialog on a click
 * to choose another. Drawing and clicking both look the array up again, since the host may have
 * changed it in the meantime; UsableCount and PictureNumber then read only the kept record. After
 * an accepted dialog the object method runs first and the redraw follows.
 */
#include "area/popups/VNPictPop.h"

#include "TKPluginAPI.h"
#include "area/module/VNResources.h"
#include "area/popups/dialogs/CPictPopupDialog.h"
#include "area/binding/VNHostArrays.h"
#include "core/RWWinGDIPlusPageComposer.h"

namespace {

constexpr int32_t kData = PSCode("data");
constexpr int16_t kMaxColumns = 256;

VNPopup* NewPictPop() { return new VNPictPop(); }

void DrawPictPopDesign(RWWinGDIPlusPageComposer& composer, const RWRect& rect) {
  DrawPopupFrame(composer, rect);
  DrawPopupPicture(composer, "genericPopup", rect);
}

const VNPopupClass kPictPopClass = {VNPopupKind::Picture, &NewPictPop, &DrawPictPopDesign};

}  // namespace

VNPictPop::VNPictPop() : VNPopup(kPSKindPicturePopup, VNPopupKind::Picture), mArray(PA_CreateVariable(eVK_Undefined)) {}

VNPictPop::~VNPictPop() { PA_ClearVariable(&mArray); }

void VNPictPop::HandleAreaEvent(PluginBlock* block) { HandlePopupAreaEvent(kPictPopClass, block); }

VNPictPop* VNPictPop::Find(int32_t reference) {
  return dynamic_cast<VNPictPop*>(FindPopupObject(VNPopupKind::Picture, reference));
}

// A column count out of range becomes 0, not the nearest limit: 256 is kept, 257 and -1 both give
// 0. The kept record still belongs to the old name until the next LookUpArray.
void VNPictPop::SetArray(const XF::UString& name, int16_t columns, int16_t iconSize) {
  mArrayName = name;
  mColumns = columns >= 0 && columns <= kMaxColumns ? columns : 0;
  mIconSize = iconSize;
}

bool VNPictPop::GetProperty(int32_t code, RWValue& out, int flags) {
  if (code != kData) return VNPopup::GetProperty(code, out, flags);
  out.SetLong(mCurrent);
  return true;
}

bool VNPictPop::SetProperty(int32_t code, const RWValue& value) {
  if (code != kData) return VNPopup::SetProperty(code, value);
  RWValue copy;
  copy.Assign(value);
  // mCurrent changes only after the conversion has succeeded, so a refused value leaves the
  // element as it was and asks for no redraw.
  int32_t current = 0;
  if (!copy.GetLong(current, 0, INT32_MAX)) return false;
  mCurrent = current;
  InvalidatePopupArea(*this);
  return true;
}

// The answer is counted while it is this call's alone, and kept with its count before the old
// record is released: host code run by the release (a redraw that looks the array up again)
// finds the record and its count agreeing.
void VNPictPop::LookUpArray() {
  PA_VarBlock found = PA_GetVariable(mArrayName.Data() != nullptr ? mArrayName.Data() : u"");
  const int32_t held = HeldElementCount(found);
  PA_VarBlock old = mArray;
  mArray = found;
  mHeld = held;
  PA_ClearVariable(&old);
}

int32_t VNPictPop::UsableCount() const {
  if (mArray.kind != eVK_ArrayInteger && mArray.kind != eVK_ArrayLongint) return -1;
  return mHeld;
}

int32_t VNPictPop::PictureNumber(int32_t element) const {
  if (element < 1 || element > mHeld) return 0;
  switch (mArray.kind) {
    case eVK_ArrayInteger: return PA_GetIntegerInArray(mArray, element);
    case eVK_ArrayLongint:
    case eVK_ArrayTime: return PA_GetLongintInArray(mArray, element);
    default: return 0;
  }
}

void VNPictPop::Draw(RWWinGDIPlusPageComposer& composer) {
  DrawPopupFrame(composer, mRect);
  const RWRect inside = mRect.Inset(2);
  if (mCurrent <= 0) return;
  LookUpArray();
  // mCurrent is at least 1 here, so one comparison covers both a wrong array kind (-1) and an
  // element past the end: with 5 held and element 6 current, only the frame is drawn.
  if (UsableCount() < mCurrent) return;
  RWValue picture;
  GetPicture(PictureNumber(mCurrent), &picture);
  if (IsDrawablePicture(picture)) composer.DrawPictureCentered(picture, inside);
}

void VNPictPop::Click(PluginBlock* block, int16_t /*vertical*/, int16_t /*horizontal*/) {
  LookUpArray();
  const int32_t count = UsableCount();
  if (count <= 0) return;
  for (int32_t element = 1; element <= count; ++element) {
    HostPicture ignored = nullptr;
    GetHostPicture(PictureNumber(element), &ignored);
  }
  bool accepted = false;
  {
    // The inner block ends the lock before the object method runs. The dialog is declared second
    // and so destroyed first, which keeps the popup locked until the dialog is gone.
    const DialogLock locked(*this);
    CPictPopupDialog dialog(this);
    accepted = dialog.RunModal() == 1;
  }
  if (!accepted) return;
  CallObjectMethod(block);
  RedrawAfterDialog(block);
}
