// Measuring and drawing 1,000 strings into an 800 x 600 bitmap, as a month view draws its
// event texts. Run with FONTCONFIG_FILE pointing at tools/fonts/fonts.conf. The last line gives
// the time against one frame at 60 Hz (16.7 ms), the month view's budget for its whole redraw
// of 1,000 events, which these texts are only part of.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gdiplus/draw_log.h"
#include "gdiplus/gdiplus_flat.h"
#include "run_times_reporter.h"

namespace {

struct Canvas {
  Canvas() {
    GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    GdiplusStartup(&token, &input, nullptr);
    GdipCreateBitmapFromScan0(800, 600, 0, PixelFormat32bppPARGB, nullptr, &bitmap);
    GdipGetImageGraphicsContext(bitmap, &graphics);
    GdipSetTextRenderingHint(graphics, TextRenderingHintClearTypeGridFit);
    GpFontFamily* family = nullptr;
    GdipCreateFontFamilyFromName(u"Segoe UI", nullptr, &family);
    GdipCreateFont(family, 11, FontStyleRegular, UnitPixel, &font);
    GdipDeleteFontFamily(family);
    GdipStringFormatGetGenericTypographic(&format);
    GdipCreateSolidFill(0xFF202020, &brush);
    for (int i = 0; i < 1000; ++i) texts.push_back(u"Meeting " + std::u16string(1, char16_t(u'A' + i % 26)) + u" 10:30");
    tkgdip::SetDrawLogEnabled(false);
  }
  ~Canvas() {
    GdipDeleteBrush(brush);
    GdipDeleteFont(font);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(bitmap);
    GdiplusShutdown(token);
  }
  ULONG_PTR token = 0;
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  GpFont* font = nullptr;
  GpStringFormat* format = nullptr;
  GpSolidFill* brush = nullptr;
  std::vector<std::u16string> texts;
};

void BM_MeasureAndDraw1000Strings(benchmark::State& state) {
  Canvas c;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const std::u16string& text = c.texts[i];
      GpRectF origin{REAL(10 + (i % 7) * 110), REAL(10 + (i / 7) % 40 * 14), 0, 0};
      GpRectF box{};
      GdipMeasureString(c.graphics, text.c_str(), INT(text.size()), c.font, &origin, c.format, &box, nullptr, nullptr);
      GdipDrawString(c.graphics, text.c_str(), INT(text.size()), c.font, &origin, c.format, c.brush);
      benchmark::DoNotOptimize(box);
    }
  }
  state.counters["per_string"] =
      benchmark::Counter(double(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeasureAndDraw1000Strings)->Unit(benchmark::kMillisecond);

void PrintRatio(const benchsupport::RunTimesReporter& times) {
  constexpr double kFrameMs = 1000.0 / 60;
  const double ms = times.RealTime("BM_MeasureAndDraw1000Strings");
  if (ms <= 0) {
    std::printf("1,000 strings measured and drawn: not measured (goal: inside one 60 Hz frame, 16.7 ms)\n");
    return;
  }
  std::printf("1,000 strings measured and drawn: %.2f ms (goal: inside one 60 Hz frame, 16.7 ms: %.2f times the goal)\n",
              ms, ms / kFrameMs);
}

}  // namespace

int main(int argc, char** argv) { return benchsupport::RunThenPrint(argc, argv, PrintRatio); }
