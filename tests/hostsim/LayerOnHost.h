// A fixture that runs the API layer linked into the test against the simulator, as the probe
// module: the test's own gCallTK is the probe's callback, so every PA_ call the test makes is
// answered, journalled and owned as the probe's.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Host.h"
#include "HostCall.h"
#include "ProbePaths.h"
#include "TKPluginAPI.h"

class LayerOnHost : public ::testing::Test {
 public:
  void SetUp() override {
    module_ = &host.Load(ProbePath("TKProbe"));
    gCallTK = reinterpret_cast<HostCallback>(module_->callback());
    sErrorCode = 0;
  }
  void TearDown() override {
    gCallTK = nullptr;
    sErrorCode = 0;
  }

  // A new host string the test owns.
  PA_Unistring Text(const char16_t* text) { return PA_CreateUnistring(text); }
  std::u16string Read(PA_Unistring string) {
    return string.text != nullptr ? std::u16string(string.text, static_cast<size_t>(string.length))
                                  : std::u16string();
  }
  void Execute(const std::u16string& statement) {
    PA_Unistring text = PA_CreateUnistring(statement.c_str());
    PA_ExecuteMethod(&text);
    const int16_t error = sErrorCode;
    PA_DisposeUnistring(&text);
    sErrorCode = error;
  }
  PA_VarBlock Evaluate(const std::u16string& expression) {
    PA_Unistring text = PA_CreateUnistring(expression.c_str());
    PA_VarBlock result = PA_ExecuteFunction(&text);
    const int16_t error = sErrorCode;
    PA_DisposeUnistring(&text);
    sErrorCode = error;
    return result;
  }
  bool Clean() {
    const hostsim::TeardownReport report = host.Report();
    if (!report.Clean()) ADD_FAILURE() << report.Text();
    return report.Clean();
  }

  hostsim::Host host;
  hostsim::Module* module_ = nullptr;
};

template <typename T>
T Val(T value) {
  return value;
}
