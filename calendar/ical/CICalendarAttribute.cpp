#include "CICalendarAttribute.h"

#include <cstring>

namespace iCal {

void CICalendarAttribute::Generate(std::ostream& os) const {
  std::string text;
  AppendText(text);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

// Whether a caret written just before the byte would be read with it as an escape: the
// byte's written form begins with a caret, an apostrophe or an n.
bool CaretWouldEscape(char c) { return c == '^' || c == '\'' || c == 'n' || c == '"' || c == '\n' || c == '\r'; }

// The value with RFC 6868's escapes: a double quote and a line break cannot stand in a
// parameter value. A line break is a line feed, a carriage return, or the two together; each
// is written as RFC 6868's one escape of a line break, since a carriage return written as it
// is would end the content line for every reader and make the rest of the value a line of its
// own. A caret is doubled only where it would otherwise be read as an escape, so that every
// other value is written exactly as it was read.
void AppendEncoded(std::string& out, const char* text) {
  for (;;) {
    const size_t run = std::strcspn(text, "^\"\n\r");
    out.append(text, run);
    text += run;
    switch (*text) {
      case 0: return;
      case '"': out.append("^'"); break;
      case '\r':
        if (text[1] == '\n') ++text;
        out.append("^n");
        break;
      case '\n': out.append("^n"); break;
      default: out.append(CaretWouldEscape(text[1]) ? "^^" : "^"); break;
    }
    ++text;
  }
}

}  // namespace

void CICalendarAttribute::AppendText(std::string& out) const {
  out.append(mName.c_str());
  out.push_back('=');
  bool first = true;
  for (const cdstring& v : mValues) {
    if (!first) out.push_back(',');
    first = false;
    const char* text = v.c_str();
    // Most values hold none of the bytes that matter here, and are found so in one search.
    const char* special = std::strpbrk(text, ":;,\\^\"\n\r");
    if (special == nullptr && text[0] != ' ') {
      out.append(text);
      continue;
    }
    // Values with a delimiter, and values that begin with a blank (which the reader skips
    // before a bare value), are written quoted; so are values with a backslash, which some
    // readers take for an escape outside quotes.
    const bool quoted = text[0] == ' ' || (special != nullptr && std::strpbrk(special, ":;,\\") != nullptr);
    if (quoted) out.push_back('"');
    if (special != nullptr && std::strpbrk(special, "^\"\n\r") != nullptr)
      AppendEncoded(out, text);
    else
      out.append(text);
    if (quoted) out.push_back('"');
  }
}

size_t CICalendarAttribute::DecodeValue(char* text, size_t length) {
  char* caret = static_cast<char*>(std::memchr(text, '^', length));
  if (caret == nullptr) return length;
  char* write = caret;
  const char* read = caret;
  const char* const end = text + length;
  while (read < end) {
    if (*read == '^' && read + 1 < end) {
      const char next = read[1];
      if (next == '\'' || next == 'n' || next == '^') {
        *write++ = next == '\'' ? '"' : next == 'n' ? '\n' : '^';
        read += 2;
        continue;
      }
    }
    *write++ = *read++;
  }
  return static_cast<size_t>(write - text);
}

}  // namespace iCal
