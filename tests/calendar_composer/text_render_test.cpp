// Text through the GDI+ composer for real: runs with underline and fallback fonts, text boxes
// whose ink stays inside the box, ellipses where lines are cut, markup reaching the fonts.
#include <algorithm>

#include "core/PSPropertyInfo.h"
#include "core/RWTFPrintText.h"
#include "fake_composer.h"
#include "render_support.h"

namespace composertest {
namespace {

using TextRender = RenderFixture;

std::vector<tkgdip::DrawRecord> Strings() {
  std::vector<tkgdip::DrawRecord> out;
  for (const auto& r : tkgdip::GetDrawLog()) {
    if (r.op == tkgdip::DrawOp::String) out.push_back(r);
  }
  return out;
}

TEST_F(TextRender, UnderlinedRunAndFallbackFont) {
  RWWinGDIPlusPageComposer& composer = Canvas(200, 40);
  TestStyle style(16);
  style.SetBool("styU", true);
  RWValue font;
  font.SetUTF16(u"No Such Family", false);
  style.style.SetProperty(PSCode("fnam"), font);
  composer.DrawString(u"Hello", 5, 10, 20, &style.style);
  double a = 0, d = 0, l = 0;
  const double width = composer.MeasureString(u"Hello", 5, &style.style, &a, &d, &l);
  EXPECT_GT(width, 20);
  EXPECT_GT(a, 10);
  EXPECT_GT(d, 2);
  EXPECT_DOUBLE_EQ(composer.GetFontMetrics(&style.style), a);
  const auto log = tkgdip::GetDrawLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].fontFamily, "Arial");
  EXPECT_FLOAT_EQ(log[0].fontSize, 16);
  EXPECT_EQ(log[0].fontUnit, UnitPixel);
  EXPECT_NEAR(log[0].rect.Y, 20 - a, 1e-3);
  EXPECT_EQ(log[1].shape, "line");
  EXPECT_FLOAT_EQ(log[1].rect.X, 10);
  EXPECT_FLOAT_EQ(log[1].rect.Y, 22);
  EXPECT_NEAR(log[1].rect.Width, width, 1e-3);
  EXPECT_FLOAT_EQ(log[1].penWidth, 1);
}

TEST_F(TextRender, StylesThatResolveAlikeShareAFont) {
  RWWinGDIPlusPageComposer& composer = Canvas(10, 10);
  TestStyle one(12), two(12);
  FontRecord a, b;
  EXPECT_EQ(composer.GetStyleFont(&one.style, a), composer.GetStyleFont(&two.style, b));
  composer.ReleaseStyleFont(&one.style);
  FontRecord c;
  EXPECT_NE(composer.GetStyleFont(&two.style, c), nullptr);
  composer.ReleaseStyleFont(nullptr);
}

TEST_F(TextRender, WrappedBoxInkStaysInsideTheBox) {
  RWWinGDIPlusPageComposer& composer = Canvas(240, 160);
  TestStyle style(13);
  const RWRect box{20, 30, 140, 190};
  composer.DrawTextBox(u"The quick brown fox jumps over the lazy dog, and then the dog chases the fox around.",
                       &style.style, box, true, false, true, 0, nullptr);
  const auto strings = Strings();
  ASSERT_GT(strings.size(), 10u);
  for (const auto& s : strings) {
    EXPECT_GE(s.deviceRect.X, box.left - 0.01);
    EXPECT_LE(s.deviceRect.X + s.deviceRect.Width, box.right + 0.01) << "word runs past the right edge";
    EXPECT_GE(s.deviceRect.Y, box.top - 0.01);
    EXPECT_LE(s.deviceRect.Y + s.deviceRect.Height, box.bottom + 0.01);
  }
  const auto ink = InkBounds();
  ASSERT_GE(ink[0], 0);
  EXPECT_GE(ink[0], box.left);
  EXPECT_GE(ink[1], box.top);
  EXPECT_LE(ink[2], box.right);
  EXPECT_LE(ink[3], box.bottom);
}

TEST_F(TextRender, BoxWithNegativeWidthShowsNothing) {
  // A box whose right lies left of its left (a cell narrower than its insets) has no room: its
  // text leaves no ink, not even in the strip between its right and its left.
  const RWRect box{10, 60, 40, 20};
  for (int32_t align : {1, 2, 3}) {
    for (int mode : {0, 2}) {
      RWWinGDIPlusPageComposer& composer = Canvas(80, 50);
      TestStyle style(12);
      style.SetLong("halg", align);
      composer.DrawTextBox(u"Centred or right-aligned text", &style.style, box, false, false, false, mode, nullptr);
      EXPECT_EQ(InkBounds()[0], -1) << "alignment " << align << ", ellipsis mode " << mode;
    }
  }
  // Nor does its background, as a selected event's highlight fills it.
  const RWRect inverted[] = {box, {40, 20, 10, 60}, {40, 60, 10, 20}};
  for (const RWRect& b : inverted) {
    RWWinGDIPlusPageComposer& composer = Canvas(80, 50);
    TestStyle style(12);
    style.SetLong("bclr", static_cast<int32_t>(0xFF3060C0u));
    composer.DrawTextBox(u"Selected", &style.style, b, false, false, false, 2, nullptr);
    EXPECT_EQ(InkBounds()[0], -1) << b.top << " " << b.left << " " << b.bottom << " " << b.right;
  }
}

