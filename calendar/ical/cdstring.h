// cdstring: the iCalendar engine's 8-bit string. The empty string is the null string: data()
// answers null for it, and every operation that would store an empty text stores that instead.
// Strings order by an unsigned strcmp of their bytes, null counting as the empty text.
//
// Storage (24 bytes): a text of up to kInlineLength bytes lies inside the object; a longer one
// is a heap text the string owns; and a name made by Interned (the engine's fixed names) points
// to a text that outlives every string, so that copying it costs nothing. The length is kept,
// not counted. Pointers into a string's text (c_str, data) are valid until the string changes,
// moves or dies: an inline text moves with its string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>

class cdstring {
 public:
  static constexpr uint64_t npos = ~uint64_t(0);
  static constexpr size_t kInlineLength = 22;
  static const cdstring sEmpty;

  cdstring() noexcept = default;
  cdstring(const char* s);  // NOLINT: implicit like the text it copies
  // Inline and static texts are copied with the object; only a heap text is copied apart.
  cdstring(const cdstring& other) {
    if (other.mBytes[kTagByte] == static_cast<char>(kHeap))
      CopyHeapText(other);
    else
      std::memcpy(mBytes, other.mBytes, kSize);
  }
  cdstring(cdstring&& other) noexcept {
    std::memcpy(mBytes, other.mBytes, kSize);
    std::memset(other.mBytes, 0, kSize);
  }
  ~cdstring() { Release(); }

  // A string over text, which must outlive every copy of the result (a literal): no copy of the
  // text is made, now or when the string is copied.
  static cdstring Interned(const char* text);

  // Inline and static texts are copied with the object, over a string that owns no heap text.
  cdstring& operator=(const cdstring& other) {
    if (other.mBytes[kTagByte] != static_cast<char>(kHeap) && mBytes[kTagByte] != static_cast<char>(kHeap)) {
      char bytes[kSize];  // through a copy, as other may be this string
      std::memcpy(bytes, other.mBytes, kSize);
      std::memcpy(mBytes, bytes, kSize);
      return *this;
    }
    return AssignSlow(other);
  }
  cdstring& operator=(const char* s);
  cdstring& operator=(cdstring&& other) noexcept;

  // Replaces the text by s (up to its terminating 0 when n is npos, else n bytes; as a C string
  // the text ends at a 0 byte among them).
  void assign(const char* s, uint64_t n = npos);
  // Appends s (up to its terminating 0 when n is npos, else at most n bytes, stopping at a 0).
  void append(const char* s, uint64_t n = npos);
  // Replaces the text by what fill writes, without a copy in between: fill(char* room) writes at
  // most n bytes into room and answers how many it wrote (the text ends at a 0 among them).
  template <typename Fill>
  void assign_filled(size_t n, Fill fill);
  cdstring& operator+=(const char* s) { append(s); return *this; }
  cdstring& operator+=(const cdstring& s) { append(s.c_str(), s.length()); return *this; }

  uint64_t length() const { return IsInline() ? static_cast<uint8_t>(mBytes[kTagByte]) : FarLength(); }
  bool empty() const { return mBytes[kTagByte] == 0; }
  // Never null: the empty text for a null string.
  const char* c_str() const { return IsInline() ? mBytes : FarText(); }
  // The text, or null for the empty string.
  const char* data() const { return empty() ? nullptr : c_str(); }
  char operator[](uint64_t i) const { return i < length() ? c_str()[i] : 0; }

  bool operator==(const char* s) const;
  bool operator==(const cdstring& s) const;
  bool operator!=(const char* s) const { return !(*this == s); }
  bool operator!=(const cdstring& s) const { return !(*this == s); }
  bool operator<(const cdstring& s) const { return compare(s) < 0; }
  int compare(const cdstring& s) const;

  uint64_t find(char c, uint64_t from = 0) const;
  uint64_t find_first_of(const char* set, uint64_t from, uint64_t n) const;

  // Turns every CR LF pair and every lone CR into one LF.
  void NormaliseLineEnds();
  // out = MD5 digest of the text's bytes as 32 upper-case hexadecimal digits.
  void MD5Hex(cdstring& out) const;

 private:
  static constexpr size_t kSize = 24;
  static constexpr size_t kTagByte = kSize - 1;
  // Tag values beyond the inline lengths 0 to kInlineLength.
  static constexpr uint8_t kHeap = 0xFF;
  static constexpr uint8_t kStatic = 0xFE;

  bool IsInline() const { return static_cast<uint8_t>(mBytes[kTagByte]) <= kInlineLength; }
  const char* FarText() const {
    const char* p;
    std::memcpy(&p, mBytes, sizeof p);
    return p;
  }
  uint64_t FarLength() const {
    uint64_t n;
    std::memcpy(&n, mBytes + 8, sizeof n);
    return n;
  }
  // Stores a far text (heap or static) with its length and tag.
  void SetFar(const char* text, uint64_t n, uint8_t tag);
  // Frees an owned heap text; the string is left without a valid state (set one next).
  void Release() noexcept {
    if (mBytes[kTagByte] == static_cast<char>(kHeap)) FreeHeapText();
  }
  void FreeHeapText() noexcept;
  // operator= where either side holds a heap text.
  cdstring& AssignSlow(const cdstring& other);
  void CopyHeapText(const cdstring& other);
  // Room for a heap text of n bytes and its 0, and giving it back.
  static char* NewText(size_t n);
  static void FreeText(char* text) noexcept;
  // Makes the text the n bytes at s (no 0 among them), which do not overlap this string.
  void Store(const char* s, size_t n);

  alignas(8) char mBytes[kSize] = {};
};

template <typename Fill>
void cdstring::assign_filled(size_t n, Fill fill) {
  if (n <= kInlineLength) {
    char text[kInlineLength];
    const size_t written = fill(text);
    Release();
    std::memset(mBytes, 0, kSize);
    Store(text, strnlen(text, written));
    return;
  }
  char* room = NewText(n);
  size_t written;
  try {
    written = strnlen(room, fill(room));
  } catch (...) {
    FreeText(room);
    throw;
  }
  room[written] = 0;
  Release();
  if (written > kInlineLength) {
    SetFar(room, written, kHeap);
    return;
  }
  std::memset(mBytes, 0, kSize);
  Store(room, written);
  FreeText(room);
}

// The order of cdstring::operator<, which also compares a cdstring with a plain C string (null
// counting as the empty text), so that ordered containers look names up without making a
// cdstring for each question.
struct cdstring_less {
  using is_transparent = void;
  bool operator()(const cdstring& a, const cdstring& b) const { return a < b; }
  bool operator()(const cdstring& a, const char* b) const { return std::strcmp(a.c_str(), b != nullptr ? b : "") < 0; }
  bool operator()(const char* a, const cdstring& b) const { return std::strcmp(a != nullptr ? a : "", b.c_str()) < 0; }
};

// Reads one line (ended by LF, CR or CR LF; the end itself is not stored) into out.
std::istream& getline(std::istream& in, cdstring& out);

// The same reading into a std::string whose storage the caller reuses from line to line. The
// text read is the text getline stores: a 0 byte, which a string cannot hold, is left out and
// the rest of the line kept. False (out unchanged) when the stream refused to read; end of
// input sets eofbit as getline does.
bool ReadTextLine(std::istream& in, std::string& out);
