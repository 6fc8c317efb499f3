// UTF-8 decoding and encoding of XF::UString: valid text against glibc's iconv, and the lenient
// decoder's answers for malformed input.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <random>
#include <string>

#include "Framework/UString.h"

namespace {

// Converts bytes between two encodings with iconv; fails the test on error.
std::string Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = &out[0];
  size_t dstLeft = out.size();
  EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

std::u16string FromUTF16LE(const std::string& bytes) {
  std::u16string s;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    s.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return s;
}

std::string ToUTF16LE(const std::u16string& s) {
  std::string bytes;
  for (char16_t u : s) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

std::u16string Units(const XF::UString& s) {
  return s.Data() ? std::u16string(s.Data(), static_cast<size_t>(s.Length())) : std::u16string();
}

std::string Utf8Copy(const XF::UString& s) {
  char* copy = s.NewUTF8Copy();
  std::string out = copy ? copy : "";
  std::free(copy);
  return out;
}

// Random valid text mixing ASCII, two- and three-byte characters and surrogate pairs.
std::u16string RandomText(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(1, 40), kind(0, 3);
  std::u16string s;
  for (int i = length(rng); i > 0; --i) {
    switch (kind(rng)) {
      case 0: s.push_back(static_cast<char16_t>(std::uniform_int_distribution<int>(1, 0x7F)(rng))); break;
      case 1: s.push_back(static_cast<char16_t>(std::uniform_int_distribution<int>(0x80, 0x7FF)(rng))); break;
      case 2: {
        int u = std::uniform_int_distribution<int>(0x800, 0xFFFD)(rng);
        if (u >= 0xD800 && u <= 0xDFFF) u = 0x4E2D;
        s.push_back(static_cast<char16_t>(u));
        break;
      }
      default: {
        const uint32_t cp = std::uniform_int_distribution<uint32_t>(0x10000, 0x10FFFF)(rng);
        s.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        s.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        break;
      }
    }
  }
  return s;
}

TEST(UStringUTF8, ValidTextMatchesIconvBothWays) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    const std::u16string text = RandomText(rng);
    const std::string utf8 = Iconv("UTF-8", "UTF-16LE", ToUTF16LE(text));

    XF::UString decoded;
    decoded.SetUTF8(utf8.data(), static_cast<int32_t>(utf8.size()));
    ASSERT_EQ(Units(decoded), text);
    EXPECT_EQ(XF::CountUTF16InUTF8(utf8.data(), static_cast<int32_t>(utf8.size())), decoded.Length());

    XF::UString source;
    source.SetUTF16(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(Utf8Copy(source), utf8);
    EXPECT_EQ(XF::CountUTF8InUTF16(text.data(), static_cast<int32_t>(text.size())),
              static_cast<int32_t>(utf8.size()));
    EXPECT_EQ(FromUTF16LE(Iconv("UTF-16LE", "UTF-8", Utf8Copy(source))), text);
  }
}

struct LenientCase {
  const char* label;
  std::string bytes;
  std::u16string units;
};

TEST(UStringUTF8, LenientDecoderTable) {
  const LenientCase cases[] = {
      {"four-byte emoji then text", "\xF0\x9F\x98\x80xy", u"\xD83D\xDE00xy"},
      {"lone continuation byte", "\xA9", u"\x00A9"},
      {"stray continuation inside text", "a\x80" "b", u"a\x0080" "b"},
      {"five-byte value beyond Unicode is a space", "\xF8\x88\x80\x80\x80z", u" z"},
      {"six-byte sequence", "\xFC\x84\x80\x80\x80\x80", u" "},
      {"encoded surrogate kept as a unit", "\xED\xA0\x80", u"\xD800"},
      {"trailing bytes taken as they come", "\xC3" "A", u"\x0081"},  // (0xC3<<6)+0x41-0x3080
      {"overlong slash", "\xC0\xAF", u"/"},
      {"truncated sequence at the end is dropped", "ab\xE2\x82", u"ab"},
  };
  for (const LenientCase& c : cases) {
    XF::UString s;
    s.SetUTF8(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(Units(s), c.units) << c.label;
    EXPECT_EQ(XF::CountUTF16InUTF8(c.bytes.data(), static_cast<int32_t>(c.bytes.size())),
              static_cast<int32_t>(c.units.size()))
        << c.label;
  }
}

TEST(UStringUTF8, EncoderJoinsPairsAndKeepsLoneSurrogatesApart) {
  struct Case {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"ab\xD83D", "ab"},                 // a high surrogate at the end stops the encoding
      {u"\xDC00", "\xED\xB0\x80"},         // a lone low surrogate: three bytes
      // A lone high surrogate: three bytes of its own; the character after it is kept.
      {u"\xD800" "A" "z", "\xED\xA0\x80" "Az"},
      {u"C\xDBFF\xD83D\xDE00", "C\xED\xAF\xBF\xF0\x9F\x98\x80"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {u"\x00E9", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    XF::UString s;
    s.SetUTF16(c.units.data(), static_cast<int32_t>(c.units.size()));
    EXPECT_EQ(Utf8Copy(s), c.bytes);
    EXPECT_EQ(XF::CountUTF8InUTF16(c.units.data(), static_cast<int32_t>(c.units.size())),
              static_cast<int32_t>(c.bytes.size()));
    // Read back, the bytes give the units again (but a high surrogate at the end, which stops).
    if (c.units.back() < 0xD800 || c.units.back() > 0xDBFF) {
      XF::UString back;
      back.SetUTF8(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
      EXPECT_EQ(Units(back), c.units);
    }
  }
}

TEST(UStringUTF8, EmptyAndNullInputFreeTheBuffer) {
  XF::UString s;
  s.SetCString("text");
  s.SetUTF8("x", 0);
  EXPECT_EQ(s.Data(), nullptr);
  s.SetCString("text");
  s.SetUTF8(nullptr, 4);
  EXPECT_EQ(s.Data(), nullptr);
  EXPECT_EQ(s.NewUTF8Copy(), nullptr);
}

}  // namespace
