// ApplyFontToStyle: pushes one display item's font settings (name, size, style bits, text and
// background colour indexes) into a style, leaving alone what a setting says to keep.
#pragma once

#include <cstdint>

#include "Framework/UString.h"

class RWStyle;

// A colour or background index that leaves the style's colour as it is.
constexpr int16_t kKeepStyleColor = -1000;

// Sets on the style, in this order: 'fnam' when the name is not empty; 'size' when above 0;
// 'styF' when 0 or more; 'tclr' unless the colour index is kKeepStyleColor: the index's palette
// colour, or opaque black for an index outside -8 to 256 or without a colour (0); 'bclr' the
// same from the background index, opaque white instead of black. Nothing without a style.
void ApplyFontToStyle(RWStyle* style, const XF::UString& fontName, int16_t size, int16_t styleBits,
                      int16_t colorIndex, int16_t backgroundIndex);

// Host colour indexes run from -8 to 256.
constexpr int16_t kLowestColorIndex = -8;
constexpr int16_t kHighestColorIndex = 256;
constexpr bool IsHostColorIndex(int32_t index) {
  return index >= kLowestColorIndex && index <= kHighestColorIndex;
}

// The ARGB colour of a host colour index into argb; false, argb untouched, for an index outside
// -8 to 256 or one without a palette colour (index 0).
bool PaletteColorOf(int32_t index, uint32_t& argb);
// The ARGB colour of a host colour index, or fallback where PaletteColorOf has none.
uint32_t PaletteColorOr(int16_t index, uint32_t fallback);

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
