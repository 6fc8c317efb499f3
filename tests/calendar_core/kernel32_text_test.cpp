// KERNEL32 text functions of the Win32 stand-in: locale information, code pages, comparison.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "win32/kernel32_text.h"

namespace {

// The returned length includes the terminator, so one is taken off. A result of 0 becomes a marker
// text, which keeps a failed query apart from a value that is empty.
std::u16string LocaleText(LCTYPE type) {
  char16_t buffer[64] = {};
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 64);
  return n > 0 ? std::u16string(buffer, static_cast<size_t>(n - 1)) : std::u16string(u"<none>");
}

TEST(Kernel32Locale, EnglishDefaults) {
  // The locale values are shared by the whole process, so each test that relies on the defaults
  // restores them first.
  win32sim::ResetLocale();
  EXPECT_EQ(LocaleText(LOCALE_SABBREVDAYNAME1), u"Mon");
  // Day and month names have consecutive constants. The days start at Monday, so adding 6 reaches
  // Sunday; the first day of the week counts the same way, which makes 6 Sunday too.
  EXPECT_EQ(LocaleText(LOCALE_SDAYNAME1 + 6), u"Sunday");
  EXPECT_EQ(LocaleText(LOCALE_SMONTHNAME1), u"January");
  EXPECT_EQ(LocaleText(LOCALE_SABBREVMONTHNAME1 + 11), u"Dec");
  EXPECT_EQ(LocaleText(LOCALE_IFIRSTDAYOFWEEK), u"6");
  EXPECT_EQ(LocaleText(LOCALE_S1159), u"AM");
  EXPECT_EQ(LocaleText(0x7777), u"<none>");
  // With no buffer the call returns the size needed: 7 letters and the terminator make 8. A buffer
  // that is too small gives 0.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, nullptr, 0), 8);
  char16_t small[3];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1, small, 3), 0);
}

TEST(Kernel32Locale, NumbersAndNarrowText) {
  win32sim::ResetLocale();
  DWORD page = 0;
  // With LOCALE_RETURN_NUMBER the buffer receives a binary DWORD and not digits, hence the cast
  // and the result of 4, the size in bytes.
  ASSERT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<char*>(&page), sizeof page),
            4);
  EXPECT_EQ(page, 1252u);
  char format[256];
  ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, format, sizeof format), 0);
  EXPECT_STREQ(format, "h:mm:ss tt");
}

TEST(Kernel32Locale, TestsOverrideSingleValues) {
  win32sim::SetLocaleValue(LOCALE_IFIRSTDAYOFWEEK, u"0");
  win32sim::SetLocaleValue(LOCALE_SMONTHNAME1, u"janvier");
  EXPECT_EQ(LocaleText(LOCALE_IFIRSTDAYOFWEEK), u"0");
  EXPECT_EQ(LocaleText(LOCALE_SMONTHNAME1), u"janvier");
  // The neighbouring month still has its default, so an override touches one constant only.
  EXPECT_EQ(LocaleText(LOCALE_SMONTHNAME1 + 1), u"February");
  // Puts the defaults back so that tests which run later do not see these values.
  win32sim::ResetLocale();
  EXPECT_EQ(LocaleText(LOCALE_SMONTHNAME1), u"January");
}

