// cdstring, its line reader and the C-string helpers of the rule and content-line readers.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "cdstring.h"
#include "cstringutils.h"

#ifndef _WIN32
#include "TestLocales.h"
#endif

namespace {

struct Owned {
  explicit Owned(char* p) : ptr(p) {}
  ~Owned() { delete[] ptr; }
  char* ptr;
};

TEST(CdString, EmptyTextIsNull) {
  const cdstring fromEmpty("");
  EXPECT_EQ(fromEmpty.data(), nullptr);
  EXPECT_EQ(fromEmpty.length(), 0u);
  EXPECT_EQ(fromEmpty[0], 0);
  EXPECT_TRUE(fromEmpty == "");
  EXPECT_TRUE(fromEmpty == static_cast<const char*>(nullptr));
  EXPECT_TRUE(fromEmpty < cdstring("a"));
  EXPECT_FALSE(cdstring("a") < fromEmpty);

  cdstring s("abc");
  s = "";
  EXPECT_EQ(s.data(), nullptr);
  s.assign("xyz", 0);
  EXPECT_EQ(s.data(), nullptr);
}

TEST(CdString, AssignAppendAndIndex) {
  cdstring s;
  s.assign("abcdef", 3);
  EXPECT_STREQ(s.c_str(), "abc");
  s.append("de\0fg", 5);  // stops at the 0 byte
  EXPECT_STREQ(s.c_str(), "abcde");
  s.append(nullptr);
  s.append("x", 0);
  EXPECT_STREQ(s.c_str(), "abcde");
  EXPECT_EQ(s[4], 'e');
  EXPECT_EQ(s[5], 0);
  EXPECT_EQ(s[1000], 0);
  const cdstring& same = s;
  s = same;  // self-assignment keeps the text
  EXPECT_STREQ(s.c_str(), "abcde");
  s.assign(s.c_str() + 2);  // assigning from its own text
  EXPECT_STREQ(s.c_str(), "cde");
}

TEST(CdString, OrderIsUnsignedBytes) {
  EXPECT_TRUE(cdstring("a") < cdstring("b"));
  EXPECT_TRUE(cdstring("Z") < cdstring("a"));
  EXPECT_TRUE(cdstring("ab") < cdstring("abc"));
  EXPECT_TRUE(cdstring("z") < cdstring("\xC3\xA9"));  // bytes above 127 sort last
}

// The order agrees with strcmp wherever the texts first differ (inside or past a run of eight
// bytes, in a high byte) and for a text that begins another, inline and far texts alike.
TEST(CdString, CompareAgreesWithStrcmp) {
  const std::string keyed = "u:event-1234@bench.example";  // longer than an inline text
  const struct { std::string a, b; } cases[] = {
      {"", ""}, {"", "a"}, {"abcdefgh", "abcdefgh"}, {"abcdefgh", "abcdefghi"}, {"abcdefg", "abcdefgh"},
      {"abcdefgx", "abcdefgy"}, {"xbcdefgh", "ybcdefgh"}, {"abcdefgh1", "abcdefgh2"},
      {"abcdefgh\x80", "abcdefgh\x7F"}, {"\xFF", "\x01"}, {"a\xC3\xA9", "a\xC3\xA8z"},
      {keyed, keyed}, {keyed, "u:event-1235@bench.example"}, {keyed, "u:event-123@bench.example"},
      {keyed, keyed + "x"}, {keyed + "\xE2", keyed + "a"}, {"u:event-9", keyed},
  };
  const auto sign = [](int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); };
  for (const auto& c : cases) {
    const cdstring a(c.a.c_str()), b(c.b.c_str());
    EXPECT_EQ(a.compare(b), sign(std::strcmp(c.a.c_str(), c.b.c_str()))) << c.a << " / " << c.b;
    EXPECT_EQ(b.compare(a), sign(std::strcmp(c.b.c_str(), c.a.c_str()))) << c.b << " / " << c.a;
    EXPECT_EQ(a < b, std::strcmp(c.a.c_str(), c.b.c_str()) < 0) << c.a << " / " << c.b;
  }
}

TEST(CdString, Find) {
  const cdstring s("a;b");
  EXPECT_EQ(s.find(';'), 1u);
  EXPECT_EQ(s.find(';', 2), cdstring::npos);
  EXPECT_EQ(s.find('A'), cdstring::npos);
  EXPECT_EQ(cdstring().find('a'), cdstring::npos);
  EXPECT_EQ(s.find_first_of(":;,", 0, 3), 1u);
  EXPECT_EQ(cdstring("abc").find_first_of(":;,", 0, 3), cdstring::npos);
  EXPECT_EQ(s.find_first_of(":;,", 0, 0), cdstring::npos);
  EXPECT_EQ(s.find_first_of(nullptr, 0, 3), cdstring::npos);
  EXPECT_EQ(s.find_first_of(":;,", 5, 3), cdstring::npos);
}

TEST(CdString, NormaliseLineEnds) {
  cdstring s("a\r\nb\rc\n");
  s.NormaliseLineEnds();
  EXPECT_STREQ(s.c_str(), "a\nb\nc\n");
  cdstring empty;
  empty.NormaliseLineEnds();
  EXPECT_EQ(empty.data(), nullptr);
}

TEST(CdString, MD5Hex) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& c : cases) {
    cdstring out;
    cdstring(c.text).MD5Hex(out);
    EXPECT_STREQ(out.c_str(), c.digest) << c.text;
  }
}

