#include "Utilities.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "TQMemory.h"

namespace {

// The record's units and length; a record without text reads as empty.
const char16_t* Units(const PA_Unistring* record) {
  return record != nullptr ? record->text : nullptr;
}
TQLong Length(const PA_Unistring* record) {
  if (record == nullptr || record->text == nullptr || record->length < 0) return 0;
  return record->length;
}

bool UnitsEqual(const char16_t* a, const char16_t* b, TQLong count) {
  return PA_CompareUniBuffers(a, static_cast<int32_t>(count), b, static_cast<int32_t>(count), 0,
                              0) == 0;
}

TQLong PositionOf(PA_Unistring* text, TQLong start, const char16_t* pattern, TQLong patternLength) {
  if (pattern == nullptr || patternLength <= 0) return -1;
  const TQLong length = Length(text);
  const char16_t* units = Units(text);
  // Bounds on the last position rather than on p + patternLength: a start near the top of the
  // range would overflow.
  for (TQLong p = start < 0 ? 0 : start; p <= length - patternLength; ++p)
    if (UnitsEqual(units + p, pattern, patternLength)) return p;
  return -1;
}

TQLong CountOf(PA_Unistring* text, TQLong start, TQLong end, const char16_t* pattern,
              TQLong patternLength) {
  if (pattern == nullptr || patternLength <= 0) return 0;
  const TQLong length = Length(text);
  const char16_t* units = Units(text);
  // The last position that may hold the pattern, from an end clamped to the text (an end near
  // either end of the range would overflow).
  const TQLong last = std::max<TQLong>(0, std::min(end, length)) - patternLength;
  TQLong count = 0;
  for (TQLong p = start < 0 ? 0 : start; p <= last; ++p)
    if (UnitsEqual(units + p, pattern, patternLength)) ++count;
  return count;
}

std::u16string Widen(const char* text) {
  std::u16string out;
  if (text == nullptr) return out;
  for (; *text != '\0'; ++text) out.push_back(static_cast<unsigned char>(*text));
  return out;
}

}  // namespace

// ---- Search and count -----------------------------------------------------------------------

TQLong UnistringPosition(PA_Unistring* text, TQLong start, PA_Unistring* pattern) {
  return PositionOf(text, start, Units(pattern), Length(pattern));
}

TQLong UnicharsPosition(PA_Unistring* text, TQLong start, const char16_t* pattern) {
  return PositionOf(text, start, pattern, PA_GetUnicharsLength(pattern));
}

TQLong CountUnistrings(PA_Unistring* text, TQLong start, TQLong end, PA_Unistring* pattern) {
  return CountOf(text, start, end, Units(pattern), Length(pattern));
}

TQLong CountUnichars(PA_Unistring* text, TQLong start, TQLong end, const char16_t* pattern) {
  return CountOf(text, start, end, pattern, PA_GetUnicharsLength(pattern));
}

bool UnistringBeginsWith(PA_Unistring* text, const char16_t* pattern) {
  const TQLong patternLength = PA_GetUnicharsLength(pattern);
  return patternLength > 0 && Length(text) >= patternLength &&
         UnitsEqual(Units(text), pattern, patternLength);
}

bool UnistringEndsWith(PA_Unistring* text, const char16_t* pattern) {
  const TQLong patternLength = PA_GetUnicharsLength(pattern);
  return patternLength > 0 && Length(text) >= patternLength &&
         UnitsEqual(Units(text) + Length(text) - patternLength, pattern, patternLength);
}

TQLong UnistringLength(const PA_Unistring* text) { return Length(text); }

bool UnistringHoldsZeroUnit(const PA_Unistring* text) {
  const char16_t* units = Units(text);
  return Length(text) > 0 && std::find(units, units + Length(text), u'\0') != units + Length(text);
}

