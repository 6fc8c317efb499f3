// The pixel canvas of the tests that draw through GDI+ and read the pixels back: GDI+ started
// for each test, transparent 32-bit ARGB bitmaps, their pixels, and masks printed as grids of
// '#' and '.' so that a failed comparison shows the whole picture. The GDI+ stand-in's tests
// and the page composer's render tests both build their fixtures on it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gdiplus/draw_log.h"
#include "gdiplus/gdiplus_flat.h"

namespace pixeltest {

class PixelCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    tkgdip::ClearDrawLog();
  }
  // Derived fixtures release what draws into the bitmaps first, then call this.
  void TearDown() override {
    for (GpBitmap* b : bitmaps_) GdipDisposeImage(b);
    bitmaps_.clear();
    bitmap_ = nullptr;
    GdiplusShutdown(token_);
  }

  // A new transparent bitmap of the size (in pixels); the pixel reads and masks look at it from
  // now on. It lives until the test ends.
  GpBitmap* NewBitmap(int width, int height) {
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    bitmaps_.push_back(bitmap);
    bitmap_ = bitmap;
    width_ = width;
    height_ = height;
    return bitmap;
  }

  ARGB Pixel(int x, int y) const {
    ARGB c = 0;
    EXPECT_EQ(GdipBitmapGetPixel(bitmap_, x, y, &c), Ok);
    return c;
  }
  int Alpha(int x, int y) const { return static_cast<int>(Pixel(x, y) >> 24); }

  // The pixels that pass the test, as a grid.
  std::string PixelMask(const std::function<bool(ARGB)>& test) const {
    return Expected([&](int x, int y) { return test(Pixel(x, y)); });
  }
  // The places where inside(x, y) holds, as the same grid.
  std::string Expected(const std::function<bool(int, int)>& inside) const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) out += inside(x, y) ? '#' : '.';
      out += '\n';
    }
    return out;
  }
  // Bounding box of the pixels with ink: left, top, right, bottom (exclusive); all -1 when none.
  std::array<int, 4> InkBounds() const {
    std::array<int, 4> b{-1, -1, -1, -1};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (Alpha(x, y) == 0) continue;
        if (b[0] < 0 || x < b[0]) b[0] = x;
        if (b[1] < 0 || y < b[1]) b[1] = y;
        if (x + 1 > b[2]) b[2] = x + 1;
        if (y + 1 > b[3]) b[3] = y + 1;
      }
    }
    return b;
  }

  ULONG_PTR token_ = 0;
  GpBitmap* bitmap_ = nullptr;  // the newest bitmap
  int width_ = 0;
  int height_ = 0;
  std::vector<GpBitmap*> bitmaps_;  // every bitmap of the test, disposed at its end
};

}  // namespace pixeltest
