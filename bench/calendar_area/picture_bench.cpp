// The picture of a month (routine 57) beside its redraw: the six-week month at 1280 x 800 with
// 1,000 events (850 timed, 150 banners) and 200 icons of the redraw benchmark, drawn by its update
// event (off-screen drawing and copy onto the window) and recorded by routine 57 into an enhanced
// metafile handed to the host as a picture (freed again at once). Goal: the picture takes at most
// twice the time of the redraw. The last line prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "MonthViewBench.h"
#include "run_times_reporter.h"

namespace {

struct Month {
  Month() : bench(1280, 800) {
    bench.Fill({850, 150, 200});
    bench.Update();  // the first drawing builds the grid
  }
  monthbench::MonthViewBench bench;
};

monthbench::MonthViewBench& TheMonth() {
  static Month month;
  return month.bench;
}

void Redraw(benchmark::State& state) {
  monthbench::MonthViewBench& month = TheMonth();
  for (auto _ : state) month.Update();
}

// Routine 57 as the host calls it: the area's id in parameter 1, the picture in the result slot.
void Picture(benchmark::State& state) {
  monthbench::MonthViewBench& month = TheMonth();
  int32_t id = month.Area().Id();
  for (auto _ : state) {
    int64_t result = 0;
    void* parameters[1] = {&id};
    PluginBlock block{parameters, &result, nullptr};
    PluginMain(57, &block);
    HostPicture picture = reinterpret_cast<HostPicture>(static_cast<intptr_t>(result));
    if (picture == nullptr) {
      state.SkipWithError("routine 57 gave no picture");
      return;
    }
    PA_DisposePicture(picture);
  }
}

void PrintRatio(const benchsupport::RunTimesReporter& times) {
  const double redraw = times.RealTime("redraw");
  const double picture = times.RealTime("picture");
  if (redraw <= 0 || picture <= 0) return;
  std::printf("\npicture %.2f ms, redraw %.2f ms\n", picture, redraw);
  std::printf("picture time / redraw time = %.2f (goal: at most 2)\n", picture / redraw);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("redraw", Redraw)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("picture", Picture)->Unit(benchmark::kMillisecond);
  return benchsupport::RunThenPrint(argc, argv, PrintRatio);
}
