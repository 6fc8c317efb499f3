// The UTF codec against a table of ill-formed input and against ICU as an independent converter.
#include "utf/Codec.h"

#include <gtest/gtest.h>
#include <unicode/ustring.h>

#include <random>
#include <string>

namespace {

using tkutf::ToUtf16;
using tkutf::ToUtf16Strict;
using tkutf::ToUtf8;
using tkutf::ToUtf8Strict;

constexpr char16_t R = 0xFFFD;

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u16string lenient;  // also the strict answer when wellFormed
  bool wellFormed;
};

TEST(Utf8ToUtf16, EachIllFormedPartBecomesOneReplacementOrFailsStrictly) {
  const Utf8Case cases[] = {
      {"empty", "", u"", true},
      {"ascii and nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
      {"two bytes", "\xC3\xA9", u"\u00E9", true},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC", true},
      {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", true},
      {"U+FFFF", "\xEF\xBF\xBF", u"\uFFFF", true},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
      {"U+110000", "\xF4\x90\x80\x80", {R, R, R, R}, false},
      {"lead beyond U+10FFFF", "\xF5\x80\x80\x80", {R, R, R, R}, false},
      {"overlong two bytes", "\xC0\xAF", {R, R}, false},
      {"overlong nul", std::string("\xC1\x80", 2), {R, R}, false},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}, false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}, false},
      {"lone high surrogate", "\xED\xA0\x80", {R, R, R}, false},
      {"lone low surrogate", "\xED\xB0\x80", {R, R, R}, false},
      {"surrogate pair encoded apart", "\xED\xA0\xBD\xED\xB8\x80", {R, R, R, R, R, R}, false},
      {"five-byte form", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}, false},
      {"six-byte form", "\xFC\x84\x80\x80\x80\x80", {R, R, R, R, R, R}, false},
      {"bytes FE and FF", "\xFE\xFF", {R, R}, false},
      {"stray continuation", "a\x80z", {u'a', R, u'z'}, false},
      {"truncated at the end", "ab\xF0\x9F\x98", {u'a', u'b', R}, false},
      {"truncated before ascii", "\xE2\x82z", {R, u'z'}, false},
      {"truncated before a lead", "\xC3\xC3\xA9", {R, u'\u00E9'}, false},
      {"lead alone", "\xE2", {R}, false},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf16(c.bytes), c.lenient);
    std::u16string strict = u"stale";
    EXPECT_EQ(ToUtf16Strict(c.bytes, strict), c.wellFormed);
    EXPECT_EQ(strict, c.wellFormed ? c.lenient : u"");
  }
}

struct Utf16Case {
  const char* name;
  std::u16string units;
  std::string lenient;
  bool wellFormed;
};

TEST(Utf16ToUtf8, EachLoneSurrogateBecomesOneReplacementOrFailsStrictly) {
  const std::string r = "\xEF\xBF\xBD";
  const Utf16Case cases[] = {
      {"empty", u"", "", true},
      {"ascii and nul", std::u16string(u"a\0b", 3), std::string("a\0b", 3), true},
      {"two and three bytes", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC", true},
      {"pair", u"\U0001F600", "\xF0\x9F\x98\x80", true},
      {"U+FFFF", u"\uFFFF", "\xEF\xBF\xBF", true},
      {"U+10FFFF", u"\U0010FFFF", "\xF4\x8F\xBF\xBF", true},
      {"lone high at the end", {u'a', 0xD800}, "a" + r, false},
      {"lone high before text", {0xD83D, u'b'}, r + "b", false},
      {"lone low", {0xDC00, u'c'}, r + "c", false},
      {"pair in the wrong order", {0xDE00, 0xD83D}, r + r, false},
      {"high then a pair", {0xD800, 0xD83D, 0xDE00}, r + "\xF0\x9F\x98\x80", false},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUtf8(c.units), c.lenient);
    std::string strict = "stale";
    EXPECT_EQ(ToUtf8Strict(c.units, strict), c.wellFormed);
    EXPECT_EQ(strict, c.wellFormed ? c.lenient : "");
  }
}

std::u16string IcuFromUtf8(const std::string& bytes) {
  std::u16string out(bytes.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                       &length, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr,
                       &status);
  EXPECT_TRUE(U_SUCCESS(status));
  out.resize(static_cast<size_t>(length));
  return out;
}

// ICU follows the same replacement practice: on random bytes drawn mostly from lead and
// continuation bytes, both converters answer the same units.
TEST(Utf8ToUtf16, ReplacesAsIcuDoesOnRandomBytes) {
  const unsigned char pool[] = {'a',  0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5,
                                0xF8, 0xFC, 0xFE, 0xFF};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> pick(0, sizeof pool - 1), length(1, 8);
  for (int n = 0; n < 50000; ++n) {
    std::string bytes(length(random), '\0');
    for (char& b : bytes) b = static_cast<char>(pool[pick(random)]);
    const std::u16string expected = IcuFromUtf8(bytes);
    ASSERT_EQ(ToUtf16(bytes), expected) << testing::PrintToString(bytes);
    std::u16string strict;
    ASSERT_EQ(ToUtf16Strict(bytes, strict), expected.find(R) == std::u16string::npos);
  }
}

// Every scalar value goes to the UTF-8 that ICU makes and back to itself.
TEST(Utf16ToUtf8, EveryScalarValueRoundTrips) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::u16string units;
    if (c < 0x10000) {
      units = {static_cast<char16_t>(c)};
    } else {
      units = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
               static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
    }
    std::string bytes;
    ASSERT_TRUE(ToUtf8Strict(units, bytes)) << std::hex << c;
    std::u16string back;
    ASSERT_TRUE(ToUtf16Strict(bytes, back)) << std::hex << c;
    ASSERT_EQ(back, units) << std::hex << c;
    ASSERT_EQ(IcuFromUtf8(bytes), units) << std::hex << c;
  }
}

}  // namespace
