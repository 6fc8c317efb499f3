#include "cdstring.h"

#include <cstring>
#include <utility>

#include "md5.h"

const cdstring cdstring::sEmpty;

namespace {

// A heap copy of n bytes of s, 0-terminated; null when n is 0.
char* CopyOf(const char* s, size_t n) {
  if (s == nullptr || n == 0) return nullptr;
  char* copy = new char[n + 1];
  std::memcpy(copy, s, n);
  copy[n] = 0;
  return copy;
}

}  // namespace

cdstring::cdstring(const char* s) : mData(s != nullptr ? CopyOf(s, std::strlen(s)) : nullptr) {}

cdstring::cdstring(const cdstring& other)
    : mData(other.mData != nullptr ? CopyOf(other.mData, std::strlen(other.mData)) : nullptr) {}

cdstring::cdstring(cdstring&& other) noexcept : mData(std::exchange(other.mData, nullptr)) {}

cdstring::~cdstring() {
  delete[] mData;
  mData = nullptr;
}

cdstring& cdstring::operator=(const cdstring& other) {
  if (this != &other) assign(other.mData);
  return *this;
}

cdstring& cdstring::operator=(const char* s) {
  if (s != mData) assign(s);
  return *this;
}

cdstring& cdstring::operator=(cdstring&& other) noexcept {
  if (this != &other) {
    delete[] mData;
    mData = std::exchange(other.mData, nullptr);
  }
  return *this;
}

void cdstring::assign(const char* s, uint64_t n) {
  // Copy first: s may point into the current text.
  char* copy = nullptr;
  if (s != nullptr) copy = CopyOf(s, n == npos ? std::strlen(s) : static_cast<size_t>(n));
  delete[] mData;
  mData = copy;
}

void cdstring::append(const char* s, uint64_t n) {
  if (s == nullptr || n == 0) return;
  const size_t add = n == npos ? std::strlen(s) : strnlen(s, static_cast<size_t>(n));
  if (add == 0) return;
  const size_t old = static_cast<size_t>(length());
  char* joined = new char[old + add + 1];
  if (old != 0) std::memcpy(joined, mData, old);
  std::memcpy(joined + old, s, add);
  joined[old + add] = 0;
  delete[] mData;
  mData = joined;
}

uint64_t cdstring::length() const { return mData != nullptr ? std::strlen(mData) : 0; }

char cdstring::operator[](uint64_t i) const { return i < length() ? mData[i] : 0; }

bool cdstring::operator==(const char* s) const { return std::strcmp(c_str(), s != nullptr ? s : "") == 0; }

int cdstring::compare(const cdstring& s) const {
  // strcmp compares as unsigned char, which is the order the engine's maps rely on.
  const int r = std::strcmp(c_str(), s.c_str());
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

uint64_t cdstring::find(char c, uint64_t from) const {
  const uint64_t len = length();
  for (uint64_t i = from; i < len; ++i)
    if (mData[i] == c) return i;
  return npos;
}

uint64_t cdstring::find_first_of(const char* set, uint64_t from, uint64_t n) const {
  if (set == nullptr || n == 0) return npos;
  const uint64_t len = length();
  for (uint64_t i = from; i < len; ++i)
    for (uint64_t k = 0; k < n; ++k)
      if (mData[i] == set[k]) return i;
  return npos;
}

void cdstring::NormaliseLineEnds() {
  if (empty()) return;
  char* w = mData;
  for (const char* r = mData; *r != 0; ++r) {
    if (*r == '\r') {
      *w++ = '\n';
      if (r[1] == '\n') ++r;
    } else {
      *w++ = *r;
    }
  }
  *w = 0;
  if (mData[0] == 0) assign(nullptr);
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
  // Characters are gathered in stretches of 512; each stretch keeps its bytes up to its first 0.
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
    }
    if (used == kStretch) {
      out.append(stretch, strnlen(stretch, used));
      used = 0;
    }
    stretch[used++] = traits::to_char_type(c);
  }
  out.append(stretch, strnlen(stretch, used));
  return true;
}
