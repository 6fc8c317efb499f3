// XF::UString editing, formatting, system code page, comparison, 'STR#' items, and XF::XError.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Framework/UString.h"
#include "win32/kernel32_text.h"

namespace {

std::u16string Units(const XF::UString& s) {
  return s.Data() ? std::u16string(s.Data(), static_cast<size_t>(s.Length())) : std::u16string();
}

XF::UString Make(const char16_t* text) {
  XF::UString s;
  s.SetUTF16(text, -1);
  return s;
}

TEST(UString, NewStringIsAllZeros) {
  XF::UString s;
  EXPECT_EQ(s.Data(), nullptr);
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.Cache(), nullptr);
  EXPECT_EQ(s.CacheKind(), XF::kCacheNone);
}

TEST(UString, SetUTF16WithZeroLengthFreesTheBuffer) {
  XF::UString s = Make(u"abc");
  s.SetUTF16(u"x", 0);
  EXPECT_EQ(s.Data(), nullptr);
  EXPECT_EQ(s.Length(), 0);
}

TEST(UString, EditingTable) {
  struct Case {
    const char* label;
    const char16_t* start;
    void (*edit)(XF::UString&);
    const char16_t* result;
  } cases[] = {
      {"insert beyond the end appends", u"abc", [](XF::UString& s) { s.Insert(99, u"X", 1); }, u"abcX"},
      {"insert at a negative position prepends", u"abc", [](XF::UString& s) { s.Insert(-5, u"X", 1); }, u"Xabc"},
      {"insert into the middle", u"abc", [](XF::UString& s) { s.Insert(1, u"XY", -1); }, u"aXYbc"},
      {"insert into an empty string assigns", u"", [](XF::UString& s) { s.Insert(3, u"XY", 2); }, u"XY"},
      {"insert of nothing", u"abc", [](XF::UString& s) { s.Insert(1, nullptr, 3); }, u"abc"},
      {"append", u"ab", [](XF::UString& s) { s.AppendUTF16(u"cd", -1); }, u"abcd"},
      {"append a char", u"f(x", [](XF::UString& s) { s.AppendChar(u')'); }, u"f(x)"},
      {"append UTF-8", u"a", [](XF::UString& s) { s.AppendUTF8("\xC3\xA9"); }, u"a\x00E9"},
      {"erase to the end", u"abcdef", [](XF::UString& s) { s.Erase(2, -1); }, u"ab"},
      {"erase cut at the end", u"abcdef", [](XF::UString& s) { s.Erase(4, 10); }, u"abcd"},
      {"erase with a bad start", u"abc", [](XF::UString& s) { s.Erase(3, 1); }, u"abc"},
      {"insert own text", u"abc", [](XF::UString& s) { s.Insert(1, s.Data(), s.Length()); }, u"aabcbc"},
  };
  for (const Case& c : cases) {
    XF::UString s = Make(c.start);
    c.edit(s);
    EXPECT_EQ(Units(s), std::u16string(c.result)) << c.label;
    if (s.Data()) {
      EXPECT_EQ(s.Data()[s.Length()], 0) << c.label;
    }
  }
}

TEST(UString, SubstringTable) {
  const XF::UString s = Make(u"abcdef");
  struct Case {
    int32_t start, count;
    const char16_t* result;
  } cases[] = {{0, 3, u"abc"}, {2, -1, u"cdef"}, {4, 10, u"ef"}, {6, 1, u""},
               {-1, 2, u""},   {1, 0, u""},      {1, -2, u""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Units(s.Substring(c.start, c.count)), std::u16string(c.result))
        << c.start << "," << c.count;
  }
}

TEST(UString, IsLessOrdersEmptyFirst) {
  const XF::UString empty, a = Make(u"a"), b = Make(u"B");
  EXPECT_TRUE(empty.IsLess(a));
  EXPECT_FALSE(a.IsLess(empty));
  EXPECT_FALSE(empty.IsLess(XF::UString()));
  EXPECT_TRUE(a.IsLess(b));  // without case
  EXPECT_FALSE(Make(u"\x00E9").IsLess(Make(u"E")));  // without diacritics: equal
}

