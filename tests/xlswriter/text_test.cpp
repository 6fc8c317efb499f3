// UTF-8 in, UTF-16 units out, and "iconv failed!" in place of text that is not UTF-8.
#include <gtest/gtest.h>

#include "xlswriter/global_records.h"

using xlswriter::CGlobalRecords;

namespace {

TEST(Char2Str16, DecodesUtf8AndRefusesWhatIsNotUtf8) {
  const std::u16string failed = u"iconv failed!";
  struct Case { const char* name; std::string in; std::u16string out; };
  // The explicit lengths keep the "b" after the NUL, where a plain literal would end. U+1F600
  // becomes the two units D83D DE00. F4 90 80 80 would decode to 0x110000, one past the last code
  // point, and C0 AF spells 0x2F in two bytes where one is enough. In "a\x80" the valid "a" is
  // lost too: one bad byte replaces the whole text.
  const Case cases[] = {
      {"7-bit", "abc", u"abc"},
      {"empty", "", u""},
      {"embedded NUL in 7-bit text", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two-byte sequence", "\xC3\xA9", u"\u00E9"},
      {"three-byte sequence", "x\xE2\x82\xAC", u"x\u20AC"},
      {"highest BMP character", "\xEF\xBF\xBF", u"\uFFFF"},
      {"character above U+FFFF", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"highest character", "a\xF4\x8F\xBF\xBF", u"a\U0010FFFF"},
      {"beyond the highest character", "\xF4\x90\x80\x80", failed},
      {"lone continuation byte", "a\x80", failed},
      {"sequence cut off at the end", "ab\xC3", failed},
      {"overlong encoding", "\xC0\xAF", failed},
      {"encoded surrogate", "\xED\xA0\x80", failed},
      {"byte never used in UTF-8", "\xFF", failed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CGlobalRecords::char2str16(c.in), c.out) << c.name;
  }
}

// The overload with an output parameter must overwrite the string, not append to it.
TEST(Char2Str16, ReplacesEarlierOutput) {
  std::u16string out = u"previous";
  CGlobalRecords::char2str16("z", out);
  EXPECT_EQ(out, u"z");
}

}  // namespace
