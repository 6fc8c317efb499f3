#include "area/popups/VNTimePop.h"

#include "TKPluginAPI.h"
#include "area/popups/dialogs/CTimePopupDialog.h"
#include "core/RWWinGDIPlusPageComposer.h"

namespace {

constexpr int32_t kData = PSCode("data");
constexpr int32_t kCurrentTimeCommand = 178;
constexpr int16_t kDialogOffset = 20;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

VNPopup* NewTimePop() { return new VNTimePop(); }

void DrawTimePopDesign(RWWinGDIPlusPageComposer& composer, const RWRect& rect) {
  DrawPopupFrame(composer, rect);
  DrawPopupPicture(composer, "timePopup", rect);
}

const VNPopupClass kTimePopClass = {VNPopupKind::Time, &NewTimePop, &DrawTimePopDesign};

}  // namespace

VNTimePop::VNTimePop() : VNPopup(kPSKindTimePopup, VNPopupKind::Time) {}

void VNTimePop::TakeHostValues() {
  PA_VarBlock now = PA_ExecuteCommandByID(kCurrentTimeCommand, nullptr, 0);
  if (now.kind == eVK_Time) mTime = now.value.time;
  PA_ClearVariable(&now);
}

void VNTimePop::HandleAreaEvent(PluginBlock* block) { HandlePopupAreaEvent(kTimePopClass, block); }

VNTimePop* VNTimePop::Find(int32_t reference) {
  return dynamic_cast<VNTimePop*>(FindPopupObject(VNPopupKind::Time, reference));
}

void VNTimePop::SetOptions(int16_t mode, bool doubleClick) {
  mMode = mode;
  mDoubleClick = doubleClick ? 1 : 0;
}

bool VNTimePop::GetProperty(int32_t code, RWValue& out, int flags) {
  if (code != kData) return VNPopup::GetProperty(code, out, flags);
  out.SetTime(mTime);
  return true;
}

// Any long is taken: the form is handed the time as it is.
bool VNTimePop::SetProperty(int32_t code, const RWValue& value) {
  if (code != kData) return VNPopup::SetProperty(code, value);
  RWValue copy;
  copy.Assign(value);
  int32_t seconds = 0;
  if (!copy.GetLong(seconds, INT32_MIN, INT32_MAX)) return false;
  mTime = seconds;
  return true;
}

void VNTimePop::Draw(RWWinGDIPlusPageComposer& composer) {
  if (mMode == 0) {
    DrawPopupFrame(composer, mRect);
    DrawPopupPicture(composer, "genericPopup", mRect.Inset(1));
  } else {
    composer.DrawRect(mRect, 0, false, kWhite, true, kWhite, 0, 0);
    DrawPopupPicture(composer, "timePopup", mRect);
  }
}

void VNTimePop::Click(PluginBlock* block, int16_t vertical, int16_t horizontal) {
  bool accepted = false;
  {
    const DialogLock locked(*this);
    const VNPopupPoint origin = PopupDialogOrigin(*this, static_cast<int16_t>(horizontal - kDialogOffset),
                                                  static_cast<int16_t>(vertical - kDialogOffset));
    CTimePopupDialog dialog(this, origin);
    accepted = dialog.RunModal() == 1;
  }
  if (accepted) CallObjectMethod(block);
}
