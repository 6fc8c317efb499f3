// Cost per cell of building a sheet through the Tabrel module's routines, from 10,000 to
// 655,360 cells: it should stay flat (new ids are found without scanning the tables).
#include <benchmark/benchmark.h>

#include "Host.h"
#include "RoutineCall.h"

namespace {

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

void BuildCells(benchmark::State& state) {
  const int64_t cells = state.range(0);
  hostsim::Host host;
  host.journal().SetCapacity(16);
  hostsim::Module& module = host.Load(TABREL_MODULE);
  for (auto _ : state) {
    const int32_t book = Call(host, module, 5, {});
    hostsim::RoutineCall sheetCall(host);
    sheetCall.AddLong(book);
    sheetCall.AddText(u"Bench");
    module.Call(6, sheetCall);
    const int32_t sheet = static_cast<int32_t>(sheetCall.Slot());
    for (int64_t i = 0; i < cells; ++i) {
      const int32_t row = static_cast<int32_t>(i / 256), col = static_cast<int32_t>(i % 256);
      Call(host, module, 12, {sheet, row, col, 0, 0}, static_cast<double>(i), true);
    }
    Call(host, module, 4, {book});
  }
  state.counters["ns_per_cell"] = benchmark::Counter(
      static_cast<double>(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BuildCells)->Arg(10000)->Arg(100000)->Arg(655360)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
