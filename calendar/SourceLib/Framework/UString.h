// XF::UString: UTF-16 text in a growable heap buffer with an optional cached 8-bit rendering,
// conversions to and from UTF-8 and the system code page, locale-aware comparison, search,
// printf-style formatting and items of 'STR#' string lists.
//
// Blocks handed out (NewUTF8Copy, NewPascalString, NativeToUTF16, UTF16ToNative,
// DuplicateUTF16) are allocated with malloc; the caller frees them with free().
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Framework/XError.h"

namespace XF {

// Kinds of the cached 8-bit rendering.
enum : int32_t { kCacheNone = 0, kCacheUTF8 = 2, kCachePascal = 4 };

// Comparison modes of CompareUTF16.
enum : int32_t {
  kCompareIgnoreCaseAndDiacritics = 0,
  kCompareIgnoreCase = 1,
  kCompareIgnoreDiacritics = 2,
  kCompareExact = 3
};

class UString {
 public:
  UString() = default;
  UString(const UString& other);
  UString& operator=(const UString& other);
  UString(UString&& other) noexcept;
  UString& operator=(UString&& other) noexcept;
  ~UString();

  // Frees both blocks and leaves the string empty (what the destructor does).
  void Clear();

  void SetCapacity(int32_t n);
  void GrowCapacity(int32_t n);

  void SetUTF16(const char16_t* p, int32_t n);
  void SetUTF8(const char* p, int32_t n);
  void SetCString(const char* p) { SetUTF8(p, -1); }
  void SetNativeText(const char* p, int32_t n);

  char* NewUTF8Copy() const;
  unsigned char* NewPascalString() const;

  void AppendUTF16(const char16_t* p, int32_t n);
  void AppendUTF8(const char* p);
  void AppendChar(char16_t u);
  void Insert(int32_t pos, const char16_t* p, int32_t n);
  void Substring(UString& out, int32_t start, int32_t count) const;
  UString Substring(int32_t start, int32_t count) const;
  void Erase(int32_t start, int32_t count);

  bool IsLess(const UString& other) const;

  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));
  void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormatV(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));
  // Formats the arguments with this string's text (as UTF-8) as the format into one
  // module-wide string and answers that string.
  template <class... Args>
  UString& FormatShared(Args... args) const {
    FormatScratch scratch;
    char* format = NewUTF8Copy();
    std::snprintf(scratch.data, kFormatBufferSize, format ? format : "", args...);
    std::free(format);
    return AssignShared(scratch.data);
  }

  bool ReplaceAll(const UString& find, const UString& replacement);

  void LoadFromStringList(int32_t listId, int32_t item);

  // Position of the last occurrence of the ASCII text s (ASCII letters without case), or -1.
  static int32_t RFindNoCase(const char16_t* p, int32_t n, const char* s);

  const char16_t* Data() const { return mBuffer; }
  int32_t Length() const { return mLength; }
  int32_t Capacity() const { return mCapacity; }
  bool IsEmpty() const { return mLength == 0; }

  // The cached 8-bit rendering and its kind; SetCache frees a previous block and owns the new one.
  const char* Cache() const { return mCache; }
  int32_t CacheKind() const { return mCacheKind; }
  void SetCache(char* block, int32_t kind);

 private:
  // The 1024-byte heap scratch buffer of one formatting call.
  static constexpr int kFormatBufferSize = 1024;
  struct FormatScratch {
    FormatScratch();
    ~FormatScratch();
    FormatScratch(const FormatScratch&) = delete;
    FormatScratch& operator=(const FormatScratch&) = delete;
    char* data;
  };
  static UString& AssignShared(const char* utf8);

  void TextChanged() { mCacheKind = kCacheNone; }
  void FreeBlocks();

  char16_t* mBuffer = nullptr;
  int32_t mCapacity = 0;
  int32_t mLength = 0;
  char* mCache = nullptr;
  int32_t mCacheKind = kCacheNone;
};

// Number of UTF-16 units that UString::SetUTF8 writes for n bytes (n -1: up to the 0).
int32_t CountUTF16InUTF8(const char* p, int32_t n);
// Number of UTF-8 bytes that UString::NewUTF8Copy writes for n units (n -1: up to the 0).
int32_t CountUTF8InUTF16(const char16_t* p, int32_t n);

// The host text-encoding cell: -1 until derived; the plug-in's initialisation resets it to -1.
extern int32_t gHostEncoding;
// The host encoding number of a Windows code page (-1 when it has none), and back (0 when the
// number has no code page, which selects the system default code page).
int32_t EncodingFromCodePage(uint32_t codePage);
uint32_t CodePageFromEncoding(int32_t encoding);
// The Windows code page that conversions with the system code page use now.
uint32_t SystemCodePage();

char16_t* NativeToUTF16(const char* p, int32_t n, int32_t* outLength);
char* UTF16ToNative(const char16_t* p, int32_t n);

int32_t CompareUTF16(const char16_t* a, int32_t na, const char16_t* b, int32_t nb, int32_t mode);
int32_t FindUnit(const char16_t* p, int32_t n, char16_t u);
int32_t FindUTF16(const char16_t* p, int32_t n, const char16_t* q, int32_t m);
bool EqualsASCIINoCase(const char16_t* p, int32_t n, const char* s);
bool StartsWithASCII(const char16_t* p, int32_t n, const char* s, int32_t mode);
void DuplicateUTF16(const char16_t* p, char16_t** out);

// Where 'STR#' items come from: the plug-in's own resources (ownResources) or the host's.
// Installed by the layer that talks to the host; without one every item is empty.
using StringListFetcher = void (*)(int32_t listId, int32_t item, bool ownResources, UString& out);
void SetStringListFetcher(StringListFetcher fetcher);

}  // namespace XF

// Frees the UTF-16 block the cell holds and sets the cell to null.
void DisposeWideBuffer(char16_t** cell);
// Loads an item of the 'STR#' list whose id the cell holds into one module-wide string.
XF::UString& GetStringListItem(const int16_t* listIdCell, int32_t item);
// Frees the module-wide string of GetStringListItem (plug-in shut-down).
void DisposeStringListItem();
