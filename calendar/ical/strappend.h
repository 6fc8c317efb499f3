// Writing text into a std::string without a stream: decimal numbers, and a stream buffer for
// the few writers that only know how to write to a stream.
#pragma once

#include <charconv>
#include <cstdint>
#include <streambuf>
#include <string>

namespace iCal {

// v in decimal, as a stream writes it in the classic locale ("-" for a negative number).
inline void AppendDecimal(std::string& out, int64_t v) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

// A stream buffer that appends everything written to it to a string it does not own.
class StringAppendBuf : public std::streambuf {
 public:
  explicit StringAppendBuf(std::string& out) : mOut(out) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) mOut.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    mOut.append(s, static_cast<size_t>(n));
    return n;
  }

 private:
  std::string& mOut;
};

}  // namespace iCal
