#include "xlswriter/global_records.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace xlswriter {

namespace {

const std::u16string kConversionFailed = u"iconv failed!";

// UTF-8 to UCS-2 through the C library's converter, which refuses malformed and cut-off
// sequences, encoded surrogates and characters above U+FFFF, as UCS-2 requires.
bool Utf8ToUcs2(const std::string& in, std::u16string& out) {
  iconv_t cd = iconv_open("UCS-2LE", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::vector<char> buffer(in.size() * 2 + 2, 0);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = buffer.data();
  size_t dst_left = buffer.size();
  const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || src_left != 0) return false;
  const size_t units = (buffer.size() - dst_left) / 2;
  out.resize(units);
  for (size_t i = 0; i < units; ++i) {
    out[i] = static_cast<char16_t>(static_cast<uint8_t>(buffer[2 * i]) |
                                   (static_cast<uint8_t>(buffer[2 * i + 1]) << 8));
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
