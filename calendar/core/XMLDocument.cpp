#include "core/XMLDocument.h"

#include <tinyxml.h>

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

bool XMLDepthWithin(const char* text, int maxDepth) {
  int depth = 0;
  for (const char* p = text; *p != 0; ++p) {
    if (*p != '<') continue;
    if (p[1] == '/') {
      if (depth > 0) --depth;
      continue;
    }
    if (p[1] == '!' || p[1] == '?') continue;  // comments, CDATA, declarations
    // A start tag: find its end, skipping quoted attribute values.
    const char* q = p + 1;
    char quote = 0;
    while (*q != 0 && (quote != 0 || *q != '>')) {
      if (quote != 0) {
        if (*q == quote) quote = 0;
      } else if (*q == '"' || *q == '\'') {
        quote = *q;
      }
      ++q;
    }
    const bool empty = *q == '>' && q[-1] == '/';
    if (!empty && ++depth > maxDepth) return false;
    if (*q == 0) break;
    p = q;
  }
  return true;
}

bool ParseXMLText(TiXmlDocument& doc, const char* text, std::string& error) {
  doc.Clear();
  doc.ClearError();
  if (text == nullptr) text = "";
  if (!XMLDepthWithin(text, kMaxXMLDepth)) {
    error = "Elements nested too deeply";
    return false;
  }
  // The parser steps over multi-byte characters by their lead byte alone, so a truncated
  // sequence would take it past the end of the text.
  const std::string utf8 = WellFormedUTF8(text);
  doc.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) {
    error = doc.ErrorDesc() ? doc.ErrorDesc() : "Error";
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
