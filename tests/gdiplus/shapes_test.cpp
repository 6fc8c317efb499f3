// Pixel geometry of every shape: exact in aliased mode (a pixel is painted when its centre is
// inside), and within one pixel of that in anti-aliased mode.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "gdip_test_support.h"

namespace {

using gdiptest::GdiplusFixture;

constexpr ARGB kBlack = 0xFF000000;

void WithBrush(GpGraphics*, const std::function<void(GpBrush*)>& draw) {
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(kBlack, &brush), Ok);
  draw(brush);
  GdipDeleteBrush(brush);
}

void WithPen(GpGraphics*, REAL width, std::vector<REAL> dashes, const std::function<void(GpPen*)>& draw) {
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(kBlack, width, UnitWorld, &pen), Ok);
  if (!dashes.empty()) {
    ASSERT_EQ(GdipSetPenDashArray(pen, dashes.data(), static_cast<INT>(dashes.size())), Ok);
  }
  draw(pen);
  GdipDeletePen(pen);
}

struct ShapeCase {
  const char* name;
  std::function<void(GpGraphics*)> draw;
  // Whether the pixel whose centre is (cx, cy) lies inside the shape.
  std::function<bool(double cx, double cy)> inside;
};

double Dist(double x, double y, double cx, double cy) { return std::hypot(x - cx, y - cy); }

std::vector<ShapeCase> Cases() {
  return {
      {"fill rectangle",
       [](GpGraphics* g) { WithBrush(g, [&](GpBrush* b) { EXPECT_EQ(GdipFillRectangle(g, b, 11, 11, 18, 8), Ok); }); },
       [](double x, double y) { return x > 11 && x < 29 && y > 11 && y < 19; }},
      {"rectangle frame, pen 2 (the frame covers the pixels of 10..29 x 10..19)",
       [](GpGraphics* g) { WithPen(g, 2, {}, [&](GpPen* p) { EXPECT_EQ(GdipDrawRectangle(g, p, 11, 11, 18, 8), Ok); }); },
       [](double x, double y) {
         bool outer = x > 10 && x < 30 && y > 10 && y < 20;
         bool inner = x > 12 && x < 28 && y > 12 && y < 18;
         return outer && !inner;
       }},
      {"vertical line, pen 1, half a pixel right of x 5: pixel column 5",
       [](GpGraphics* g) { WithPen(g, 1, {}, [&](GpPen* p) { EXPECT_EQ(GdipDrawLine(g, p, 5.5f, 0, 5.5f, 10), Ok); }); },
       [](double x, double y) { return x > 5 && x < 6 && y < 10; }},
      {"horizontal line, pen 2, one unit below y 5: pixel rows 5 and 6",
       [](GpGraphics* g) { WithPen(g, 2, {}, [&](GpPen* p) { EXPECT_EQ(GdipDrawLine(g, p, 0, 6, 10, 6), Ok); }); },
       [](double x, double y) { return y > 5 && y < 7 && x < 10; }},
      {"pen 0.5 is drawn one pixel wide",
       [](GpGraphics* g) {
         WithPen(g, 0.5f, {}, [&](GpPen* p) { EXPECT_EQ(GdipDrawLine(g, p, 5.25f, 0, 5.25f, 10), Ok); });
       },
       [](double x, double y) { return x > 5 && x < 6 && y < 10; }},
      {"filled ellipse",
       [](GpGraphics* g) { WithBrush(g, [&](GpBrush* b) { EXPECT_EQ(GdipFillEllipse(g, b, 2, 3, 20, 14), Ok); }); },
       [](double x, double y) { return std::pow((x - 12) / 10, 2) + std::pow((y - 10) / 7, 2) < 1; }},
      {"ellipse frame, pen 2",
       [](GpGraphics* g) {
         WithPen(g, 2, {}, [&](GpPen* p) { EXPECT_EQ(GdipDrawEllipse(g, p, 2.3f, 2.3f, 20, 20), Ok); });
       },
       [](double x, double y) { return std::fabs(Dist(x, y, 12.3, 12.3) - 10) < 1; }},
      {"filled triangle",
       [](GpGraphics* g) {
         GpPointF pts[3] = {{0, 0}, {20, 0}, {0, 21}};
         WithBrush(g, [&](GpBrush* b) { EXPECT_EQ(GdipFillPolygon(g, b, pts, 3, FillModeAlternate), Ok); });
       },
       [](double x, double y) { return x / 20 + y / 21 < 1; }},
      {"polygon frame, pen 1",
       [](GpGraphics* g) {
         GpPointF pts[4] = {{2.5f, 2.5f}, {12.5f, 2.5f}, {12.5f, 12.5f}, {2.5f, 12.5f}};
         WithPen(g, 1, {}, [&](GpPen* p) { EXPECT_EQ(GdipDrawPolygon(g, p, pts, 4), Ok); });
       },
       [](double x, double y) {
         bool outer = x > 2 && x < 13 && y > 2 && y < 13;
         bool inner = x > 3 && x < 12 && y > 3 && y < 12;
         return outer && !inner;
       }},
      {"rounded rectangle path of four 10 x 10 arcs",
       [](GpGraphics* g) {
         GpPath* path = nullptr;
         ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
         const REAL x0 = 2.3f, y0 = 2.3f, x1 = x0 + 25 - 10, y1 = y0 + 15 - 10;
         GdipAddPathArc(path, x0, y0, 10, 10, 180, 90);
         GdipAddPathArc(path, x1, y0, 10, 10, 270, 90);
         GdipAddPathArc(path, x1, y1, 10, 10, 0, 90);
         GdipAddPathArc(path, x0, y1, 10, 10, 90, 90);
         GdipClosePathFigure(path);
         WithBrush(g, [&](GpBrush* b) { EXPECT_EQ(GdipFillPath(g, b, path), Ok); });
         GdipDeletePath(path);
       },
       [](double x, double y) {
         double x0 = 2.3, y0 = 2.3, r = 5;
         double nx = std::clamp(x, x0 + r, x0 + 25 - r), ny = std::clamp(y, y0 + r, y0 + 15 - r);
         return Dist(x, y, nx, ny) < r;
       }},
      {"dashed line {2, 1}, pen 1",
       [](GpGraphics* g) {
         WithPen(g, 1, {2, 1}, [&](GpPen* p) { EXPECT_EQ(GdipDrawLine(g, p, 0, 5.5f, 30, 5.5f), Ok); });
       },
       [](double x, double y) { return y > 5 && y < 6 && x < 30 && static_cast<int>(x) % 3 < 2; }},
      {"dashed line {2, 1}, pen 2: lengths in pen widths",
       [](GpGraphics* g) { WithPen(g, 2, {2, 1}, [&](GpPen* p) { EXPECT_EQ(GdipDrawLine(g, p, 0, 6, 30, 6), Ok); }); },
       [](double x, double y) { return y > 5 && y < 7 && x < 30 && static_cast<int>(x) % 6 < 4; }},
      {"dashed line {3, 1}, pen 0.5 drawn one pixel wide",
       [](GpGraphics* g) {
         WithPen(g, 0.5f, {3, 1}, [&](GpPen* p) { EXPECT_EQ(GdipDrawLine(g, p, 0, 5.25f, 20, 5.25f), Ok); });
       },
       [](double x, double y) { return y > 5 && y < 6 && x < 20 && static_cast<int>(x) % 4 < 3; }},
  };
}

