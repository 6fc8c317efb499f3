// Code-page conversion of KERNEL32: the Western code page 1252 by its own table (the system's
// ANSI code page), every other code page through ICU converters.
#include "win32/kernel32_text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unorm2.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The default ANSI code page of the simulated system: Windows-1252 (Western European), the
// code page of a Western Windows installation.
constexpr UINT kSystemCodePage = 1252;

// Windows-1252 bytes 0x80-0x9F; the five bytes the code page leaves undefined map to the C1
// control of the same value, as the system converter does.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Cp1252ToUnit(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
}

// The 1252 byte of a code point, or -1 when the code page lacks it.
int UnitToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == cp) return 0x80 + i;
  }
  return -1;
}

UINT Resolve(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_OEMCP) return kSystemCodePage;
  return codePage;
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// An ICU converter for a Windows code page number, or null when ICU knows none.
ConverterPtr OpenConverter(UINT codePage) {
  char name[40];
  const char* candidates[3] = {nullptr, nullptr, nullptr};
  std::string a, b, c;
  if (codePage == CP_UTF8) {
    candidates[0] = "UTF-8";
  } else if (codePage == 1200) {
    candidates[0] = "UTF-16LE";
  } else if (codePage == 1201) {
    candidates[0] = "UTF-16BE";
  } else if (codePage == 20127) {
    candidates[0] = "US-ASCII";
  } else if (codePage == 10000) {
    candidates[0] = "macintosh";
  } else if (codePage >= 28591 && codePage <= 28605) {
    std::snprintf(name, sizeof name, "ISO-8859-%u", codePage - 28590);
    a = name;
    candidates[0] = a.c_str();
  } else {
    std::snprintf(name, sizeof name, "windows-%u", codePage);
    a = name;
    std::snprintf(name, sizeof name, "ibm-%u", codePage);
    b = name;
    std::snprintf(name, sizeof name, "cp%u", codePage);
    c = name;
    candidates[0] = a.c_str();
    candidates[1] = b.c_str();
    candidates[2] = c.c_str();
  }
  for (const char* candidate : candidates) {
    if (candidate == nullptr) continue;
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(candidate, &err);
    if (U_SUCCESS(err) && cnv != nullptr) return ConverterPtr(cnv);
    if (cnv != nullptr) ucnv_close(cnv);
  }
  return nullptr;
}

bool ToUtf16(UINT codePage, const char* bytes, int n, std::u16string& out) {
  out.clear();
  if (codePage == kSystemCodePage) {
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(Cp1252ToUnit(static_cast<unsigned char>(bytes[i])));
    return true;
  }
  ConverterPtr cnv = OpenConverter(codePage);
  if (!cnv) return false;
  UErrorCode err = U_ZERO_ERROR;
  int32_t needed = ucnv_toUChars(cnv.get(), nullptr, 0, bytes, n, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return false;
  out.resize(static_cast<size_t>(needed) + 1);
  err = U_ZERO_ERROR;
  needed = ucnv_toUChars(cnv.get(), &out[0], needed + 1, bytes, n, &err);
  if (U_FAILURE(err)) return false;
  out.resize(static_cast<size_t>(needed));
  return true;
}

// Records that a character had no counterpart, then substitutes as ICU's standard callback does.
void SubstituteAndRecord(const void* context, UConverterFromUnicodeArgs* args,
                         const UChar* units, int32_t length, UChar32 cp,
                         UConverterCallbackReason reason, UErrorCode* err) {
  if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
    *static_cast<bool*>(const_cast<void*>(context)) = true;
  }
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, cp, reason, err);
}

