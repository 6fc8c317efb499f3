// The GDI+ composer's shapes rendered for real: exact pixels in screen mode (aliased), within a
// pixel in picture mode (anti-aliased, in points); clips, saved states and targets.
#include <algorithm>
#include <cmath>

#include "core/RWStyle.h"
#include "render_support.h"
#include "win32/gdi32.h"

namespace composertest {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

bool In(int v, int lo, int hi) { return v >= lo && v < hi; }

using ShapesRender = RenderFixture;

TEST_F(ShapesRender, AliasedShapesCoverExactPixels) {
  struct Case {
    const char* name;
    std::function<void(RWPageComposer&)> draw;
    std::function<bool(int, int)> inside;
  } cases[] = {
      {"rectangle filled and framed with pen 2",
       [](RWPageComposer& c) { c.DrawRect(RWRect{10, 10, 20, 30}, 2, true, kRed, true, kBlue, 0, 0); },
       [](int x, int y) { return In(x, 10, 30) && In(y, 10, 20); }},
      {"rectangle frame of pen 1",
       [](RWPageComposer& c) { c.DrawRect(RWRect{2, 3, 9, 13}, 1, true, kRed, false, 0, 0, 0); },
       [](int x, int y) {
         return (In(x, 3, 13) && (y == 2 || y == 8)) || (In(y, 2, 9) && (x == 3 || x == 12));
       }},
      {"vertical line of pen 1 covers its column",
       [](RWPageComposer& c) { c.DrawLine(0, 5, 10, 5, 1, kRed, 0, 0); },
       [](int x, int y) { return x == 5 && In(y, 0, 10); }},
      {"vertical line of pen 2 is moved right by 1",
       [](RWPageComposer& c) { c.DrawLine(0, 5, 10, 5, 2, kRed, 0, 0); },
       [](int x, int y) { return In(x, 5, 7) && In(y, 0, 10); }},
      {"horizontal line of pen 1 covers its row",
       [](RWPageComposer& c) { c.DrawLine(3, 2, 3, 9, 1, kRed, 0, 0); },
       [](int x, int y) { return y == 3 && In(x, 2, 9); }},
      {"dashed line: dash and gap in pen widths",
       [](RWPageComposer& c) { c.DrawLine(3, 0, 3, 20, 1, kRed, 3, 2); },
       [](int x, int y) { return y == 3 && In(x, 0, 20) && x % 5 < 3; }},
      {"filled triangle",
       [](RWPageComposer& c) {
         const double a[2] = {0, 0}, b[2] = {10, 0}, d[2] = {0, 7};
         c.DrawTriangle(a, b, d, 1, false, 0, true, kRed, 0, 0);
       },
       [](int x, int y) { return (x + 0.5) / 10 + (y + 0.5) / 7 < 1; }},
  };
  for (const Case& c : cases) {
    RWWinGDIPlusPageComposer& composer = Canvas(32, 24);
    c.draw(composer);
    EXPECT_EQ(Mask(), Expected(c.inside)) << c.name;
  }
}

TEST_F(ShapesRender, AliasedOval) {
  // The ellipse is drawn as Bezier arcs, so pixels whose centres lie within a third of a pixel of
  // the true ellipse may go either way; every other pixel, and the bounding box, are exact.
  RWWinGDIPlusPageComposer& composer = Canvas(32, 16);
  composer.DrawOval(RWRect{2, 4, 12, 24}, 1, false, 0, true, kRed, 0, 0);
  EXPECT_EQ(InkBounds(), (std::array<int, 4>{4, 2, 24, 12}));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double dx = x + 0.5 - 14, dy = y + 0.5 - 7;
      const double r = std::sqrt(dx * dx / 100 + dy * dy / 25);  // 1 on the ellipse
      const double distance = (r - 1) * 5;  // at least the distance in pixels to the ellipse
      if (std::fabs(distance) < 0.34) continue;
      EXPECT_EQ(Alpha(x, y) != 0, r < 1) << x << "," << y;
    }
  }
  // Framed with pen 1: a ring just inside the rectangle, nothing in the middle.
  Canvas(32, 16).DrawOval(RWRect{2, 4, 12, 24}, 1, true, kRed, false, 0, 0, 0);
  EXPECT_EQ(Alpha(14, 7), 0);
  EXPECT_NE(Alpha(14, 2), 0);
}

