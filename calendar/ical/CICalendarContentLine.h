// Physical lines of iCalendar text: unfolding on reading, folding at 74 bytes on writing.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "cdstring.h"

namespace iCal {

// Longest physical line the writer makes, before the continuation's space and the CRLF.
constexpr size_t kFoldLength = 74;

// Reads one content line, joining continuation lines (a line starting with space, tab, vertical
// tab or form feed loses that one character and is appended). lookahead belongs to the caller's
// loop and starts empty. False when no line could be read.
bool ReadFoldedLine(std::istream& in, cdstring& lookahead, cdstring& line);

// The document parser's reader: the content lines that ReadFoldedLine reads, in buffers that
// keep their storage from line to line, and the stream left in the state ReadFoldedLine leaves.
// Text is taken from the stream up to each LF in one piece (the stream searches its own buffer)
// rather than a character at a time; a lone CR, which also ends a line, is found afterwards in
// that piece. So the look-ahead may have taken the stream up to the next LF when the caller
// stops early. The line after the one answered is looked at in the stream's buffer where it
// lies whole and clean (ended by LF or CR LF, no CR or 0 before), and taken only when the
// next line is read or the reader goes: until then the stream's position is at that line's
// start, its state what taking it would leave.
class ContentLineReader {
 public:
  explicit ContentLineReader(std::istream& in) : mIn(in) {}
  ContentLineReader(const ContentLineReader&) = delete;
  ContentLineReader& operator=(const ContentLineReader&) = delete;
  ~ContentLineReader();

  // Reads the next content line into Line(); false when ReadFoldedLine would answer false.
  bool Next();
  // The line just read, and its text as the caller may change it (the property reader unquotes
  // in place), which a 0 follows.
  std::string_view Line() { return std::string_view(LineText(), mInClean ? mCleanLength : Buffer().size()); }
  char* LineText() { return mInClean ? mClean.data() : Buffer().data(); }

 private:
  // The buffer of the line read the general way.
  std::string& Buffer() { return mBuffers[mLineAt]; }
  // The line read where it lay clean in the stream's buffer goes into mClean, used as plain
  // storage (its size only grows): its first length bytes, and a 0.
  void SetClean(const char* text, size_t length);
  void AppendClean(const char* text, size_t length);
  // Makes mClean at least size bytes (the rare case, kept out of the two above).
  __attribute__((noinline)) void GrowClean(size_t size);
  // One physical line into out, as ReadTextLine reads it (the same text, the same answer, the
  // same stream state afterwards).
  bool ReadPhysicalLine(std::string& out);
  // Empty: nothing read ahead, as in ReadFoldedLine.
  std::string& Lookahead() { return mBuffers[mLineAt ^ 1]; }
  // Looks at the next line where it lies, when it is clean; its length into length.
  bool PeekNextLine(size_t& length);
  // Reads the lines that continue Line() and appends them; true.
  bool AppendContinuations();

  std::istream& mIn;
  std::string mBuffers[2];  // the line and the look-ahead, which trade places
  size_t mLineAt = 0;
  std::string mClean;         // the line read from clean lines in the stream's buffer
  size_t mCleanLength = 0;
  bool mInClean = false;      // the line is in mClean rather than in Buffer()
  std::string mPiece;      // the text up to the last LF taken from the stream
  size_t mPieceNext = 0;   // where its next line begins
  bool mPieceLeft = false;  // whether lines of it are still to be answered
  bool mPieceAtEnd = false;  // it ends with the end of data, not with a LF
  // The line read ahead in the stream's buffer, not taken yet (0 bytes: none): the bytes it
  // takes with its end, and its length. The look-ahead buffer is empty meanwhile.
  size_t mPeekedTaken = 0;
  size_t mPeekedLength = 0;
};

// Writes line folded into pieces of at most kFoldLength bytes (never splitting a UTF-8
// character when it can be helped; every piece at least one byte), then CRLF.
void WriteFoldedLine(std::ostream& os, const std::string& line);
// The text that WriteFoldedLine writes, appended to out.
void AppendFoldedLine(std::string& out, const std::string& line);
// The same folding of the line that out holds from start to its end, done where it stands (no
// copy of the line is needed); the CRLF is appended. Most lines fit one piece and only get
// their CRLF.
void FoldLongLineInPlace(std::string& out, size_t start);
inline void FoldLineInPlace(std::string& out, size_t start) {
  if (out.size() - start > kFoldLength) {
    FoldLongLineInPlace(out, start);
    return;
  }
  out.push_back('\r');
  out.push_back('\n');
}

}  // namespace iCal