TEST(UString, ReplaceAll) {
  XF::UString s = Make(u"a-b-c");
  EXPECT_TRUE(s.ReplaceAll(Make(u"-"), Make(u"--")));  // replacement holding the searched text ends
  EXPECT_EQ(Units(s), u"a--b--c");
  EXPECT_TRUE(s.ReplaceAll(Make(u"--"), XF::UString()));
  EXPECT_EQ(Units(s), u"abc");
  EXPECT_FALSE(s.ReplaceAll(Make(u"x"), Make(u"y")));
  XF::UString t = Make(u"abb");
  EXPECT_TRUE(t.ReplaceAll(Make(u"ab"), Make(u"a")));  // searching again at the insertion point
  EXPECT_EQ(Units(t), u"a");
}

// The string itself passed as what to find or as the replacement: the search must see the text
// as it was when called, and end.
TEST(UString, ReplaceAllWithTheStringItself) {
  XF::UString s = Make(u"abc");
  EXPECT_TRUE(s.ReplaceAll(s, Make(u"a")));
  EXPECT_EQ(Units(s), u"a");
  XF::UString t = Make(u"ab");
  EXPECT_TRUE(t.ReplaceAll(Make(u"a"), t));
  EXPECT_EQ(Units(t), u"abb");
  XF::UString u = Make(u"xy");
  EXPECT_TRUE(u.ReplaceAll(u, u));
  EXPECT_EQ(Units(u), u"xy");
}

TEST(UString, FormatWithLongArguments) {
  XF::UString s;
  s.Format("%ld|0x%08lx|#%08lx|%.15g", static_cast<long>(-7), static_cast<unsigned long>(0xFFDFFFFFu),
           static_cast<unsigned long>(0xFF000000u), 9.0);
  EXPECT_EQ(Units(s), u"-7|0xffdfffff|#ff000000|9");
  s.Format("%ld", LONG_MAX);  // 64-bit long
  EXPECT_EQ(Units(s), u"9223372036854775807");
  s.AppendFormat(" %s", "\xC3\xA9");
  EXPECT_EQ(Units(s), u"9223372036854775807 \x00E9");
  s.Format("%s", "");
  EXPECT_EQ(s.Length(), 0);
}

TEST(UString, FormatCutsLongOutputInsideTheBuffer) {
  std::string big(5000, 'x');
  XF::UString s;
  s.Format("%s", big.c_str());
  EXPECT_EQ(s.Length(), 1023);
  std::string multi;
  for (int i = 0; i < 600; ++i) multi += "\xC3\xA9";  // two bytes each: the cut falls inside one
  s.Format("%s", multi.c_str());
  EXPECT_EQ(s.Length(), 511);
}

TEST(UString, FormatShared) {
  XF::UString format;
  format.SetCString("%d-%s");
  XF::UString& shared = format.FormatShared(42, "x");
  EXPECT_EQ(Units(shared), u"42-x");
  XF::UString& again = format.FormatShared(7, "y");
  EXPECT_EQ(&again, &shared);
  EXPECT_EQ(Units(shared), u"7-y");
}

TEST(UString, NegativeCapacityThrowsTheAssertion) {
  XF::UString s;
  try {
    s.SetCapacity(-1);
    FAIL() << "no exception";
  } catch (const XF::XError& e) {
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.code, XF::kAssertCode);
    EXPECT_STREQ(e.where, "..\\..\\SourceLib\\Framework\\UString");
    ASSERT_NE(e.message, nullptr);
    EXPECT_EQ(std::u16string(e.message), u"inLength >= 0\r\rSource file '^2', line 323");
    XF::XError copy = e;
    EXPECT_NE(copy.message, e.message);
    EXPECT_EQ(std::u16string(copy.message), std::u16string(e.message));
  }
}

