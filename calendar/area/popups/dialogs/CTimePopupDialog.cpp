#include "area/popups/dialogs/CTimePopupDialog.h"

#include "TKPluginAPI.h"
#include "area/popups/VNTimePop.h"
#include "portable/WideText.h"
#include "win32/kernel32_text.h"

namespace {

constexpr double kWidth = 127;
constexpr double kHeight = 210;
// Designators are read into 64 units, at most 63 of them text.
constexpr int kDesignatorUnits = 64;

void SetDesignatorTitle(PA_DialogRef dialog, const char16_t* object, LCTYPE type) {
  char16_t title[kDesignatorUnits] = {0};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, tkport::AsWCHAR(title), kDesignatorUnits) <= 0) title[0] = 0;
  title[kDesignatorUnits - 1] = 0;
  PA_DialTKSetObjectTitle(dialog, object, title);
}

}  // namespace

CTimePopupDialog::CTimePopupDialog(VNTimePop* popup, const VNPopupPoint& origin)
    : CPopupDialog("TimePopup", origin, kWidth, kHeight), mPopup(popup) {}

void CTimePopupDialog::WriteVariables() {
  SetObjectLong("CAL_TimeSelected_L", mPopup->Time());
  SetObjectLong("_CAL_useDoubleClick", mPopup->DoubleClick() ? 1 : 0);
}

void CTimePopupDialog::OnFormLoaded() {
  SetDesignatorTitle(mDialog, u"bAM", LOCALE_S1159);
  SetDesignatorTitle(mDialog, u"bPM", LOCALE_S2359);
}

void CTimePopupDialog::OnAccept() { mPopup->SetTime(GetObjectLong("CAL_TimeSelected_L")); }
