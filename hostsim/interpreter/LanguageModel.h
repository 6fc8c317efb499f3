// EXECUTE (-30) and EXECUTE FUNCTION (-31): one statement or expression of the host language,
// run by LangRuntime over the variable store. A statement it cannot run answers the host error
// (and is kept in failures(), besides the journal); it never crashes the host.
//
// A step budget bounds the calls a module may make: a loop that a module drives from outside and
// that never ends would otherwise hang the test. Once the budget is spent every statement is
// refused, and every condition answers false and true by turns (per text), so that the module's
// While and Until loops exit; the teardown report names the module.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HandlerRegistry.h"
#include "HostSelectors.h"
#include "LangRuntime.h"
#include "Model.h"

namespace hostsim {

class LanguageModel : public Model {
 public:
  static constexpr int64_t kDefaultStepBudget = 200000;

  void Attach(Host& host) override;
  std::vector<Problem> Problems() const override;

  LangRuntime& runtime() { return *runtime_; }
  // A command of the language (used in statements and expressions), matched ignoring case.
  void AddCommand(const std::u16string& name, LangCommand command) {
    runtime_->AddCommand(name, std::move(command));
  }
  void SetStepBudget(int64_t steps) { budget_ = steps; }
  int64_t steps() const { return steps_; }
  bool budgetSpent() const { return steps_ > budget_; }

  struct Failure {
    int module;
    std::u16string text;
    int16_t error;
    std::string message;
  };
  const std::vector<Failure>& failures() const { return failures_; }
  // Every statement and expression received, in order.
  const std::vector<std::u16string>& received() const { return received_; }

 private:
  void Execute(CallContext& call);
  void ExecuteFunction(CallContext& call);
  bool TakeStep(CallContext& call);
  void Fail(CallContext& call, const std::u16string& text, int16_t error, std::string message);

  Host* host_ = nullptr;
  std::unique_ptr<LangRuntime> runtime_;
  int64_t budget_ = kDefaultStepBudget;
  int64_t steps_ = 0;
  int budgetModule_ = -1;
  std::map<std::u16string, bool> nextAnswer_;  // per condition text, after the budget
  std::vector<Failure> failures_;
  std::vector<std::u16string> received_;
};

}  // namespace hostsim
