// Probe modules loaded through the simulator: what they export, how they answer the handshake,
// and that two modules loaded together keep their own layer state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Host.h"
#include "ProbePaths.h"
#include "ProbeRoutines.h"

namespace {

using namespace hostsim;

std::vector<std::string> ExportedSymbols(const std::string& path) {
  std::vector<std::string> symbols;
  const std::string command = "nm -D --defined-only '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    const size_t space = text.find_last_of(' ');
    std::string name = text.substr(space + 1);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    symbols.push_back(name);
  }
  pclose(pipe);
  return symbols;
}

TEST(ProbeModule, ExportsOnlyItsEntryPoint) {
  const struct {
    const char* module;
    const char* entry;
  } cases[] = {{"TKProbe", "TeskPackex"}, {"TKProbeTwin", "TeskPackex"},
               {"TKProbeLegacy", "TeskPack"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExportedSymbols(ProbePath(c.module)), std::vector<std::string>{c.entry}) << c.module;
  }
}

TEST(ProbeModule, HandshakeAnswersByHostVersionWord) {
  const struct {
    int32_t selector;
    int32_t hostVersion;
    int32_t answer;
  } cases[] = {
      {-1, 5120, 5120},  {-200, 5120, 5120},   {-1, 1632, 1632},   {-200, 5119, 1632},
      {-1, 0x7FFF, 5120}, {-1, 0x10000, 1632}, {-200, -1, 5120},
  };
  for (const auto& c : cases) {
    Host host;
    LoadOptions options;
    options.initSelector = c.selector;
    options.hostVersion = c.hostVersion;
    Module& module = host.Load(ProbePath("TKProbe"), options);
    EXPECT_EQ(module.answeredVersion(), c.answer) << c.selector << " " << c.hostVersion;
    RoutineCall call(host);
    module.Call(kProbeCallback, call);
    EXPECT_EQ(call.Slot(), reinterpret_cast<intptr_t>(module.callback()));
  }
}

TEST(ProbeModule, OlderInterfaceModuleIsLoadedThroughTeskPack) {
  Host host;
  Module& module = host.Load(ProbePath("TKProbeLegacy"));
  EXPECT_EQ(module.interface(), Interface::Legacy);
  EXPECT_EQ(module.answeredVersion(), 1632);
  int64_t seen = 0;
  host.handlers().Register(
      -5,
      [&seen](CallContext& call) {
        seen = call.block.param1;
        call.block.error = 3;
      },
      Interface::Legacy);
  RoutineCall call(host);
  call.AddLong(-5);
  call.AddLong(77);
  module.Call(kLegacyProbeCall, call);
  EXPECT_EQ(seen, 77);
  EXPECT_EQ(static_cast<int32_t>(call.Slot()), 3);
  ASSERT_EQ(host.journal().size(), 1u);
  EXPECT_EQ(host.journal().last().interface, Interface::Legacy);
  EXPECT_EQ(host.journal().last().sent.param(1), 77);
  EXPECT_EQ(host.journal().last().answered.error(), 3);
}

// A module that writes anywhere in the handshake block but its answer is reported: here the
// older-interface probe, handed the 32-bit layout, answers into that layout's callback field.
TEST(ProbeModule, AHandshakeWriteOutsideTheAnswerIsAProblem) {
  for (bool mismatched : {false, true}) {
    Host host;
    LoadOptions options;
    options.layoutGiven = mismatched;
    options.layout = InitLayout::Current32;
    Module& module = host.Load(ProbePath("TKProbeLegacy"), options);
    const TeardownReport report = host.Report();
    if (!mismatched) {
      EXPECT_TRUE(report.Clean()) << report.Text();
      continue;
    }
    EXPECT_EQ(module.answeredVersion(), 0);
    ASSERT_EQ(report.problems.size(), 1u) << report.Text();
    EXPECT_EQ(report.problems[0].what,
              "handshake -1: bytes outside the answered version were written");
    EXPECT_EQ(report.problems[0].moduleId, module.id());
  }
}

TEST(ProbeModule, OtherSelectorsLeaveTheInitBlockUntouched) {
  Host host;
  Module& module = host.Load(ProbePath("TKProbe"));
  void* const callback = module.callback();
  for (int32_t selector : {-2, -3, -199, -201, -220, 0}) {
    PackInitBlock block;
    std::memset(&block, 0x33, sizeof block);
    PackInitBlock before = block;
    module.Send(selector, &block, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0) << selector;
  }
  RoutineCall call(host);
  module.Call(kProbeCallback, call);
  EXPECT_EQ(call.Slot(), reinterpret_cast<intptr_t>(callback));
}

TEST(ProbeModule, TwoModulesKeepTheirOwnCallbackAndErrorWord) {
  Host host;
  Module& first = host.Load(ProbePath("TKProbe"));
  Module& second = host.Load(ProbePath("TKProbeTwin"));
  EXPECT_NE(first.callback(), second.callback());

  RoutineCall failing(host);
  failing.ExpectResult(ResultType::Long);
  first.Call(kProbeDoubleDispose, failing);  // the second dispose fails in the first module
  EXPECT_NE(static_cast<int32_t>(failing.Slot()), 0);

  auto lastError = [&host](Module& module) {
    RoutineCall call(host);
    module.Call(kProbeLastError, call);
    return static_cast<int32_t>(call.Slot());
  };
  EXPECT_EQ(lastError(first), static_cast<int32_t>(failing.Slot()));
  EXPECT_EQ(lastError(second), 0);

  for (Module* module : {&first, &second}) {
    RoutineCall call(host);
    module->Call(kProbeCallback, call);
    EXPECT_EQ(call.Slot(), reinterpret_cast<intptr_t>(module->callback()));
  }
  // The journal names who called.
  RoutineCall keep(host);
  keep.AddLong(3);
  second.Call(kProbeKeepHandle, keep);
  EXPECT_EQ(host.journal().last().module, "TKProbeTwin.TKX");
  EXPECT_EQ(host.journal().last().moduleId, second.id());
  EXPECT_EQ(host.journal().WithSelector(-434).front().module, "TKProbe.TKX");
}

TEST(ProbeModule, LoadingFailsClearly) {
  Host host;
  EXPECT_THROW(host.Load(ProbePath("NoSuchModule")), std::runtime_error);
  host.Load(ProbePath("TKProbe"));
  EXPECT_THROW(host.Load(ProbePath("TKProbe")), std::runtime_error);  // the same library again
  EXPECT_EQ(host.modules().size(), 1u);
}

}  // namespace
