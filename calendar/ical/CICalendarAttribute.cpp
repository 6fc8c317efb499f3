#include "CICalendarAttribute.h"

#include <cstring>

namespace iCal {

void CICalendarAttribute::Generate(std::ostream& os) const {
  os << mName.c_str() << '=';
  bool first = true;
  for (const cdstring& v : mValues) {
    if (!first) os << ',';
    first = false;
    if (std::strchr(v.c_str(), '"') != nullptr) {
      // A double quote cannot stand bare in a parameter value: quote the value and escape the
      // quotes and backslashes in it, as the reader unescapes a quoted value.
      os << '"';
      for (const char* c = v.c_str(); *c != 0; ++c) {
        if (*c == '"' || *c == '\\') os << '\\';
        os << *c;
      }
      os << '"';
    } else if (std::strpbrk(v.c_str(), ":;,") != nullptr) {
      os << '"' << v.c_str() << '"';
    } else {
      os << v.c_str();
    }
  }
}

}  // namespace iCal