// Converts in two passes: the first asks for the length and the second must fill exactly that many
// units. The length is passed explicitly, so no terminator is counted.
std::u16string ToWide(UINT page, const std::string& bytes) {
  const int n = MultiByteToWideChar(page, MB_PRECOMPOSED, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  EXPECT_EQ(MultiByteToWideChar(page, MB_PRECOMPOSED, bytes.data(), static_cast<int>(bytes.size()), &out[0], n), n);
  return out;
}

// The same two passes in the other direction. Both get usedDefault, and after the return it holds
// the answer of the second, which did the conversion.
std::string ToNarrow(UINT page, const std::u16string& text, DWORD flags, BOOL* usedDefault) {
  const int n = WideCharToMultiByte(page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, usedDefault);
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(WideCharToMultiByte(page, flags, text.data(), static_cast<int>(text.size()), &out[0], n,
                                nullptr, usedDefault),
            n);
  return out;
}

// An independent conversion to compare with. Two output bytes for each input byte are enough,
// since each character of this code page fits in one UTF-16 unit.
std::u16string IconvCp1252(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-16LE", "CP1252");
  std::string out(bytes.size() * 2, '\0');
  char* src = const_cast<char*>(bytes.data());
  size_t srcLeft = bytes.size(), dstLeft = out.size();
  char* dst = &out[0];
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // iconv lowers dstLeft as it writes, so what remains is the unused tail, which is cut off here.
  out.resize(out.size() - dstLeft);
  std::u16string units;
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    // The low byte comes first: AC 20 becomes 0x20AC. Without the unsigned casts a byte of 0x80 or
    // more would be sign-extended and spoil the upper half.
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(out[i]) | static_cast<unsigned char>(out[i + 1]) << 8));
  }
  return units;
}

TEST(Kernel32CodePage, Cp1252MatchesIconvOnEveryDefinedByte) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
      // Undefined in the code page: the system maps them to the C1 control of the same value.
      EXPECT_EQ(ToWide(CP_ACP, std::string(1, static_cast<char>(b))), std::u16string(1, static_cast<char16_t>(b)));
      continue;
    }
    const std::string byte(1, static_cast<char>(b));
    const std::u16string wide = ToWide(1252, byte);
    EXPECT_EQ(wide, IconvCp1252(byte)) << b;
    // Preset to 1, so the 0 expected below shows that the call really cleared it.
    BOOL usedDefault = 1;
    EXPECT_EQ(ToNarrow(1252, wide, 0, &usedDefault), byte) << b;
    EXPECT_EQ(usedDefault, 0);
  }
}

TEST(Kernel32CodePage, MissingCharactersAndComposition) {
  BOOL usedDefault = 0;
  // The code page has no U+4E2D, so a question mark takes its place and the flag is set. The
  // literal is split because b would otherwise be read as another digit of the hex escape.
  EXPECT_EQ(ToNarrow(CP_ACP, u"a\x4E2D" "b", 0, &usedDefault), "a?b");
  EXPECT_EQ(usedDefault, 1);
  // The letter and its combining accent are joined into one character first, which the code page
  // has as E9; without that flag they would be converted separately.
  EXPECT_EQ(ToNarrow(CP_ACP, u"e\x0301", WC_COMPOSITECHECK, &usedDefault), "\xE9");
  // The surrogate pair is one character, U+1F600, and becomes four bytes. The flag pointer is null
  // because Windows refuses one for UTF-8.
  EXPECT_EQ(ToNarrow(CP_UTF8, u"\x00E9\xD83D\xDE00", 0, nullptr), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(ToWide(CP_UTF8, "\xC3\xA9"), u"\x00E9");
  EXPECT_EQ(ToWide(1251, "\xC0"), u"\x0410");  // another code page through ICU
  // Null-terminated input counts the terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  char16_t small[2];
  // Three units do not fit into two, and the call fails with 0 instead of returning a part. An
  // unknown code page also gives 0.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, small, 2), 0);
  EXPECT_EQ(MultiByteToWideChar(4242, 0, "abc", 3, nullptr, 0), 0);
}

// The answers for less, equal and greater are 1, 2 and 3, so 0 is left to mean failure, as for the
// refused flag and the null text. A length of -1 means that the text ends at its terminator.
TEST(Kernel32Compare, FlagsAndAnswers) {
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"a", -1, u"b", -1), CSTR_LESS_THAN);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"b", 1, u"a", 1), CSTR_GREATER_THAN);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"Segoe UI", -1, u"segoe ui", -1), CSTR_EQUAL);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORENONSPACE | NORM_IGNORECASE, u"R\x00E9sum\x00E9", -1, u"resume", -1), CSTR_EQUAL);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x40000000, u"a", 1, u"a", 1), 0);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, 1, u"a", 1), 0);
}

}  // namespace
