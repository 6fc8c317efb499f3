// Buffer management, editing, ordering and formatting of XF::UString.
#include "Framework/UString.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace XF {

namespace {

// The source file named by the string's one assertion.
const char kUStringSource[] = "..\\..\\SourceLib\\Framework\\UString";

int32_t UnitCount(const char16_t* p) {
  int32_t n = 0;
  while (p[n] != 0) ++n;
  return n;
}

char16_t* AllocateUnits(int32_t units) {
  return static_cast<char16_t*>(std::malloc(sizeof(char16_t) * static_cast<size_t>(units)));
}

}  // namespace

UString::UString(const UString& other) { SetUTF16(other.mBuffer, other.mLength); }

UString& UString::operator=(const UString& other) {
  if (this != &other) SetUTF16(other.mBuffer, other.mLength);
  return *this;
}

UString::UString(UString&& other) noexcept
    : mBuffer(other.mBuffer),
      mCapacity(other.mCapacity),
      mLength(other.mLength),
      mCache(other.mCache),
      mCacheKind(other.mCacheKind) {
  other.mBuffer = nullptr;
  other.mCache = nullptr;
  other.mCapacity = other.mLength = 0;
  other.mCacheKind = kCacheNone;
}

UString& UString::operator=(UString&& other) noexcept {
  if (this != &other) {
    FreeBlocks();
    std::swap(mBuffer, other.mBuffer);
    std::swap(mCapacity, other.mCapacity);
    std::swap(mLength, other.mLength);
    std::swap(mCache, other.mCache);
    std::swap(mCacheKind, other.mCacheKind);
  }
  return *this;
}

UString::~UString() { FreeBlocks(); }

void UString::Clear() { FreeBlocks(); }

void UString::FreeBlocks() {
  std::free(mBuffer);
  std::free(mCache);
  mBuffer = nullptr;
  mCache = nullptr;
  mCapacity = 0;
  mLength = 0;
  mCacheKind = kCacheNone;
}

void UString::SetCache(char* block, int32_t kind) {
  if (block != mCache) std::free(mCache);
  mCache = block;
  mCacheKind = kind;
}

void UString::SetCapacity(int32_t n) {
  if (n < 0) throw XError("inLength >= 0", kUStringSource, 323);
  if (n == INT32_MAX) throw kMemFullErr;  // no room for the terminator
  if (mBuffer != nullptr && mCapacity < n) FreeBlocks();
  if (mCapacity < n || mBuffer == nullptr) {
    char16_t* block = AllocateUnits(n + 1);
    if (block == nullptr) throw kMemFullErr;
    block[0] = 0;
    mBuffer = block;
    mCapacity = n;
    mLength = 0;
  }
  TextChanged();
}

void UString::GrowCapacity(int32_t n) {
  if (mBuffer == nullptr || mLength == 0) {
    SetCapacity(n);
    return;
  }
  if (mCapacity >= n) return;
  if (n == INT32_MAX) throw kMemFullErr;
  const size_t bytes = sizeof(char16_t) * (static_cast<size_t>(n) + 1);
  if (void* moved = std::realloc(mBuffer, bytes)) {
    mBuffer = static_cast<char16_t*>(moved);
  } else {
    char16_t* block = AllocateUnits(n + 1);
    if (block == nullptr) throw kMemFullErr;  // the old text stays in place
    std::memcpy(block, mBuffer, sizeof(char16_t) * (static_cast<size_t>(mLength) + 1));
    std::free(mBuffer);
    mBuffer = block;
  }
  mCapacity = n;
}

void UString::SetUTF16(const char16_t* p, int32_t n) {
  if (p != nullptr && n == -1) n = UnitCount(p);
  if (p == nullptr || n <= 0) {
    FreeBlocks();
    return;
  }
  if (p >= mBuffer && p <= mBuffer + mLength && mBuffer != nullptr) {
    // Assigning a part of this string's own text: copy it out first.
    UString copy;
    copy.SetUTF16(p, n);
    *this = std::move(copy);
    return;
  }
  SetCapacity(n);
  std::memcpy(mBuffer, p, sizeof(char16_t) * static_cast<size_t>(n));
  mBuffer[n] = 0;
  mLength = n;
  TextChanged();
}

void UString::AppendUTF16(const char16_t* p, int32_t n) {
  Insert(mLength, p, n);
}

void UString::AppendChar(char16_t u) { AppendUTF16(&u, 1); }

