// KERNEL32 text services: the locale's code page, code-page conversion, locale-aware comparison
// and locale information. UTF-16 text is char16_t (wchar_t is 32 bits on Linux).
//
// The user locale is English (United States) with the Western code page 1252, as on a Western
// Windows system; tests replace single locale values with win32sim::SetLocaleValue.
#pragma once

#include <cstdint>

#include "win32/win32_types.h"

using LCID = std::uint32_t;
using LCTYPE = std::uint32_t;

// Code pages and conversion flags.
#ifndef CP_ACP
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#endif
#ifndef MB_PRECOMPOSED
#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_COMPOSITECHECK 0x00000200u
#define WC_NO_BEST_FIT_CHARS 0x00000400u
#endif

// Comparison flags and answers.
#ifndef NORM_IGNORECASE
#define NORM_IGNORECASE 0x00000001u
#define NORM_IGNORENONSPACE 0x00000002u
#define LINGUISTIC_IGNORECASE 0x00000010u
#define LINGUISTIC_IGNOREDIACRITIC 0x00000020u
#define NORM_LINGUISTIC_CASING 0x08000000u
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3
#endif

// Locales and locale information types.
#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_RETURN_NUMBER 0x20000000u
#define LOCALE_IDEFAULTCODEPAGE 0x0000000Bu
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004u
#define LOCALE_IFIRSTDAYOFWEEK 0x0000100Cu
#define LOCALE_STIMEFORMAT 0x00001003u
#define LOCALE_SSHORTDATE 0x0000001Fu
#define LOCALE_S1159 0x00000028u
#define LOCALE_S2359 0x00000029u
#define LOCALE_SDAYNAME1 0x0000002Au
#define LOCALE_SABBREVDAYNAME1 0x00000031u
#define LOCALE_SMONTHNAME1 0x00000038u
#define LOCALE_SABBREVMONTHNAME1 0x00000044u
#endif

extern "C" {

// The ANSI code page of the system (1252).
UINT GetACP(void);

// Converts 8-bit text in `codePage` to UTF-16. cbMultiByte -1 converts up to and including the
// terminating 0. With cchWideChar 0 answers the units needed; otherwise the units written, or 0
// when the output is too small or the code page is unknown.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int cbMultiByte,
                        char16_t* wideChar, int cchWideChar);

// Converts UTF-16 text to 8-bit text in `codePage`; characters the code page lacks become
// `defaultChar` (or '?') and set *usedDefaultChar. Sizes as MultiByteToWideChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* wideChar, int cchWideChar,
                        char* multiByte, int cbMultiByte, const char* defaultChar,
                        BOOL* usedDefaultChar);

// Linguistic comparison; answers CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN, or 0 for bad
// arguments (unknown flags, null text). A length of -1 means up to the terminating 0.
int CompareStringW(LCID locale, DWORD flags, const char16_t* a, int na, const char16_t* b, int nb);

// Locale information as text (or, with LOCALE_RETURN_NUMBER, as a DWORD in the buffer). With
// cch 0 answers the size needed including the terminator; 0 for an unknown type or a small buffer.
int GetLocaleInfoW(LCID locale, LCTYPE type, char16_t* data, int cch);
int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int cch);

}  // extern "C"

namespace win32sim {

// Replaces the user locale's value of one information type (text form; numbers as decimal text).
void SetLocaleValue(LCTYPE type, const char16_t* value);
// Restores the English default table.
void ResetLocale();

}  // namespace win32sim
