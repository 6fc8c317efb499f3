#include "LanguageModel.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "Host.h"
#include "HostErrors.h"
#include "LanguageErrors.h"
#include "VariableModel.h"

namespace hostsim {

namespace {

VariableModel& Variables(Host& host) {
  if (VariableModel* model = host.FindModel<VariableModel>()) return *model;
  return host.AddModel<VariableModel>();
}

// The text of the record in the block's string slot; false for a freed or unknown text.
bool TextIn(CallContext& call, std::u16string* text) {
  const PA_Unistring record = call.block.unistring;
  if (record.text == nullptr) {
    text->clear();
    return true;
  }
  if (!call.host.strings().IsLive(record.text)) return false;
  *text = call.host.strings().Text(record);
  if (record.length >= 0 && static_cast<size_t>(record.length) < text->size())
    text->resize(record.length);
  return true;
}

}  // namespace

void LanguageModel::Attach(Host& host) {
  host_ = &host;
  runtime_ = std::make_unique<LangRuntime>(host, Variables(host).store());
  host.handlers().Register(eHS_ExecuteMethod, [this](CallContext& call) { Execute(call); });
  host.handlers().Register(eHS_ExecuteFunction,
                           [this](CallContext& call) { ExecuteFunction(call); });
}

bool LanguageModel::TakeStep(CallContext& call) {
  ++steps_;
  if (steps_ <= budget_) return true;
  if (budgetModule_ < 0) budgetModule_ = call.caller();
  return false;
}

void LanguageModel::Fail(CallContext& call, const std::u16string& text, int16_t error,
                         std::string message) {
  call.block.error = error;
  failures_.push_back({call.caller(), text, error, std::move(message)});
}

void LanguageModel::Execute(CallContext& call) {
  std::u16string text;
  if (!TextIn(call, &text)) {
    call.host.AddProblem(call.caller(), "EXECUTE with a freed or unknown text");
    call.block.error = kHostBadReference;
    return;
  }
  received_.push_back(text);
  if (!TakeStep(call)) return Fail(call, text, kHostStepBudgetSpent, "step budget spent");
  try {
    runtime_->Execute(text);
  } catch (const LangError& e) {
    Fail(call, text, e.error(), e.what());
  }
}

void LanguageModel::ExecuteFunction(CallContext& call) {
  auto* result = reinterpret_cast<PA_VarBlock*>(static_cast<intptr_t>(call.block.param1));
  std::u16string text;
  if (result == nullptr || !TextIn(call, &text)) {
    call.host.AddProblem(call.caller(),
                         "EXECUTE FUNCTION with a freed or unknown text or no result");
    call.block.error = kHostBadReference;
    return;
  }
  received_.push_back(text);
  PA_VarBlock record;
  std::memset(&record, 0, sizeof record);
  record.kind = eVK_Undefined;
  if (!TakeStep(call)) {
    // Conditions answer false and true by turns, so that loops driven from outside end.
    bool& answer = nextAnswer_[text];
    record.kind = eVK_Boolean;
    record.value.boolean = answer ? 1 : 0;
    answer = !answer;
    std::memcpy(result, &record, sizeof record);
    return Fail(call, text, kHostStepBudgetSpent, "step budget spent");
  }
  Value value;
  try {
    value = runtime_->Evaluate(text);
  } catch (const LangError& e) {
    std::memcpy(result, &record, sizeof record);
    return Fail(call, text, e.error(), e.what());
  }
  switch (value.kind) {
    case ValueKind::Number:
      if (value.whole && value.number >= INT32_MIN && value.number <= INT32_MAX) {
        record.kind = eVK_Longint;
        record.value.longint = static_cast<int32_t>(value.number);
      } else {
        record.kind = eVK_Real;
        record.value.real = value.number;
      }
      break;
    case ValueKind::Text:
      record.kind = eVK_Text;
      record.value.text = call.host.strings().Create(value.text, call.caller());
      break;
    case ValueKind::Boolean:
      record.kind = eVK_Boolean;
      record.value.boolean = value.boolean ? 1 : 0;
      break;
    case ValueKind::Date:
      record.kind = eVK_Date;
      record.value.date = value.date;
      break;
    case ValueKind::Time:
      record.kind = eVK_Time;
      record.value.time = value.seconds;
      break;
    default:
      std::memcpy(result, &record, sizeof record);
      return Fail(call, text, kHostTypeMismatch, "the expression has no single value");
  }
  std::memcpy(result, &record, sizeof record);
  Variables(call.host).HandedOut(call.caller(), u"result of EXECUTE FUNCTION " + text, record);
}

std::vector<Problem> LanguageModel::Problems() const {
  if (budgetModule_ < 0) return {};
  return {{budgetModule_, "the language's step budget of " + std::to_string(budget_) +
                              " statements was spent: a loop that never ends?"}};
}

}  // namespace hostsim
