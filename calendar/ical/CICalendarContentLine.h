// Physical lines of iCalendar text: unfolding on reading, folding at 74 bytes on writing.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "cdstring.h"

namespace iCal {

// Longest physical line the writer makes, before the continuation's space and the CRLF.
constexpr size_t kFoldLength = 74;

// Reads one content line, joining continuation lines (a line starting with space, tab, vertical
// tab or form feed loses that one character and is appended). lookahead belongs to the caller's
// loop and starts empty. False when no line could be read.
bool ReadFoldedLine(std::istream& in, cdstring& lookahead, cdstring& line);

// The document parser's reader: the content lines that ReadFoldedLine reads, in buffers that
// keep their storage from line to line.
class ContentLineReader {
 public:
  explicit ContentLineReader(std::istream& in) : mIn(in) {}
  ContentLineReader(const ContentLineReader&) = delete;
  ContentLineReader& operator=(const ContentLineReader&) = delete;

  // Reads the next content line into Line(); false when ReadFoldedLine would answer false.
  bool Next();
  // The line just read. The caller may change it (the property reader unquotes in place).
  std::string& Line() { return mLine; }

 private:
  std::istream& mIn;
  std::string mLine;
  std::string mLookahead;  // empty: nothing read ahead, as in ReadFoldedLine
};

// Writes line folded into pieces of at most kFoldLength bytes (never splitting a UTF-8
// character when it can be helped; every piece at least one byte), then CRLF.
void WriteFoldedLine(std::ostream& os, const std::string& line);
// The text that WriteFoldedLine writes, appended to out.
void AppendFoldedLine(std::string& out, const std::string& line);

}  // namespace iCal
