// Laying out and drawing styled text boxes through the GDI+ page composer into a bitmap, and
// laying out very long words (one laid out before, one never); the last line gives the long
// word's time against its goal.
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
#include "gdiplus/text_counts.h"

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

// Milliseconds of every layout of a long word, and the median of a list of them.
std::vector<double>& LongWordTimes() {
  static std::vector<double> times;
  return times;
}
std::vector<double>& UnseenWordTimes() {
  static std::vector<double> times;
  return times;
}
// Texts the stand-in shaped while laying out unseen words.
uint64_t gUnseenWordShapings = 0;
double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

// Lays the word out wrapped into a 200-pixel column (a frame is about 16 ms) and records the time.
void LayOutWord(Canvas& canvas, RWStyle* style, const std::u16string& word, std::vector<double>& times) {
  const auto start = std::chrono::steady_clock::now();
  RWTFPrintText text(style);
  RWRect box{0, 0, 800, 200};
  text.Layout(canvas.composer.get(), word.c_str(), box, true, false);
  benchmark::DoNotOptimize(text.LineCount());
  times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// One 10,000-character word, the same one every time (as a view drawn again lays its texts out
// again): what the stand-in keeps from the first layout serves the others.
void BM_LayOutVeryLongWord(benchmark::State& state) {
  Canvas canvas;
  std::unique_ptr<RWStyle> style(NewStyle(12, 0));
  const std::u16string word(10000, u'x');
  for (auto _ : state) LayOutWord(canvas, style.get(), word, LongWordTimes());
}
BENCHMARK(BM_LayOutVeryLongWord)->Unit(benchmark::kMillisecond);

// A 10,000-character word of varied letters, another one every time: nothing of it was shaped
// before, and no two of its lines hold the same letters.
void BM_LayOutUnseenLongWord(benchmark::State& state) {
  Canvas canvas;
  std::unique_ptr<RWStyle> style(NewStyle(12, 0));
  uint32_t seed = 1;
  std::u16string word(10000, u'x');
  for (auto _ : state) {
    state.PauseTiming();
    for (char16_t& c : word) {
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char16_t>(u'a' + (seed >> 16) % 26);
    }
    state.ResumeTiming();
    const uint64_t before = tkgdip::GetTextLayoutCounts().layouts;
    LayOutWord(canvas, style.get(), word, UnseenWordTimes());
    gUnseenWordShapings += tkgdip::GetTextLayoutCounts().layouts - before;
  }
}
BENCHMARK(BM_LayOutUnseenLongWord)->Unit(benchmark::kMillisecond);

void PrintGoal() {
  if (!UnseenWordTimes().empty()) {
    std::printf("very long word never laid out before: %.2f ms in the median layout, %.1f texts shaped per layout\n",
                Median(UnseenWordTimes()), static_cast<double>(gUnseenWordShapings) / UnseenWordTimes().size());
  }
  if (LongWordTimes().empty()) return;
  const double median = Median(LongWordTimes());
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
