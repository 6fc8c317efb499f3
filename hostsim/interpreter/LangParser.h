// Statements and expressions of the simulated host language as trees.
//
//   statement  := <empty> | target ":=" expr | name [ "(" args ")" ]
//   target     := name [ "{" expr "}" ]
//   expr       := and { "|" and }
//   and        := comparison { "&" comparison }
//   comparison := sum [ ("=" | "#" | "<" | ">" | "<=" | ">=") sum ]
//   sum        := product { ("+" | "-") product }
//   product    := unary { ("*" | "/" | "\" | "%") unary }
//   unary      := "-" unary | power
//   power      := primary { "^" primary }
//   primary    := number | text | date | time | "(" expr ")" | name [ "{" expr "}" | "(" args ")" ]
//   args       := expr { ";" expr }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LangLexer.h"

namespace hostsim {

struct Node {
  enum class Kind { Number, Text, Date, Time, Name, Element, Call, Unary, Binary };
  Kind kind;
  std::u16string text;                          // literal digits or contents, name, operator
  std::vector<std::unique_ptr<Node>> children;  // element index, call arguments, operands
  bool parenthesised = false;                   // a call written with parentheses
};

struct Statement {
  enum class Kind { Empty, Assign, Call };
  Kind kind = Kind::Empty;
  std::unique_ptr<Node> target;  // Assign: a Name or Element node
  std::unique_ptr<Node> value;   // Assign: the expression; Call: the Name or Call node
};

// Parse errors throw LangError (syntax error).
Statement ParseStatement(const std::u16string& source,
                         const std::vector<std::u16string>& namesWithBlanks);
std::unique_ptr<Node> ParseExpression(const std::u16string& source,
                                      const std::vector<std::u16string>& namesWithBlanks);

}  // namespace hostsim
