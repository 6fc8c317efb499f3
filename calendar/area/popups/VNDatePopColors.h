// The date popup's eight colours ('caco'): the two default tables, chosen by the popup's colour
// flag, and the colour list text, eight "#aarrggbb" pieces joined by vertical bars.
#pragma once

#include <cstdint>

#include "Framework/UString.h"

// Per, PerGrey, Sel, Cur, SelCur, Num, NumGrey, Back.
constexpr int kDatePopColorCount = 8;
using VNDatePopColors = uint32_t[kDatePopColorCount];

// The default table of a colour flag (0: the narrow form's, 1: the wide form's).
const uint32_t* DefaultDatePopColors(bool colorFlag);

// The colours as text: each "#%08lx", joined by vertical bars.
XF::UString DatePopColorsText(const uint32_t* colors);

// Reads a colour list: the colours first take the defaults, then the text is split at each
// vertical bar into at most eight pieces, and each piece that is a colour (ParseColor) replaces
// the colour of its place. A piece that is no colour, an empty piece and a missing piece keep
// the default; pieces past the eighth are ignored.
void ReadDatePopColors(const char16_t* text, int32_t length, const uint32_t* defaults, uint32_t* colors);
