// Fonts and text: family lookup, design metrics, measuring and drawing with the same metrics,
// and the draw log's record of strings.
#include <cmath>

#include "gdip_test_support.h"

namespace {

using gdiptest::GdiplusFixture;
using gdiptest::U;

class TextTest : public GdiplusFixture {
 protected:
  void TearDown() override {
    for (GpFont* f : fonts_) GdipDeleteFont(f);
    GdiplusFixture::TearDown();
  }
  GpFont* Font(const char* family, REAL size, INT style = FontStyleRegular, GpUnit unit = UnitPixel) {
    GpFontFamily* fam = nullptr;
    std::u16string name = U(family);
    EXPECT_EQ(GdipCreateFontFamilyFromName(name.c_str(), nullptr, &fam), Ok) << family;
    GpFont* font = nullptr;
    EXPECT_EQ(GdipCreateFont(fam, size, style, unit, &font), Ok);
    GdipDeleteFontFamily(fam);
    fonts_.push_back(font);
    return font;
  }
  GpStringFormat* Typographic() {
    GpStringFormat* f = nullptr;
    EXPECT_EQ(GdipStringFormatGetGenericTypographic(&f), Ok);
    return f;
  }
  GpRectF Measure(GpGraphics* g, const std::u16string& text, GpFont* font, GpStringFormat* format,
                  GpRectF layout = {0, 0, 0, 0}, INT* lines = nullptr) {
    GpRectF box{};
    EXPECT_EQ(GdipMeasureString(g, text.c_str(), static_cast<INT>(text.size()), font, &layout, format, &box,
                                nullptr, lines),
              Ok);
    return box;
  }
  void Draw(GpGraphics* g, const std::u16string& text, GpFont* font, GpRectF layout, ARGB colour = 0xFF000000) {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(colour, &brush);
    EXPECT_EQ(GdipDrawString(g, text.c_str(), -1, font, &layout, Typographic(), brush), Ok);
    GdipDeleteBrush(brush);
  }
  std::vector<GpFont*> fonts_;
};

TEST_F(TextTest, FamiliesAreFoundDirectlyOrThroughTheFontConfigurationElseNotFound) {
  struct Case {
    const char* name;
    GpStatus status;
  };
  const Case cases[] = {{"Arial", Ok},          {"Segoe UI", Ok},     {"DejaVu Sans", Ok},
                        {"Times New Roman", Ok}, {"Courier New", Ok}, {"No Such Family Anywhere", FontFamilyNotFound},
                        {"", FontFamilyNotFound}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string name = U(c.name);
    GpFontFamily* family = reinterpret_cast<GpFontFamily*>(1);
    EXPECT_EQ(GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family), c.status);
    if (c.status != Ok) {
      EXPECT_EQ(family, nullptr);
      continue;
    }
    WCHAR back[LF_FACESIZE] = {};
    EXPECT_EQ(GdipGetFamilyName(family, back, 0), Ok);
    EXPECT_EQ(std::u16string(back), name);
    GdipDeleteFontFamily(family);
  }
}

TEST_F(TextTest, DesignMetricsScaleToTheFontSize) {
  GpFont* font = Font("Arial", 20);
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipGetFamily(font, &family), Ok);
  UINT16 em = 0, ascent = 0, descent = 0, spacing = 0;
  GdipGetEmHeight(family, FontStyleRegular, &em);
  GdipGetCellAscent(family, FontStyleRegular, &ascent);
  GdipGetCellDescent(family, FontStyleRegular, &descent);
  GdipGetLineSpacing(family, FontStyleRegular, &spacing);
  GdipDeleteFontFamily(family);
  EXPECT_EQ(em, 2048);
  EXPECT_GT(ascent, em / 2);
  EXPECT_GT(descent, 0);
  EXPECT_GE(spacing, ascent + descent);

  // One line measures one line spacing high.
  GpGraphics* g = NewCanvas(10, 10);
  GpRectF box = Measure(g, U("Hg"), font, Typographic());
  EXPECT_NEAR(box.Height, spacing * 20.0 / em, 1e-3);
}

TEST_F(TextTest, WidthsAreUnhintedAndAddUp) {
  GpGraphics* g = NewCanvas(10, 10);
  GpFont* small = Font("Segoe UI", 10);
  GpFont* large = Font("Segoe UI", 20);
  GpStringFormat* f = Typographic();
  double wide = Measure(g, U("Calendar"), large, f).Width;
  EXPECT_GT(wide, 40);
  EXPECT_NEAR(wide, 2 * Measure(g, U("Calendar"), small, f).Width, 0.02);
  EXPECT_NEAR(Measure(g, U("Cal"), small, f).Width + Measure(g, U("endar"), small, f).Width,
              Measure(g, U("Calendar"), small, f).Width, 0.02);
  // A 12-point font on a pixel page is the same as a 16-pixel font.
  EXPECT_NEAR(Measure(g, U("Calendar"), Font("Segoe UI", 12, 0, UnitPoint), f).Width,
              Measure(g, U("Calendar"), Font("Segoe UI", 16), f).Width, 0.02);
}