TEST_F(ShapesRender, RectangleFillInsideItsFrame) {
  RWWinGDIPlusPageComposer& composer = Canvas(32, 24);
  composer.DrawRect(RWRect{10, 10, 20, 30}, 2, true, kRed, true, kBlue, 0, 0);
  EXPECT_EQ(Mask([](ARGB c) { return c == kBlue; }), Expected([](int x, int y) { return In(x, 12, 28) && In(y, 12, 18); }));
  // The fill is the rectangle inset by half the pen: x 11, y 11, 18 x 8.
  const auto log = tkgdip::GetDrawLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].shape, "rectangle");
  EXPECT_FLOAT_EQ(log[0].rect.X, 11);
  EXPECT_FLOAT_EQ(log[0].rect.Y, 11);
  EXPECT_FLOAT_EQ(log[0].rect.Width, 18);
  EXPECT_FLOAT_EQ(log[0].rect.Height, 8);
}

TEST_F(ShapesRender, ColourZero) {
  RWWinGDIPlusPageComposer& composer = Canvas(10, 10);
  composer.DrawRect(RWRect{0, 0, 5, 5}, 0, false, 0, true, 0, 0, 0);
  EXPECT_EQ(Pixel(2, 2), HighlightColour());
  composer.DrawOval(RWRect{5, 5, 10, 10}, 1, true, 0, true, 0, 0, 0);  // transparent black
  EXPECT_EQ(Alpha(7, 7), 0);
  EXPECT_EQ(HighlightColour() >> 24, 0xFFu);
}

TEST_F(ShapesRender, RoundRectangle) {
  RWWinGDIPlusPageComposer& composer = Canvas(24, 24);
  composer.DrawRoundRect(RWRect{0, 0, 20, 20}, 1, false, 0, true, kRed, 4);
  EXPECT_EQ(Alpha(1, 1), 0);    // the corners are rounded off
  EXPECT_EQ(Alpha(17, 1), 0);
  EXPECT_EQ(Alpha(1, 17), 0);
  EXPECT_NE(Alpha(9, 1), 0);    // the straight edges are there
  EXPECT_NE(Alpha(1, 9), 0);
  EXPECT_NE(Alpha(9, 9), 0);
  const auto ink = InkBounds();
  EXPECT_EQ(ink, (std::array<int, 4>{0, 0, 18, 18}));  // x0 + width - d - pen - 1 + d = 18.5

  // Nothing without frame or fill; the arcs of a large radius are limited by the rectangle.
  RWWinGDIPlusPageComposer& large = Canvas(32, 32);
  tkgdip::ClearDrawLog();
  large.DrawRoundRect(RWRect{0, 0, 30, 30}, 1, false, 0, false, kRed, 20);
  EXPECT_TRUE(tkgdip::GetDrawLog().empty());
  large.DrawRoundRect(RWRect{0, 0, 30, 30}, 1, true, kRed, false, 0, 20);
  const auto log = tkgdip::GetDrawLog();
  ASSERT_EQ(log.size(), 1u);
  // Arcs of 30 x 30 at x0 = 0.5 and x1 = 0.5 + 30 - 30 - 1 - 1: quarter circles of radius 15
  // meeting at x 13.5 to 15.5, spanning 0.5 to 28.5.
  EXPECT_FLOAT_EQ(log[0].rect.X, 0.5f);
  EXPECT_FLOAT_EQ(log[0].rect.Width, 28);
  EXPECT_EQ(Alpha(2, 2), 0);
  EXPECT_NE(Alpha(14, 0), 0);
}