bool FromUtf16(UINT codePage, const char16_t* units, int n, char defaultChar, std::string& out,
               bool& usedDefault) {
  out.clear();
  usedDefault = false;
  if (codePage == kSystemCodePage) {
    for (int i = 0; i < n; ++i) {
      uint32_t cp = units[i];
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 &&
          units[i + 1] <= 0xDFFF) {
        ++i;  // a pair is one character, substituted once
        cp = 0x10000;
      }
      const int b = UnitToCp1252(cp);
      if (b < 0) {
        usedDefault = true;
        out.push_back(defaultChar);
      } else {
        out.push_back(static_cast<char>(b));
      }
    }
    return true;
  }
  ConverterPtr cnv = OpenConverter(codePage);
  if (!cnv) return false;
  UErrorCode err = U_ZERO_ERROR;
  if (codePage != CP_UTF8) ucnv_setSubstChars(cnv.get(), &defaultChar, 1, &err);
  err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(cnv.get(), SubstituteAndRecord, &usedDefault, nullptr, nullptr, &err);
  if (U_FAILURE(err)) return false;
  int32_t needed = ucnv_fromUChars(cnv.get(), nullptr, 0, units, n, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return false;
  out.resize(static_cast<size_t>(needed) + 1);
  err = U_ZERO_ERROR;
  usedDefault = false;
  needed = ucnv_fromUChars(cnv.get(), &out[0], needed + 1, units, n, &err);
  if (U_FAILURE(err)) return false;
  out.resize(static_cast<size_t>(needed));
  if (codePage == CP_UTF8) usedDefault = false;  // the system reports no default use for UTF-8
  return true;
}

// Composes decomposed sequences (base letter and combining mark) into precomposed characters.
std::u16string Composed(const char16_t* units, int n) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&err);
  if (U_FAILURE(err)) return std::u16string(units, static_cast<size_t>(n));
  int32_t needed = unorm2_normalize(nfc, units, n, nullptr, 0, &err);
  std::u16string out(static_cast<size_t>(needed) + 1, u'\0');
  err = U_ZERO_ERROR;
  needed = unorm2_normalize(nfc, units, n, &out[0], needed + 1, &err);
  if (U_FAILURE(err)) return std::u16string(units, static_cast<size_t>(n));
  out.resize(static_cast<size_t>(needed));
  return out;
}

}  // namespace

extern "C" UINT GetACP(void) { return kSystemCodePage; }

extern "C" int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte,
                                   int cbMultiByte, char16_t* wideChar, int cchWideChar) {
  (void)flags;  // the converters already answer precomposed characters
  if (multiByte == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0) return 0;
  const int n = cbMultiByte == -1 ? static_cast<int>(std::strlen(multiByte)) + 1 : cbMultiByte;
  std::u16string out;
  if (!ToUtf16(Resolve(codePage), multiByte, n, out)) return 0;
  const int units = static_cast<int>(out.size());
  if (cchWideChar == 0) return units;
  if (wideChar == nullptr || cchWideChar < units) return 0;
  std::memcpy(wideChar, out.data(), sizeof(char16_t) * out.size());
  return units;
}

extern "C" int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* wideChar,
                                   int cchWideChar, char* multiByte, int cbMultiByte,
                                   const char* defaultChar, BOOL* usedDefaultChar) {
  if (wideChar == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0) return 0;
  int n = cchWideChar;
  if (n == -1) {
    n = 0;
    while (wideChar[n] != 0) ++n;
    ++n;  // the terminator is converted too
  }
  const UINT page = Resolve(codePage);
  std::u16string source(wideChar, static_cast<size_t>(n));
  if ((flags & WC_COMPOSITECHECK) && page != CP_UTF8) source = Composed(source.data(), n);
  std::string out;
  bool usedDefault = false;
  if (!FromUtf16(page, source.data(), static_cast<int>(source.size()),
                 defaultChar ? *defaultChar : '?', out, usedDefault)) {
    return 0;
  }
  if (usedDefaultChar) *usedDefaultChar = usedDefault ? 1 : 0;
  const int bytes = static_cast<int>(out.size());
  if (cbMultiByte == 0) return bytes;
  if (multiByte == nullptr || cbMultiByte < bytes) return 0;
  std::memcpy(multiByte, out.data(), out.size());
  return bytes;
}
