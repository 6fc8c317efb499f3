#include "core/XMLDocument.h"

#include <strings.h>
#include <tinyxml.h>

#include <cctype>
#include <cstring>

namespace {

// Trailing bytes a UTF-8 lead byte announces; -1 for bytes that start no sequence.
int TrailingBytes(unsigned char b) {
  if (b < 0x80) return 0;
  if (b >= 0xC0 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xEF) return 2;
  if (b >= 0xF0 && b <= 0xF4) return 3;
  return -1;
}

}  // namespace

std::string WellFormedUTF8(const char* text) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    const int extra = TrailingBytes(*p);
    bool complete = extra >= 0;
    for (int k = 1; complete && k <= extra; ++k) complete = p[k] >= 0x80 && p[k] <= 0xBF;
    if (complete) {
      out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(extra) + 1);
      p += extra + 1;
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no complete sequence
      ++p;
    }
  }
  return out;
}

// The depth check reads '<' as the parser does: a comment runs to "-->", CDATA to "]]>", a
// declaration ("<?xml" in any case) over its attributes to a '>' outside their quotes, a start tag
// (after a letter, '_' or a non-ASCII byte) to a '>' outside quoted values, and any other '<'
// ("<!", "<?", "< ") is an unknown node that ends at its first '>'. Text and quoted values are
// read with the parser's character references, which run to the next ';' and may step over
// markup. Only a "</" the parser reads as a closing tag lowers the depth: one inside a comment,
// CDATA, a declaration, an unknown node, a value or a reference closes nothing, and counting it
// would hide the nesting after it. Where the parser would fail, the scan stops: nothing after that
// point is nested.
namespace {

bool StartsWith(const char* p, const char* prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

bool StartsWithNoCase(const char* p, const char* prefix) {
  return strncasecmp(p, prefix, std::strlen(prefix)) == 0;
}

// Past `marker`, or at the terminator when it never comes.
const char* PastMarker(const char* p, const char* marker) {
  const char* found = std::strstr(p, marker);
  return found != nullptr ? found + std::strlen(marker) : p + std::strlen(p);
}

// Past the first '>', or at the terminator.
const char* PastGreater(const char* p) {
  const char* found = std::strchr(p, '>');
  return found != nullptr ? found + 1 : p + std::strlen(p);
}

bool IsParserSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// White space as the parser skips it: byte-order marks and the two non-characters U+FFFE and
// U+FFFF, written in UTF-8, count as white space.
const char* SkipParserSpace(const char* p) {
  for (;;) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
      p += 3;
    } else if (IsParserSpace(*p)) {
      ++p;
    } else {
      return p;
    }
  }
}

bool IsNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 127 || std::isalpha(u) != 0 || c == '_';
}

bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 127 || std::isalnum(u) != 0 || c == '_' || c == '-' || c == '.' || c == ':';
}

// Past a character reference or '&', at '&'; null where the parser fails. A numeric reference
// runs to the next ';' and is read backwards from it up to the nearest 'x' (or '#'), so whatever
// lies before that belongs to the reference unread.
const char* PastReference(const char* p) {
  if (p[1] != '#' || p[2] == 0) return p + 1;  // a named entity or a plain '&'
  const bool hex = p[2] == 'x';
  if (hex && p[3] == 0) return nullptr;
  const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
  if (semicolon == nullptr) return nullptr;
  for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q) {
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(*q)) : std::isdigit(static_cast<unsigned char>(*q)))) {
      return nullptr;
    }
  }
  return semicolon + 1;
}

// Past a quoted value, at its opening quote; null where the parser fails (no closing quote, a bad
// reference, or the text ending right after the value).
const char* PastQuotedValue(const char* p) {
  const char quote = *p++;
  while (*p != 0 && *p != quote) {
    p = *p == '&' ? PastReference(p) : p + 1;
    if (p == nullptr) return nullptr;
  }
  return *p == quote && p[1] != 0 ? p + 1 : nullptr;
}

// One attribute of a declaration, at its name: past its value, or null where the parser fails.
const char* PastDeclarationAttribute(const char* p) {
  while (IsNameChar(*p)) ++p;
  p = SkipParserSpace(p);
  if (*p != '=') return nullptr;
  p = SkipParserSpace(p + 1);
  if (*p == '\'' || *p == '"') return PastQuotedValue(p);
  while (*p != 0 && !IsParserSpace(*p) && *p != '/' && *p != '>') {
    if (*p == '\'' || *p == '"') return nullptr;
    ++p;
  }
  return *p != 0 ? p : nullptr;
}

