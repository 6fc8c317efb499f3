#include "CICalendarContentLine.h"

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

bool ContentLineReader::Next() {
  if (!mLookahead.empty()) {
    mLine.swap(mLookahead);
  } else if (!ReadTextLine(mIn, mLine) || mIn.fail()) {
    return false;
  }
  while (true) {
    if (!ReadTextLine(mIn, mLookahead) || mIn.fail()) {
      mLookahead.clear();
      return true;
    }
    if (mLookahead.empty() || !IsFoldBlank(mLookahead[0])) return true;
    mLine.append(mLookahead, 1, std::string::npos);
  }
}

void WriteFoldedLine(std::ostream& os, const std::string& line) {
  std::string folded;
  AppendFoldedLine(folded, line);
  os.write(folded.data(), static_cast<std::streamsize>(folded.size()));
}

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
    size_t n = total - p < kFoldLength ? total - p : kFoldLength;
    size_t cut = n;
    while (cut > 0 && p + cut < total && IsContinuationByte(line[p + cut])) --cut;
    if (cut == 0) cut = n;  // not UTF-8: cut anywhere rather than make no progress
    if (!first) out.append("\r\n ");
    out.append(line, p, cut);
    p += cut;
    first = false;
  }
  out.append("\r\n");
}

}  // namespace iCal
