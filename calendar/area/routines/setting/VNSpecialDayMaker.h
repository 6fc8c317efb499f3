// Special days as routines 37 and 38 add them to the module's list (gVNSpecialDays), which every
// area shows: the list only grows until a routine clears it or the module shuts down, and two
// special days of one date share their id.
#pragma once

#include <cstdint>

#include "Framework/UString.h"

class VNRoutineCall;

// How the added days look: font (empty keeps the special-day style's), size, style bits and the
// text colour of a host colour index (one without a palette colour keeps the style's).
struct VNSpecialDayLook {
  XF::UString font;
  int16_t size = 0;
  int16_t styleBits = 0;
  int16_t colorIndex = 0;
};

// The look that parameters 3 to 6 of routines 37 and 38 give.
VNSpecialDayLook SpecialDayLookOf(const VNRoutineCall& call);

// Deletes every special day (nothing when the list was never made).
void ClearSpecialDays();
// Appends a special day of the date (day, month, year as given, not carried into range) in the
// calendar manager's default zone, its style derived from the default special-day style.
void AppendSpecialDay(int16_t day, int16_t month, int16_t year, const VNSpecialDayLook& look);
