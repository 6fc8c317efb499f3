#include "core/XMLDocument.h"

#include <tinyxml.h>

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
  doc.Parse(text, nullptr, TIXML_ENCODING_UTF8);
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
