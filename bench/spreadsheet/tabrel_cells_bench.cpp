// Cost per cell of building a sheet through the Tabrel module's routines, from 10,000 to
// 655,360 cells: it should stay flat (new ids are found without scanning the tables, objects
// are found without per-object allocations). Two ways in: through the host simulator, which
// builds each call's parameters as the host does, and straight into the module's entry point
// with one parameter array reused, which leaves the module's own cost. The last line compares
// the cost per cell at 655,360 cells with the cost at 10,000 (goal: at most 1.2 times).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "Host.h"
#include "RoutineCall.h"

namespace {

enum class Way { Simulator, EntryPoint };

int32_t Call(hostsim::Host& host, hostsim::Module& module, int routine,
             std::initializer_list<int32_t> longs, double real = 0, bool withReal = false) {
  hostsim::RoutineCall call(host);
  int index = 0;
  for (int32_t value : longs) {
    if (withReal && index == 4) call.AddReal(real);
    call.AddLong(value);
    ++index;
  }
  module.Call(routine, call);
  return static_cast<int32_t>(call.Slot());
}

// Routine 12's parameters (sheet, row, column, format id, value, number format) in storage of
// their own, handed to the entry point as the host hands them.
struct NumberCellParameters {
  int32_t sheet = 0, row = 0, col = 0, format = 0;
  double value = 0;
  int32_t numberFormat = 0;
  void* pointers[6] = {&sheet, &row, &col, &format, &value, &numberFormat};
};

// Nanoseconds per cell of every run, by way in and number of cells.
std::map<std::pair<Way, int64_t>, std::vector<double>>& Samples() {
  static std::map<std::pair<Way, int64_t>, std::vector<double>> samples;
  return samples;
}

void BuildCells(benchmark::State& state, Way way) {
  const int64_t cells = state.range(0);
  hostsim::Host host;
  host.journal().SetCapacity(16);
  hostsim::Module& module = host.Load(TABREL_MODULE);
  NumberCellParameters direct;
  int64_t slot = 0;
  int hostData = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int32_t book = Call(host, module, 5, {});
    hostsim::RoutineCall sheetCall(host);
    sheetCall.AddLong(book);
    sheetCall.AddText(u"Bench");
    module.Call(6, sheetCall);
    const int32_t sheet = static_cast<int32_t>(sheetCall.Slot());
    direct.sheet = sheet;
    for (int64_t i = 0; i < cells; ++i) {
      const int32_t row = static_cast<int32_t>(i / 256), col = static_cast<int32_t>(i % 256);
      if (way == Way::Simulator) {
        Call(host, module, 12, {sheet, row, col, 0, 0}, static_cast<double>(i), true);
      } else {
        direct.row = row;
        direct.col = col;
        direct.value = static_cast<double>(i);
        module.Send(12, direct.pointers, &hostData, &slot);
      }
    }
    Call(host, module, 4, {book});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Samples()[{way, cells}].push_back(seconds * 1e9 / static_cast<double>(cells));
  }
  state.counters["ns_per_cell"] = benchmark::Counter(
      static_cast<double>(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ThroughSimulator(benchmark::State& state) { BuildCells(state, Way::Simulator); }
void IntoEntryPoint(benchmark::State& state) { BuildCells(state, Way::EntryPoint); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintComparison() {
  auto& samples = Samples();
  std::printf("cost per cell at 655,360 cells against 10,000 (goal at most 1.2):");
  for (const auto& [way, name] : {std::pair{Way::Simulator, "through the simulator"},
                                  std::pair{Way::EntryPoint, "module alone"}}) {
    const auto small = samples.find({way, 10000}), big = samples.find({way, 655360});
    if (small == samples.end() || big == samples.end()) continue;
    const double a = Median(small->second), b = Median(big->second);
    std::printf(" %s %.0f ns -> %.0f ns (%.2f times);", name, a, b, b / a);
  }
  std::printf("\n");
}

}  // namespace

BENCHMARK(ThroughSimulator)->Arg(10000)->Arg(100000)->Arg(655360)->Unit(benchmark::kMillisecond);
BENCHMARK(IntoEntryPoint)->Arg(10000)->Arg(100000)->Arg(655360)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintComparison();
  return 0;
}
