// Drives the Tovik module through the host simulator as the host does: commands with their
// parameters laid out by the host, statements and conditions counted as they reach the host, and
// the teardown report checked once the module is unloaded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConversionModel.h"
#include "Host.h"
#include "LanguageModel.h"
#include "RoutineCall.h"

inline std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

class TovikOnHost : public ::testing::Test {
 public:
  void SetUp() override { Load({}); }
  void TearDown() override {
    host.UnloadAll();
    const hostsim::TeardownReport report = host.Report();
    EXPECT_TRUE(report.Clean()) << report.Text();
  }

  void Load(const hostsim::LoadOptions& options) {
    module = &host.Load(TOVIK_MODULE, options);
    host.journal().SetCapacity(2000);
    auto counting = [](std::vector<std::u16string>& texts) {
      return [&texts](hostsim::CallContext& call) {
        const PA_Unistring record = call.block.unistring;
        texts.push_back(record.text != nullptr
                            ? std::u16string(record.text, static_cast<size_t>(record.length))
                            : std::u16string());
        (*call.host.handlers().Model(call.selector, call.block.param1))(call);
      };
    };
    host.handlers().Override(-30, counting(statements));
    host.handlers().Override(-31, counting(conditions));
  }

  void SetComparison(hostsim::ComparisonMode mode) {
    host.FindModel<hostsim::ConversionModel>()->SetComparison(mode);
  }

  // A command with its text parameter; the text as the command left it goes to *textOut.
  int32_t Command(int routine, const std::u16string& text, std::u16string* textOut = nullptr) {
    hostsim::RoutineCall call(host);
    call.AddText(text);
    return Finish(routine, call, textOut);
  }

  // Commands 3 and 4: text, declare flag, and the texts for $1 to $15 (missing ones empty).
  int32_t Run(int routine, const std::u16string& text, int32_t declareFlag,
              const std::vector<std::u16string>& parameters = {},
              std::u16string* textOut = nullptr) {
    hostsim::RoutineCall call(host);
    call.AddText(text);
    call.AddLong(declareFlag);
    for (size_t k = 0; k < 15; ++k) call.AddText(k < parameters.size() ? parameters[k] : u"");
    return Finish(routine, call, textOut);
  }

  std::u16string Seal(const std::u16string& text) {
    std::u16string sealed;
    EXPECT_EQ(Command(1, text, &sealed), 0);
    return sealed;
  }

  // The value the host holds for an expression, as the host writes it.
  std::u16string Value(const std::u16string& expression) {
    auto& language = host.FindModel<hostsim::LanguageModel>()->runtime();
    return hostsim::ToText(language.Evaluate(expression));
  }

  hostsim::LangRuntime& language() { return host.FindModel<hostsim::LanguageModel>()->runtime(); }

  void ForgetCalls() {
    statements.clear();
    conditions.clear();
  }

  hostsim::Host host;
  hostsim::Module* module = nullptr;
  std::vector<std::u16string> statements;  // EXECUTE texts, in order
  std::vector<std::u16string> conditions;  // EXECUTE FUNCTION texts, in order

 private:
  int32_t Finish(int routine, hostsim::RoutineCall& call, std::u16string* textOut) {
    call.ExpectResult(hostsim::ResultType::Long);
    call.PresetSlot(0x5A5A5A5A5A5A5A5ALL);
    module->Call(routine, call);
    if (textOut != nullptr) *textOut = call.TextAt(1);
    const int64_t slot = call.Slot();
    EXPECT_EQ(slot, static_cast<int32_t>(slot)) << "the longint result fills all 8 bytes";
    return static_cast<int32_t>(slot);
  }
};