// Past a declaration, at "<?xml": the parser reads the values of version, encoding and standalone
// as attributes and steps over anything else up to white space or '>'. Null where it fails.
const char* PastDeclaration(const char* p) {
  p += 5;
  while (*p != 0) {
    if (*p == '>') return p + 1;
    p = SkipParserSpace(p);
    if (StartsWithNoCase(p, "version") || StartsWithNoCase(p, "encoding") || StartsWithNoCase(p, "standalone")) {
      p = PastDeclarationAttribute(p);
      if (p == nullptr) return nullptr;
    } else {
      while (*p != 0 && *p != '>' && !IsParserSpace(*p)) ++p;
    }
  }
  return nullptr;
}

// Past a start tag, at its '<': the first '>' outside quoted values; null where the parser fails.
// Sets empty for a tag that closes itself.
const char* PastStartTag(const char* p, bool& empty) {
  for (++p; *p != '>'; ) {
    if (*p == 0) return nullptr;
    if (*p == '\'' || *p == '"') {
      p = PastQuotedValue(p);
      if (p == nullptr) return nullptr;
    } else {
      ++p;
    }
  }
  empty = p[-1] == '/';
  return p + 1;
}

}  // namespace

namespace {

// The depth scan; sawElement tells whether any start tag was met on the way.
bool ScanDepth(const char* text, int maxDepth, bool& sawElement) {
  sawElement = false;
  int depth = 0;
  const char* p = text;
  while (p != nullptr && *p != 0) {
    if (*p == '&') {
      p = PastReference(p);
    } else if (*p != '<') {
      ++p;
    } else if (p[1] == '/' && depth > 0) {
      --depth;
      p += 2;
    } else if (StartsWithNoCase(p, "<?xml")) {
      p = PastDeclaration(p);
    } else if (StartsWith(p, "<!--")) {
      p = PastMarker(p + 4, "-->");
    } else if (StartsWith(p, "<![CDATA[")) {
      p = PastMarker(p + 9, "]]>");
    } else if (IsNameStart(p[1])) {
      bool empty = false;
      p = PastStartTag(p, empty);
      if (p != nullptr) sawElement = true;
      if (p != nullptr && !empty && ++depth > maxDepth) return false;
    } else {
      p = PastGreater(p + 1);
    }
  }
  return true;
}

}  // namespace

bool XMLDepthWithin(const char* text, int maxDepth) {
  bool sawElement = false;
  return ScanDepth(text, maxDepth, sawElement);
}

namespace {

// Finds a 0 character in a value or text of the parsed document: the parser reads a character
// reference to U+0000 (and the empty references "&#;" and "&#x;") as one, and a value holding it
// is cut short there wherever it is read, losing what follows without a word.
class ZeroCharacterFinder : public TiXmlVisitor {
 public:
  bool VisitEnter(const TiXmlElement&, const TiXmlAttribute* attribute) override {
    for (; attribute != nullptr && !mFound; attribute = attribute->Next()) {
      mFound = attribute->ValueStr().find('\0') != std::string::npos;
    }
    return !mFound;
  }
  bool Visit(const TiXmlText& text) override {
    mFound = mFound || text.ValueStr().find('\0') != std::string::npos;
    return !mFound;
  }
  bool Found() const { return mFound; }

 private:
  bool mFound = false;
};

}  // namespace

bool ParseXMLText(TiXmlDocument& doc, const char* text, std::string& error) {
  doc.Clear();
  doc.ClearError();
  if (text == nullptr) text = "";
  // The parser steps over multi-byte characters by their lead byte alone, so a truncated
  // sequence would take it past the end of the text.
  const std::string utf8 = WellFormedUTF8(text);
  bool sawElement = false;
  if (!ScanDepth(utf8.c_str(), kMaxXMLDepth, sawElement)) {
    error = "Elements nested too deeply";
    return false;
  }
  doc.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) {
    error = doc.ErrorDesc() ? doc.ErrorDesc() : "Error";
    return false;
  }
  // The parser stops without an error at markup it cannot place before the first element (the
  // internal subset of a document type, text after a comment), and the element after it is never
  // read: a document that has one is refused rather than loaded as if it had none.
  if (doc.FirstChildElement() == nullptr && sawElement) {
    doc.Clear();
    error = "Markup before the first element could not be read";
    return false;
  }
  ZeroCharacterFinder zero;
  doc.Accept(&zero);
  if (zero.Found()) {
    doc.Clear();
    error = "Character reference to U+0000";
    return false;
  }
  return true;
}

std::string PrintXML(const TiXmlNode& node) {
  TiXmlPrinter printer;
  printer.SetStreamPrinting();
  node.Accept(&printer);
  std::string text = printer.Str();
  text += '\n';
  return text;
}
