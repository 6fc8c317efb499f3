#include "cdstring.h"

#include <cstring>
#include <utility>

#include "CICalendarMemory.h"
#include "md5.h"

const cdstring cdstring::sEmpty;

// From the pool of the calendar being read, if any.
char* cdstring::NewText(size_t n) { return static_cast<char*>(iCal::CICalendarMemory::Allocate(n + 1)); }

void cdstring::FreeText(char* text) noexcept { iCal::CICalendarMemory::Free(text); }

cdstring::cdstring(const char* s) {
  if (s != nullptr) Store(s, std::strlen(s));
}

void cdstring::CopyHeapText(const cdstring& other) { Store(other.FarText(), static_cast<size_t>(other.FarLength())); }

cdstring cdstring::Interned(const char* text) {
  cdstring s;
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  if (n != 0) s.SetFar(text, n, kStatic);
  return s;
}

void cdstring::SetFar(const char* text, uint64_t n, uint8_t tag) {
  std::memcpy(mBytes, &text, sizeof text);
  std::memcpy(mBytes + 8, &n, sizeof n);
  mBytes[kTagByte] = static_cast<char>(tag);
}

void cdstring::FreeHeapText() noexcept { FreeText(const_cast<char*>(FarText())); }

void cdstring::Store(const char* s, size_t n) {
  if (n <= kInlineLength) {
    std::memcpy(mBytes, s, n);
    mBytes[n] = 0;
    mBytes[kTagByte] = static_cast<char>(n);
    return;
  }
  char* copy = NewText(n);
  std::memcpy(copy, s, n);
  copy[n] = 0;
  SetFar(copy, n, kHeap);
}

cdstring& cdstring::AssignSlow(const cdstring& other) {
  if (this == &other) return *this;
  if (other.mBytes[kTagByte] == static_cast<char>(kHeap)) {
    // A heap text holds no 0 and is longer than an inline one: copied as it stands.
    const size_t n = static_cast<size_t>(other.FarLength());
    char* copy = NewText(n);
    std::memcpy(copy, other.FarText(), n + 1);
    Release();
    SetFar(copy, n, kHeap);
  } else {
    Release();
    std::memcpy(mBytes, other.mBytes, kSize);
  }
  return *this;
}

cdstring& cdstring::operator=(const char* s) {
  assign(s);
  return *this;
}

cdstring& cdstring::operator=(cdstring&& other) noexcept {
  if (this != &other) {
    Release();
    std::memcpy(mBytes, other.mBytes, kSize);
    std::memset(other.mBytes, 0, kSize);
  }
  return *this;
}

void cdstring::assign(const char* s, uint64_t n) {
  // A text stops at its first 0 byte, as a C string does.
  const size_t len = s == nullptr ? 0 : n == npos ? std::strlen(s) : strnlen(s, static_cast<size_t>(n));
  // The new text is copied before the old one goes: s may point into it.
  if (len <= kInlineLength) {
    char bytes[kSize] = {};
    if (len != 0) std::memcpy(bytes, s, len);
    bytes[kTagByte] = static_cast<char>(len);
    Release();
    std::memcpy(mBytes, bytes, kSize);
    return;
  }
  char* copy = NewText(len);
  std::memcpy(copy, s, len);
  copy[len] = 0;
  Release();
  SetFar(copy, len, kHeap);
}

void cdstring::append(const char* s, uint64_t n) {
  if (s == nullptr || n == 0) return;
  const size_t add = n == npos ? std::strlen(s) : strnlen(s, static_cast<size_t>(n));
  if (add == 0) return;
  const size_t old = static_cast<size_t>(length());
  const size_t total = old + add;
  if (total <= kInlineLength) {
    char text[kInlineLength];
    std::memcpy(text, c_str(), old);
    std::memcpy(text + old, s, add);
    Release();
    Store(text, total);
    return;
  }
  char* joined = NewText(total);
  std::memcpy(joined, c_str(), old);
  std::memcpy(joined + old, s, add);
  joined[total] = 0;
  Release();
  SetFar(joined, total, kHeap);
}

bool cdstring::operator==(const char* s) const { return std::strcmp(c_str(), s != nullptr ? s : "") == 0; }

bool cdstring::operator==(const cdstring& s) const {
  const uint64_t n = length();
  return n == s.length() && std::memcmp(c_str(), s.c_str(), static_cast<size_t>(n)) == 0;
}

