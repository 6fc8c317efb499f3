#include "xlswriter/global_records.h"

#include "utf/Codec.h"

namespace xlswriter {

namespace {

const std::u16string kConversionFailed = u"iconv failed!";

// UTF-8 to UTF-16 through the codec, refusing malformed and cut-off sequences and encoded
// surrogates (the codec's strict form). A character above U+FFFF becomes its surrogate pair:
// the file's strings are 16-bit units, and readers join the pair back into the character.
bool Utf8ToFileUnits(const std::string& in, std::u16string& out) { return tkutf::ToUtf16Strict(in, out); }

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
  if (!Utf8ToFileUnits(in, out)) out = kConversionFailed;
}

std::u16string CGlobalRecords::char2str16(const std::string& in) {
  std::u16string out;
  char2str16(in, out);
  return out;
}

}  // namespace xlswriter
