// Dates written back into the host's date arrays by name, for a drop or a banner resize. Each
// call looks the name up afresh, so it works on the array as the host holds it now, never on the
// copy the last synchronisation read: an element is written only when the name still names a
// date array holding the row, and the changed array is handed to the host whole.
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "area/binding/VNHostArrays.h"

// How a lookup of a named date array went: the element read; the name names no date array
// holding the row (an empty name, another kind, a row outside); or the lookup failed (the host
// answered an error, or no variable, or an array without the storage of all its elements), so that
// what the array holds is not known.
enum class NamedDateLookup { kRead, kNotHeld, kFailed };
// Element row of the named date array; the null date unless it was read.
NamedDateLookup LookUpNamedDate(const XF::UString& name, int32_t row, VNHostDate& out);
// Element row of the named date array; false (and the null date) when it could not be read.
bool ReadNamedDate(const XF::UString& name, int32_t row, VNHostDate& out);
// Sets element row of the named date array and hands the array back to the host under the name
// as given, though host code run meanwhile may change the string passed; false, and nothing
// written, when the lookup reads no element (LookUpNamedDate) or the host refuses the array.
bool WriteNamedDate(const XF::UString& name, int32_t row, const VNHostDate& date);
// Moves element row of the named date array by a number of days (AddDays), read and written back
// within one lookup, so that nothing the host changes between a read and the write is lost; false
// as for WriteNamedDate.
bool MoveNamedDate(const XF::UString& name, int32_t row, int32_t days);

// The date moved by a number of days, normalised across months and years (as the calendar
// engine normalises, also for null and invalid dates).
VNHostDate AddDays(const VNHostDate& date, int32_t days);
// Orders two dates by year, month and day.
int CompareHostDates(const VNHostDate& a, const VNHostDate& b);
