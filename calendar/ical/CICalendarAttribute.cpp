#include "CICalendarAttribute.h"

#include <cstring>

namespace iCal {

void CICalendarAttribute::Generate(std::ostream& os) const {
  os << mName.c_str() << '=';
  bool first = true;
  for (const cdstring& v : mValues) {
    if (!first) os << ',';
    first = false;
    if (std::strpbrk(v.c_str(), ":;,") != nullptr)
      os << '"' << v.c_str() << '"';
    else
      os << v.c_str();
  }
}

}  // namespace iCal
