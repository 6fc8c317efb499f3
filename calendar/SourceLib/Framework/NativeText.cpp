// Conversions between UTF-16 and the system's 8-bit code page. The code page comes from the
// user locale's default ANSI code page, passed through the host's text-encoding numbering
// (the Apple text-encoding numbers) and back, as the host's own conversions do.
#include <cstdlib>
#include <cstring>

#include "Framework/UString.h"
#include "win32/kernel32_text.h"
#include "portable/WideText.h"

namespace XF {

int32_t gHostEncoding = -1;

namespace {

// Host text-encoding numbers.
constexpr int32_t kEncodingUnicode = 0x100;        // UTF-16
constexpr int32_t kEncodingUTF16BE = 0x10000100;
constexpr int32_t kEncodingUTF8 = 0x08000100;
constexpr int32_t kEncodingUTF32 = 0x0C000100;
constexpr int32_t kEncodingUTF32BE = 0x18000100;
constexpr int32_t kEncodingISOLatin1 = 0x200;

struct PagePair {
  uint32_t codePage;
  int32_t encoding;
};

// Windows code pages and their host encodings (DOS, Windows, ASCII, EUC, KOI8 and other families),
// sorted by code page.
const PagePair kPagePairs[] = {
    {37, 0x0C02},     {437, 0x0400},    {737, 0x0405},    {775, 0x0406},    {850, 0x0410},
    {851, 0x0411},    {852, 0x0412},    {855, 0x0413},    {857, 0x0414},    {860, 0x0415},
    {861, 0x0416},    {862, 0x0417},    {863, 0x0418},    {864, 0x0419},    {865, 0x041A},
    {866, 0x041B},    {869, 0x041C},    {874, 0x041D},    {932, 0x0420},    {936, 0x0421},
    {949, 0x0422},    {950, 0x0423},    {1250, 0x0501},   {1251, 0x0502},   {1252, 0x0500},
    {1253, 0x0503},   {1254, 0x0504},   {1255, 0x0505},   {1256, 0x0506},   {1257, 0x0507},
    {1258, 0x0508},   {1361, 0x0510},   {20127, 0x0600},  {20866, 0x0A02}, {21866, 0x0A08},
    {50220, 0x0820},  {50225, 0x0840},  {51932, 0x0920},  {51936, 0x0930},  {51949, 0x0940},
    {52936, 0x0A05},  {54936, 0x0632},
};

// The user locale's default ANSI code page, or 0 when the query fails.
uint32_t LocaleAnsiCodePage() {
  DWORD page = 0;
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                     reinterpret_cast<char*>(&page), sizeof page) == 0) {
    return 0;
  }
  return page;
}

}  // namespace

int32_t EncodingFromCodePage(uint32_t codePage) {
  if (codePage <= 1) return 0;
  if (codePage >= 10000 && codePage <= 10029) return static_cast<int32_t>(codePage - 10000);
  if (codePage == 10079) return 37;
  if (codePage == 10081) return 35;
  if (codePage == 10082) return 36;
  if (codePage >= 28590 && codePage <= 28605) {
    return kEncodingISOLatin1 + static_cast<int32_t>(codePage - 28590);
  }
  switch (codePage) {
    case 12000: return kEncodingUnicode;
    case 12001: return kEncodingUTF16BE;
    case 65001: return kEncodingUTF8;
    case 65005: return kEncodingUTF32;
    case 65006: return kEncodingUTF32BE;
    default: break;
  }
  size_t lo = 0, hi = sizeof kPagePairs / sizeof kPagePairs[0];
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (kPagePairs[mid].codePage == codePage) return kPagePairs[mid].encoding;
    if (kPagePairs[mid].codePage < codePage) lo = mid + 1; else hi = mid;
  }
  return -1;
}

uint32_t CodePageFromEncoding(int32_t encoding) {
  if (encoding >= 0 && encoding <= 29) return 10000 + static_cast<uint32_t>(encoding);
  if (encoding == 35) return 10081;
  if (encoding == 36) return 10082;
  if (encoding == 37) return 10079;
  switch (encoding) {
    case kEncodingUnicode: return 1200;
    case kEncodingUTF8: return 65001;
    case kEncodingUTF32: return 65005;
    case kEncodingUTF16BE: return 1201;
    case kEncodingUTF32BE: return 65006;
    default: break;
  }
  if (encoding >= kEncodingISOLatin1 && encoding <= 0x210) {
    return 28590 + static_cast<uint32_t>(encoding - kEncodingISOLatin1);
  }
  for (const PagePair& pair : kPagePairs) {
    if (pair.encoding == encoding) return pair.codePage;
  }
  return CP_ACP;
}

uint32_t SystemCodePage() {
  int32_t encoding = gHostEncoding;
  if (encoding == -1) encoding = EncodingFromCodePage(LocaleAnsiCodePage());
  if (encoding == kEncodingUTF8) return CP_UTF8;
  if (encoding == -1) return CP_ACP;
  return CodePageFromEncoding(encoding);
}

char16_t* NativeToUTF16(const char* p, int32_t n, int32_t* outLength) {
  if (outLength) *outLength = 0;
  if (p == nullptr || n <= 0) return nullptr;
  const uint32_t page = SystemCodePage();
  const DWORD flags = page == CP_UTF8 ? 0 : MB_PRECOMPOSED;
  int units = MultiByteToWideChar(page, flags, p, n, nullptr, 0);
  if (units < 0) units = 0;
  auto* out = static_cast<char16_t*>(std::malloc(sizeof(char16_t) * (static_cast<size_t>(units) + 1)));
  if (out == nullptr) throw kMemFullErr;
  if (units > 0) {
    units = MultiByteToWideChar(page, flags, p, n, tkport::AsWCHAR(out), units);
  }
  out[units] = 0;  // a failed conversion leaves an empty text
  if (outLength) *outLength = units;
  return out;
}

char* UTF16ToNative(const char16_t* p, int32_t n) {
  if (p == nullptr || n <= 0) return nullptr;
  const uint32_t page = SystemCodePage();
  const DWORD flags = page == CP_UTF8 ? 0 : WC_COMPOSITECHECK;
  int bytes = WideCharToMultiByte(page, flags, tkport::AsWCHAR(p), n, nullptr, 0, nullptr, nullptr);
  if (bytes < 0) bytes = 0;
  auto* out = static_cast<char*>(std::malloc(static_cast<size_t>(bytes) + 1));
  if (out == nullptr) throw kMemFullErr;
  if (bytes > 0) {
    bytes = WideCharToMultiByte(page, flags, tkport::AsWCHAR(p), n, out, bytes, nullptr, nullptr);
  }
  out[bytes] = 0;
  return out;
}

void UString::SetNativeText(const char* p, int32_t n) {
  FreeBlocks();
  int32_t units = 0;
  char16_t* block = NativeToUTF16(p, n, &units);
  if (block == nullptr) return;
  mBuffer = block;
  mCapacity = units;
  mLength = units;
}

unsigned char* UString::NewPascalString() const {
  if (mBuffer == nullptr || mLength == 0) return nullptr;
  char* native = UTF16ToNative(mBuffer, mLength);
  const size_t full = native ? std::strlen(native) : 0;
  const size_t length = full > 255 ? 255 : full;
  auto* out = static_cast<unsigned char*>(std::malloc(length + 1));
  if (out == nullptr) {
    std::free(native);
    throw kMemFullErr;
  }
  out[0] = static_cast<unsigned char>(length);
  if (length > 0) std::memcpy(out + 1, native, length);
  std::free(native);
  return out;
}

}  // namespace XF