TEST(UString, AllocationFailureError) {
  const XF::XError e = XF::XError::AllocationFailure();
  EXPECT_EQ(e.kind, 1);
  EXPECT_EQ(e.code, -108);
  EXPECT_STREQ(e.where, "StPointerBlock::Allocate");
  EXPECT_EQ(e.message, nullptr);
}

TEST(UString, NativeTextIsCodePage1252ByDefault) {
  XF::gHostEncoding = -1;
  XF::UString s;
  s.SetNativeText("caf\xE9 \x80", 6);
  EXPECT_EQ(Units(s), u"caf\x00E9 \x20AC");
  unsigned char* pascal = s.NewPascalString();
  ASSERT_NE(pascal, nullptr);
  EXPECT_EQ(pascal[0], 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pascal + 1), 6), "caf\xE9 \x80");
  std::free(pascal);
  EXPECT_EQ(XF::UString().NewPascalString(), nullptr);
}

TEST(UString, PascalStringIsCutAt255Bytes) {
  std::u16string text(300, u'x');
  XF::UString s;
  s.SetUTF16(text.data(), 300);
  unsigned char* pascal = s.NewPascalString();
  EXPECT_EQ(pascal[0], 255);
  std::free(pascal);
}

TEST(UString, NativeTextFollowsALocaleOnUTF8) {
  win32sim::SetLocaleValue(LOCALE_IDEFAULTANSICODEPAGE, u"65001");
  XF::gHostEncoding = -1;
  EXPECT_EQ(XF::SystemCodePage(), 65001u);
  XF::UString s;
  s.SetNativeText("caf\xC3\xA9", 5);
  EXPECT_EQ(Units(s), u"caf\x00E9");
  win32sim::ResetLocale();
  EXPECT_EQ(XF::SystemCodePage(), 1252u);
}

TEST(UString, CodePageEncodingTable) {
  struct Case {
    uint32_t codePage;
    int32_t encoding;
  } cases[] = {{0, 0},          {1, 0},          {10000, 0},      {10029, 29},
               {10079, 37},     {10081, 35},     {10082, 36},     {28591, 0x201},
               {28605, 0x20F},  {12000, 0x100},  {12001, 0x10000100}, {65001, 0x08000100},
               {65005, 0x0C000100}, {65006, 0x18000100}, {1252, 0x0500}, {437, 0x0400},
               {932, 0x0420},   {37, 0x0C02},    {99999, -1}};
  for (const Case& c : cases) EXPECT_EQ(XF::EncodingFromCodePage(c.codePage), c.encoding) << c.codePage;
  EXPECT_EQ(XF::CodePageFromEncoding(0x0500), 1252u);
  EXPECT_EQ(XF::CodePageFromEncoding(5), 10005u);
  EXPECT_EQ(XF::CodePageFromEncoding(0x0C02), 37u);
  EXPECT_EQ(XF::CodePageFromEncoding(0x100), 1200u);
  EXPECT_EQ(XF::CodePageFromEncoding(0x210), 28606u);
  EXPECT_EQ(XF::CodePageFromEncoding(-1), static_cast<uint32_t>(CP_ACP));
}

TEST(UString, CompareModes) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int32_t mode;
    int32_t answer;
  } cases[] = {
      {u"abc", u"ABC", 0, 0},          {u"abc", u"ABC", 1, 0},  {u"abc", u"ABC", 3, -1},
      {u"\x00E9t\x00E9", u"ete", 0, 0}, {u"\x00E9t\x00E9", u"ete", 1, 1},
      {u"\x00E9t\x00E9", u"ete", 2, 0}, {u"\x00C9T\x00C9", u"ete", 2, 1},
      {u"apple", u"banana", 3, -1},    {u"b", u"a", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XF::CompareUTF16(c.a, -1, c.b, -1, c.mode), c.answer)
        << "mode " << c.mode;
  }
}