class ShapesTest : public GdiplusFixture {};

TEST_F(ShapesTest, AliasedShapesCoverExactlyThePixelsWhoseCentresAreInside) {
  for (const ShapeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    GpGraphics* g = NewCanvas(40, 30);
    ASSERT_EQ(GdipSetSmoothingMode(g, SmoothingModeNone), Ok);
    c.draw(g);
    EXPECT_EQ(Mask([](int a) { return a == 255; }), Expected([&](int x, int y) { return c.inside(x + 0.5, y + 0.5); }));
    EXPECT_EQ(Mask([](int a) { return a != 0 && a != 255; }), Expected([](int, int) { return false; }))
        << "aliased drawing has no partial pixels";
  }
}

TEST_F(ShapesTest, AntiAliasedShapesStayWithinOnePixelOfTheAliasedOnes) {
  for (const ShapeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    GpGraphics* g = NewCanvas(40, 30);
    ASSERT_EQ(GdipSetSmoothingMode(g, SmoothingModeAntiAlias), Ok);
    c.draw(g);
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < 40 && y < 30 && c.inside(x + 0.5, y + 0.5); };
    auto near = [&](int x, int y, bool want) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (inside(x + dx, y + dy) == want) return true;
      return false;
    };
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        int a = Alpha(x, y);
        if (a > 0) {
          EXPECT_TRUE(near(x, y, true)) << "ink far outside the shape at " << x << "," << y;
        }
        if (inside(x, y) && !near(x, y, false)) {
          EXPECT_GT(a, 200) << "hole deep inside the shape at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(ShapesTest, SemiTransparentFillBlendsOverWhatIsThere) {
  GpGraphics* g = NewCanvas(4, 4);
  ASSERT_EQ(GdipGraphicsClear(g, 0xFFFFFFFF), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0x80FF0000, &brush), Ok);
  ASSERT_EQ(GdipFillRectangle(g, brush, 0, 0, 2, 4), Ok);
  GdipDeleteBrush(brush);
  ARGB blended = Pixel(0, 0);
  EXPECT_EQ(blended >> 24, 0xFFu);
  EXPECT_EQ((blended >> 16) & 0xFF, 0xFFu);
  EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFF), 0x7F, 1);
  EXPECT_EQ(Pixel(3, 0), 0xFFFFFFFFu);
}

TEST_F(ShapesTest, BadArgumentsAreRefusedAndDrawNothing) {
  GpGraphics* g = NewCanvas(10, 10);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(kBlack, 1, UnitWorld, &pen), Ok);
  REAL zero = 0;
  EXPECT_EQ(GdipSetPenDashArray(pen, &zero, 1), InvalidParameter);
  EXPECT_EQ(GdipDrawLine(g, pen, NAN, 0, 5, 5), InvalidParameter);
  EXPECT_EQ(GdipDrawLine(g, nullptr, 0, 0, 5, 5), InvalidParameter);
  GpPointF one[1] = {{1, 1}};
  EXPECT_EQ(GdipDrawPolygon(g, pen, one, 1), InvalidParameter);
  GdipDeletePen(pen);
  GpPen* refused = nullptr;
  EXPECT_EQ(GdipCreatePen1(kBlack, -1, UnitWorld, &refused), InvalidParameter);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(Mask([](int a) { return a != 0; }), Expected([](int, int) { return false; }));
}

}  // namespace
