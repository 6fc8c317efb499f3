// Colours as 32-bit ARGB (alpha in the high byte, 0xFF opaque): colour text to ARGB and back,
// and the host's colour indices -8 to 256 through the host palette.
#pragma once

#include <cstdint>

// Writes the ARGB value of colour text into out: "#" and 1 to 8 hexadecimal digits, "P" and a
// host colour index, component lists ("1.0,0.5,0" or "65535,0,0"), a number, or a colour name.
// out is opaque black when nothing matches; the answer tells whether the text was understood
// (false for unknown names, malformed numbers and out-of-range parts).
bool ParseColor(uint32_t& out, const char* text);
bool ParseColorUTF16(uint32_t& out, const char16_t* text);

// "#%08lx" of the colour in one of two alternating module buffers: a result stays valid until
// the second next call.
const char* ColorToText(uint32_t argb);

// Number of entries of the host palette, indexed by host colour index + 8.
constexpr int kPaletteSlots = 265;
// The palette colour of slot (host colour index + 8); false for index 0 (no colour) and for
// slots outside 0..264, leaving out alone.
bool GetPaletteColor(uint32_t& out, int slot);
// The lowest host colour index from -8 to 256 whose palette colour equals argb; -1000 for none.
int16_t FindPaletteIndex(uint32_t argb);
