// The redraw of a month view, side by side with libgdiplus: a six-week month at 1280 x 800 with
// 1,000 events (850 timed, 150 banners) and 200 icons, redrawn by its update event (off-screen
// drawing and copy onto the window), beside the same flat calls, recorded from one such update,
// replayed through libgdiplus (opened in its own scope: its flat names are this stand-in's) and
// through this stand-in. Goal: the redraw takes at most a third of libgdiplus's time and stays
// inside one frame of 60 Hz (16.7 ms). The last line prints the ratio.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <string>

#include "MonthViewBench.h"
#include "run_times_reporter.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "gdiplus/call_recorder.h"
#include "gdiplus/flat_replay.h"

namespace {

struct Setting {
  Setting() : bench(1280, 800) {
    bench.Fill({850, 150, 200});
    bench.Update();  // the first drawing builds the grid
    // One update recorded on a composer made within the recording ('DIEN' makes the area a new
    // one), so that the fonts and formats the drawing uses are made within it too.
    tkgdip::StartRecording();
    RWValue direct;
    direct.SetLong(1);
    bench.Area().SetProperty(PSCode("DIEN"), direct);
    bench.Update();
    recording = tkgdip::StopRecording();
    std::printf("recorded update: %zu flat calls, %u objects, %zu calls on objects made before it\n",
                recording.calls.size(), recording.objectCount, recording.foreignUses);
    peer = dlopen("libgdiplus.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    std::string missing;
    if (peer != nullptr && tkgdip::LoadFlatApi(peer, peerApi, &missing)) {
      GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
      ULONG_PTR token = 0;
      peerStarted = peerApi.Startup(&token, &input, nullptr) == Ok;
    } else {
      std::printf("libgdiplus not available%s%s\n", missing.empty() ? "" : ": no ", missing.c_str());
    }
    // libgdiplus is left started and loaded: its shut-down finalises fontconfig, which this
    // process shares.
  }
  monthbench::MonthViewBench bench;
  tkgdip::DrawingRecording recording;
  void* peer = nullptr;
  tkgdip::FlatApi peerApi;
  bool peerStarted = false;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

void Redraw(benchmark::State& state) {
  Setting& s = TheSetting();
  for (auto _ : state) s.bench.Update();
}

void Replay(benchmark::State& state, const tkgdip::FlatApi& api) {
  Setting& s = TheSetting();
  tkgdip::FlatReplayer replayer(api);
  tkgdip::ReplayResult result = replayer.Replay(s.recording);  // makes the fonts it keeps
  for (auto _ : state) result = replayer.Replay(s.recording);
  state.counters["calls"] = static_cast<double>(result.calls);
  state.counters["failed"] = static_cast<double>(result.failed);
  state.counters["skipped"] = static_cast<double>(result.skipped);
}

void LibgdiplusReplay(benchmark::State& state) {
  Setting& s = TheSetting();
  if (!s.peerStarted) {
    state.SkipWithError("libgdiplus is not available");
    return;
  }
  Replay(state, s.peerApi);
}

void OwnReplay(benchmark::State& state) { Replay(state, tkgdip::OwnFlatApi()); }

// The last lines: the redraw's time and its ratio to libgdiplus's.
void PrintRatio(const benchsupport::RunTimesReporter& times) {
  const double ours = times.RealTime("redraw");
  const double peer = times.RealTime("libgdiplus_replay");
  if (ours <= 0) return;
  std::printf("\nredraw %.2f ms (goal: at most 16.7 ms)\n", ours);
  if (peer <= 0) {
    std::printf("redraw time / libgdiplus replay time: not measured (goal: at most 0.333)\n");
    return;
  }
  std::printf("redraw time / libgdiplus replay time = %.3f (goal: at most 0.333)\n", ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("redraw", Redraw)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("libgdiplus_replay", LibgdiplusReplay)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("own_replay", OwnReplay)->Unit(benchmark::kMillisecond);
  return benchsupport::RunThenPrint(argc, argv, PrintRatio);
}