TEST_F(TextRender, EllipsesAppearWhereLinesAreCut) {
  struct Case {
    int32_t align;
    int mode;
    bool ellipsisFirst;  // the ellipsis is the first string drawn (cut at the start)
  } cases[] = {{1, 1, false}, {3, 2, true}, {2, 1, false}};
  for (const Case& c : cases) {
    RWWinGDIPlusPageComposer& composer = Canvas(200, 40);
    tkgdip::ClearDrawLog();
    TestStyle style(14);
    style.SetLong("halg", c.align);
    const RWRect box{5, 10, 30, 150};
    composer.DrawTextBox(u"Meeting with the whole project team about the budget", &style.style, box, false, false,
                         false, c.mode, nullptr);
    const auto strings = Strings();
    ASSERT_GE(strings.size(), 2u) << c.align;
    const auto ellipsis = std::find_if(strings.begin(), strings.end(),
                                       [](const tkgdip::DrawRecord& r) { return r.text == u"\u2026"; });
    ASSERT_NE(ellipsis, strings.end()) << c.align;
    EXPECT_EQ(ellipsis == strings.begin(), c.ellipsisFirst) << c.align;
    for (const auto& s : strings) {
      EXPECT_GE(s.deviceRect.X, box.left - 0.5) << c.align;
      EXPECT_LE(s.deviceRect.X + s.deviceRect.Width, box.right + 0.5) << c.align;
    }
    if (c.align == 1) {
      EXPECT_NEAR(ellipsis->deviceRect.X + ellipsis->deviceRect.Width, box.right, 1.0);
    } else if (c.align == 3) {
      EXPECT_NEAR(ellipsis->deviceRect.X, box.left, 0.01);
      EXPECT_NEAR(strings.back().deviceRect.X + strings.back().deviceRect.Width, box.right, 1.0);
    } else {
      const double centre = ellipsis->deviceRect.X + ellipsis->deviceRect.Width / 2;
      EXPECT_NEAR(centre, (box.left + box.right) / 2, 1.0);
      EXPECT_NEAR(strings.back().deviceRect.X + strings.back().deviceRect.Width, box.right, 1.0);
    }
  }
}

TEST_F(TextRender, MarkupReachesTheFonts) {
  RWWinGDIPlusPageComposer& composer = Canvas(300, 40);
  TestStyle style(12);
  composer.DrawTextBox(u"plain <b>bold</b> <i>italic</i> <s +2>big</s> <c #FF0000>red</c>", &style.style,
                       RWRect{0, 0, 40, 300}, true, true, false, 0, nullptr);
  std::vector<std::pair<std::string, int>> styles;
  for (const auto& s : Strings()) {
    if (s.text != u" ") styles.emplace_back(A(s.text), s.fontStyle);
  }
  EXPECT_EQ(styles, (std::vector<std::pair<std::string, int>>{
                        {"plain", 0}, {"bold", 1}, {"italic", 2}, {"big", 0}, {"red", 0}}));
  const auto strings = Strings();
  EXPECT_FLOAT_EQ(std::find_if(strings.begin(), strings.end(), [](const auto& r) { return r.text == u"big"; })->fontSize,
                  18);
  EXPECT_EQ(std::find_if(strings.begin(), strings.end(), [](const auto& r) { return r.text == u"red"; })->colour,
            0xFFFF0000u);
}

TEST_F(TextRender, PiecesOfASplitWordFitTheirLines) {
  // Nine of these letters in Arial at 7 pixels measure 14 and 1/1024 of a pixel: within the
  // fitting tolerance of a 14-pixel box, but 15 once rounded up. Every piece of the word fits its
  // line, so no line is cut with an ellipsis and every letter is drawn.
  RWWinGDIPlusPageComposer& composer = Canvas(40, 60);
  TestStyle style(7);
  RWValue font;
  font.SetUTF16(u"Arial", false);
  style.style.SetProperty(PSCode("fnam"), font);
  const std::u16string word = u"iiiiiiiiiiiiiiiilllllllllllllllllll";
  composer.DrawTextBox(word.c_str(), &style.style, RWRect{0, 0, 60, 14}, true, false, false, 2, nullptr);
  std::u16string drawn;
  for (const auto& s : Strings()) drawn += s.text;
  EXPECT_EQ(drawn, word);
}

TEST_F(TextRender, PictureModeMeasuresInPoints) {
  RWWinGDIPlusPageComposer& screen = Canvas(10, 10);
  TestStyle style(12);
  double a = 0, d = 0, l = 0;
  const double pixels = screen.MeasureString(u"Width", 5, &style.style, &a, &d, &l);
  RWWinGDIPlusPageComposer& picture = Canvas(10, 10, kComposerPicture);
  const double points = picture.MeasureString(u"Width", 5, &style.style, &a, &d, &l);
  EXPECT_NEAR(points, pixels, 0.05);  // a 12-unit font measures 12 units wide in either unit
  picture.DrawString(u"Width", 5, 0, 9, &style.style);
  EXPECT_EQ(tkgdip::GetDrawLog().back().fontUnit, UnitPoint);
}

TEST_F(TextRender, RotatedBoxDrawsTurned) {
  RWWinGDIPlusPageComposer& composer = Canvas(120, 120);
  TestStyle style(12);
  style.SetReal("rotd", 90);
  const RWRect box{10, 10, 110, 50};  // 40 wide, 100 high: the text runs upwards along the height
  composer.DrawTextBox(u"Rotated text", &style.style, box, true, false, false, 0, nullptr);
  const auto strings = Strings();
  ASSERT_FALSE(strings.empty());
  // Turned by a quarter: taller than wide on the device.
  EXPECT_GT(strings[0].deviceRect.Height, strings[0].deviceRect.Width);
  const auto ink = InkBounds();
  EXPECT_GE(ink[0], box.left);
  EXPECT_LE(ink[2], box.right);
  EXPECT_GE(ink[1], box.top);
  EXPECT_LE(ink[3], box.bottom);
}

}  // namespace
}  // namespace composertest