TEST(UString, FindAndMatchHelpers) {
  EXPECT_EQ(XF::FindUnit(u"hello", -1, u'l'), 2);
  EXPECT_EQ(XF::FindUnit(u"hello", 0, u'l'), -1);
  EXPECT_EQ(XF::FindUnit(u"hello", -1, 0), -1);
  EXPECT_EQ(XF::FindUnit(nullptr, -1, u'l'), -1);
  EXPECT_EQ(XF::FindUTF16(u"hello world", -1, u"wor", 3), 6);
  EXPECT_EQ(XF::FindUTF16(u"hello", -1, u"", 0), -1);
  EXPECT_EQ(XF::FindUTF16(u"hello", -1, u"xyz", 3), -1);
  EXPECT_TRUE(XF::EqualsASCIINoCase(u"Segoe UI", -1, "SEGOE ui"));
  EXPECT_FALSE(XF::EqualsASCIINoCase(u"Segoe", -1, "Segoe UI"));
  EXPECT_FALSE(XF::EqualsASCIINoCase(u"Segoe UI", -1, "Segoe"));
  EXPECT_TRUE(XF::EqualsASCIINoCase(u"", 0, nullptr));
  EXPECT_FALSE(XF::EqualsASCIINoCase(u"\x0161", 1, "a"));
  EXPECT_TRUE(XF::StartsWithASCII(u"Hello", -1, "hel", 1));
  EXPECT_FALSE(XF::StartsWithASCII(u"Hello", -1, "hel", 0));
  EXPECT_FALSE(XF::StartsWithASCII(u"He", -1, "hel", 1));
  EXPECT_TRUE(XF::StartsWithASCII(u"", 0, "", 0));
  EXPECT_EQ(XF::UString::RFindNoCase(u"a.PNG.png", -1, ".PNG"), 5);
  EXPECT_EQ(XF::UString::RFindNoCase(u"pn", -1, ".png"), -1);
  EXPECT_EQ(XF::UString::RFindNoCase(u"abc", -1, ""), -1);
}

TEST(UString, DuplicateAndDispose) {
  char16_t* copy = reinterpret_cast<char16_t*>(1);
  XF::DuplicateUTF16(u"", &copy);
  EXPECT_EQ(copy, nullptr);
  XF::DuplicateUTF16(u"abc", &copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy), u"abc");
  DisposeWideBuffer(&copy);
  EXPECT_EQ(copy, nullptr);
  DisposeWideBuffer(&copy);
}

// A stand-in for the host's 'STR#' lists: the plug-in's list 100 lacks item 2.
void FakeStringLists(int32_t listId, int32_t item, bool own, XF::UString& out) {
  out.Clear();
  if (listId != 100) return;
  if (own && item == 1) out.SetCString("plug-in one");
  if (!own) out.SetCString(item == 2 ? "host two" : "host other");
}

TEST(UString, StringListFallsBackToTheHostsList) {
  XF::SetStringListFetcher(FakeStringLists);
  XF::UString s;
  s.LoadFromStringList(100, 1);
  EXPECT_EQ(Units(s), u"plug-in one");
  s.LoadFromStringList(100, 2);
  EXPECT_EQ(Units(s), u"host two");
  s.LoadFromStringList(7, 1);
  EXPECT_EQ(s.Length(), 0);
  const int16_t id = 100;
  XF::UString& shared = GetStringListItem(&id, 2);
  EXPECT_EQ(Units(shared), u"host two");
  EXPECT_EQ(&GetStringListItem(&id, 1), &shared);
  EXPECT_EQ(Units(shared), u"plug-in one");
  DisposeStringListItem();
  XF::SetStringListFetcher(nullptr);
}

TEST(UString, CacheIsMarkedStaleWhenTheTextChanges) {
  XF::UString s = Make(u"abc");
  s.SetCache(s.NewUTF8Copy(), XF::kCacheUTF8);
  EXPECT_EQ(s.CacheKind(), XF::kCacheUTF8);
  s.AppendChar(u'd');
  EXPECT_EQ(s.CacheKind(), XF::kCacheNone);
  EXPECT_NE(s.Cache(), nullptr);  // kept until replaced or destroyed
}

}  // namespace