TEST_F(TextTest, TrailingSpacesCountOnlyWhenTheFormatSaysSo) {
  GpGraphics* g = NewCanvas(10, 10);
  GpFont* font = Font("Arial", 20);
  GpStringFormat* measuring = nullptr;
  ASSERT_EQ(GdipCloneStringFormat(Typographic(), &measuring), Ok);
  ASSERT_EQ(GdipSetStringFormatFlags(measuring, StringFormatFlagsMeasureTrailingSpaces), Ok);
  double plain = Measure(g, U("ab"), font, Typographic()).Width;
  EXPECT_NEAR(Measure(g, U("ab   "), font, Typographic()).Width, plain, 1e-3);
  EXPECT_GT(Measure(g, U("ab   "), font, measuring).Width, plain + 10);
  EXPECT_NEAR(Measure(g, U("   "), font, Typographic()).Width, 0, 1e-3);
  GdipDeleteStringFormat(measuring);
}

TEST_F(TextTest, DrawnInkStaysInsideTheMeasuredBox) {
  struct Case {
    const char* text;
    TextRenderingHint hint;
    INT style;
  };
  const Case cases[] = {{"Hello World", TextRenderingHintSingleBitPerPixelGridFit, FontStyleRegular},
                        {"Hello World", TextRenderingHintClearTypeGridFit, FontStyleRegular},
                        {"Quarterly figures", TextRenderingHintAntiAlias, FontStyleBold}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GpGraphics* g = NewCanvas(260, 60);
    GdipSetTextRenderingHint(g, c.hint);
    GpFont* font = Font("Segoe UI", 20, c.style);
    GpRectF box = Measure(g, U(c.text), font, Typographic(), GpRectF{10.25f, 12.5f, 0, 0});
    Draw(g, U(c.text), font, GpRectF{10.25f, 12.5f, 0, 0});
    const auto [left, top, right, bottom] = InkBounds();
    ASSERT_GE(left, 0) << "no ink";
    EXPECT_GE(left, std::floor(box.X) - 1);
    EXPECT_LE(right, std::ceil(box.X + box.Width) + 1);
    EXPECT_GE(top, std::floor(box.Y));
    EXPECT_LE(bottom, std::ceil(box.Y + box.Height));
    // The ink fills the box's width: the measured width is the drawn width.
    EXPECT_LE(left, box.X + 3);
    EXPECT_GE(right, box.X + box.Width - 3);
  }
}

TEST_F(TextTest, TheFirstBaselineIsOneCellAscentBelowTheTop) {
  GpGraphics* g = NewCanvas(60, 60);
  GdipSetTextRenderingHint(g, TextRenderingHintSingleBitPerPixelGridFit);
  GpFont* font = Font("Arial", 30);
  GpFontFamily* family = nullptr;
  GdipGetFamily(font, &family);
  UINT16 em = 0, ascent = 0;
  GdipGetEmHeight(family, 0, &em);
  GdipGetCellAscent(family, 0, &ascent);
  GdipDeleteFontFamily(family);
  Draw(g, U("H"), font, GpRectF{5, 10, 0, 0});  // H sits on the baseline
  const auto ink = InkBounds();
  ASSERT_GE(ink[0], 0) << "no ink";
  const int bottom = ink[3];
  EXPECT_NEAR(bottom, 10 + ascent * 30.0 / em, 1.0);
}

TEST_F(TextTest, TextWrapsInsideALayoutRectangleAndAligns) {
  GpGraphics* g = NewCanvas(10, 10);
  GpFont* font = Font("Arial", 16);
  GpStringFormat* format = nullptr;
  ASSERT_EQ(GdipCreateStringFormat(0, 0, &format), Ok);
  INT lines = 0;
  GpRectF box = Measure(g, U("one two three four five six"), font, format, GpRectF{0, 0, 80, 0}, &lines);
  EXPECT_GE(lines, 3);
  EXPECT_LE(box.Width, 80);
  GpRectF single = Measure(g, U("one"), font, format);
  EXPECT_NEAR(box.Height, lines * single.Height, 1e-3);

  ASSERT_EQ(GdipSetStringFormatAlign(format, StringAlignmentFar), Ok);
  GpRectF right = Measure(g, U("one"), font, format, GpRectF{0, 0, 100, 0});
  EXPECT_NEAR(right.X + right.Width, 100, 1e-3);
  ASSERT_EQ(GdipSetStringFormatAlign(format, StringAlignmentCenter), Ok);
  GpRectF centred = Measure(g, U("one"), font, format, GpRectF{0, 0, 100, 0});
  EXPECT_NEAR(centred.X + centred.Width / 2, 50, 1e-3);
  GdipDeleteStringFormat(format);
}

