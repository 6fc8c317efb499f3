// UTF-16 to UTF-8 and back, for Pango and file names, through the shared codec in its lenient
// form: text that is drawn or measured shows what it cannot read as U+FFFD rather than failing.
#include "gdip_internal.h"

#include "utf/Codec.h"

namespace tkgdip::detail {

std::size_t Length16(const char16_t* text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

std::string ToUtf8(const char16_t* text, std::size_t length) {
  std::string out = tkutf::ToUtf8(std::u16string_view(text, length));
  // An embedded 0 would end the text for Pango: it shows as U+FFFD too.
  for (std::size_t at = out.find('\0'); at != std::string::npos; at = out.find('\0', at))
    out.replace(at, 1, "\xEF\xBF\xBD");
  return out;
}

std::u16string ToUtf16(const std::string& text) { return tkutf::ToUtf16(text); }

}  // namespace tkgdip::detail
