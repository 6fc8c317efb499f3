// Routine 57 beside the update redraw: one calendar area of 800 x 600 showing a month of 1,000
// events from host arrays, drawn by update events and turned into a picture by routine 57, both
// through the loaded plug-in. The goal: a picture takes at most twice the time of a redraw. The
// last line gives the ratio of the two median times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "AreaModel.h"
#include "FormsModel.h"
#include "Host.h"
#include "event_arrays.h"
#include "settings_forms.h"
#include "win32/system_clock.h"

namespace {

const std::string kPlugin =
    std::string(TK_BINARY_DIR) + "/bundles/Vintrel.bundle/Contents/Linux64/Vintrel.TKX";
// 2021-04-15 10:00:00 UTC: the area shows April 2021, where the events lie.
constexpr int64_t kNow = 1618480800000;

// The host with the plug-in and its one area, made once for both benchmarks.
struct Month {
  Month() {
    tkwin::SetClock(1000000, kNow);
    host.journal().SetCapacity(64);
    calendar_forms::DefineCalendarForms(forms);
    module = &host.Load(kPlugin);
    calendar_fixtures::DeclareEventArrays(host, calendar_fixtures::MonthOfEvents(4, 2021, 1000));
    area = &areas.AddArea(*module, 1, u"vCalendar", u"oCalendar", {0, 0, 600, 800});
    calendar_fixtures::NameEventArrays(forms, *area);
    area->Send(16);
    Redraw();  // binds the arrays and lays the month out once
  }
  void Redraw() {
    hostsim::AreaEventInput update;
    update.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(area->deviceContext()));
    area->Send(6, update);
  }
  bool Picture() {
    hostsim::RoutineCall call(host);
    call.AddLong(static_cast<int32_t>(area->reference()));
    call.ExpectResult(hostsim::ResultType::Picture);
    module->Call(57, call);
    return call.ResultPicture() != nullptr;
  }

  hostsim::Host host;
  hostsim::AreaModel& areas = host.AddModel<hostsim::AreaModel>();
  hostsim::FormsModel& forms = host.AddModel<hostsim::FormsModel>();
  hostsim::Module* module = nullptr;
  hostsim::PluginArea* area = nullptr;
};

Month& TheMonth() {
  static Month* month = new Month();  // lives to the end: the host unloads the plug-in then
  return *month;
}

std::vector<double> gRedrawTimes;
std::vector<double> gPictureTimes;

template <typename Run>
void Timed(benchmark::State& state, std::vector<double>& times, Run run) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_UpdateRedraw(benchmark::State& state) {
  Month& month = TheMonth();
  Timed(state, gRedrawTimes, [&] { month.Redraw(); });
}
BENCHMARK(BM_UpdateRedraw)->Unit(benchmark::kMillisecond);

void BM_AreaPicture(benchmark::State& state) {
  Month& month = TheMonth();
  Timed(state, gPictureTimes, [&] {
    if (!month.Picture()) state.SkipWithError("routine 57 gave no picture");
  });
}
BENCHMARK(BM_AreaPicture)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double redraw = Median(gRedrawTimes);
  const double picture = Median(gPictureTimes);
  if (redraw > 0 && picture > 0)
    std::printf("routine 57 on the 1,000-event month: %.2f ms, an update redraw %.2f ms: %.2f times the redraw "
                "(goal at most 2)\n",
                picture, redraw, picture / redraw);
  return 0;
}