bool UnistringUnitIs(PA_Unistring* text, TQLong p, char16_t unit) {
  const char16_t pattern[2] = {unit, 0};
  return p >= 0 && p < Length(text) && UnitsEqual(Units(text) + p, pattern, 1);
}

bool TQQuoteScan::Outside(TQLong p) {
  for (; next_ < p; ++next_) {
    if (UnistringUnitIs(line_, next_, u'"'))
      quoted_ = !quoted_;
    else if (quoted_ && UnistringUnitIs(line_, next_, u'\\'))
      ++next_;  // the escaped unit (when it is p itself, p stands inside the text)
  }
  return !quoted_;
}

// ---- Changing a PA_Unistring in place -------------------------------------------------------

bool SetUnistringText(PA_Unistring* text, const char16_t* units) {
  // Kept in module memory: units may be the old text, which the host frees once it has copied it.
  const std::u16string wanted(units != nullptr ? units : u"");
  PA_SetUnistring(text, units);
  // A host that keeps the old text leaves another length, or, where the new text is as long
  // (line feeds made carriage returns, a tab made a blank), other units: judged by the length
  // alone, a method kept its line feeds and ran its lines joined into one.
  const auto length = static_cast<TQLong>(wanted.size());
  if (Length(text) == length &&
      (length == 0 || std::equal(wanted.begin(), wanted.end(), Units(text))))
    return true;
  TQNoteRefusedMemory();
  return false;
}

void SetUnistringUnits(PA_Unistring* text, const char16_t* units, TQLong count) {
  if (text == nullptr) return;
  if (units == nullptr || count < 0) count = 0;
  HostHandle buffer = NewUnicharHandle(count);
  if (buffer == nullptr) return;
  char16_t* out = UnicharHandleText(buffer);
  for (TQLong i = 0; i < count && units[i] != 0; ++i) out[i] = units[i];  // stops at a 0 unit
  SetUnistringText(text, out);
  FreeUnicharHandle(&buffer);
}

void StripUnistring(PA_Unistring* text, const char16_t* pattern) {
  const TQLong patternLength = PA_GetUnicharsLength(pattern);
  if (text == nullptr || patternLength <= 0) return;  // an empty pattern would match for ever
  // The occurrences at both ends are found first and the text is set once: setting it after
  // each one copied the rest of the line again for every blank, so a line indented by some
  // ten thousand blanks took minutes to clean.
  const TQLong length = Length(text);
  const char16_t* units = Units(text);
  TQLong from = 0;
  while (length - from >= patternLength && UnitsEqual(units + from, pattern, patternLength))
    from += patternLength;
  TQLong to = length;
  while (to - from >= patternLength &&
         UnitsEqual(units + to - patternLength, pattern, patternLength))
    to -= patternLength;
  if (from > 0 || to < length) SetUnistringUnits(text, units + from, to - from);
}

void ReplaceUnistring(PA_Unistring* text, const char16_t* pattern, const char16_t* replacement) {
  const TQLong patternLength = PA_GetUnicharsLength(pattern);
  if (text == nullptr || patternLength <= 0) return;  // an empty pattern would match for ever
  const TQLong replacementLength = PA_GetUnicharsLength(replacement);
  TQLong p = PositionOf(text, 0, pattern, patternLength);
  if (p < 0) return;
  // The new text is built once: setting the text after each occurrence copied all of it again
  // for every occurrence (every line of a method whose lines end in line feeds).
  const TQLong length = Length(text);
  TQLong count = 0;  // occurrences that do not overlap, as they are replaced
  for (TQLong q = p; q >= 0; q = PositionOf(text, q + patternLength, pattern, patternLength))
    ++count;
  HostHandle built = NewUnicharHandle(length + count * (replacementLength - patternLength));
  if (built == nullptr) return;
  char16_t* out = UnicharHandleText(built);
  const char16_t* units = Units(text);
  TQLong from = 0;
  for (; p >= 0; p = PositionOf(text, from, pattern, patternLength)) {
    std::memcpy(out, units + from, static_cast<size_t>(p - from) * 2);
    out += p - from;
    if (replacementLength > 0)
      std::memcpy(out, replacement, static_cast<size_t>(replacementLength) * 2);
    out += replacementLength;
    from = p + patternLength;
  }
  std::memcpy(out, units + from, static_cast<size_t>(length - from) * 2);
  SetUnistringText(text, UnicharHandleText(built));
  FreeUnicharHandle(&built);
}

