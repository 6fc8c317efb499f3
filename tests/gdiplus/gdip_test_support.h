// Shared fixture of the GDI+ stand-in tests: GDI+ started, a bitmap with its graphics, and
// pixel masks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gdiplus/draw_log.h"
#include "gdiplus/gdiplus_flat.h"

namespace gdiptest {

class GdiplusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    tkgdip::ClearDrawLog();
  }
  void TearDown() override {
    for (GpGraphics* g : graphics_) GdipDeleteGraphics(g);
    for (GpBitmap* b : bitmaps_) GdipDisposeImage(b);
    GdiplusShutdown(token_);
  }

  // A transparent bitmap of the size and a graphics on it, in aliased mode.
  GpGraphics* NewCanvas(int width, int height, GpBitmap** bitmapOut = nullptr) {
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    GpGraphics* g = nullptr;
    EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &g), Ok);
    bitmaps_.push_back(bitmap);
    graphics_.push_back(g);
    if (bitmapOut) *bitmapOut = bitmap;
    bitmap_ = bitmap;
    width_ = width;
    height_ = height;
    return g;
  }

  ARGB Pixel(int x, int y) const {
    ARGB c = 0;
    EXPECT_EQ(GdipBitmapGetPixel(bitmap_, x, y, &c), Ok);
    return c;
  }
  int Alpha(int x, int y) const { return static_cast<int>(Pixel(x, y) >> 24); }

  // The pixels of the last canvas whose alpha passes the test, as a printable grid.
  std::string Mask(const std::function<bool(int)>& test) const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) out += test(Alpha(x, y)) ? '#' : '.';
      out += '\n';
    }
    return out;
  }
  std::string Expected(const std::function<bool(int, int)>& inside) const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) out += inside(x, y) ? '#' : '.';
      out += '\n';
    }
    return out;
  }

  ULONG_PTR token_ = 0;
  GpBitmap* bitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<GpGraphics*> graphics_;
  std::vector<GpBitmap*> bitmaps_;
};

inline std::u16string U(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

}  // namespace gdiptest
