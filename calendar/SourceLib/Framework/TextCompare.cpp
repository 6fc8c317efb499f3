// Locale-aware comparison and search on raw UTF-16 text, and ASCII matching.
#include <cstring>

#include "Framework/UString.h"
#include "win32/kernel32_text.h"
#include "portable/WideText.h"

namespace XF {

namespace {

int32_t UnitCount(const char16_t* p) {
  int32_t n = 0;
  while (p[n] != 0) ++n;
  return n;
}

char16_t AsciiLower(char16_t u) { return (u >= u'A' && u <= u'Z') ? u + 32 : u; }

bool UnitMatches(char16_t u, char c, bool noCase) {
  const char16_t v = static_cast<unsigned char>(c);
  return noCase ? AsciiLower(u) == AsciiLower(v) : u == v;
}

// Whether the system accepts the linguistic comparison flags; asked once per module.
bool LinguisticFlagsAccepted() {
  static const bool accepted =
      CompareStringW(LOCALE_USER_DEFAULT,
                     NORM_LINGUISTIC_CASING | LINGUISTIC_IGNOREDIACRITIC | LINGUISTIC_IGNORECASE,
                     tkport::AsWCHAR(u"a"), 1, tkport::AsWCHAR(u"a"), 1) != 0;
  return accepted;
}

DWORD FlagsForMode(int32_t mode) {
  const bool linguistic = LinguisticFlagsAccepted();
  switch (mode) {
    case kCompareIgnoreCaseAndDiacritics:
      return linguistic ? NORM_LINGUISTIC_CASING | LINGUISTIC_IGNOREDIACRITIC | LINGUISTIC_IGNORECASE
                        : NORM_IGNORENONSPACE | NORM_IGNORECASE;
    case kCompareIgnoreCase:
      return linguistic ? NORM_LINGUISTIC_CASING | LINGUISTIC_IGNORECASE : NORM_IGNORECASE;
    case kCompareIgnoreDiacritics:
      return linguistic ? NORM_LINGUISTIC_CASING | LINGUISTIC_IGNOREDIACRITIC : NORM_IGNORENONSPACE;
    default:
      return 0;
  }
}

}  // namespace

int32_t CompareUTF16(const char16_t* a, int32_t na, const char16_t* b, int32_t nb, int32_t mode) {
  static const char16_t kEmpty[1] = {0};
  if (a == nullptr) { a = kEmpty; na = 0; }
  if (b == nullptr) { b = kEmpty; nb = 0; }
  return CompareStringW(LOCALE_USER_DEFAULT, FlagsForMode(mode), tkport::AsWCHAR(a), na,
                        tkport::AsWCHAR(b), nb) - 2;
}

int32_t FindUnit(const char16_t* p, int32_t n, char16_t u) {
  if (n == 0 || u == 0 || p == nullptr) return -1;
  if (n == -1) n = UnitCount(p);
  for (int32_t i = 0; i < n; ++i) {
    if (CompareUTF16(p + i, 1, &u, 1, kCompareExact) == 0) return i;
  }
  return -1;
}

int32_t FindUTF16(const char16_t* p, int32_t n, const char16_t* q, int32_t m) {
  if (p == nullptr || n == 0 || q == nullptr || m == 0) return -1;
  if (n == -1) n = UnitCount(p);
  if (m == -1) m = UnitCount(q);
  if (m <= 0) return -1;
  for (int32_t i = 0; i + m <= n; ++i) {
    if (CompareUTF16(p + i, m, q, m, kCompareExact) == 0) return i;
  }
  return -1;
}

bool EqualsASCIINoCase(const char16_t* p, int32_t n, const char* s) {
  const int32_t length = s ? static_cast<int32_t>(std::strlen(s)) : 0;
  if (p == nullptr) n = 0;
  if (n == -1) n = UnitCount(p);
  if (n != length) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (p[i] > 255 || !UnitMatches(p[i], s[i], true)) return false;
  }
  return true;
}

bool StartsWithASCII(const char16_t* p, int32_t n, const char* s, int32_t mode) {
  const int32_t length = s ? static_cast<int32_t>(std::strlen(s)) : 0;
  if (p == nullptr) n = 0;
  if (n == -1) n = UnitCount(p);
  if (n < length) return false;
  for (int32_t i = 0; i < length; ++i) {
    if (!UnitMatches(p[i], s[i], mode == 1)) return false;
  }
  return true;
}

int32_t UString::RFindNoCase(const char16_t* p, int32_t n, const char* s) {
  const int32_t length = s ? static_cast<int32_t>(std::strlen(s)) : 0;
  if (length == 0 || p == nullptr) return -1;
  if (n == -1) n = UnitCount(p);
  for (int32_t i = n - length; i >= 0; --i) {
    bool match = true;
    for (int32_t k = 0; k < length && match; ++k) match = UnitMatches(p[i + k], s[k], true);
    if (match) return i;
  }
  return -1;
}

}  // namespace XF
