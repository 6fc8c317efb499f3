#include "CICalendarAttribute.h"

#include <cstring>

namespace iCal {

void CICalendarAttribute::Generate(std::ostream& os) const {
  std::string text;
  AppendText(text);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void CICalendarAttribute::AppendText(std::string& out) const {
  out.append(mName.c_str());
  out.push_back('=');
  bool first = true;
  for (const cdstring& v : mValues) {
    if (!first) out.push_back(',');
    first = false;
    const char* text = v.c_str();
    if (std::strchr(text, '"') != nullptr) {
      // A double quote cannot stand bare in a parameter value: quote the value and escape the
      // quotes and backslashes in it, as the reader unescapes a quoted value.
      out.push_back('"');
      for (const char* c = text; *c != 0; ++c) {
        if (*c == '"' || *c == '\\') out.push_back('\\');
        out.push_back(*c);
      }
      out.push_back('"');
    } else if (std::strpbrk(text, ":;,") != nullptr) {
      out.push_back('"');
      out.append(text);
      out.push_back('"');
    } else {
      out.append(text);
    }
  }
}

}  // namespace iCal
