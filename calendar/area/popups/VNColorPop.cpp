/*
 * Implements a popup that holds a colour both as a palette index and as an ARGB value. The host's
 * area events enter through HandleAreaEvent, which passes the class record with the factory and
 * design-time drawing to the shared popup code. Setting the index derives the colour, and setting
 * the colour looks up the index, so the two must be changed together.
 */
#include "area/popups/VNColorPop.h"

#include "area/module/VNResources.h"
#include "core/RWColor.h"
#include "core/RWWinGDIPlusPageComposer.h"

namespace {

constexpr int32_t kData = PSCode("data");
constexpr int32_t kColor = PSCode("tclr");
constexpr int32_t kLowestIndex = -8;
constexpr int32_t kHighestIndex = 256;
// The dialog opens 20 points left of and above the click.
constexpr int16_t kDialogOffset = 20;

VNPopup* NewColorPop() { return new VNColorPop(); }

void DrawColorPopDesign(RWWinGDIPlusPageComposer& composer, const RWRect& rect) {
  DrawPopupFrame(composer, rect);
  DrawPopupPicture(composer, "colorPopup", rect.Inset(1));
}

const VNPopupClass kColorPopClass = {VNPopupKind::Color, &NewColorPop, &DrawColorPopDesign};

}  // namespace

uint32_t PopupColorOfIndex(int32_t index) {
  uint32_t color = 1;
  // Adding 8 turns the range -8 to 256 into palette positions 0 to 264. The colour stays 1 if the
  // index is out of range or the palette supplies none.
  if (index >= kLowestIndex && index <= kHighestIndex) GetPaletteColor(color, index + 8);
  return color;
}

VNColorPop::VNColorPop() : VNPopup(kPSKindColorPopup, VNPopupKind::Color) {}

void VNColorPop::HandleAreaEvent(PluginBlock* block) { HandlePopupAreaEvent(kColorPopClass, block); }

VNColorPop* VNColorPop::Find(int32_t reference) {
  return dynamic_cast<VNColorPop*>(FindPopupObject(VNPopupKind::Color, reference));
}

void VNColorPop::SetColorIndex(int16_t index) {
  mColorIndex = index;
  mColor = PopupColorOfIndex(index);
}

bool VNColorPop::GetProperty(int32_t code, RWValue& out, int flags) {
  if (code == kData) {
    out.SetLong(mColorIndex);
    return true;
  }
  if (code == kColor) {
    out.SetTextCopy(ColorToText(mColor));
    return true;
  }
  return VNPopup::GetProperty(code, out, flags);
}

bool VNColorPop::SetProperty(int32_t code, const RWValue& value) {
  if (code != kData && code != kColor) return VNPopup::SetProperty(code, value);
  RWValue copy;
  copy.Assign(value);
  if (code == kData) {
    int32_t index = 0;
    if (!copy.GetLong(index, kLowestIndex, kHighestIndex)) return false;
    SetColorIndex(static_cast<int16_t>(index));
    return true;
  }
  uint32_t color = 0;
  if (!copy.GetColor(color)) return false;
  mColor = color;
  // The given colour is kept even when the palette lacks it; only the index then shows that there
  // was no match.
  mColorIndex = FindPaletteIndex(color);
  return true;
}

void VNColorPop::Draw(RWWinGDIPlusPageComposer& composer) {
  DrawPopupFrame(composer, mRect);
  composer.DrawRect(mRect.Inset(2), 0, false, mColor, true, mColor, 0, 0);
}

void VNColorPop::Click(PluginBlock* block, int16_t vertical, int16_t horizontal) {
  // Click receives the vertical position first, the origin takes the horizontal first: a click at
  // horizontal 100, vertical 50 asks for 80, 30.
  const VNPopupPoint origin = PopupDialogOrigin(*this, static_cast<int16_t>(horizontal - kDialogOffset),
                                                static_cast<int16_t>(vertical - kDialogOffset));
  // The lock lasts to the end of the function, so it also covers the redraw and the object method.
  const DialogLock locked(*this);
  if (RunColorPaletteDialog(&mColor, &mColorIndex, origin)) {
    RedrawAfterDialog(block);
    CallObjectMethod(block);
  }
}
