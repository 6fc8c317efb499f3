// Runs statements and evaluates expressions of the simulated host language over the host's
// variable store: assignments to variables and array elements a{i}, declarations of process
// variables and arrays (C_LONGINT(...), ARRAY TEXT(a;n), ...), commands (a few built in, more
// added by tests), arithmetic with the usual precedence, comparisons, & and |, text concatenation
// with +, date and time arithmetic. Anything it cannot run throws LangError with the host error.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LangLexer.h"
#include "LangParser.h"
#include "LangValue.h"
#include "PluginRecords.h"
#include "TextComparison.h"
#include "VariableStore.h"

namespace hostsim {

class Host;
class LangRuntime;

// One command call: the evaluated arguments (a bare array name arrives as an ArrayName value).
struct LangCall {
  LangRuntime& runtime;
  std::vector<Value> args;
};
using LangCommand = std::function<Value(LangCall&)>;

class LangRuntime {
 public:
  LangRuntime(Host& host, VariableStore& variables);

  // Adds or replaces a command; names are matched ignoring case and may hold blanks.
  void AddCommand(const std::u16string& name, LangCommand command);
  void SetComparison(ComparisonMode mode) { comparison_ = mode; }
  ComparisonMode comparison() const { return comparison_; }

  void Execute(const std::u16string& statement);
  Value Evaluate(const std::u16string& expression);

  // Variable access by the language's names ("<>name" for interprocess variables).
  Value Read(const std::u16string& name);
  void Write(const std::u16string& name, const Value& value);
  Value ReadElement(const std::u16string& name, int64_t index);
  void WriteElement(const std::u16string& name, int64_t index, const Value& value);
  int32_t ArraySize(const std::u16string& name);

 private:
  Value Eval(const Node& node);
  Value Call(const std::u16string& name, const std::vector<std::unique_ptr<Node>>& args);
  bool Declare(const std::u16string& name, const std::vector<std::unique_ptr<Node>>& args);
  const PA_VarBlock& ArrayRecord(const std::u16string& name, int64_t index);
  PA_VarBlock RecordOf(const Value& value, uint8_t kind, const std::u16string& name);

  Host& host_;
  VariableStore& variables_;
  ComparisonMode comparison_ = ComparisonMode::Exact;
  std::map<std::u16string, LangCommand> commands_;  // by lower-case name
  std::vector<std::u16string> namesWithBlanks_;
};

}  // namespace hostsim
