// Physical lines of iCalendar text: unfolding on reading, folding at 74 bytes on writing.
#pragma once

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

#include "cdstring.h"

namespace iCal {

// A stream buffer that collects one content line in a string whose storage is reused.
class LineBuffer : public std::streambuf {
 public:
  void Clear() { mText.clear(); }
  const std::string& Text() const { return mText; }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) mText.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    mText.append(s, static_cast<size_t>(n));
    return n;
  }

 private:
  std::string mText;
};

// Longest physical line the writer makes, before the continuation's space and the CRLF.
constexpr size_t kFoldLength = 74;

// Reads one content line, joining continuation lines (a line starting with space, tab, vertical
// tab or form feed loses that one character and is appended). lookahead belongs to the caller's
// loop and starts empty. False when no line could be read.
bool ReadFoldedLine(std::istream& in, cdstring& lookahead, cdstring& line);

// Writes line folded into pieces of at most kFoldLength bytes (never splitting a UTF-8
// character when it can be helped; every piece at least one byte), then CRLF.
void WriteFoldedLine(std::ostream& os, const std::string& line);

}  // namespace iCal