TEST_F(ShapesRender, TrianglePenWidthInScreenAndPictureModes) {
  const double a[2] = {1, 1}, b[2] = {8, 1}, c[2] = {1, 8};
  RWWinGDIPlusPageComposer& screen = Canvas(10, 10);
  screen.DrawTriangle(a, b, c, 0.5f, true, kRed, false, 0, 0, 0);
  auto log = tkgdip::GetDrawLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FLOAT_EQ(log[0].penWidth, 1);

  tkgdip::ClearDrawLog();
  RWWinGDIPlusPageComposer& picture = Canvas(10, 10, kComposerPicture);
  picture.DrawTriangle(a, b, c, 3, true, kRed, false, 0, 0, 0);
  log = tkgdip::GetDrawLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FLOAT_EQ(log[0].penWidth, 4);  // 3 points
}

TEST_F(ShapesRender, AntiAliasedShapesInPointsWithinAPixel) {
  // Picture mode: points (4/3 pixel), anti-aliased. Each shape's ink lies within a pixel of the
  // pixel box its geometry gives.
  struct Case {
    const char* name;
    std::function<void(RWPageComposer&)> draw;
    std::array<double, 4> expected;  // left, top, right, bottom in pixels
  } cases[] = {
      {"rectangle", [](RWPageComposer& c) { c.DrawRect(RWRect{3, 6, 21, 30.6}, 0, false, 0, true, kRed, 0, 0); },
       {8, 4, 40.8, 28}},
      {"oval", [](RWPageComposer& c) { c.DrawOval(RWRect{3, 6, 21, 30}, 1, false, 0, true, kRed, 0, 0); },
       {8, 4, 40, 28}},
      {"horizontal line", [](RWPageComposer& c) { c.DrawLine(12.2f, 3, 12.2f, 27, 1.5f, kRed, 0, 0); },
       {4, 16.27, 36, 18.27}},
      {"triangle",
       [](RWPageComposer& c) {
         const double a[2] = {3, 3}, b[2] = {27, 3}, d[2] = {3, 21};
         c.DrawTriangle(a, b, d, 0, false, 0, true, kRed, 0, 0);
       },
       {4, 4, 36, 28}},
      {"round rectangle",
       [](RWPageComposer& c) { c.DrawRoundRect(RWRect{3, 3, 21, 27}, 0, false, 0, true, kRed, 3); },
       {4, 4, 34.67, 26.67}},
  };
  for (const Case& c : cases) {
    RWWinGDIPlusPageComposer& composer = Canvas(48, 36, kComposerPicture);
    c.draw(composer);
    const auto ink = InkBounds();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ink[i], c.expected[i], 1.0) << c.name << " side " << i;
    // Anti-aliased: some edge pixel is partly covered.
    bool partial = false;
    for (int y = 0; y < 36 && !partial; ++y) {
      for (int x = 0; x < 48 && !partial; ++x) partial = Alpha(x, y) > 0 && Alpha(x, y) < 255;
    }
    EXPECT_TRUE(partial) << c.name;
  }
}

TEST_F(ShapesRender, ClipsAndExcludedRectangles) {
  RWWinGDIPlusPageComposer& composer = Canvas(20, 20);
  RWStateToken token = composer.PushClipExcluding(RWRect{2, 2, 18, 18}, RWRect{5, 5, 5, 10});
  EXPECT_NE(token, 0u);
  composer.DrawRect(RWRect{0, 0, 20, 20}, 0, false, 0, true, kRed, 0, 0);
  EXPECT_EQ(Mask(), Expected([](int x, int y) { return In(x, 2, 18) && In(y, 2, 18); }));
  composer.PopClip(token);
  EXPECT_EQ(token, 0u);

  Canvas(20, 20);
  {
    RWClipGuard guard(composer_.get(), composer_->PushClipExcluding(RWRect{2, 2, 18, 18}, RWRect{6, 6, 10, 12}));
    composer_->DrawRect(RWRect{0, 0, 20, 20}, 0, false, 0, true, kRed, 0, 0);
  }
  composer_->DrawRect(RWRect{0, 0, 1, 1}, 0, false, 0, true, kBlue, 0, 0);  // the guard popped the clip
  EXPECT_EQ(Mask(), Expected([](int x, int y) {
              return (In(x, 2, 18) && In(y, 2, 18) && !(In(x, 6, 12) && In(y, 6, 10))) || (x == 0 && y == 0);
            }));
}

