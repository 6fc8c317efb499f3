#include "xlswriter/global_records.h"

#include "utf/Codec.h"

namespace xlswriter {

namespace {

const std::u16string kConversionFailed = u"iconv failed!";

// UTF-8 to UCS-2 through the codec, refusing malformed and cut-off sequences and encoded
// surrogates (the codec's strict form) and characters above U+FFFF, which UCS-2 cannot carry.
bool Utf8ToUcs2(const std::string& in, std::u16string& out) {
  if (!tkutf::ToUtf16Strict(in, out)) return false;
  for (char16_t unit : out) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return false;
  }
  return true;
}

}  // namespace

void CGlobalRecords::char2str16(const std::string& in, std::u16string& out) {
  out.clear();
  unsigned char all = 0;
  for (char c : in) all |= static_cast<unsigned char>(c);
  if ((all & 0x80) == 0) {
    // Widened in place: assigning from the narrow string's iterators would build a temporary.
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = static_cast<unsigned char>(in[i]);
    return;
  }
  if (!Utf8ToUcs2(in, out)) out = kConversionFailed;
}

std::u16string CGlobalRecords::char2str16(const std::string& in) {
  std::u16string out;
  char2str16(in, out);
  return out;
}

}  // namespace xlswriter