void SubstringUnistring(PA_Unistring* text, TQLong start, TQLong count) {
  if (text == nullptr) return;
  const TQLong length = Length(text);
  if (start < 0) start = 0;
  if (start > length) start = length;
  if (count > length - start) count = length - start;
  SetUnistringUnits(text, Units(text) + start, count);
}

void GetNextField(PA_Unistring* source, PA_Unistring* field, char16_t separator) {
  if (source == nullptr || field == nullptr) return;
  const char16_t pattern[2] = {separator, 0};
  const TQLong p = PositionOf(source, 0, pattern, 1);
  if (p >= 0) {
    SetUnistringUnits(field, Units(source), p);
    SetUnistringText(source, Units(source) + p + 1);
  } else {
    SetUnistringUnits(field, Units(source), Length(source));
    DisposeUnistringIfAny(source);
  }
}

void ReplaceUnistringByChar(PA_Unistring* text, const char* pattern, const char* replacement) {
  ReplaceUnistring(text, Widen(pattern).c_str(), Widen(replacement).c_str());
}

void StripUnistringByChar(PA_Unistring* text, const char* pattern) {
  StripUnistring(text, Widen(pattern).c_str());
}

// ---- Making texts ---------------------------------------------------------------------------

void InitUnistring(PA_Unistring* record) {
  if (record != nullptr) std::memset(record, 0, sizeof *record);
}

PA_Unistring* CreateUnistringWithChars(PA_Unistring* record, const char* text) {
  if (record == nullptr) return nullptr;
  InitUnistring(record);
  *record = NewUnistring(Widen(text).c_str());
  return record;
}

PA_Unistring NewUnistring(const char16_t* text) {
  PA_Unistring made = PA_CreateUnistring(text != nullptr ? text : u"");
  // The host gives every text it makes a buffer, the empty one included.
  if (made.text == nullptr) {
    TQNoteRefusedMemory();
    made = PA_Unistring{};
  }
  return made;
}

PA_Unistring CopyUnistring(const PA_Unistring* record) {
  const std::u16string copy(Units(record) != nullptr ? Units(record) : u"",
                            static_cast<size_t>(Length(record)));
  return NewUnistring(copy.c_str());
}