TEST_F(ShapesRender, AnInvertedClipShowsNothing) {
  const RWRect clips[] = {{2, 18, 18, 2}, {18, 2, 2, 18}, {18, 18, 2, 2}};
  for (const RWRect& clip : clips) {
    RWWinGDIPlusPageComposer& composer = Canvas(20, 20);
    RWClipGuard guard(&composer, composer.PushClip(clip));
    composer.DrawRect(RWRect{0, 0, 20, 20}, 0, false, 0, true, kRed, 0, 0);
    EXPECT_EQ(InkBounds()[0], -1) << clip.top << " " << clip.left << " " << clip.bottom << " " << clip.right;
  }
}

TEST_F(ShapesRender, NoTargetDrawsAndMeasuresNothing) {
  std::unique_ptr<RWPageComposer> composer(CreatePageComposer(0x18));
  EXPECT_EQ(composer->Mode(), kComposerScreen);
  composer->DrawRect(RWRect{0, 0, 5, 5}, 1, true, kRed, true, kRed, 0, 0);
  EXPECT_EQ(composer->PushClip(RWRect{0, 0, 5, 5}), 0u);
  RWStateToken token = 5;
  composer->SaveState(token);
  EXPECT_EQ(token, 0u);
  RWStyle style(nullptr, nullptr);
  double a = 1, d = 1, l = 1;
  EXPECT_EQ(composer->MeasureString(u"abc", 3, &style, &a, &d, &l), 0);
  EXPECT_EQ(composer->GetFontMetrics(&style), 0);
  EXPECT_TRUE(tkgdip::GetDrawLog().empty());
}

TEST_F(ShapesRender, BeginningOnTheSameDeviceContextKeepsTheGraphics) {
  HWND window = tkwin::CreateTestWindow(20, 20);
  HWND other = tkwin::CreateTestWindow(20, 20);
  HDC dc = GetDC(window), dc2 = GetDC(other);
  RWWinGDIPlusPageComposer composer(kComposerScreen);
  composer.BeginOnDC(dc);
  GpGraphics* first = composer.Graphics();
  ASSERT_NE(first, nullptr);
  RWStateToken token = 0;
  composer.SaveState(token);
  ASSERT_NE(token, 0u);
  composer.BeginOnDC(dc);
  EXPECT_EQ(composer.Graphics(), first);
  composer.RestoreState(token);
  EXPECT_EQ(composer.LastStatus(), Ok);
  composer.BeginOnDC(dc2);
  EXPECT_NE(composer.Graphics(), nullptr);
  EXPECT_EQ(composer.GetDC(), dc2);
  composer.BeginOnDC(nullptr);
  EXPECT_EQ(composer.Graphics(), nullptr);

  // A device context taken from the graphics is given back.
  composer.BeginOnWindow(window);
  HDC fromGraphics = composer.GetDC();
  EXPECT_NE(fromGraphics, nullptr);
  composer.ReleaseDC();
  composer.BeginOnWindow(nullptr);
  ReleaseDC(window, dc);
  ReleaseDC(other, dc2);
  tkwin::DestroyTestWindow(window);
  tkwin::DestroyTestWindow(other);
}

TEST_F(ShapesRender, TransformsAndStates) {
  RWWinGDIPlusPageComposer& composer = Canvas(20, 20);
  RWStateToken token = 0;
  composer.SaveState(token);
  const float shift[6] = {1, 0, 0, 1, 10, 5};
  composer.MultiplyTransform(shift);
  composer.DrawRect(RWRect{0, 0, 2, 2}, 0, false, 0, true, kRed, 0, 0);
  composer.RestoreState(token);
  composer.DrawRect(RWRect{0, 0, 2, 2}, 0, false, 0, true, kBlue, 0, 0);
  EXPECT_EQ(Mask(), Expected([](int x, int y) { return (In(x, 10, 12) && In(y, 5, 7)) || (x < 2 && y < 2); }));
  EXPECT_EQ(Pixel(0, 0), kBlue);
}

}  // namespace
}  // namespace composertest
