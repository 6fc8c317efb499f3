#include "area/popups/dialogs/CPopupDialog.h"

#include <cmath>

namespace {

constexpr int16_t kPopupStringList = 21701;
constexpr int16_t kPlacementAtRect = 2;
constexpr int32_t kWindowType = 0;

}  // namespace

int16_t ToWindowCoordinate(double value) {
  if (!(value == value)) return 0;
  if (value >= INT16_MAX) return INT16_MAX;
  if (value <= INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(std::trunc(value));
}

CPopupDialog::CPopupDialog(const char* formName, const VNPopupPoint& origin, double width, double height)
    : CDialog(formName, kWindowType, 0) {
  mRect[0] = ToWindowCoordinate(origin.y);
  mRect[1] = ToWindowCoordinate(origin.x);
  mRect[2] = ToWindowCoordinate(origin.y + height);
  mRect[3] = ToWindowCoordinate(origin.x + width);
  mWindowRect = mRect;
  *mStringListId = kPopupStringList;
}

void CPopupDialog::PrepareWindow() {
  mPositionMode = kPlacementAtRect;
  PA_DialTKSetUserData(mDialog, static_cast<int64_t>(reinterpret_cast<intptr_t>(this)));
  WriteVariables();
  CDialog::PrepareWindow();
}

const XF::UString& CPopupDialog::GetTitle() {
  static const XF::UString title;
  return title;
}