TEST_F(TextTest, TheDrawLogRecordsStringsWithTheirBoxAndFontAndShapesFilled) {
  GpGraphics* g = NewCanvas(200, 50);
  GdipTranslateWorldTransform(g, 3, 4, MatrixOrderPrepend);
  GpFont* font = Font("Segoe UI", 14, FontStyleBold);
  GpRectF box = Measure(g, U("Monday"), font, Typographic(), GpRectF{20, 5, 0, 0});
  tkgdip::ClearDrawLog();
  Draw(g, U("Monday"), font, GpRectF{20, 5, 0, 0}, 0xFF112233);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF00FF00, &brush);
  GdipFillEllipse(g, brush, 1, 2, 30, 40);
  GdipDeleteBrush(brush);

  std::vector<tkgdip::DrawRecord> log = tkgdip::GetDrawLog();
  ASSERT_EQ(log.size(), 2u);
  const tkgdip::DrawRecord& s = log[0];
  EXPECT_EQ(s.op, tkgdip::DrawOp::String);
  EXPECT_EQ(s.text, U("Monday"));
  EXPECT_EQ(s.fontFamily, "Segoe UI");
  EXPECT_FLOAT_EQ(s.fontSize, 14);
  EXPECT_EQ(s.fontStyle, FontStyleBold);
  EXPECT_EQ(s.fontUnit, UnitPixel);
  EXPECT_EQ(s.colour, 0xFF112233u);
  EXPECT_EQ(s.graphics, g);
  EXPECT_FLOAT_EQ(s.rect.X, box.X);
  EXPECT_FLOAT_EQ(s.rect.Width, box.Width);
  EXPECT_FLOAT_EQ(s.rect.Height, box.Height);
  EXPECT_FLOAT_EQ(s.deviceRect.X, box.X + 3);
  EXPECT_FLOAT_EQ(s.deviceRect.Y, box.Y + 4);
  ASSERT_EQ(s.lines.size(), 1u);
  const tkgdip::DrawRecord& e = log[1];
  EXPECT_EQ(e.op, tkgdip::DrawOp::Fill);
  EXPECT_EQ(e.shape, "ellipse");
  EXPECT_EQ(e.colour, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(e.rect.Width, 30);
  EXPECT_FLOAT_EQ(e.deviceRect.Y, 6);

  tkgdip::SetDrawLogEnabled(false);
  Draw(g, U("Tuesday"), font, GpRectF{0, 0, 0, 0});
  tkgdip::SetDrawLogEnabled(true);
  EXPECT_EQ(tkgdip::GetDrawLog().size(), 2u);
}

TEST_F(TextTest, BadTextArgumentsAreRefused) {
  GpGraphics* g = NewCanvas(10, 10);
  GpFont* font = Font("Arial", 10);
  GpRectF layout{0, 0, 0, 0}, box{};
  const WCHAR text[] = u"abc";
  EXPECT_EQ(GdipMeasureString(g, text, -2, font, &layout, nullptr, &box, nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(GdipMeasureString(g, nullptr, 3, font, &layout, nullptr, &box, nullptr, nullptr), InvalidParameter);
  GpRectF nan{NAN, 0, 0, 0};
  EXPECT_EQ(GdipMeasureString(g, text, 3, font, &nan, nullptr, &box, nullptr, nullptr), InvalidParameter);
  GpFontFamily* family = nullptr;
  GdipGetFamily(font, &family);
  GpFont* bad = nullptr;
  EXPECT_EQ(GdipCreateFont(family, 0, 0, UnitPixel, &bad), InvalidParameter);
  EXPECT_EQ(GdipCreateFont(family, 10, 0, UnitDisplay, &bad), InvalidParameter);
  GdipDeleteFontFamily(family);
  // Lone surrogates and embedded zeros measure without harm.
  const WCHAR odd[] = {u'a', 0xD800, 0, u'b'};
  EXPECT_EQ(GdipMeasureString(g, odd, 4, font, &layout, nullptr, &box, nullptr, nullptr), Ok);
  EXPECT_GT(box.Width, 0);
}

}  // namespace
