// Shared fixture of the GDI+ composer renders: GDI+ started, a transparent bitmap with a composer
// drawing into it, and pixel masks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/RWWinGDIPlusPageComposer.h"
#include "gdiplus/draw_log.h"
#include "gdiplus/gdiplus_flat.h"

namespace composertest {

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    tkgdip::ClearDrawLog();
  }
  void TearDown() override {
    composer_.reset();
    if (bitmap_) GdipDisposeImage(bitmap_);
    GdiplusShutdown(token_);
  }

  // A composer of the mode drawing into a new transparent bitmap of the size (in pixels).
  RWWinGDIPlusPageComposer& Canvas(int width, int height, int mode = kComposerScreen) {
    composer_.reset();
    if (bitmap_) GdipDisposeImage(bitmap_);
    bitmap_ = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap_), Ok);
    width_ = width;
    height_ = height;
    composer_.reset(static_cast<RWWinGDIPlusPageComposer*>(CreatePageComposer(mode)));
    composer_->BeginOnBitmap(bitmap_);
    return *composer_;
  }

  ARGB Pixel(int x, int y) const {
    ARGB c = 0;
    GdipBitmapGetPixel(bitmap_, x, y, &c);
    return c;
  }
  int Alpha(int x, int y) const { return static_cast<int>(Pixel(x, y) >> 24); }

  std::string Mask(const std::function<bool(ARGB)>& test = [](ARGB c) { return (c >> 24) != 0; }) const {
    std::string out;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) out += test(Pixel(x, y)) ? '#' : '.';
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
  GpBitmap* bitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<RWWinGDIPlusPageComposer> composer_;
};

}  // namespace composertest