void NumToUnistring(TQLong n, PA_Unistring* record) {
  if (record == nullptr) return;
  std::u16string digits;
  for (; n > 0; n /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
  *record = NewUnistring(digits.c_str());
}

HostHandle UnistringToHandle(PA_Unistring* text) {
  HostHandle handle = NewUnicharHandle(Length(text));
  if (handle != nullptr && Length(text) > 0)
    std::memcpy(UnicharHandleText(handle), Units(text), static_cast<size_t>(Length(text)) * 2);
  return handle;
}

void DisposeUnistringIfAny(PA_Unistring* record) {
  if (record == nullptr) return;
  if (record->text != nullptr) PA_DisposeUnistring(record);
  InitUnistring(record);
}

// ---- Text handles ---------------------------------------------------------------------------

HostHandle NewUnicharHandle(TQLong length) {
  if (length < 0) return nullptr;
  if (length >= INT32_MAX / 2) {  // beyond what a handle can hold
    TQNoteRefusedMemory();
    return nullptr;
  }
  const int32_t bytes = static_cast<int32_t>((length + 1) * 2);
  HostHandle handle = TQNewLockedHandle(bytes);
  if (handle != nullptr) std::memset(*handle, 0, static_cast<size_t>(bytes));
  return handle;
}

HostHandle CharsToUnicharHandle(const char* text) {
  const std::u16string wide = Widen(text);
  HostHandle handle = NewUnicharHandle(static_cast<TQLong>(wide.size()));
  if (handle != nullptr) std::memcpy(UnicharHandleText(handle), wide.data(), wide.size() * 2);
  return handle;
}

void FreeUnicharHandle(HostHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  PA_UnlockHandle(*handle);
  PA_DisposeHandle(*handle);
  *handle = nullptr;
}

char16_t* UnicharHandleText(HostHandle handle) {
  return handle != nullptr ? reinterpret_cast<char16_t*>(*handle) : nullptr;
}

TQLong UnicharHandleLength(HostHandle handle) {
  if (handle == nullptr) return 0;
  const TQLong units = PA_GetHandleSize(handle) / 2;
  return units > 0 ? units - 1 : 0;
}

void AppendUnicharsToUnicharHandle(HostHandle* handle, const char16_t* units, TQLong count) {
  if (handle == nullptr || *handle == nullptr || units == nullptr || count <= 0) return;
  // The text ends where the handle's size says: a size the host does not give (read as 0) wrote
  // the units over the text's beginning, and the statement went to the host cut.
  const int32_t held = TQHandleSize(*handle);
  if (held < 2) {
    if (held >= 0) TQNoteRefusedMemory();  // not even the terminator: not a text handle
    return;
  }
  const TQLong old = held / 2 - 1;
  const TQLong length = old + count;
  if (length >= INT32_MAX / 2) {  // beyond what a handle can hold
    TQNoteRefusedMemory();
    return;
  }
  if (!TQResizeLockedHandle(*handle, static_cast<int32_t>((length + 1) * 2))) return;
  char16_t* text = UnicharHandleText(*handle);
  std::memcpy(text + old, units, static_cast<size_t>(count) * 2);
  text[length] = 0;
}

void AppendUnistringToUnicharHandle(HostHandle* handle, PA_Unistring* text) {
  AppendUnicharsToUnicharHandle(handle, Units(text), Length(text));
}

void AppendCharsToUnicharHandle(HostHandle* handle, const char* text) {
  const std::u16string wide = Widen(text);
  AppendUnicharsToUnicharHandle(handle, wide.data(), static_cast<TQLong>(wide.size()));
}

bool ExecuteMethodByUnicharHandle(HostHandle handle) {
  if (handle == nullptr) return false;
  PA_Unistring statement = NewUnistring(UnicharHandleText(handle));
  if (statement.text == nullptr) return false;
  PA_ExecuteMethod(&statement);
  const bool ran = PA_GetLastError() == 0;  // read before the disposal's call sets it again
  DisposeUnistringIfAny(&statement);
  return ran;
}

// ---- Numbers --------------------------------------------------------------------------------

double power(int32_t base, int32_t exponent) {
  if (exponent < 0) return 1.0 / power(base, -exponent);
  double result = 1.0;
  for (int32_t i = 0; i < exponent; ++i) result *= base;
  return result;
}

void DecToHex(TQLong value, PA_Unistring* output, TQLong width) {
  if (output == nullptr) return;
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  if (width < 0) width = 0;
  if (width > 64) width = 64;  // the seal uses 8; wider only adds zeros above a long's 16 digits
  std::u16string buffer(static_cast<size_t>(width) + 1, u'\0');
  for (TQLong d = width - 1; d >= 0; --d) {
    const double weight = power(16, static_cast<int32_t>(d));
    TQLong q = 0;
    if (weight < 9.0e18) {  // 16^16 and above exceed every long: the digit is 0
      const TQLong p = static_cast<TQLong>(weight);
      q = value / p;
      value = value % p;
    }
    buffer[static_cast<size_t>(d)] = (q >= 1 && q <= 15) ? kDigits[q] : u'0';
  }
  *output = NewUnistring(buffer.c_str());
}
