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
    // Values with a delimiter or a double quote, and values that begin with a blank (which the
    // reader skips before a bare value), are written quoted. Inside quotes the reader takes a
    // backslash as an escape, so quotes and backslashes are escaped there.
    if (std::strpbrk(text, ":;,\"") != nullptr || text[0] == ' ') {
      out.push_back('"');
      for (const char* c = text; *c != 0; ++c) {
        if (*c == '"' || *c == '\\') out.push_back('\\');
        out.push_back(*c);
      }
      out.push_back('"');
    } else {
      out.append(text);
    }
  }
}

}  // namespace iCal
