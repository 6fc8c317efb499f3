// Text conversion from the 8-bit (UTF-8) strings callers hand in to the 16-bit units stored in
// the file.
#pragma once
#include <string>

namespace xlswriter {

class CGlobalRecords {
 public:
  // 7-bit text is widened unit by unit. Other text is decoded as UTF-8 into UTF-16 units (a
  // character above U+FFFF as its surrogate pair); malformed UTF-8, a sequence cut off at the
  // end or an encoded surrogate turns the whole text into "iconv failed!".
  static void char2str16(const std::string& in, std::u16string& out);
  static std::u16string char2str16(const std::string& in);
};

}  // namespace xlswriter
