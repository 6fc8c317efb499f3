#include "LangParser.h"

#include "LanguageErrors.h"

namespace hostsim {

namespace {

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  Statement ParseStatement() {
    Statement statement;
    if (Peek().kind == TokenKind::End) return statement;
    if (Peek().kind != TokenKind::Name) Fail("a statement starts with a name");
    std::unique_ptr<Node> head = ParsePrimary();
    if (IsOperator(u":=")) {
      if (head->kind != Node::Kind::Name && head->kind != Node::Kind::Element)
        Fail("only a variable or an array element takes a value");
      Next();
      statement.kind = Statement::Kind::Assign;
      statement.target = std::move(head);
      statement.value = ParseExpression();
    } else {
      if (head->kind != Node::Kind::Name && head->kind != Node::Kind::Call)
        Fail("a statement is an assignment or a command");
      statement.kind = Statement::Kind::Call;
      statement.value = std::move(head);
    }
    ExpectEnd();
    return statement;
  }

  std::unique_ptr<Node> ParseWhole() {
    auto node = ParseExpression();
    ExpectEnd();
    return node;
  }

 private:
  const Token& Peek() const { return tokens_[position_]; }
  const Token& Next() { return tokens_[position_ < tokens_.size() - 1 ? position_++ : position_]; }
  bool IsOperator(const char16_t* op) const {
    return Peek().kind == TokenKind::Operator && Peek().text == op;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw LangError(kHostSyntaxError, what + " at " + std::to_string(Peek().position));
  }
  void Expect(const char16_t* op) {
    if (!IsOperator(op)) Fail("expected '" + Narrow(op) + "'");
    Next();
  }
  void ExpectEnd() {
    if (Peek().kind != TokenKind::End) Fail("unexpected '" + Narrow(Peek().text) + "'");
  }

  static std::unique_ptr<Node> Make(Node::Kind kind, std::u16string text) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->text = std::move(text);
    return node;
  }
  static std::unique_ptr<Node> Binary(std::u16string op, std::unique_ptr<Node> left,
                                      std::unique_ptr<Node> right) {
    auto node = Make(Node::Kind::Binary, std::move(op));
    node->children.push_back(std::move(left));
    node->children.push_back(std::move(right));
    return node;
  }

  template <typename Next>
  std::unique_ptr<Node> LeftAssociative(std::initializer_list<const char16_t*> ops, Next next) {
    auto left = (this->*next)();
    for (;;) {
      const char16_t* found = nullptr;
      for (const char16_t* op : ops)
        if (IsOperator(op)) found = op;
      if (found == nullptr) return left;
      Parser::Next();
      left = Binary(found, std::move(left), (this->*next)());
    }
  }

  std::unique_ptr<Node> ParseExpression() {
    if (++depth_ > 200) Fail("expression nested too deeply");
    auto node = LeftAssociative({u"|"}, &Parser::ParseAnd);
    --depth_;
    return node;
  }
  std::unique_ptr<Node> ParseAnd() { return LeftAssociative({u"&"}, &Parser::ParseComparison); }
  std::unique_ptr<Node> ParseComparison() {
    auto left = ParseSum();
    for (const char16_t* op : {u"=", u"#", u"<=", u">=", u"<", u">"}) {
      if (IsOperator(op)) {
        Next();
        return Binary(op, std::move(left), ParseSum());
      }
    }
    return left;
  }
  std::unique_ptr<Node> ParseSum() { return LeftAssociative({u"+", u"-"}, &Parser::ParseProduct); }
  std::unique_ptr<Node> ParseProduct() {
    return LeftAssociative({u"*", u"/", u"\\", u"%"}, &Parser::ParseUnary);
  }
  std::unique_ptr<Node> ParseUnary() {
    if (IsOperator(u"-")) {
      Next();
      if (++depth_ > 200) Fail("expression nested too deeply");
      auto node = Make(Node::Kind::Unary, u"-");
      node->children.push_back(ParseUnary());
      --depth_;
      return node;
    }
    return LeftAssociative({u"^"}, &Parser::ParsePrimary);
  }

  std::unique_ptr<Node> ParsePrimary() {
    const Token token = Next();
    switch (token.kind) {
      case TokenKind::Number:
        return Make(Node::Kind::Number, token.text);
      case TokenKind::Text:
        return Make(Node::Kind::Text, token.text);
      case TokenKind::Date:
        return Make(Node::Kind::Date, token.text);
      case TokenKind::Time:
        return Make(Node::Kind::Time, token.text);
      case TokenKind::Name:
        break;
      default:
        if (token.kind == TokenKind::Operator && token.text == u"(") {
          auto inner = ParseExpression();
          Expect(u")");
          return inner;
        }
        throw LangError(kHostSyntaxError, "expected a value at " + std::to_string(token.position));
    }
    if (IsOperator(u"{")) {
      Next();
      auto node = Make(Node::Kind::Element, token.text);
      node->children.push_back(ParseExpression());
      Expect(u"}");
      return node;
    }
    if (IsOperator(u"(")) {
      Next();
      auto node = Make(Node::Kind::Call, token.text);
      node->parenthesised = true;
      if (!IsOperator(u")")) {
        node->children.push_back(ParseExpression());
        while (IsOperator(u";")) {
          Next();
          node->children.push_back(ParseExpression());
        }
      }
      Expect(u")");
      return node;
    }
    return Make(Node::Kind::Name, token.text);
  }

  std::vector<Token> tokens_;
  size_t position_ = 0;
  int depth_ = 0;
};

}  // namespace

Statement ParseStatement(const std::u16string& source,
                         const std::vector<std::u16string>& namesWithBlanks) {
  return Parser(Tokenize(source, namesWithBlanks)).ParseStatement();
}

std::unique_ptr<Node> ParseExpression(const std::u16string& source,
                                      const std::vector<std::u16string>& namesWithBlanks) {
  return Parser(Tokenize(source, namesWithBlanks)).ParseWhole();
}

}  // namespace hostsim
