#include "CICalendarContentLine.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "cstringutils.h"


namespace iCal {

namespace {

bool IsFoldBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool ReadFoldedLine(std::istream& in, cdstring& lookahead, cdstring& line) {
  if (!lookahead.empty()) {
    line = lookahead;
  } else {
    getline(in, line);
    if (in.fail()) return false;
  }
  getline(in, lookahead);
  if (in.fail()) {
    lookahead = cdstring::sEmpty;
    return true;
  }
  if (lookahead.empty() || !IsFoldBlank(lookahead[0])) return true;
  // Joined in one buffer so that many continuations cost linear time.
  std::string joined(line.c_str());
  while (!lookahead.empty() && IsFoldBlank(lookahead[0])) {
    joined.append(lookahead.data() + 1);  // not null: the line is not empty
    getline(in, lookahead);
    if (in.fail()) {
      lookahead = cdstring::sEmpty;
      break;
    }
  }
  line.assign(joined.c_str());
  return true;
}

namespace {

// ReadTextLine leaves out the 0 bytes of a line and keeps the rest.
void DropZeros(std::string& line) { line.erase(std::remove(line.begin(), line.end(), '\0'), line.end()); }

// The get area of a stream buffer, read and advanced without a call per character. The
// members are protected; a class derived from std::streambuf may name them, and the pointers
// to them so formed apply to every stream buffer.
struct GetArea : std::streambuf {
  static const char* Next(std::streambuf* b) { return (b->*&GetArea::gptr)(); }
  static const char* End(std::streambuf* b) { return (b->*&GetArea::egptr)(); }
  static void Skip(std::streambuf* b, int n) { (b->*&GetArea::gbump)(n); }
};

// A physical line that lies whole in the stream buffer's get area, ended there by LF or CR LF
// and holding no CR and no 0: its text and the bytes it takes with its end.
struct CleanLine {
  const char* mText = nullptr;
  size_t mLength = 0;
  size_t mTaken = 0;
};

// Finds the clean line that starts at next, in a get area that ends at limit; nothing is taken.
// Made inline where it is used: it runs once per physical line.
__attribute__((always_inline)) inline bool FindCleanLine(const char* next, const char* limit, CleanLine& line) {
  const size_t stretch = static_cast<size_t>(limit - next);
  const char* stop = strfindany<'\n', '\r', 0>(next, stretch);
  const size_t n = static_cast<size_t>(stop - next);
  if (n == stretch) return false;
  // LF, or CR and LF: the usual ends. Anything else takes the general way.
  const size_t end = *stop == '\n' ? 1 : *stop == '\r' && n + 1 < stretch && stop[1] == '\n' ? 2 : 0;
  if (end == 0) return false;
  line.mText = next;
  line.mLength = n;
  line.mTaken = n + end;
  return true;
}

// Where the part of buf's get area that one skip may take ends (a skip counts in int).
const char* TakeLimit(std::streambuf* buf) {
  const char* next = GetArea::Next(buf);
  return next + std::min<size_t>(static_cast<size_t>(GetArea::End(buf) - next), INT_MAX / 2);
}

// What TakeLine found.
enum class TakenLine {
  kOpen,     // no LF ended the text (or the stream failed): a CR before the end is still in out
  kLF,       // a LF ended it, and the CR before the LF, if any, is left out of out
  kClean,    // a LF or CR LF ended it, and out holds no CR and no 0
};

// What std::getline(in, out, '\n') does to out and to the stream, for a stream in a good
// state: the characters up to the LF are searched and copied where the stream buffer keeps
// them, a stretch at a time, instead of going through the general extraction loop. A line
// that lies whole in the stream's buffer and has no CR or 0 before its end is found in one
// search, which also tells that it is clean.
TakenLine TakeLine(std::istream& in, std::string& out) {
  std::streambuf* buf = in.rdbuf();
  if (buf == nullptr || in.tie() != nullptr) {
    std::getline(in, out, '\n');
    return TakenLine::kOpen;
  }
  out.clear();
  bool extracted = false;
  try {
    CleanLine clean;
    if (FindCleanLine(GetArea::Next(buf), TakeLimit(buf), clean)) {
      out.assign(clean.mText, clean.mLength);
      GetArea::Skip(buf, static_cast<int>(clean.mTaken));
      return TakenLine::kClean;
    }
    for (;;) {
      const char* next = GetArea::Next(buf);
      const size_t available = static_cast<size_t>(GetArea::End(buf) - next);
      if (available == 0) {
        const int c = buf->sgetc();  // fills the get area again
        if (c == std::streambuf::traits_type::eof()) {
          in.setstate(extracted ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
          return TakenLine::kOpen;
        }
        if (GetArea::Next(buf) == GetArea::End(buf)) {
          // A stream buffer without a get area answers a character at a time.
          buf->sbumpc();
          extracted = true;
          if (c == '\n') return TakenLine::kOpen;
          out.push_back(static_cast<char>(c));
        }
        continue;
      }
      const size_t stretch = std::min<size_t>(available, INT_MAX / 2);
      const char* lf = static_cast<const char*>(std::memchr(next, '\n', stretch));
      const size_t n = lf != nullptr ? static_cast<size_t>(lf - next) : stretch;
      if (lf != nullptr) {
        // The CR of a CR LF is not copied at all.
        if (n != 0)
          out.append(next, next[n - 1] == '\r' ? n - 1 : n);
        else if (!out.empty() && out.back() == '\r')
          out.pop_back();
        GetArea::Skip(buf, static_cast<int>(n + 1));
        return TakenLine::kLF;
      }
      out.append(next, n);
      GetArea::Skip(buf, static_cast<int>(n));
      extracted = extracted || n > 0;
    }
  } catch (...) {
    // As the extraction does: the stream goes bad, and the error comes out only when the
    // stream's exception mask asks for it.
    try {
      in.setstate(std::ios::badbit);
    } catch (...) {
    }
    if ((in.exceptions() & std::ios::badbit) != 0) throw;
  }
  return TakenLine::kOpen;
}

}  // namespace

bool ContentLineReader::ReadPhysicalLine(std::string& out) {
  if (mPieceLeft) {
    // The rest of a piece that held a lone CR.
    const size_t cr = mPiece.find('\r', mPieceNext);
    if (cr == std::string::npos) {
      out.assign(mPiece, mPieceNext, std::string::npos);
      mPieceLeft = false;
      if (mPieceAtEnd) mIn.setstate(std::ios::eofbit);
    } else {
      out.assign(mPiece, mPieceNext, cr - mPieceNext);
      mPieceNext = cr + 1;
    }
    if (std::memchr(out.data(), 0, out.size()) != nullptr) DropZeros(out);
    return true;
  }
  if (!mIn.good()) {
    mIn.setstate(std::ios::failbit);  // as the refused sentry of ReadTextLine does
    return false;
  }
  const TakenLine taken = TakeLine(mIn, out);
  if (taken == TakenLine::kClean) return true;
  const bool crDropped = taken == TakenLine::kLF;
  if (mIn.fail()) {
    // Nothing was left: ReadTextLine answers an empty line and sets end-of-file only.
    mIn.clear(mIn.rdstate() & ~std::ios::failbit);
    out.clear();
    return true;
  }
  const bool atEnd = mIn.eof();
  if (!crDropped && !atEnd && !out.empty() && out.back() == '\r') out.pop_back();  // the CR of a CR LF
  // One search finds a lone CR or a 0 byte, whichever comes first: almost every line has neither.
  const size_t stop = std::strcspn(out.c_str(), "\r");
  if (stop == out.size()) return true;
  const size_t cr = out[stop] == '\r' ? stop : out.find('\r', stop);
  if (cr != std::string::npos) {
    // A lone CR ends the line; what follows it is answered by the next calls, and the end of
    // data, when the piece reached it, comes with the last of them.
    mPiece.assign(out, cr + 1, std::string::npos);
    out.resize(cr);
    mPieceNext = 0;
    mPieceLeft = true;
    mPieceAtEnd = atEnd;
    if (atEnd) mIn.clear(mIn.rdstate() & ~std::ios::eofbit);
  }
  if (std::memchr(out.data(), 0, out.size()) != nullptr) DropZeros(out);
  return true;
}

ContentLineReader::~ContentLineReader() {
  // The line read ahead is taken now, as the stream would have given it up already.
  if (mPeekedTaken != 0) GetArea::Skip(mIn.rdbuf(), static_cast<int>(mPeekedTaken));
}

bool ContentLineReader::PeekNextLine(size_t& length) {
  if (mPieceLeft || !mIn.good() || mIn.tie() != nullptr || mIn.rdbuf() == nullptr) return false;
  std::streambuf* buf = mIn.rdbuf();
  CleanLine clean;
  if (!FindCleanLine(GetArea::Next(buf), TakeLimit(buf), clean)) return false;
  length = clean.mLength;
  mPeekedTaken = clean.mTaken;
  return true;
}

void ContentLineReader::GrowClean(size_t size) { mClean.resize(std::max(size, 2 * mClean.size())); }

inline void ContentLineReader::SetClean(const char* text, size_t length) {
  if (mClean.size() <= length) GrowClean(length + 1);
  std::memcpy(mClean.data(), text, length);
  mClean[length] = 0;
  mCleanLength = length;
}

inline void ContentLineReader::AppendClean(const char* text, size_t length) {
  const size_t total = mCleanLength + length;
  if (mClean.size() <= total) GrowClean(total + 1);
  std::memcpy(mClean.data() + mCleanLength, text, length);
  mClean[total] = 0;
  mCleanLength = total;
}

bool ContentLineReader::Next() {
  if (mPeekedTaken != 0 && mPeekedLength != 0) {
    // The usual case: the line read ahead lies clean in the stream's buffer, and so do the
    // lines after it, which are looked at there too. The stream is as the peek left it. The
    // line is copied into plain storage, without a string's bookkeeping.
    std::streambuf* buf = mIn.rdbuf();
    const char* const start = GetArea::Next(buf);
    const char* const limit = TakeLimit(buf);
    SetClean(start, mPeekedLength);
    mInClean = true;
    const char* at = start + mPeekedTaken;
    CleanLine next;
    while (FindCleanLine(at, limit, next)) {
      if (next.mLength == 0 || !IsFoldBlank(at[0])) {
        GetArea::Skip(buf, static_cast<int>(at - start));
        mPeekedTaken = next.mTaken;
        mPeekedLength = next.mLength;
        return true;
      }
      AppendClean(at + 1, next.mLength - 1);
      at += next.mTaken;
    }
    // The next line needs the general way: what was looked at so far is taken first, and the
    // line goes to its buffer, which that way appends to.
    GetArea::Skip(buf, static_cast<int>(at - start));
    mPeekedTaken = 0;
    Buffer().assign(mClean.data(), mCleanLength);
    mInClean = false;
    return AppendContinuations();
  }
  mInClean = false;
  std::string& line = Buffer();
  bool fresh = true;  // the line is still to be read from the stream
  if (mPeekedTaken != 0) {
    // The line read ahead without taking it: taking a clean line changes no stream state.
    std::streambuf* buf = mIn.rdbuf();
    const size_t taken = mPeekedTaken;
    mPeekedTaken = 0;
    if (mPeekedLength != 0) {
      line.assign(GetArea::Next(buf), mPeekedLength);
      fresh = false;
    }
    GetArea::Skip(buf, static_cast<int>(taken));  // an empty line read ahead is dropped
  } else if (!Lookahead().empty()) {
    mLineAt ^= 1;  // the look-ahead becomes the line, its buffer the next look-ahead
    fresh = false;
  }
  if (fresh && (!ReadPhysicalLine(Buffer()) || mIn.fail())) return false;
  return AppendContinuations();
}

bool ContentLineReader::AppendContinuations() {
  std::string& joined = Buffer();
  std::string& lookahead = Lookahead();
  while (true) {
    // Usually the next line lies whole in the stream's buffer: it is looked at where it lies,
    // and left there unless it continues this one.
    size_t length = 0;
    if (PeekNextLine(length)) {
      const char* next = GetArea::Next(mIn.rdbuf());
      if (length == 0 || !IsFoldBlank(next[0])) {
        mPeekedLength = length;
        return true;
      }
      joined.append(next + 1, length - 1);
      GetArea::Skip(mIn.rdbuf(), static_cast<int>(mPeekedTaken));
      mPeekedTaken = 0;
      continue;
    }
    if (!ReadPhysicalLine(lookahead) || mIn.fail()) {
      lookahead.clear();
      return true;
    }
    if (lookahead.empty() || !IsFoldBlank(lookahead[0])) return true;
    joined.append(lookahead, 1, std::string::npos);
  }
}

void WriteFoldedLine(std::ostream& os, const std::string& line) {
  std::string folded;
  AppendFoldedLine(folded, line);
  os.write(folded.data(), static_cast<std::streamsize>(folded.size()));
}

namespace {

// The length of the piece of a folded line that starts at p (see WriteFoldedLine).
size_t FoldPiece(const char* line, size_t total, size_t p) {
  const size_t n = total - p < kFoldLength ? total - p : kFoldLength;
  size_t cut = n;
  while (cut > 0 && p + cut < total && IsContinuationByte(line[p + cut])) --cut;
  return cut == 0 ? n : cut;  // not UTF-8: cut anywhere rather than make no progress
}

}  // namespace

void AppendFoldedLine(std::string& out, const std::string& line) {
  const size_t total = line.size();
  if (total <= kFoldLength) {
    out.append(line);
    out.append("\r\n");
    return;
  }
  size_t p = 0;
  bool first = true;
  while (p < total || first) {
    const size_t cut = FoldPiece(line.data(), total, p);
    if (!first) out.append("\r\n ");
    out.append(line, p, cut);
    p += cut;
    first = false;
  }
  out.append("\r\n");
}

void FoldLongLineInPlace(std::string& out, size_t start) {
  const size_t total = out.size() - start;
  // The pieces first, then each moved to its place from the last to the first, so that no
  // piece is overwritten before it has moved: each moves right by the breaks before it.
  constexpr size_t kOnStack = 64;  // lines up to several thousand bytes need no allocation
  size_t stackCuts[kOnStack];
  std::vector<size_t> heapCuts;
  size_t* cuts = stackCuts;
  size_t count = 0;
  for (size_t p = 0;;) {
    if (count == kOnStack) {
      heapCuts.assign(stackCuts, stackCuts + kOnStack);
      cuts = nullptr;
    }
    if (cuts != nullptr)
      cuts[count] = p;
    else
      heapCuts.push_back(p);
    ++count;
    if (p == total) break;
    p += FoldPiece(out.data() + start, total, p);
  }
  if (cuts == nullptr) cuts = heapCuts.data();
  const size_t pieces = count - 1;
  out.resize(start + total + 3 * (pieces - 1) + 2);
  char* line = out.data() + start;
  for (size_t i = pieces; i-- > 1;) {
    std::memmove(line + cuts[i] + 3 * i, line + cuts[i], cuts[i + 1] - cuts[i]);
    std::memcpy(line + cuts[i] + 3 * i - 3, "\r\n ", 3);
  }
  std::memcpy(line + total + 3 * (pieces - 1), "\r\n", 2);
}

}  // namespace iCal
