#include "qorn/VString.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qorn/VValueBag.h"
#include "utf/Codec.h"

namespace qorn {

VString& VString::ToLowerCase() {
  for (char& c : fText) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return *this;
}

bool VString::EqualToString(const VString& other, bool caseSensitive) const {
  if (caseSensitive) return fText == other.fText;
  VString a(*this), b(other);
  return a.ToLowerCase().fText == b.ToLowerCase().fText;
}

VString& VString::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(format, args);
  va_end(args);
  return *this;
}

VString& VString::VPrintf(const char* format, va_list args) {
  fText.clear();
  if (!format) return *this;
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      fText += *p++;
      continue;
    }
    // Collect one conversion: flags, width, precision, length, then its letter.
    const char* start = p++;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
      ++p;
      while (*p && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    int longs = 0;
    while (*p == 'l') {
      ++longs;
      ++p;
    }
    char conv = *p;
    if (!conv) {
      fText.append(start);
      break;
    }
    ++p;
    std::string conversion(start, p);
    char buffer[128];
    switch (conv) {
      case '%':
        fText += '%';
        break;
      case 'd':
      case 'i':
        if (longs >= 2)
          std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(args, long long));
        else if (longs == 1)
          std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(args, long));
        else
          std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(args, int));
        fText += buffer;
        break;
      case 'u':
      case 'x':
      case 'X':
        if (longs >= 2)
          std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(args, unsigned long long));
        else if (longs == 1)
          std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(args, unsigned long));
        else
          std::snprintf(buffer, sizeof buffer, conversion.c_str(), va_arg(args, unsigned int));
        fText += buffer;
        break;
      case 'c':
        fText += static_cast<char>(va_arg(args, int));
        break;
      case 's': {
        const char* s = va_arg(args, const char*);
        fText += s ? s : "";
        break;
      }
      case 'S': {
        const VString* s = va_arg(args, const VString*);
        if (s) fText += s->fText;
        break;
      }
      default:
        fText += conversion;  // unknown conversions are copied, never read from the arguments
        break;
    }
  }
  return *this;
}

VString& VString::Format(const VValueBag& bag, bool keepUnknown) {
  std::string out;
  size_t i = 0;
  while (i < fText.size()) {
    if (fText[i] == '{') {
      size_t close = fText.find('}', i + 1);
      if (close != std::string::npos) {
        std::string name = fText.substr(i + 1, close - i - 1);
        std::string value;
        if (bag.GetString(name, value)) {
          out += value;
        } else if (keepUnknown) {
          out += fText.substr(i, close - i + 1);
        }
        i = close + 1;
        continue;
      }
    }
    out += fText[i++];
  }
  fText = std::move(out);
  return *this;
}

bool VString::GetLong(int32_t* out) const {
  const std::string& s = fText;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size()) return false;
  long long value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
    if (value > static_cast<long long>(INT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

// Both directions are lenient: the texts converted here are shown, logged or written to text
// files, where a U+FFFD in place of what cannot be read is better than losing the whole text.
std::u16string VString::ToUTF16() const { return tkutf::ToUtf16(fText); }

VString VString::FromUTF16(const std::u16string& text) { return VString(tkutf::ToUtf8(text)); }

}  // namespace qorn
