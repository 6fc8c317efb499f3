// Tokens of the simulated host language. Names may start with "<>" (interprocess) and command
// names may hold blanks ("Size of array"): the lexer is told the known names with blanks and
// reads the longest one that matches, ignoring case.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hostsim {

// A statement or expression the language cannot read or run; carries the host error word.
class LangError : public std::runtime_error {
 public:
  LangError(int16_t error, const std::string& what) : std::runtime_error(what), error_(error) {}
  int16_t error() const { return error_; }

 private:
  int16_t error_;
};

enum class TokenKind { Number, Text, Date, Time, Name, Operator, End };

struct Token {
  TokenKind kind;
  std::u16string text;  // the name, the text's contents, the operator, or the literal's digits
  size_t position;      // in units from the start of the source
};

// Splits source into tokens; throws LangError (syntax error) on a character it cannot read, an
// unterminated text or a malformed literal.
std::vector<Token> Tokenize(const std::u16string& source,
                            const std::vector<std::u16string>& namesWithBlanks);

std::string Narrow(const std::u16string& text);
std::u16string Lower(std::u16string text);

}  // namespace hostsim
