#include "area/popups/dialogs/CColorPopupDialog.h"

#include "area/popups/VNColorPop.h"

namespace {

constexpr double kWidth = 147;
constexpr double kHeight = 165;

}  // namespace

CColorPopupDialog::CColorPopupDialog(uint32_t* color, int16_t* index, const VNPopupPoint& origin)
    : CPopupDialog("ColorPalette", origin, kWidth, kHeight), mColor(color), mIndex(index) {}

void CColorPopupDialog::WriteVariables() {
  SetObjectLong("vColorIndex", *mIndex);
  SetObjectLong("vColor", static_cast<int32_t>(*mColor));
}

// The form's index is an int16 in the popup; the colour follows it (RunColorPaletteDialog).
void CColorPopupDialog::OnAccept() {
  *mIndex = static_cast<int16_t>(GetObjectLong("vColorIndex"));
  *mColor = static_cast<uint32_t>(GetObjectLong("vColor"));
}

bool RunColorPaletteDialog(uint32_t* color, int16_t* index, const VNPopupPoint& origin) {
  CColorPopupDialog dialog(color, index, origin);
  if (dialog.RunModal() != 1) return false;
  *color = PopupColorOfIndex(*index);
  return true;
}