int cdstring::compare(const cdstring& s) const {
  // The order of strcmp (bytes as unsigned char, a text before the longer ones it begins),
  // which the engine's maps rely on; a text holds no 0 byte, so the lengths stand in for the
  // terminating 0. Eight bytes are compared at a time: map keys often share a long beginning.
  const char* a = c_str();
  const char* b = s.c_str();
  const uint64_t an = length();
  const uint64_t bn = s.length();
  const size_t n = static_cast<size_t>(an < bn ? an : bn);
  const auto words = [a, b](size_t at) {  // 0 when the eight bytes from at agree
    uint64_t wa;
    uint64_t wb;
    std::memcpy(&wa, a + at, 8);
    std::memcpy(&wb, b + at, 8);
    if (wa == wb) return 0;
    return __builtin_bswap64(wa) < __builtin_bswap64(wb) ? -1 : 1;  // little-endian words
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    if (const int order = words(i)) return order;
  if (i < n) {
    if (n >= 8) {
      // The last eight bytes, overlapping those already found equal.
      if (const int order = words(n - 8)) return order;
    } else {
      for (; i < n; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
  }
  return an < bn ? -1 : (an > bn ? 1 : 0);
}

uint64_t cdstring::find(char c, uint64_t from) const {
  const uint64_t len = length();
  if (from >= len) return npos;
  const char* text = c_str();
  const void* found = std::memchr(text + from, c, static_cast<size_t>(len - from));
  return found != nullptr ? static_cast<uint64_t>(static_cast<const char*>(found) - text) : npos;
}

uint64_t cdstring::find_first_of(const char* set, uint64_t from, uint64_t n) const {
  if (set == nullptr || n == 0) return npos;
  const uint64_t len = length();
  const char* text = c_str();
  for (uint64_t i = from; i < len; ++i)
    for (uint64_t k = 0; k < n; ++k)
      if (text[i] == set[k]) return i;
  return npos;
}

void cdstring::NormaliseLineEnds() {
  const char* text = c_str();
  if (std::strchr(text, '\r') == nullptr) return;
  std::string normalised;
  normalised.reserve(static_cast<size_t>(length()));
  for (const char* r = text; *r != 0; ++r) {
    if (*r == '\r') {
      normalised.push_back('\n');
      if (r[1] == '\n') ++r;
    } else {
      normalised.push_back(*r);
    }
  }
  assign(normalised.c_str());
}

void cdstring::MD5Hex(cdstring& out) const {
  uint8_t digest[16];
  MD5Digest(reinterpret_cast<const uint8_t*>(c_str()), static_cast<size_t>(length()), digest);
  static const char kHex[] = "0123456789ABCDEF";
  char text[33];
  for (int i = 0; i < 16; ++i) {
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  text[32] = 0;
  out = text;
}

std::istream& getline(std::istream& in, cdstring& out) {
  std::string text;
  if (ReadTextLine(in, text)) out.assign(text.c_str());
  return in;
}

bool ReadTextLine(std::istream& in, std::string& out) {
  std::istream::sentry sentry(in, true);
  if (!sentry) return false;
  out.clear();
  std::streambuf* buf = in.rdbuf();
  if (buf == nullptr) {
    in.setstate(std::ios::eofbit | std::ios::badbit);
    return true;
  }
  // Characters are gathered in stretches of 512. A 0 byte, which no text can hold, is dropped
  // alone: the rest of the line is kept.
  constexpr size_t kStretch = 512;
  char stretch[kStretch];
  size_t used = 0;
  using traits = std::istream::traits_type;
  for (;;) {
    const traits::int_type c = buf->sbumpc();
    // One comparison lets every character above CR through; the rest are looked at closely.
    if (c <= '\r') {
      if (traits::eq_int_type(c, traits::eof())) {
        in.setstate(std::ios::eofbit);
        break;
      }
      if (c == '\n') break;
      if (c == '\r') {
        if (traits::eq_int_type(buf->sgetc(), traits::to_int_type('\n'))) buf->sbumpc();
        break;
      }
      if (c == 0) continue;
    }
    if (used == kStretch) {
      out.append(stretch, used);
      used = 0;
    }
    stretch[used++] = traits::to_char_type(c);
  }
  out.append(stretch, used);
  return true;
}
