#include "utf/Codec.h"

namespace tkutf {

namespace {

// What a decoding step answers for an ill-formed part; no scalar value comes near it.
constexpr char32_t kIllFormed = 0xFFFFFFFF;

// The scalar value that starts at text[i], moving i past it; for an ill-formed part, kIllFormed
// with i past the part's maximal prefix (at least one byte). The bounds of the second byte are
// what rule out overlong forms, encoded surrogates and values beyond U+10FFFF.
char32_t NextScalar(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int trailing = 0;
  char32_t value = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // below: overlong
    if (lead == 0xED) high = 0x9F;  // above: a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // below: overlong
    if (lead == 0xF4) high = 0x8F;  // above: beyond U+10FFFF
  } else {
    return kIllFormed;  // a continuation byte, C0 or C1 (overlong), or F5 to FF
  }
  for (int k = 0; k < trailing; ++k) {
    if (i >= text.size()) return kIllFormed;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < low || byte > high) return kIllFormed;
    low = 0x80;
    high = 0xBF;
    value = value << 6 | (byte & 0x3F);
    ++i;
  }
  return value;
}

// The scalar value that starts at text[i], moving i past it; a lone surrogate is kIllFormed.
char32_t NextScalar(std::u16string_view text, size_t& i) {
  const char16_t unit = text[i++];
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
    return 0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00);
  return kIllFormed;
}

void Append(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void Append(char32_t c, std::u16string& out) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// Both directions and both forms: false (with out cleared) at the first ill-formed part when
// strict, else U+FFFD in its place.
template <typename Source, typename Target>
bool Convert(Source text, Target& out, bool strict) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = NextScalar(text, i);
    if (c == kIllFormed) {
      if (strict) {
        out.clear();
        return false;
      }
      c = kReplacement;
    }
    Append(c, out);
  }
  return true;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  Convert(text, out, false);
  return out;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  Convert(text, out, false);
  return out;
}

bool ToUtf8Strict(std::u16string_view text, std::string& out) { return Convert(text, out, true); }

bool ToUtf16Strict(std::string_view text, std::u16string& out) { return Convert(text, out, true); }

}  // namespace tkutf
