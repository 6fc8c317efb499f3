/*
 * Turns text with simple markup into plain text and reads the meaning of single tags. StripMarkup
 * removes the tags, decodes entities and can note in a map where each removed tag stood, both in
 * the markup and in the stripped text. ParseTag takes the text from just after a '<', returns a
 * tag code and writes only the outputs which that tag concerns. For a span it unquotes the style
 * attribute and hands it to ParseStyleList, which adds one flag for each kind of declaration it
 * finds. The readers share one convention: they take a position in null-terminated text and return
 * the position after what they read.
 */
#include "core/TFMarkup.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/RWColor.h"

namespace {

// Works without a table: the low three bits of 'A' and 'a' are 1, so adding 9 gives 10, and 'f'
// gives 15. The caller must pass a hex digit, as other characters also yield a number.
int HexDigit(char16_t c) { return c <= u'9' ? (c & 15) : (c & 7) + 9; }

struct NamedEntity {
  const char16_t* name;  // with '&' and ';'
  char16_t value;
};
const NamedEntity kEntities[] = {
    {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};

bool StartsWith(const char16_t* p, const char16_t* prefix) {
  while (*prefix) {
    if (*p != *prefix) return false;
    ++p;
    ++prefix;
  }
  return true;
}

size_t Length16(const char16_t* p) {
  size_t n = 0;
  while (p[n]) ++n;
  return n;
}

// Like SkipMarkupSpace, but never null: stops at the terminator.
const char16_t* SkipSpace(const char16_t* p) {
  while (*p && IsMarkupSpace(*p)) ++p;
  return p;
}

bool NameIs(const XF::UString& name, const char* ascii) {
  return XF::EqualsASCIINoCase(name.Data(), name.Length(), ascii);
}

bool EndsUnquoted(char16_t c) {
  return c == 0 || IsMarkupSpace(c) || c == u'/' || c == u';' || c == u'>';
}

// A value in quotes (read by ReadQuoted) or unquoted up to white space, '/', ';' or '>'.
const char16_t* ReadValue(const char16_t* p, XF::UString& out) {
  out.Clear();
  if (*p == u'\'' || *p == u'"') return ReadQuoted(p + 1, out, *p);
  const char16_t* e = p;
  while (!EndsUnquoted(*e)) ++e;
  // Entities are decoded only in quoted values; this text is taken as it stands.
  out.SetUTF16(p, static_cast<int32_t>(e - p));
  return e;
}

// An optional sign, white space, decimal digits with an optional fraction; anything after is
// ignored, and a value without digits reads as 0. Answers false when nothing follows the sign.
bool ReadSize(const char16_t* p, double* size, int* sign) {
  *size = 0;
  *sign = 0;
  // The sign is stored as its character code, apart from the size, which never goes negative; 0
  // means no sign was written.
  if (*p == u'+' || *p == u'-') *sign = *p++;
  p = SkipSpace(p);
  const bool any = *p != 0;
  double v = 0;
  while (*p >= u'0' && *p <= u'9') v = v * 10 + (*p++ - u'0');
  if (*p == u'.') {
    ++p;
    double scale = 0.1;
    while (*p >= u'0' && *p <= u'9') {
      v += (*p++ - u'0') * scale;
      scale /= 10;
    }
  }
  *size = v;
  return any;
}

bool ParseColourValue(const XF::UString& text, uint32_t* colour) {
  // Opaque black is the starting value, and the caller's colour is written even when parsing
  // fails.
  uint32_t c = 0xFF000000u;
  const bool ok = ParseColorUTF16(c, text.IsEmpty() ? u"" : text.Data());
  if (colour) *colour = c;
  return ok;
}

// Changes the style bits it is given rather than starting afresh, so the caller must set them
// first. Unknown properties are read and passed over. The size, sign and style cells must not be
// null; colour and fontName may be.
int ParseStyleList(const char16_t* p, double* size, int* sign, int* styleBits, uint32_t* colour,
                   XF::UString* fontName) {
  int code = kTagStyleList;
  XF::UString property, value;
  for (;;) {
    p = SkipSpace(p);
    const char16_t* q = ReadIdentifier(p, property);
    if (q == nullptr) break;
    p = SkipSpace(q);
    if (*p != u':') break;
    p = SkipSpace(p + 1);
    p = ReadValue(p, value);
    const char16_t* v = value.IsEmpty() ? u"" : value.Data();
    if (NameIs(property, "font-family")) {
      if (fontName) *fontName = value;
      code |= kListFamily;
    } else if (NameIs(property, "font-size")) {
      // Only a value empty after its sign ends the list. One without a number (a keyword such
      // as "medium") reads as size 0, which changes no size, and the declarations after it
      // still apply.
      if (!ReadSize(v, size, sign)) return code;
      code |= kListSize;
    } else if (NameIs(property, "font-weight")) {
      if (NameIs(value, "bold")) *styleBits |= 1;
      if (NameIs(value, "normal")) *styleBits &= ~1;
      code |= kListWeight;
    } else if (NameIs(property, "font-style")) {
      if (NameIs(value, "italic")) *styleBits |= 2;
      if (NameIs(value, "normal")) *styleBits &= ~2;
      code |= kListStyle;
    } else if (NameIs(property, "text-decoration")) {
      // Underline (4) and strike (8) replace each other: bits 5 with line-through become 9, and
      // bold stays.
      if (NameIs(value, "underline")) *styleBits = (*styleBits | 4) & ~8;
      if (NameIs(value, "none")) *styleBits &= ~12;
      if (NameIs(value, "line-through")) *styleBits = (*styleBits | 8) & ~4;
      code |= kListDecoration;
    } else if (NameIs(property, "color")) {
      ParseColourValue(value, colour);
      code |= kListColour;
    }
    // The semicolon must follow the value directly. An unquoted value stops at white space, so a
    // font name of several words needs quotes, or the list ends after its first word.
    if (*p != u';') break;
    p = SkipSpace(p + 1);
  }
  return code;
}

}  // namespace

bool IsMarkupSpace(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u' ' || c == 0x00A0 || c == 0x2028 || c == 0x2029;
}

// Text of nothing but white space gives a pointer to the terminator, not null, so callers test for
// both.
const char16_t* SkipMarkupSpace(const char16_t* p) {
  if (p == nullptr || *p == 0) return nullptr;
  return SkipSpace(p);
}

// Hyphens are allowed after the first character so that "font-size" is one name; digits end it.
const char16_t* ReadIdentifier(const char16_t* p, XF::UString& out) {
  auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
  out.Clear();
  if (p == nullptr || !letter(*p)) return nullptr;
  const char16_t* e = p + 1;
  while (letter(*e) || *e == u'-') ++e;
  out.SetUTF16(p, static_cast<int32_t>(e - p));
  return e;
}

const char16_t* DecodeEntity(const char16_t* at, char16_t* out) {
  *out = u'&';
  // The tests run left to right and stop at a terminator, so short text is not read past its end.
  // Exactly two digits are accepted: "&#x41;" gives 65, the letter A.
  if (at[1] == u'#' && at[2] == u'x' && at[3] != 0 && at[4] != 0 && at[5] == u';') {
    // Code 0 would end the text there and lose what follows it: such an entity stays as text.
    const int code = 16 * HexDigit(at[3]) + HexDigit(at[4]);
    if (code != 0) {
      *out = static_cast<char16_t>(code);
      return at + 6;
    }
  }
  for (const NamedEntity& e : kEntities) {
    if (StartsWith(at, e.name)) {
      *out = e.value;
      return at + Length16(e.name);
    }
  }
  return at + 1;  // the '&' stays as it is
}

// Starts after the opening quote and appends to value without clearing it. An encoded quote is
// decoded as a unit and so does not end the text.
const char16_t* ReadQuoted(const char16_t* p, XF::UString& value, char16_t quote) {
  while (*p && *p != quote) {
    if (*p == u'&') {
      char16_t c = 0;
      p = DecodeEntity(p, &c);
      value.AppendChar(c);
    } else {
      value.AppendChar(*p++);
    }
  }
  return *p == quote ? p + 1 : p;
}

char16_t* StripMarkup(const char16_t* markup, TagMap** map) {
  std::u16string s = markup ? markup : u"";
  std::vector<int32_t> pairs;
  size_t removed = 0;
  size_t i = 0;
  while (i < s.size()) {
    const char16_t c = s[i];
    if (c == u'<') {
      if (i + 1 >= s.size()) break;
      const size_t gt = s.find(u'>', i + 1);
      // A '<' without a closing '>' ends the work: the rest stays as written, entities included.
      if (gt == std::u16string::npos) break;
      const size_t tagLength = gt - i + 1;
      if (s[gt - 1] == u'/' && gt - 1 > i) {
        const char16_t* name = s.c_str() + i + 1;
        // The name points into s, so it must be tested before s is changed.
        const bool br = (StartsWith(name, u"BR") || StartsWith(name, u"br")) &&
                        (name[2] == u'/' || name[2] == u' ' || name[2] == u'\t');
        if (br) {
          s.replace(i, tagLength, 1, u'\r');
          removed += tagLength - 1;
          ++i;
        } else {
          s.erase(i, tagLength);
          removed += tagLength;
        }
        continue;
      }
      if (map) {
        // Adding what was removed turns i back into a markup offset, plus 1 to pass the '<'. A b
        // tag at offset 0, one letter and the end tag at offset 4 give the pairs 1, 0 and 5, 1.
        pairs.push_back(static_cast<int32_t>(i + removed + 1));
        pairs.push_back(static_cast<int32_t>(i));
      }
      s.erase(i, tagLength);
      removed += tagLength;
      continue;
    }
    if (c == u'&') {
      char16_t decoded = 0;
      const char16_t* at = s.c_str() + i;
      const size_t used = static_cast<size_t>(DecodeEntity(at, &decoded) - at);
      if (used > 1) {
        // The step after this passes the decoded character, so a '<' from an entity stays text and
        // never opens a tag.
        s.replace(i, used, 1, decoded);
        removed += used - 1;
      }
    }
    ++i;
  }
  if (map) {
    const size_t count = 2 + pairs.size();
    auto* m = static_cast<TagMap*>(std::malloc(count * sizeof(TagMap)));
    if (m) {
      // The map starts with its own element count, these two cells included, then the length of
      // the stripped text. It is made even when that text is empty and null is returned.
      m[0] = static_cast<int32_t>(count);
      m[1] = static_cast<int32_t>(s.size());
      if (!pairs.empty()) std::memcpy(m + 2, pairs.data(), pairs.size() * sizeof(int32_t));
    }
    std::free(*map);
    *map = m;
  }
  if (s.empty()) return nullptr;
  auto* out = static_cast<char16_t*>(std::malloc((s.size() + 1) * sizeof(char16_t)));
  if (out) std::memcpy(out, s.c_str(), (s.size() + 1) * sizeof(char16_t));
  return out;
}

int ParseTag(double* size, int* sign, int* styleBits, uint32_t* colour, XF::UString* fontName,
             const char16_t* name) {
  const char16_t* p = SkipMarkupSpace(name);
  if (p == nullptr || *p == 0 || *p == u'/') return kTagNone;
  XF::UString id;
  p = ReadIdentifier(p, id);
  if (p == nullptr) return kTagNone;
  p = SkipMarkupSpace(p);
  // Something must follow the name, if only the '>': "b>" is bold, while "b" alone is no tag.
  if (p == nullptr || *p == 0) return kTagNone;

  if (NameIs(id, "b")) return *styleBits = 1, kTagBold;
  if (NameIs(id, "i")) return *styleBits = 2, kTagItalic;
  if (NameIs(id, "u") || NameIs(id, "ins")) return *styleBits = 4, kTagUnderline;
  if (NameIs(id, "del")) return *styleBits = 8, kTagStrike;
  if (NameIs(id, "s")) {
    ReadSize(p, size, sign);
    return kTagSize;
  }
  XF::UString value;
  if (NameIs(id, "c")) {
    ReadValue(p, value);
    ParseColourValue(value, colour);
    return kTagColour;
  }
  if (NameIs(id, "f")) {
    ReadValue(p, value);
    if (fontName) *fontName = value;
    return kTagFont;
  }
  if (NameIs(id, "SPAN")) {
    XF::UString attribute;
    p = ReadIdentifier(p, attribute);
    if (p == nullptr || !NameIs(attribute, "STYLE")) return kTagNone;
    p = SkipSpace(p);
    if (*p != u'=') return kTagNone;
    p = SkipSpace(p + 1);
    if (*p != u'\'' && *p != u'"') return kTagNone;
    const char16_t quote = *p;
    const char16_t* end = ReadQuoted(p + 1, value, quote);
    // With nothing after the opening quote, end[-1] would be that quote itself and pass for the
    // closing one; the first test prevents this.
    if (end == p + 1 || end[-1] != quote) return kTagStyleList;  // the closing quote is missing
    return ParseStyleList(value.IsEmpty() ? u"" : value.Data(), size, sign, styleBits, colour, fontName);
  }
  return kTagNone;
}
