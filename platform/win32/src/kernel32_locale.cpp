// Locale information of the simulated user locale: English (United States) by default, with
// single values replaceable by tests.
#include "win32/kernel32_text.h"

#include <cstring>
#include <map>
#include <string>

namespace {

struct DefaultEntry {
  LCTYPE type;
  const char16_t* value;
};

// The English (United States) answers for the types the plug-ins ask about.
const DefaultEntry kEnglishDefaults[] = {
    {LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
    {LOCALE_IDEFAULTCODEPAGE, u"437"},
    {LOCALE_IFIRSTDAYOFWEEK, u"6"},  // 0 Monday .. 6 Sunday
    {LOCALE_STIMEFORMAT, u"h:mm:ss tt"},
    {LOCALE_SSHORTDATE, u"M/d/yyyy"},
    {LOCALE_S1159, u"AM"},
    {LOCALE_S2359, u"PM"},
    {LOCALE_SDAYNAME1 + 0, u"Monday"},
    {LOCALE_SDAYNAME1 + 1, u"Tuesday"},
    {LOCALE_SDAYNAME1 + 2, u"Wednesday"},
    {LOCALE_SDAYNAME1 + 3, u"Thursday"},
    {LOCALE_SDAYNAME1 + 4, u"Friday"},
    {LOCALE_SDAYNAME1 + 5, u"Saturday"},
    {LOCALE_SDAYNAME1 + 6, u"Sunday"},
    {LOCALE_SABBREVDAYNAME1 + 0, u"Mon"},
    {LOCALE_SABBREVDAYNAME1 + 1, u"Tue"},
    {LOCALE_SABBREVDAYNAME1 + 2, u"Wed"},
    {LOCALE_SABBREVDAYNAME1 + 3, u"Thu"},
    {LOCALE_SABBREVDAYNAME1 + 4, u"Fri"},
    {LOCALE_SABBREVDAYNAME1 + 5, u"Sat"},
    {LOCALE_SABBREVDAYNAME1 + 6, u"Sun"},
    {LOCALE_SMONTHNAME1 + 0, u"January"},
    {LOCALE_SMONTHNAME1 + 1, u"February"},
    {LOCALE_SMONTHNAME1 + 2, u"March"},
    {LOCALE_SMONTHNAME1 + 3, u"April"},
    {LOCALE_SMONTHNAME1 + 4, u"May"},
    {LOCALE_SMONTHNAME1 + 5, u"June"},
    {LOCALE_SMONTHNAME1 + 6, u"July"},
    {LOCALE_SMONTHNAME1 + 7, u"August"},
    {LOCALE_SMONTHNAME1 + 8, u"September"},
    {LOCALE_SMONTHNAME1 + 9, u"October"},
    {LOCALE_SMONTHNAME1 + 10, u"November"},
    {LOCALE_SMONTHNAME1 + 11, u"December"},
    {LOCALE_SABBREVMONTHNAME1 + 0, u"Jan"},
    {LOCALE_SABBREVMONTHNAME1 + 1, u"Feb"},
    {LOCALE_SABBREVMONTHNAME1 + 2, u"Mar"},
    {LOCALE_SABBREVMONTHNAME1 + 3, u"Apr"},
    {LOCALE_SABBREVMONTHNAME1 + 4, u"May"},
    {LOCALE_SABBREVMONTHNAME1 + 5, u"Jun"},
    {LOCALE_SABBREVMONTHNAME1 + 6, u"Jul"},
    {LOCALE_SABBREVMONTHNAME1 + 7, u"Aug"},
    {LOCALE_SABBREVMONTHNAME1 + 8, u"Sep"},
    {LOCALE_SABBREVMONTHNAME1 + 9, u"Oct"},
    {LOCALE_SABBREVMONTHNAME1 + 10, u"Nov"},
    {LOCALE_SABBREVMONTHNAME1 + 11, u"Dec"},
};

std::map<LCTYPE, std::u16string>& Overrides() {
  static std::map<LCTYPE, std::u16string> table;
  return table;
}

// The text of a type, or false when the locale has no such information.
bool LookUp(LCTYPE type, std::u16string& out) {
  auto found = Overrides().find(type);
  if (found != Overrides().end()) {
    out = found->second;
    return true;
  }
  for (const DefaultEntry& e : kEnglishDefaults) {
    if (e.type == type) {
      out = e.value;
      return true;
    }
  }
  return false;
}

bool KnownLocale(LCID locale) {
  return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0x0409u;
}

bool ParseNumber(const std::u16string& text, DWORD& out) {
  if (text.empty()) return false;
  uint64_t n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + static_cast<uint64_t>(c - u'0');
    if (n > 0xFFFFFFFFu) return false;
  }
  out = static_cast<DWORD>(n);
  return true;
}

}  // namespace

extern "C" int GetLocaleInfoW(LCID locale, LCTYPE type, char16_t* data, int cch) {
  std::u16string text;
  const bool asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  if (!KnownLocale(locale) || cch < 0 || !LookUp(type & ~LOCALE_RETURN_NUMBER, text)) return 0;
  if (asNumber) {
    DWORD n = 0;
    const int units = static_cast<int>(sizeof(DWORD) / sizeof(char16_t));
    if (!ParseNumber(text, n)) return 0;
    if (cch == 0) return units;
    if (cch < units || data == nullptr) return 0;
    std::memcpy(data, &n, sizeof n);
    return units;
  }
  const int needed = static_cast<int>(text.size()) + 1;
  if (cch == 0) return needed;
  if (cch < needed || data == nullptr) return 0;
  std::memcpy(data, text.c_str(), sizeof(char16_t) * static_cast<size_t>(needed));
  return needed;
}

extern "C" int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int cch) {
  if (type & LOCALE_RETURN_NUMBER) {
    DWORD n = 0;
    char16_t units[2];
    if (GetLocaleInfoW(locale, type, units, 2) == 0) return 0;
    std::memcpy(&n, units, sizeof n);
    if (cch == 0) return static_cast<int>(sizeof n);
    if (cch < static_cast<int>(sizeof n) || data == nullptr) return 0;
    std::memcpy(data, &n, sizeof n);
    return static_cast<int>(sizeof n);
  }
  const int units = GetLocaleInfoW(locale, type, nullptr, 0);
  if (units == 0) return 0;
  std::u16string wide(static_cast<size_t>(units), u'\0');
  GetLocaleInfoW(locale, type, &wide[0], units);
  return WideCharToMultiByte(CP_ACP, 0, wide.c_str(), units, data, cch, nullptr, nullptr);
}

namespace win32sim {

void SetLocaleValue(LCTYPE type, const char16_t* value) {
  Overrides()[type] = value ? value : u"";
}

void ResetLocale() { Overrides().clear(); }

}  // namespace win32sim
