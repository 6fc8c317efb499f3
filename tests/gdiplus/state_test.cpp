// Clipping, transforms, page units and saved states, checked on the pixels a fill leaves.
#include <functional>

#include "gdip_test_support.h"

namespace {

using gdiptest::GdiplusFixture;

class StateTest : public GdiplusFixture {
 protected:
  void FillAll(GpGraphics* g, REAL x = 0, REAL y = 0, REAL w = 1000, REAL h = 1000) {
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &brush), Ok);
    EXPECT_EQ(GdipFillRectangle(g, brush, x, y, w, h), Ok);
    GdipDeleteBrush(brush);
  }
  std::string Ink() const { return Mask([](int a) { return a == 255; }); }
  std::string Rect(int left, int top, int right, int bottom) const {
    return Expected([=](int x, int y) { return x >= left && x < right && y >= top && y < bottom; });
  }
};

TEST_F(StateTest, ClipRectanglesIntersectExcludeAndReplace) {
  struct Case {
    const char* name;
    std::function<void(GpGraphics*)> clip;
    std::function<bool(int, int)> expected;
  };
  const Case cases[] = {
      {"intersect", [](GpGraphics* g) { GdipSetClipRect(g, 5, 5, 10, 10, CombineModeIntersect); },
       [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15; }},
      {"two intersections",
       [](GpGraphics* g) {
         GdipSetClipRect(g, 5, 5, 10, 10, CombineModeIntersect);
         GdipSetClipRect(g, 10, 0, 10, 8, CombineModeIntersect);
       },
       [](int x, int y) { return x >= 10 && x < 15 && y >= 5 && y < 8; }},
      {"exclude a hole",
       [](GpGraphics* g) {
         GdipSetClipRect(g, 5, 5, 10, 10, CombineModeIntersect);
         GdipSetClipRect(g, 8, 8, 4, 4, CombineModeExclude);
       },
       [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15 && !(x >= 8 && x < 12 && y >= 8 && y < 12); }},
      {"replace forgets earlier clips",
       [](GpGraphics* g) {
         GdipSetClipRect(g, 5, 5, 10, 10, CombineModeIntersect);
         GdipSetClipRect(g, 0, 0, 3, 3, CombineModeReplace);
       },
       [](int x, int y) { return x < 3 && y < 3; }},
      {"reset clears the clip",
       [](GpGraphics* g) {
         GdipSetClipRect(g, 5, 5, 10, 10, CombineModeIntersect);
         GdipResetClip(g);
       },
       [](int, int) { return true; }},
      {"a clip set before a transform stays where it was",
       [](GpGraphics* g) {
         GdipSetClipRect(g, 0, 0, 4, 4, CombineModeIntersect);
         GdipTranslateWorldTransform(g, 2, 2, MatrixOrderPrepend);
       },
       [](int x, int y) { return x >= 2 && x < 4 && y >= 2 && y < 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpGraphics* g = NewCanvas(20, 20);
    c.clip(g);
    FillAll(g);
    EXPECT_EQ(Ink(), Expected(c.expected));
  }
}

TEST_F(StateTest, ClipBoundsAreInWorldCoordinates) {
  GpGraphics* g = NewCanvas(40, 40);
  GdipSetClipRect(g, 10, 10, 20, 10, CombineModeIntersect);
  GdipScaleWorldTransform(g, 2, 2, MatrixOrderPrepend);
  GpRectF bounds{};
  ASSERT_EQ(GdipGetClipBounds(g, &bounds), Ok);
  EXPECT_FLOAT_EQ(bounds.X, 5);
  EXPECT_FLOAT_EQ(bounds.Y, 5);
  EXPECT_FLOAT_EQ(bounds.Width, 10);
  EXPECT_FLOAT_EQ(bounds.Height, 5);
}

TEST_F(StateTest, TransformsAndPageUnitsPlaceShapes) {
  struct Case {
    const char* name;
    std::function<void(GpGraphics*)> setUp;
    GpRectF fill;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {"translate", [](GpGraphics* g) { GdipTranslateWorldTransform(g, 10, 5, MatrixOrderPrepend); }, {0, 0, 4, 4},
       10, 5, 14, 9},
      {"scale", [](GpGraphics* g) { GdipScaleWorldTransform(g, 2, 3, MatrixOrderPrepend); }, {1, 1, 2, 2}, 2, 3, 6, 9},
      {"rotate 90 degrees clockwise",
       [](GpGraphics* g) {
         GdipTranslateWorldTransform(g, 20, 0, MatrixOrderPrepend);
         GdipRotateWorldTransform(g, 90, MatrixOrderPrepend);
       },
       {0, 0, 6, 4}, 16, 0, 20, 6},
      {"matrix prepended: applied first",
       [](GpGraphics* g) {
         GdipTranslateWorldTransform(g, 10, 0, MatrixOrderPrepend);
         GpMatrix* m = nullptr;
         GdipCreateMatrix2(2, 0, 0, 1, 0, 0, &m);
         GdipMultiplyWorldTransform(g, m, MatrixOrderPrepend);
         GdipDeleteMatrix(m);
       },
       {1, 0, 1, 1}, 12, 0, 14, 1},
      {"matrix appended: applied last",
       [](GpGraphics* g) {
         GdipTranslateWorldTransform(g, 10, 0, MatrixOrderPrepend);
         GpMatrix* m = nullptr;
         GdipCreateMatrix2(2, 0, 0, 1, 0, 0, &m);
         GdipMultiplyWorldTransform(g, m, MatrixOrderAppend);
         GdipDeleteMatrix(m);
       },
       {1, 0, 1, 1}, 22, 0, 24, 1},
      {"page unit point: 72 points are 96 pixels", [](GpGraphics* g) { GdipSetPageUnit(g, UnitPoint); },
       {0, 0, 18, 9}, 0, 0, 24, 12},
      {"page scale", [](GpGraphics* g) { GdipSetPageScale(g, 4); }, {1, 1, 2, 1}, 4, 4, 12, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpGraphics* g = NewCanvas(30, 20);
    c.setUp(g);
    FillAll(g, c.fill.X, c.fill.Y, c.fill.Width, c.fill.Height);
    EXPECT_EQ(Ink(), Rect(c.left, c.top, c.right, c.bottom));
  }
}

TEST_F(StateTest, SingularTransformsAreRefusedAndChangeNothing) {
  GpGraphics* g = NewCanvas(10, 10);
  GpMatrix* singular = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(0, 0, 0, 1, 0, 0, &singular), Ok);
  EXPECT_EQ(GdipMultiplyWorldTransform(g, singular, MatrixOrderPrepend), InvalidParameter);
  EXPECT_EQ(GdipSetWorldTransform(g, singular), InvalidParameter);
  GdipDeleteMatrix(singular);
  EXPECT_EQ(GdipScaleWorldTransform(g, 0, 1, MatrixOrderPrepend), InvalidParameter);
  FillAll(g, 2, 2, 2, 2);
  EXPECT_EQ(Ink(), Rect(2, 2, 4, 4));
}

TEST_F(StateTest, RestoringAStateDropsTheStatesSavedAfterIt) {
  GpGraphics* g = NewCanvas(20, 20);
  GraphicsState first = 0, second = 0;
  ASSERT_EQ(GdipSaveGraphics(g, &first), Ok);
  GdipTranslateWorldTransform(g, 5, 0, MatrixOrderPrepend);
  GdipSetClipRect(g, 0, 0, 10, 10, CombineModeIntersect);
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  ASSERT_EQ(GdipSaveGraphics(g, &second), Ok);
  EXPECT_NE(first, second);
  GdipTranslateWorldTransform(g, 5, 0, MatrixOrderPrepend);

  ASSERT_EQ(GdipRestoreGraphics(g, first), Ok);  // back to the start, and second is gone
  ASSERT_EQ(GdipRestoreGraphics(g, second), Ok);  // a dropped state changes nothing
  SmoothingMode mode = SmoothingModeInvalid;
  GdipGetSmoothingMode(g, &mode);
  EXPECT_EQ(mode, SmoothingModeDefault);
  FillAll(g, 0, 0, 2, 2);
  EXPECT_EQ(Ink(), Rect(0, 0, 2, 2));
}

TEST_F(StateTest, RestoringTheLatestStateKeepsTheEarlierOnes) {
  GpGraphics* g = NewCanvas(20, 20);
  GraphicsState first = 0, second = 0;
  GdipTranslateWorldTransform(g, 1, 0, MatrixOrderPrepend);
  GdipSaveGraphics(g, &first);
  GdipTranslateWorldTransform(g, 2, 0, MatrixOrderPrepend);
  GdipSaveGraphics(g, &second);
  GdipTranslateWorldTransform(g, 4, 0, MatrixOrderPrepend);
  GdipRestoreGraphics(g, second);
  FillAll(g, 0, 0, 1, 1);
  GdipRestoreGraphics(g, first);
  FillAll(g, 0, 2, 1, 1);
  EXPECT_EQ(Ink(), Expected([](int x, int y) { return (x == 3 && y == 0) || (x == 1 && y == 2); }));
}

TEST_F(StateTest, DrawingWaitsWhileADeviceContextIsOut) {
  GpGraphics* g = NewCanvas(10, 10);
  HDC dc = nullptr;
  ASSERT_EQ(GdipGetDC(g, &dc), Ok);
  ASSERT_NE(dc, nullptr);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF000000, &brush);
  EXPECT_EQ(GdipFillRectangle(g, brush, 0, 0, 5, 5), ObjectBusy);
  EXPECT_EQ(GdipReleaseDC(g, dc), Ok);
  EXPECT_EQ(GdipReleaseDC(g, dc), InvalidParameter);
  EXPECT_EQ(GdipFillRectangle(g, brush, 0, 0, 5, 5), Ok);
  GdipDeleteBrush(brush);
}

}  // namespace
