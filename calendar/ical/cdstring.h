// cdstring: the iCalendar engine's 8-bit string. One owned heap text; the null pointer is the
// empty string, and every operation that would store an empty text stores null instead.
// Strings order by an unsigned strcmp of their bytes, null counting as the empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>

class cdstring {
 public:
  static constexpr uint64_t npos = ~uint64_t(0);
  static const cdstring sEmpty;

  cdstring() = default;
  cdstring(const char* s);  // NOLINT: implicit like the text it copies
  cdstring(const cdstring& other);
  cdstring(cdstring&& other) noexcept;
  ~cdstring();

  cdstring& operator=(const cdstring& other);
  cdstring& operator=(const char* s);
  cdstring& operator=(cdstring&& other) noexcept;

  // Replaces the text by s (up to its terminating 0 when n is npos, else n bytes).
  void assign(const char* s, uint64_t n = npos);
  // Appends s (up to its terminating 0 when n is npos, else at most n bytes, stopping at a 0).
  void append(const char* s, uint64_t n = npos);
  cdstring& operator+=(const char* s) { append(s); return *this; }
  cdstring& operator+=(const cdstring& s) { append(s.c_str()); return *this; }

  uint64_t length() const;
  bool empty() const { return mData == nullptr || mData[0] == 0; }
  // Never null: the empty text for a null string.
  const char* c_str() const { return mData != nullptr ? mData : ""; }
  // The owned pointer itself (null for the empty string).
  const char* data() const { return mData; }
  char operator[](uint64_t i) const;

  bool operator==(const char* s) const;
  bool operator==(const cdstring& s) const { return *this == s.mData; }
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
  char* mData = nullptr;
};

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
// text read is the text getline stores: a 0 byte drops the rest of its 512-byte stretch of the
// line, as the string's bounded append did when lines were gathered in stretches of 512. False
// (out unchanged) when the stream refused to read; end of input sets eofbit as getline does.
bool ReadTextLine(std::istream& in, std::string& out);
