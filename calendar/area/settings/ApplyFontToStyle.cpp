/*
 * Turns host colour indexes into ARGB values and writes a display item's font settings to a style
 * one property at a time, so a setting that says to keep is simply not written.
 */
#include "area/settings/ApplyFontToStyle.h"

#include "core/PSPropertyInfo.h"
#include "core/RWColor.h"
#include "core/RWStyle.h"

namespace {

void SetLongProperty(RWStyle& style, int32_t code, int32_t value) {
  RWValue v;
  v.SetLong(value);
  style.SetProperty(code, v);
}

}  // namespace

bool PaletteColorOf(int32_t index, uint32_t& argb) {
  // The range test comes first, so the palette position cannot be negative: index -8 reads entry 0
  // and 195 reads entry 203.
  return IsHostColorIndex(index) && GetPaletteColor(argb, index - kLowestColorIndex);
}

uint32_t PaletteColorOr(int16_t index, uint32_t fallback) {
  uint32_t argb = fallback;
  return PaletteColorOf(index, argb) ? argb : fallback;
}

void ApplyFontToStyle(RWStyle* style, const XF::UString& fontName, int16_t size, int16_t styleBits,
                      int16_t colorIndex, int16_t backgroundIndex) {
  if (style == nullptr) return;
  if (!fontName.IsEmpty()) {
    RWValue name;
    name.SetUTF16(fontName.Data(), false);
    style->SetProperty(PSCode("fnam"), name);
  }
  if (size > 0) SetLongProperty(*style, PSCode("size"), size);
  if (styleBits >= 0) SetLongProperty(*style, PSCode("styF"), styleBits);
  // The ARGB value goes in as a signed long with the same bits, so opaque black is stored as a
  // negative number.
  if (colorIndex != kKeepStyleColor)
    SetLongProperty(*style, PSCode("tclr"),
                    static_cast<int32_t>(PaletteColorOr(colorIndex, kOpaqueBlack)));
  if (backgroundIndex != kKeepStyleColor)
    SetLongProperty(*style, PSCode("bclr"),
                    static_cast<int32_t>(PaletteColorOr(backgroundIndex, kOpaqueWhite)));
}
