// Colour text: parsing and printing.
#include "core/RWColor.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Framework/UString.h"
#include "core/NumberText.h"
#include "core/SharedFunctions.h"

namespace {

// The result ParseColor leaves behind when the text is not understood.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

struct NamedColour {
  const char* name;
  uint32_t argb;
};

// Matched by prefix without regard to case, first match wins.
const NamedColour kColourNames[] = {
    {"red", 0xFFFF0000u},        {"green", 0xFF00FF00u},      {"blue", 0xFF0000FFu},
    {"darkred", 0xFF800000u},    {"dark red", 0xFF800000u},   {"darkblue", 0xFF000080u},
    {"dark blue", 0xFF000080u},  {"white", 0xFFFFFFFFu},      {"gray", 0xFF808080u},
    {"lightgray", 0xFFEEEEEEu},  {"light gray", 0xFFEEEEEEu}, {"transparent", 0x00FFFFFFu},
    {"cyan", 0xFF00FFFFu},       {"magenta", 0xFFFF00FFu},    {"yellow", 0xFFFFFF00u},
    {"brown", 0xFF996633u},      {"orange", 0xFFFF8000u},     {"darkorange", 0xFFCC6600u},
    {"dark orange", 0xFFCC6600u}, {"purple", 0xFF800080u},
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A component 0..1 (or any alpha) times 255, truncated, as a byte.
uint32_t ScaledByte(float component) {
  const double scaled = static_cast<double>(component) * 255.0;
  if (!(std::fabs(scaled) < 2147483647.0)) return 0;  // NaN or far out of range
  return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFFu;
}

// Counts the run of hexadecimal digits first, so nine or more are refused instead of being cut to
// eight. Text after the run is ignored. The buffer of 9 holds eight digits and the closing zero.
bool ParseHex(uint32_t& out, const char* digits) {
  int count = 0;
  while (IsHexDigit(digits[count])) ++count;
  if (count < 1 || count > 8) return false;
  char run[9];
  std::memcpy(run, digits, static_cast<size_t>(count));
  run[count] = 0;
  unsigned long value = 0;
  if (std::sscanf(run, "%lx", &value) != 1) return false;
  out = static_cast<uint32_t>(value);
  // Up to six digits carry no alpha and become opaque: "F00" gives 0xFF000F00, as short forms are
  // not widened. Seven or eight digits keep their own high byte, so "80FF0000" has alpha 0x80.
  if (count <= 6) out |= 0xFF000000u;
  return true;
}

// Adding 8 turns the index into a palette slot: "P1" asks for slot 9 and "P256" for 264, the last
// one.
bool ParsePaletteReference(uint32_t& out, const char* digits) {
  long index = 0;
  if (std::sscanf(digits, "%ld", &index) != 1 || index < 1 || index > 256) return false;
  return GetPaletteColor(out, static_cast<int>(index) + 8);
}

// A point anywhere in the text selects fractions. Without one, three or four components are 16-bit
// values, and fewer make the text a single number.
bool ParseComponents(uint32_t& out, const char* text) {
  if (std::strchr(text, '.') != nullptr) {
    float r = 0, g = 0, b = 0, a = 1;
    if (ScanNumberText(text, "%g,%g,%g,%g", &r, &g, &b, &a) < 3) return false;
    if (!(r >= 0 && r <= 1) || !(g >= 0 && g <= 1) || !(b >= 0 && b <= 1)) return false;
    // Components are truncated: "1.0,0.5,0" gives 0xFFFF7F00, as 0.5 * 255 = 127.5 becomes 127. A
    // missing alpha keeps its preset 1 and gives 255.
    out = ScaledByte(a) << 24 | ScaledByte(r) << 16 | ScaledByte(g) << 8 | ScaledByte(b);
    return true;
  }
  // The preset alpha of -1 has all its bits set, so its high byte is 0xFF and three components
  // give an opaque colour.
  short r = 0, g = 0, b = 0, a = -1;
  if (std::sscanf(text, "%hi,%hi,%hi,%hi", &r, &g, &b, &a) >= 3) {
    auto high = [](short c) { return static_cast<uint32_t>(c >> 8) & 0xFFu; };
    out = high(a) << 24 | high(r) << 16 | high(g) << 8 | high(b);
    return true;
  }
  // 64 bits: a long has 32 on Windows, where "0xFFDFFFFF" would stop at LONG_MAX.
  int64_t value = 0;
  // No alpha is added to a plain number: "255" gives 0x000000FF, whose alpha is 0.
  if (std::sscanf(text, "%" SCNi64, &value) != 1) return false;
  out = static_cast<uint32_t>(static_cast<uint64_t>(value));
  return true;
}

// The length compared is that of the table's name, so "redder" still answers red.
bool ParseName(uint32_t& out, const char* text) {
  for (const NamedColour& c : kColourNames) {
    if (CompareASCIINoCase(text, c.name, std::strlen(c.name)) == 0) {
      out = c.argb;
      return true;
    }
  }
  return false;
}

}  // namespace

// The first character picks the parser. The palette test comes before the letter test because P is
// a letter too; "purple" has no digit after it and goes on to the names. The parsers write into a
// local value, so a failed one cannot disturb out.
bool ParseColor(uint32_t& out, const char* text) {
  out = kOpaqueBlack;
  if (text == nullptr) return false;
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
  if (*text == 0) return false;
  uint32_t value = kOpaqueBlack;
  bool understood;
  if (*text == '#') {
    understood = ParseHex(value, text + 1);
  } else if ((*text == 'P' || *text == 'p') && IsDigit(text[1])) {
    understood = ParsePaletteReference(value, text + 1);
  } else if (!IsLetter(*text)) {
    understood = ParseComponents(value, text);
  } else {
    understood = ParseName(value, text);
  }
  if (understood) out = value;
  return understood;
}

bool ParseColorUTF16(uint32_t& out, const char16_t* text) {
  XF::UString s;
  s.SetUTF16(text, -1);
  char* utf8 = s.NewUTF8Copy();
  const bool understood = ParseColor(out, utf8);
  std::free(utf8);
  return understood;
}

const char* ColorToText(uint32_t argb) {
  static char buffers[2][64];
  static int next = 0;
  char* buffer = buffers[next];
  next ^= 1;
  std::snprintf(buffer, sizeof buffers[0], "#%08lx", static_cast<unsigned long>(argb));
  return buffer;
}
