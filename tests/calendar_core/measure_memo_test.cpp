// The measurements of one layout pass kept for reuse (RWMeasureMemo) through the GDI+ composer:
// every text box, run width and font metric the memo answers is the composer's own to the last
// bit, whether it was measured or answered from an earlier box of other places (texts, styles,
// widths, wrapping, markup, alignment, rotation, both modes); a repeated measurement is not laid
// out again.
#include <cstring>
#include <iterator>

#include "core/RWMeasureMemo.h"
#include "fake_composer.h"
#include "render_support.h"

namespace {

using composertest::TestStyle;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Describe(const RWRect& r) {
  return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
         std::to_string(r.right);
}

// Counts the runs the composer measures.
class CountingComposer : public RWWinGDIPlusPageComposer {
 public:
  using RWWinGDIPlusPageComposer::RWWinGDIPlusPageComposer;
  double MeasureString(const char16_t* text, int length, const RWStyle* style, double* ascent, double* descent,
                       double* leading) override {
    ++measured;
    return RWWinGDIPlusPageComposer::MeasureString(text, length, style, ascent, descent, leading);
  }
  int measured = 0;
};

class MeasureMemo : public composertest::RenderFixture {};

TEST_F(MeasureMemo, BoxesAreTheComposersToTheLastBit) {
  TestStyle small(9), large(15), right(9), justified(11), rotated(9), spaced(9);
  right.SetLong("halg", 3);
  justified.SetLong("halg", 5);
  rotated.SetReal("rotd", 30);
  spaced.SetReal("lisp", 1.5);
  const char16_t* kLong = u"Quarterly planning with the whole team";
  const struct {
    const char16_t* text;
    RWStyle* style;
    double width;
    bool wrap;
    bool markup;
  } cases[] = {
      // One text in three widths that wrap it differently, and unwrapped in two widths.
      {kLong, &small.style, 60, true, false},
      {kLong, &small.style, 90.5, true, false},
      {kLong, &small.style, 300, true, false},
      {kLong, &small.style, 60, false, false},
      {kLong, &small.style, 300, false, false},
      // One text in two styles; aligned and justified lines without wrapping in several widths.
      {u"Meeting", &small.style, 80, false, false},
      {u"Meeting", &large.style, 80, false, false},
      {kLong, &right.style, 40, false, false},
      {kLong, &right.style, 400, false, false},
      {kLong, &justified.style, 70, true, false},
      {kLong, &justified.style, 70, false, false},
      {kLong, &justified.style, 150, false, false},
      {kLong, &spaced.style, 70, true, false},
      // Line breaks, tabs and markup, with and without reading the markup.
      {u"Two\rlines", &small.style, 30, false, false},
      {u"Two\rlines", &small.style, 200, false, false},
      {u"A\tB\tC", &small.style, 50, true, false},
      {u"<b>Bold</b> and plain", &small.style, 120, false, true},
      {u"<b>Bold</b> and plain", &small.style, 120, false, false},
      {u"<b></b>", &small.style, 120, false, true},
      // An unbounded wrapping box, a rotated style, an empty text: measured each time.
      {kLong, &small.style, 0, true, false},
      {kLong, &rotated.style, 60, true, false},
      {u"", &small.style, 60, true, false},
  };
  for (const int mode : {kComposerScreen, kComposerPicture}) {
    SCOPED_TRACE(mode);
    RWWinGDIPlusPageComposer& composer = Canvas(64, 64, mode);
    RWMeasureMemo memo(composer);
    // Twice over, each box at a place of its own: the second round is answered by the memo.
    for (int round = 0; round < 2; ++round) {
      for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::to_string(round) + " " + std::to_string(i));
        const double top = 0.1 * static_cast<double>(i) + 7.3 * round;
        const double left = 1.7 * static_cast<double>(i) + 0.3 * round;
        RWRect alone{top, left, top, left + c.width};
        RWRect kept = alone;
        const double aloneAnswer = composer.MeasureTextBox(c.text, c.style, alone, c.wrap, c.markup, false, nullptr);
        const double keptAnswer = memo.MeasureTextBox(c.text, c.style, kept, c.wrap, c.markup);
        EXPECT_TRUE(SameBits(keptAnswer, aloneAnswer)) << keptAnswer << " " << aloneAnswer;
        EXPECT_TRUE(SameBits(kept.top, alone.top) && SameBits(kept.left, alone.left) &&
                    SameBits(kept.bottom, alone.bottom) && SameBits(kept.right, alone.right))
            << Describe(kept) << " / " << Describe(alone);
      }
    }
  }
}

TEST_F(MeasureMemo, RunWidthsAndFontMetricsAreTheComposers) {
  TestStyle small(9), large(15), bold(9);
  bold.SetBool("styB", true);
  RWWinGDIPlusPageComposer& composer = Canvas(64, 64);
  RWMeasureMemo memo(composer);
  const char16_t* kText = u" 10:30 AM and more";
  const struct {
    int length;
    RWStyle* style;
  } runs[] = {{9, &small.style}, {9, &large.style}, {9, &bold.style}, {18, &small.style}, {3, &small.style},
              {0, &small.style}, {9, &small.style}, {9, &large.style}};
  for (const auto& run : runs) {
    SCOPED_TRACE(std::to_string(run.length) + " " + std::to_string(run.style->GetSize()));
    double ascent = 0, descent = 0, leading = 0;
    const double width = composer.MeasureString(kText, run.length, run.style, &ascent, &descent, &leading);
    EXPECT_TRUE(SameBits(memo.StringWidth(kText, run.length, run.style), width));
    double a = -1, d = -1, l = -1;
    memo.FontMetrics(run.style, a, d, l);
    EXPECT_TRUE(SameBits(a, ascent) && SameBits(d, descent) && SameBits(l, leading));
  }
}

TEST_F(MeasureMemo, ARepeatedMeasurementIsNotMadeAgain) {
  TestStyle small(9), large(15);
  CountingComposer composer(kComposerScreen);
  composer.BeginOnBitmap(NewBitmap(64, 64));
  RWMeasureMemo memo(composer);
  const char16_t* kText = u"Quarterly planning with the whole team";
  auto measuredBy = [&composer](auto&& measure) {
    const int before = composer.measured;
    measure();
    return composer.measured - before;
  };
  auto box = [&](double top, double left, double width, RWStyle* style, bool wrap) {
    return measuredBy([&] {
      RWRect r{top, left, top, left + width};
      memo.MeasureTextBox(kText, style, r, wrap, false);
    });
  };
  EXPECT_GT(box(0, 0, 80, &small.style, true), 0);
  EXPECT_EQ(box(40, 300, 80, &small.style, true), 0) << "the same box elsewhere";
  EXPECT_GT(box(0, 0, 81, &small.style, true), 0) << "another width of a wrapping box";
  EXPECT_GT(box(0, 0, 80, &large.style, true), 0) << "another style";
  EXPECT_GT(box(0, 0, 80, &small.style, false), 0);
  EXPECT_EQ(box(0, 0, 500, &small.style, false), 0) << "another width of a box that does not wrap";
  EXPECT_GT(measuredBy([&] { memo.StringWidth(kText, 9, &small.style); }), 0);
  EXPECT_EQ(measuredBy([&] { memo.StringWidth(kText, 9, &small.style); }), 0);
  double a = 0, d = 0, l = 0;
  EXPECT_EQ(measuredBy([&] { memo.FontMetrics(&small.style, a, d, l); }), 1);
  EXPECT_EQ(measuredBy([&] { memo.FontMetrics(&small.style, a, d, l); }), 0);
}

}  // namespace
