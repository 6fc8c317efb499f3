// The runner's own cost per line of method text: a method of 10,000 lines (locals, If/Else,
// Case of, comments) run with command 4 through the host simulator, with EXECUTE answered by a
// handler that does nothing and EXECUTE FUNCTION by one that answers true, so that no host
// evaluation is timed. What remains is the runner's work and its host calls for texts, handles,
// comparisons and variables (each a round trip through the simulator's dispatch and journal).
// The same mix at 1,000 lines gives the cost per line that 10,000 lines is compared with on the
// last line: no speed goal is set for the runner, and a flat cost per line shows it is linear.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Host.h"
#include "RoutineCall.h"
#include "run_times_reporter.h"

namespace {

// 2 declarations, blocks of 10 lines, and plain statements up to the count (at least 10 lines).
std::u16string MethodOfLines(int lines) {
  const int blocks = (lines - 10) / 10;
  std::u16string text = u"C_LONGINT($i;$n;$k)\rC_TEXT($s)\r";
  for (int block = 0; block < blocks; ++block) {
    text += u"$n:=$n+1\r"
            u"If ($n>0)\r"
            u"  $s:=$s+\"x\"\r"
            u"Else\r"
            u"  $k:=$k+1  // never\r"
            u"End if\r"
            u"vA:=$n+$i\r"
            u"Case of\r"
            u"  :($k=1)\r"
            u"End Case\r";
  }
  for (int line = 2 + 10 * blocks; line < lines; ++line) text += u"vB:=$n\r";
  return text;
}

int64_t RunRaw(hostsim::Host& host, hostsim::Module& tovik, const std::u16string& text,
               int32_t declareFlag) {
  hostsim::RoutineCall call(host);
  call.AddText(text);
  call.AddLong(declareFlag);
  for (int k = 0; k < 15; ++k) call.AddText(u"");
  call.ExpectResult(hostsim::ResultType::Long);
  tovik.Call(4, call);
  return call.Slot();
}

void BM_RunnerCostPerLine(benchmark::State& state) {
  hostsim::Host host;
  host.journal().SetCapacity(1);
  hostsim::Module& tovik = host.Load(TOVIK_MODULE);
  RunRaw(host, tovik, u"vReady:=1", 0);  // the process variables, declared by the real host model

  host.handlers().Override(-30, [](hostsim::CallContext&) {});
  host.handlers().Override(-31, [](hostsim::CallContext& call) {
    PA_VarBlock answer;
    std::memset(&answer, 0, sizeof answer);
    answer.kind = eVK_Boolean;
    answer.value.boolean = 1;
    std::memcpy(reinterpret_cast<void*>(static_cast<intptr_t>(call.block.param1)), &answer,
                sizeof answer);
  });

  const int methodLines = static_cast<int>(state.range(0));
  const std::u16string method = MethodOfLines(methodLines);
  int64_t lines = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunRaw(host, tovik, method, 1));
    lines += methodLines;
  }
  state.counters["lines"] = methodLines;
  state.counters["time_per_line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunnerCostPerLine)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_RunnerCostPerLine)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintRatio(const benchsupport::RunTimesReporter& times) {
  const double small = times.Counter("BM_RunnerCostPerLine/1000", "time_per_line");
  const double large = times.Counter("BM_RunnerCostPerLine/10000", "time_per_line");
  if (small <= 0 || large <= 0) {
    std::printf("runner cost per line at 10,000 lines / at 1,000: not measured (no goal set; flat, about 1, is linear)\n");
    return;
  }
  std::printf("runner cost per line at 10,000 lines / at 1,000 = %.2f (%.1f us / %.1f us; no goal set; flat, about 1, is "
              "linear)\n", large / small, large * 1e6, small * 1e6);
}

}  // namespace

int main(int argc, char** argv) { return benchsupport::RunThenPrint(argc, argv, PrintRatio); }