void UString::Insert(int32_t pos, const char16_t* p, int32_t n) {
  if (p != nullptr && n == -1) n = UnitCount(p);
  if (p == nullptr || n <= 0) return;
  if (mLength == 0) {
    SetUTF16(p, n);
    return;
  }
  if (n > INT32_MAX - mLength) throw kMemFullErr;
  if (pos < 0) pos = 0;
  if (pos > mLength) pos = mLength;
  UString ownCopy;  // text taken from this string itself must survive the reallocation
  if (p >= mBuffer && p <= mBuffer + mLength) {
    ownCopy.SetUTF16(p, n);
    p = ownCopy.Data();
  }
  GrowCapacity(mLength + n);
  std::memmove(mBuffer + pos + n, mBuffer + pos, sizeof(char16_t) * static_cast<size_t>(mLength - pos));
  std::memcpy(mBuffer + pos, p, sizeof(char16_t) * static_cast<size_t>(n));
  mLength += n;
  mBuffer[mLength] = 0;
  TextChanged();
}

void UString::Substring(UString& out, int32_t start, int32_t count) const {
  if (start < 0 || start >= mLength || count == 0 || count < -1) {
    out.Clear();
    return;
  }
  if (count == -1 || count > mLength - start) count = mLength - start;
  out.SetUTF16(mBuffer + start, count);
}

UString UString::Substring(int32_t start, int32_t count) const {
  UString out;
  Substring(out, start, count);
  return out;
}

void UString::Erase(int32_t start, int32_t count) {
  if (start < 0 || start >= mLength || count == 0 || count < -1) return;
  if (count == -1 || count > mLength - start) count = mLength - start;
  std::memmove(mBuffer + start, mBuffer + start + count,
               sizeof(char16_t) * static_cast<size_t>(mLength - start - count));
  mLength -= count;
  mBuffer[mLength] = 0;
  TextChanged();
}

bool UString::IsLess(const UString& other) const {
  if (other.mLength == 0) return false;
  if (mLength == 0) return true;
  return CompareUTF16(mBuffer, mLength, other.mBuffer, other.mLength, 0) < 0;
}

UString::FormatScratch::FormatScratch() : data(static_cast<char*>(std::malloc(kFormatBufferSize))) {
  if (data == nullptr) throw XError::AllocationFailure();
  data[0] = 0;
}

UString::FormatScratch::~FormatScratch() { std::free(data); }

void UString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  try {
    FormatV(fmt, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void UString::FormatV(const char* fmt, va_list args) {
  if (fmt == nullptr || fmt[0] == 0) {
    FreeBlocks();
    return;
  }
  FormatScratch scratch;
  // Output that does not fit is cut at the buffer's end (a cut UTF-8 sequence is dropped).
  std::vsnprintf(scratch.data, kFormatBufferSize, fmt, args);
  SetUTF8(scratch.data, static_cast<int32_t>(std::strlen(scratch.data)));
}

void UString::AppendFormat(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  try {
    AppendFormatV(fmt, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void UString::AppendFormatV(const char* fmt, va_list args) {
  UString piece;
  piece.FormatV(fmt, args);
  AppendUTF16(piece.mBuffer, piece.mLength);
}

UString& UString::AssignShared(const char* utf8) {
  static UString shared;
  shared.SetUTF8(utf8, static_cast<int32_t>(std::strlen(utf8)));
  return shared;
}

bool UString::ReplaceAll(const UString& findText, const UString& replacementText) {
  if (findText.mLength == 0) return false;
  // Either argument may be this string itself: editing the text would then change what is
  // searched for or inserted while the search runs, so such an argument is copied first.
  UString findCopy, replacementCopy;
  if (&findText == this) findCopy = findText;
  if (&replacementText == this) replacementCopy = replacementText;
  const UString& find = &findText == this ? findCopy : findText;
  const UString& replacement = &replacementText == this ? replacementCopy : replacementText;
  // When the replacement itself holds the searched text, searching again at the insertion
  // point would never end: the search then resumes after the inserted replacement.
  const bool skipReplacement =
      FindUTF16(replacement.mBuffer, replacement.mLength, find.mBuffer, find.mLength) >= 0;
  bool replaced = false;
  int32_t pos = 0;
  while (pos < mLength) {
    const int32_t found = FindUTF16(mBuffer + pos, mLength - pos, find.mBuffer, find.mLength);
    if (found < 0) break;
    pos += found;
    Erase(pos, find.mLength);
    if (replacement.mLength > 0) {
      Insert(pos, replacement.mBuffer, replacement.mLength);
      if (skipReplacement) pos += replacement.mLength;
    }
    replaced = true;
  }
  return replaced;
}

}  // namespace XF