TEST(CdString, GetlineEndsAndLongLines) {
  std::istringstream in("one\r\ntwo\rthree");
  cdstring line;
  ASSERT_TRUE(getline(in, line));
  EXPECT_STREQ(line.c_str(), "one");
  ASSERT_TRUE(getline(in, line));
  EXPECT_STREQ(line.c_str(), "two");
  getline(in, line);
  EXPECT_STREQ(line.c_str(), "three");
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.fail());

  const std::string longLine(1500, 'x');
  std::istringstream longIn(longLine + "\nnext");
  getline(longIn, line);
  EXPECT_EQ(std::string(line.c_str()), longLine);
}

TEST(CStringHelpers, Strduplicate) {
  EXPECT_EQ(strduplicate(nullptr), nullptr);
  EXPECT_EQ(strduplicate(""), nullptr);
  Owned copy(strduplicate("abc"));
  EXPECT_STREQ(copy.ptr, "abc");
}

TEST(CStringHelpers, QuotedToken) {
  {
    // Nothing inside quotes is an escape: the token ends at the next quote.
    char text[] = "  \"a,\\\",c";
    char* cursor = text;
    Owned token(strquotedtoken(&cursor, ","));
    EXPECT_STREQ(token.ptr, "a,\\");
    EXPECT_EQ(*cursor, ',');
  }
  {
    char text[] = "abc";
    char* cursor = text;
    Owned token(strquotedtoken(&cursor, ","));
    EXPECT_STREQ(token.ptr, "abc");
    EXPECT_EQ(*cursor, 0);
  }
  {
    char text[] = ",abc";
    char* cursor = text;
    Owned token(strquotedtoken(&cursor, ","));
    EXPECT_EQ(token.ptr, nullptr);
    EXPECT_EQ(cursor, text);
  }
  {
    char text[] = "\"unterminated\\";
    char* cursor = text;
    Owned token(strquotedtoken(&cursor, ","));
    EXPECT_EQ(token.ptr, nullptr);
    EXPECT_EQ(cursor, text);
  }
  char text[] = "abc";
  char* cursor = text;
  EXPECT_EQ(strquotedtoken(&cursor, nullptr), nullptr);
}

TEST(CStringHelpers, ListIndex) {
  const char* const frequencies[] = {"DAILY", "WEEKLY", nullptr};
  EXPECT_EQ(strlistindex("weekly", frequencies), 1);
  EXPECT_EQ(strlistindex("week", frequencies), -1);
  EXPECT_EQ(strlistindex(nullptr, frequencies), -1);
  EXPECT_EQ(strlistindex("daily", nullptr), -1);
  const char* const parts[] = {"BYMONTH=", "BYDAY=", nullptr};
  EXPECT_EQ(strlistprefixindex("BYDAY=MO", parts), 1);
  EXPECT_EQ(strlistprefixindex("byday=MO", parts), 1);
  EXPECT_EQ(strlistprefixindex("BYDA", parts), -1);
}

// The search looks sixteen bytes at a time, the last sixteen overlapping those before: every
// length around those steps, a byte it looks for at every place (or none, or two), in a buffer
// of exactly that length so that a look past its end shows under the sanitizer.
TEST(CStringHelpers, FindAnyAtEveryPlace) {
  const auto separator = [](const char* p, size_t n) { return strfindany<';', ':'>(p, n); };
  const auto lineStop = [](const char* p, size_t n) { return strfindany<'\n', '\r', 0>(p, n); };
  for (size_t n = 0; n <= 50; ++n) {
    std::unique_ptr<char[]> text(new char[n]);
    for (size_t none = 0; none < n; ++none) text[none] = 'a';
    EXPECT_EQ(separator(text.get(), n), text.get() + n) << n;
    for (size_t at = 0; at < n; ++at) {
      for (size_t i = 0; i < n; ++i) text[i] = 'a';
      text[at] = ':';
      EXPECT_EQ(separator(text.get(), n), text.get() + at) << n << " " << at;
      for (size_t later = at + 1; later < n; ++later) {
        text[later] = ';';
        EXPECT_EQ(separator(text.get(), n), text.get() + at) << n << " " << at << " " << later;
        text[later] = 'a';
      }
      text[at] = 0;
      EXPECT_EQ(lineStop(text.get(), n), text.get() + at) << n << " " << at;
    }
  }
}

#ifndef _WIN32
// Keywords of recurrence rules and content lines (INTERVAL, BYMINUTE, UNTIL, ...) match without
// regard to ASCII case whatever the process's locale: under a Turkish locale the C library folds
// the capital I to a dotless i, which is no ASCII letter, and "interval" did not match "INTERVAL".
TEST(CStringHelpers, KeywordsMatchWithoutRegardToASCIICaseUnderATurkishLocale) {
  if (!tktest::UseSystemLocale(LC_CTYPE, "tr_TR"))
    GTEST_SKIP() << "no Turkish locale is installed, and localedef cannot make one";
  const char* const keywords[] = {"UNTIL", "COUNT", "INTERVAL", "BYMINUTE", nullptr};
  EXPECT_EQ(strlistindex("interval", keywords), 2);
  EXPECT_EQ(strlistindex("Until", keywords), 0);
  EXPECT_EQ(strlistindex("byminute", keywords), 3);
  EXPECT_EQ(strlistindex("\xC4\xB1nterval", keywords), -1);  // a dotless i is no I
  std::setlocale(LC_CTYPE, "C");
}
#endif

}  // namespace
