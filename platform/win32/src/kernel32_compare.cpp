// Locale-aware comparison of KERNEL32 over ICU's collator for the user locale (English).
#include "win32/kernel32_text.h"

#include <unicode/ucol.h>

namespace {

constexpr DWORD kKnownFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | LINGUISTIC_IGNORECASE |
                              LINGUISTIC_IGNOREDIACRITIC | NORM_LINGUISTIC_CASING;

// One collator per comparison strength, opened on first use and kept for the process.
UCollator* CollatorFor(bool ignoreCase, bool ignoreDiacritics) {
  static UCollator* cache[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
  UCollator*& slot = cache[ignoreCase][ignoreDiacritics];
  if (slot != nullptr) return slot;
  UErrorCode err = U_ZERO_ERROR;
  UCollator* c = ucol_open("en_US", &err);
  if (U_FAILURE(err) || c == nullptr) return nullptr;
  if (ignoreCase && ignoreDiacritics) {
    ucol_setStrength(c, UCOL_PRIMARY);
  } else if (ignoreCase) {
    ucol_setStrength(c, UCOL_SECONDARY);
  } else if (ignoreDiacritics) {
    ucol_setStrength(c, UCOL_PRIMARY);
    ucol_setAttribute(c, UCOL_CASE_LEVEL, UCOL_ON, &err);
  } else {
    ucol_setStrength(c, UCOL_TERTIARY);
  }
  slot = c;
  return slot;
}

}  // namespace

extern "C" int CompareStringW(LCID locale, DWORD flags, const char16_t* a, int na,
                              const char16_t* b, int nb) {
  (void)locale;  // every locale compares as the user locale
  if ((flags & ~kKnownFlags) != 0 || a == nullptr || b == nullptr || na < -1 || nb < -1) return 0;
  const bool ignoreCase = (flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)) != 0;
  const bool ignoreDiacritics =
      (flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC)) != 0;
  UCollator* c = CollatorFor(ignoreCase, ignoreDiacritics);
  if (c == nullptr) return 0;
  switch (ucol_strcoll(c, a, na, b, nb)) {
    case UCOL_LESS:
      return CSTR_LESS_THAN;
    case UCOL_EQUAL:
      return CSTR_EQUAL;
    default:
      return CSTR_GREATER_THAN;
  }
}
