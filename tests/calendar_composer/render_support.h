// Shared fixture of the GDI+ composer renders: the pixel canvas with a composer drawing into a
// new bitmap, and masks by pixel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/RWWinGDIPlusPageComposer.h"
#include "pixel_canvas.h"

namespace composertest {

class RenderFixture : public pixeltest::PixelCanvasTest {
 protected:
  void TearDown() override {
    composer_.reset();
    PixelCanvasTest::TearDown();
  }

  // A composer of the mode drawing into a new transparent bitmap of the size (in pixels).
  RWWinGDIPlusPageComposer& Canvas(int width, int height, int mode = kComposerScreen) {
    composer_.reset();
    GpBitmap* bitmap = NewBitmap(width, height);
    composer_.reset(static_cast<RWWinGDIPlusPageComposer*>(CreatePageComposer(mode)));
    composer_->BeginOnBitmap(bitmap);
    return *composer_;
  }

  // The pixels that pass the test (by default: every pixel with ink), as a printable grid.
  std::string Mask(const std::function<bool(ARGB)>& test = [](ARGB c) { return (c >> 24) != 0; }) const {
    return PixelMask(test);
  }

  std::unique_ptr<RWWinGDIPlusPageComposer> composer_;
};

}  // namespace composertest
