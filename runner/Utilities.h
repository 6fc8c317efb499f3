// Text work on the host's Unicode strings (PA_Unistring) and on text handles: HostHandles holding
// a 0-terminated UTF-16 text of n units in n + 1 units, kept locked from creation to disposal.
//
// Every comparison goes through the host (PA_CompareUniBuffers, both option flags 0, 0 meaning
// equal), so "equal" is whatever the host's comparison says; every change of a PA_Unistring's
// text goes through PA_SetUnistring. Positions and lengths count UTF-16 units from 0. An
// allocation the host refuses leaves the text concerned as it was (or empty) and is counted
// (TQMemory.h): a caller that must not go on with such a text watches for it. A new text that the
// host does not take (the record keeps its old text) counts as a refusal too.
#pragma once

#include "TKPluginAPI.h"
#include "TQTypes.h"

// ---- Search and count -----------------------------------------------------------------------

// The first position p >= start at which the pattern occurs, or -1 (also for an empty pattern).
TQLong UnistringPosition(PA_Unistring* text, TQLong start, PA_Unistring* pattern);
// The same with a 0-terminated pattern.
TQLong UnicharsPosition(PA_Unistring* text, TQLong start, const char16_t* pattern);
// How many positions p with start <= p <= end - pattern length hold the pattern (overlapping
// occurrences count); 0 for an empty pattern.
TQLong CountUnistrings(PA_Unistring* text, TQLong start, TQLong end, PA_Unistring* pattern);
// The same with a 0-terminated pattern.
TQLong CountUnichars(PA_Unistring* text, TQLong start, TQLong end, const char16_t* pattern);
// Whether the text begins (ends) with the 0-terminated pattern: one host comparison over the
// pattern's length; false for an empty pattern or a shorter text.
bool UnistringBeginsWith(PA_Unistring* text, const char16_t* pattern);
bool UnistringEndsWith(PA_Unistring* text, const char16_t* pattern);
// The record's length in units; 0 for a null record or one without text.
TQLong UnistringLength(const PA_Unistring* text);
// Whether a U+0000 unit stands within the record's length. A host text carries its length and may
// hold such a unit, but every text the runner hands the host (PA_CreateUnistring,
// PA_SetUnistring) ends at the first one: such a text cannot be changed or copied whole.
bool UnistringHoldsZeroUnit(const PA_Unistring* text);

// Whether the unit at position p of the text is the given one (false outside the text).
bool UnistringUnitIs(PA_Unistring* text, TQLong p, char16_t unit);

// Reads a line of host-language code from its start and tells which positions stand outside
// every quoted text. Inside a quoted text the host language reads a backslash and the unit after
// it as one character, so \" does not end the text (a link written into HTML holds
// \"http://...\"); outside quoted texts a backslash is the integer division. Positions are asked
// in increasing order and the scan goes on from the last one, so a line is read once however
// many positions are asked about (each unit read is a host comparison).
class TQQuoteScan {
 public:
  explicit TQQuoteScan(PA_Unistring* line) : line_(line) {}
  bool Outside(TQLong p);

 private:
  PA_Unistring* line_;
  TQLong next_ = 0;      // the first unit not read yet
  bool quoted_ = false;  // whether the units read so far leave a quoted text open
};

// ---- Changing a PA_Unistring in place -------------------------------------------------------

// Removes the pattern from the start again and again, then from the end. An empty pattern is
// refused (the text is left as it is): it would match for ever.
void StripUnistring(PA_Unistring* text, const char16_t* pattern);
// Replaces every occurrence from left to right; the scan resumes behind the inserted text. An
// empty pattern is refused (the text is left as it is).
void ReplaceUnistring(PA_Unistring* text, const char16_t* pattern, const char16_t* replacement);
// The text becomes count units from start (fewer at the end of the text or at a 0 unit).
void SubstringUnistring(PA_Unistring* text, TQLong start, TQLong count);
// Cuts the units before the first separator into field and leaves the units after it in source;
// without a separator, field gets the whole source and the source is disposed of (empty).
void GetNextField(PA_Unistring* source, PA_Unistring* field, char16_t separator);
// 8-bit ASCII pattern and replacement.
void ReplaceUnistringByChar(PA_Unistring* text, const char* pattern, const char* replacement);
void StripUnistringByChar(PA_Unistring* text, const char* pattern);
// The text becomes a host copy of the 0-terminated units (which may point into it); false, the
// refusal counted, when the host keeps the old text (a loop waiting for the text to change would
// otherwise wait for ever).
bool SetUnistringText(PA_Unistring* text, const char16_t* units);
// The text becomes a copy of count units (a text handle is the copy's buffer).
void SetUnistringUnits(PA_Unistring* text, const char16_t* units, TQLong count);

// ---- Making texts ---------------------------------------------------------------------------

void InitUnistring(PA_Unistring* record);
// Clears the record and fills it with a new host text holding the ASCII text; returns the record.
PA_Unistring* CreateUnistringWithChars(PA_Unistring* record, const char* text);
// A new host text holding the 0-terminated text (empty for null); the empty record, with no
// host text, when the host refuses it.
PA_Unistring NewUnistring(const char16_t* text);
// A new host text holding a copy of the record's text (at most its length in units).
PA_Unistring CopyUnistring(const PA_Unistring* record);
// n in decimal without sign or leading zeros; the empty text for n <= 0.
void NumToUnistring(TQLong n, PA_Unistring* record);
// A new locked handle holding the text and its terminator, or null.
HostHandle UnistringToHandle(PA_Unistring* text);
// Disposes of the record's text unless it has none; the record is then zero.
void DisposeUnistringIfAny(PA_Unistring* record);

// ---- Text handles ---------------------------------------------------------------------------

// A new locked text handle of length units, all 0, or null.
HostHandle NewUnicharHandle(TQLong length);
HostHandle CharsToUnicharHandle(const char* text);
void FreeUnicharHandle(HostHandle* handle);
// The text of a locked text handle (null for a null handle).
char16_t* UnicharHandleText(HostHandle handle);
TQLong UnicharHandleLength(HostHandle handle);
void AppendUnistringToUnicharHandle(HostHandle* handle, PA_Unistring* text);
void AppendCharsToUnicharHandle(HostHandle* handle, const char* text);
void AppendUnicharsToUnicharHandle(HostHandle* handle, const char16_t* units, TQLong count);
// Has the host execute the handle's text as one statement (PA_ExecuteMethod); nothing when the
// host refuses the statement's text (never a statement cut to nothing). Answers whether the host
// ran it: false for a null handle, a refused text or a host error.
bool ExecuteMethodByUnicharHandle(HostHandle handle);

// ---- Numbers --------------------------------------------------------------------------------

// base raised to exponent (1 for exponent 0).
double power(int32_t base, int32_t exponent);
// Fills output with a new text of width hexadecimal digits, least significant first (see the
// seal); the caller disposes of it.
void DecToHex(TQLong value, PA_Unistring* output, TQLong width);
