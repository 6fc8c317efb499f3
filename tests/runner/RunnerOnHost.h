// Runs the runner's functions in the test process against the host simulator: the test's API
// layer calls the host as the probe module, so every host call is answered, journalled and owned
// as the probe's. Helpers make and read host texts, read the process variables the runner leaves,
// and turn a code-line table into rows that compare as a whole.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ConversionModel.h"
#include "Host.h"
#include "LanguageModel.h"
#include "TKPlugin.h"
#include "TKPluginAPI.h"
#include "Utilities.h"

inline std::string ProbeModulePath() {
  return std::string(TK_BINARY_DIR) + "/bundles/TKProbe.bundle/Contents/Linux64/TKProbe.TKX";
}

inline std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

// A host text the test owns for its scope.
class HostText {
 public:
  explicit HostText(const std::u16string& text) : record_(PA_CreateUnistring(text.c_str())) {}
  HostText() : record_{} {}
  HostText(const HostText&) = delete;
  HostText& operator=(const HostText&) = delete;
  ~HostText() { DisposeUnistringIfAny(&record_); }
  PA_Unistring* get() { return &record_; }
  std::u16string str() const {
    return record_.text != nullptr
               ? std::u16string(record_.text, static_cast<size_t>(record_.length))
               : std::u16string();
  }

 private:
  PA_Unistring record_;
};

// One compiled line, as a row of the tables the tests expect.
struct Row {
  TQLong type;
  std::u16string code;
  TQLong onTrue;
  TQLong onFalse;
  bool operator==(const Row& other) const {
    return type == other.type && code == other.code && onTrue == other.onTrue &&
           onFalse == other.onFalse;
  }
};
inline std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "{" << row.type << ", \"" << Narrow(row.code) << "\", " << row.onTrue << ", "
             << row.onFalse << "}";
}

class RunnerOnHost : public ::testing::Test {
 public:
  void SetUp() override {
    module_ = &host.Load(ProbeModulePath());
    gCallTK = reinterpret_cast<HostCallback>(module_->callback());
    sErrorCode = 0;
  }
  // The test's own texts and tables are gone by now: whatever the probe still holds leaked.
  void TearDown() override {
    const hostsim::TeardownReport report = host.Report();
    EXPECT_TRUE(report.Clean()) << report.Text();
    gCallTK = nullptr;
    sErrorCode = 0;
  }

  void SetComparison(hostsim::ComparisonMode mode) {
    host.FindModel<hostsim::ConversionModel>()->SetComparison(mode);
  }
  hostsim::LangRuntime& language() { return host.FindModel<hostsim::LanguageModel>()->runtime(); }

  // Host-language values the runner left in process variables.
  std::u16string ValueText(const std::u16string& expression) {
    return hostsim::ToText(language().Evaluate(expression));
  }

  std::vector<Row> RowsOf(TQMethodArray table) {
    std::vector<Row> rows;
    for (TQLong i = 0; i < METH_GetSizeOfArray(table); ++i) {
      const PA_Unistring* code = METH_GetLineCode(table, i);
      rows.push_back({METH_GetLineType(table, i),
                      code->text != nullptr
                          ? std::u16string(code->text, static_cast<size_t>(code->length))
                          : std::u16string(),
                      METH_GetTrueLine(table, i), METH_GetFalseLine(table, i)});
    }
    return rows;
  }

  // Parses a method (lines joined with carriage returns) into fresh tables, compiles it when
  // asked, and answers the rows; the tables are released.
  std::vector<Row> Compile(const std::vector<std::u16string>& method, bool compile = true) {
    std::u16string text;
    for (const auto& line : method) text += line + u"\r";
    HostText source(text);
    TQMethodArray lines = METH_CreateCodeLineArray();
    TQLocalVarArray locals = VAR_CreateLocalArray();
    ParseMethodText(source.get(), &lines, &locals);
    if (compile) ParseCodeLines(lines);
    std::vector<Row> rows = RowsOf(lines);
    METH_ReleaseCodeLineArray(&lines);
    VAR_ReleaseLocalArray(&locals);
    return rows;
  }

  hostsim::Host host;
  hostsim::Module* module_ = nullptr;
};

// The comparison modes the simulated host offers, for parameterised tests.
inline const hostsim::ComparisonMode kComparisonModes[] = {
    hostsim::ComparisonMode::Exact, hostsim::ComparisonMode::IgnoreCaseAndAccents};

inline std::string ModeName(const ::testing::TestParamInfo<hostsim::ComparisonMode>& info) {
  return info.param == hostsim::ComparisonMode::Exact ? "Exact" : "IgnoreCaseAndAccents";
}
