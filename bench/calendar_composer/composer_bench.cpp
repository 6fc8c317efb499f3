// Laying out and drawing styled text boxes through the GDI+ page composer into a bitmap, and
// laying out one very long word; the last line gives the long word's time against its goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/PSPropertyInfo.h"
#include "core/RWStyle.h"
#include "core/RWTFPrintText.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "gdiplus/gdiplus_flat.h"

namespace {

const char16_t* const kTexts[] = {
    u"Team meeting about the quarterly budget and the new office",
    u"<b>Dentist</b> at 9:30, bring the <i>insurance card</i>",
    u"Release <c #C00000>2.4</c> planning:\tscope, risks and the schedule for the next weeks",
    u"Lunch",
    u"<s +2>Birthday</s> party for Anna &amp; Tom in the garden if the weather holds",
};

struct Canvas {
  ULONG_PTR token = 0;
  GpBitmap* bitmap = nullptr;
  std::unique_ptr<RWWinGDIPlusPageComposer> composer;
  Canvas() {
    if (std::getenv("FONTCONFIG_FILE") == nullptr) setenv("FONTCONFIG_FILE", TK_SOURCE_DIR "/tools/fonts/fonts.conf", 1);
    GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    GdiplusStartup(&token, &input, nullptr);
    GdipCreateBitmapFromScan0(1000, 800, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    composer.reset(static_cast<RWWinGDIPlusPageComposer*>(CreatePageComposer(8)));
    composer->BeginOnBitmap(bitmap);
  }
  ~Canvas() {
    composer.reset();
    GdipDisposeImage(bitmap);
    GdiplusShutdown(token);
  }
};

RWStyle* NewStyle(double size, int32_t align) {
  auto* style = new RWStyle(nullptr, nullptr);
  RWValue v;
  v.SetReal(size);
  style->SetProperty(PSCode("size"), v);
  v.SetLong(align);
  style->SetProperty(PSCode("halg"), v);
  v.SetLong(static_cast<int32_t>(0xFFF4F4FFu));
  style->SetProperty(PSCode("bclr"), v);
  return style;
}

// 1,000 boxes of 140 x 40 pixels in a grid, each laid out and drawn (wrapped, with markup and
// an ellipsis where a line is cut), as the month view draws its event texts.
void BM_DrawStyledTextBoxes(benchmark::State& state) {
  Canvas canvas;
  std::unique_ptr<RWStyle> styles[3] = {std::unique_ptr<RWStyle>(NewStyle(11, 1)),
                                        std::unique_ptr<RWStyle>(NewStyle(12, 2)),
                                        std::unique_ptr<RWStyle>(NewStyle(10, 5))};
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const double x = (i % 7) * 142, y = ((i / 7) % 20) * 40;
      canvas.composer->DrawTextBox(kTexts[i % 5], styles[i % 3].get(), RWRect{y, x, y + 38, x + 140}, true, true,
                                   false, 1, nullptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  // Seconds per box (the inverse of boxes per second).
  state.counters["time_per_box"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawStyledTextBoxes)->Unit(benchmark::kMillisecond);

// Milliseconds of every layout of the long word.
std::vector<double>& LongWordTimes() {
  static std::vector<double> times;
  return times;
}

// One 10,000-character word wrapped into a 200-pixel column (a frame is about 16 ms).
void BM_LayOutVeryLongWord(benchmark::State& state) {
  Canvas canvas;
  std::unique_ptr<RWStyle> style(NewStyle(12, 0));
  const std::u16string word(10000, u'x');
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RWTFPrintText text(style.get());
    RWRect box{0, 0, 800, 200};
    text.Layout(canvas.composer.get(), word.c_str(), box, true, false);
    benchmark::DoNotOptimize(text.LineCount());
    LongWordTimes().push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_LayOutVeryLongWord)->Unit(benchmark::kMillisecond);

void PrintGoal() {
  std::vector<double> times = LongWordTimes();
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("very long word: %.2f ms in the median layout (goal under 1 ms: %.1f times the goal)\n", median, median);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintGoal();
  return 0;
}
