#include "LangLexer.h"

#include "LanguageErrors.h"

namespace hostsim {

namespace {

bool IsNameStart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' ||
         (c >= 0xC0 && c != 0x25CA);
}

bool IsNamePart(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9'); }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

[[noreturn]] void Fail(const std::string& what, size_t position) {
  throw LangError(kHostSyntaxError, what + " at " + std::to_string(position));
}

// The longest known name with blanks that starts at i and ends at a name boundary; 0 for none.
size_t MatchNameWithBlanks(const std::u16string& source, size_t i,
                           const std::vector<std::u16string>& names) {
  size_t best = 0;
  for (const std::u16string& name : names) {
    if (name.size() <= best || source.size() - i < name.size()) continue;
    if (Lower(source.substr(i, name.size())) != Lower(name)) continue;
    const size_t end = i + name.size();
    if (end < source.size() && IsNamePart(source[end])) continue;
    best = name.size();
  }
  return best;
}

}  // namespace

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

std::vector<Token> Tokenize(const std::u16string& source,
                            const std::vector<std::u16string>& namesWithBlanks) {
  std::vector<Token> tokens;
  size_t i = 0;
  const size_t n = source.size();
  while (i < n) {
    const char16_t c = source[i];
    const size_t start = i;
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      ++i;
    } else if (IsDigit(c) || (c == u'.' && i + 1 < n && IsDigit(source[i + 1]))) {
      while (i < n && IsDigit(source[i])) ++i;
      if (i < n && source[i] == u'.') {
        ++i;
        while (i < n && IsDigit(source[i])) ++i;
      }
      tokens.push_back({TokenKind::Number, source.substr(start, i - start), start});
    } else if (c == u'"') {
      std::u16string text;
      ++i;
      for (;;) {
        if (i >= n) Fail("unterminated text", start);
        const char16_t u = source[i++];
        if (u == u'"') break;
        if (u == u'\\' && i < n) {
          const char16_t e = source[i++];
          text += e == u'n' ? u'\n' : e == u'r' ? u'\r' : e == u't' ? u'\t' : e;
        } else {
          text += u;
        }
      }
      tokens.push_back({TokenKind::Text, text, start});
    } else if (c == u'!' || c == u'?') {
      // Date !dd/mm/yyyy! or !yyyy-mm-dd!, time ?hh:mm:ss?.
      const size_t close = source.find(c, i + 1);
      if (close == std::u16string::npos) Fail("unterminated literal", start);
      tokens.push_back({c == u'!' ? TokenKind::Date : TokenKind::Time,
                        source.substr(i + 1, close - i - 1), start});
      i = close + 1;
    } else if (size_t length = MatchNameWithBlanks(source, i, namesWithBlanks)) {
      tokens.push_back({TokenKind::Name, source.substr(i, length), start});
      i += length;
    } else if (IsNameStart(c) || c == 0x25CA ||
               (c == u'<' && i + 2 < n && source[i + 1] == u'>' && IsNameStart(source[i + 2]))) {
      i += c == u'<' ? 2 : 1;
      while (i < n && IsNamePart(source[i])) ++i;
      tokens.push_back({TokenKind::Name, source.substr(start, i - start), start});
    } else {
      static const char16_t* const kOperators[] = {u":=", u"<=", u">=", u"+", u"-", u"*", u"/",
                                                   u"\\", u"%",  u"^",  u"=", u"#", u"<", u">",
                                                   u"&",  u"|",  u"(",  u")", u"{", u"}", u";"};
      bool matched = false;
      for (const char16_t* op : kOperators) {
        const std::u16string text(op);
        if (source.compare(i, text.size(), text) == 0) {
          tokens.push_back({TokenKind::Operator, text, start});
          i += text.size();
          matched = true;
          break;
        }
      }
      if (!matched) Fail("unexpected character '" + Narrow(std::u16string(1, c)) + "'", start);
    }
  }
  tokens.push_back({TokenKind::End, u"", n});
  return tokens;
}

}  // namespace hostsim
