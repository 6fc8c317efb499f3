// Shared fixture of the GDI+ stand-in tests: the pixel canvas with a graphics on each bitmap,
// and masks by alpha.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pixel_canvas.h"

namespace gdiptest {

class GdiplusFixture : public pixeltest::PixelCanvasTest {
 protected:
  void TearDown() override {
    for (GpGraphics* g : graphics_) GdipDeleteGraphics(g);
    graphics_.clear();
    PixelCanvasTest::TearDown();
  }

  // A transparent bitmap of the size and a graphics on it, in aliased mode.
  GpGraphics* NewCanvas(int width, int height, GpBitmap** bitmapOut = nullptr) {
    GpBitmap* bitmap = NewBitmap(width, height);
    GpGraphics* g = nullptr;
    EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &g), Ok);
    graphics_.push_back(g);
    if (bitmapOut) *bitmapOut = bitmap;
    return g;
  }

  // The pixels of the last canvas whose alpha passes the test, as a printable grid.
  std::string Mask(const std::function<bool(int)>& test) const {
    return PixelMask([&](ARGB c) { return test(static_cast<int>(c >> 24)); });
  }

  std::vector<GpGraphics*> graphics_;
};

inline std::u16string U(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

}  // namespace gdiptest
