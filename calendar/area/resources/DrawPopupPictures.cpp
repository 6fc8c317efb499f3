// Build-time tool: draws the calendar plug-in's popup pictures into its Resources folder, 16 by
// 16 pixels each: "genericPopup" (a drop-down arrow), "datePopup" (a calendar sheet),
// "timePopup" (a clock face), "colorPopup" (four colour swatches) and "nopict" (an empty frame
// crossed out). Usage: DrawPopupPictures <Resources folder>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gdiplus/gdiplus_flat.h"

namespace {

constexpr int kSide = 16;
constexpr ARGB kInk = 0xFF3A3F4Au;
constexpr ARGB kPaper = 0xFFFFFFFFu;
constexpr ARGB kAccent = 0xFFC8372Du;

// A pen and a brush of one colour for the time of one drawing.
class Ink {
 public:
  explicit Ink(ARGB colour, REAL width = 1) {
    GdipCreatePen1(colour, width, UnitPixel, &pen_);
    GdipCreateSolidFill(colour, &brush_);
  }
  Ink(const Ink&) = delete;
  Ink& operator=(const Ink&) = delete;
  ~Ink() {
    GdipDeletePen(pen_);
    GdipDeleteBrush(brush_);
  }
  GpPen* pen() const { return pen_; }
  GpBrush* brush() const { return brush_; }

 private:
  GpPen* pen_ = nullptr;
  GpSolidFill* brush_ = nullptr;
};

void DrawGeneric(GpGraphics* g) {
  Ink ink(kInk);
  const GpPointF arrow[3] = {{3.5f, 5.5f}, {12.5f, 5.5f}, {8.0f, 11.0f}};
  GdipFillPolygon(g, ink.brush(), arrow, 3, FillModeAlternate);
}

void DrawDate(GpGraphics* g) {
  Ink paper(kPaper);
  Ink ink(kInk);
  Ink accent(kAccent);
  GdipFillRectangle(g, paper.brush(), 1, 2, 14, 13);
  GdipFillRectangle(g, accent.brush(), 1, 2, 14, 4);
  GdipDrawRectangle(g, ink.pen(), 1.5f, 2.5f, 13, 12);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column)
      GdipFillRectangle(g, ink.brush(), 3.0f + 4 * column, 8.0f + 3 * row, 2, 2);
}

void DrawTime(GpGraphics* g) {
  Ink paper(kPaper);
  Ink ink(kInk);
  GdipFillEllipse(g, paper.brush(), 1, 1, 14, 14);
  GdipDrawEllipse(g, ink.pen(), 1.5f, 1.5f, 13, 13);
  GdipDrawLine(g, ink.pen(), 8, 8, 8, 4);
  GdipDrawLine(g, ink.pen(), 8, 8, 11, 10);
}

void DrawColor(GpGraphics* g) {
  const ARGB swatches[4] = {0xFFD8342Cu, 0xFF2E9E4Bu, 0xFF2F6FD6u, 0xFFF2C230u};
  for (int i = 0; i < 4; ++i) {
    Ink swatch(swatches[i]);
    GdipFillRectangle(g, swatch.brush(), 1.0f + 7 * (i % 2), 1.0f + 7 * (i / 2), 7, 7);
  }
  Ink ink(kInk);
  GdipDrawRectangle(g, ink.pen(), 1.5f, 1.5f, 13, 13);
}

void DrawNoPicture(GpGraphics* g) {
  Ink paper(kPaper);
  Ink ink(kInk);
  Ink accent(kAccent, 1.5f);
  GdipFillRectangle(g, paper.brush(), 1, 1, 14, 14);
  GdipDrawRectangle(g, ink.pen(), 1.5f, 1.5f, 13, 13);
  GdipDrawLine(g, accent.pen(), 3, 3, 13, 13);
  GdipDrawLine(g, accent.pen(), 13, 3, 3, 13);
}

bool WritePicture(const std::string& folder, const char* name, const std::function<void(GpGraphics*)>& draw) {
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(kSide, kSide, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok) return false;
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(bitmap, &graphics);
  GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
  draw(graphics);
  GdipDeleteGraphics(graphics);
  std::vector<std::uint8_t> png;
  const bool encoded = tkgdip::EncodePng(bitmap, png) == Ok;
  GdipDisposeImage(bitmap);
  if (!encoded) return false;
  const std::string path = folder + "/" + name + ".png";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <Resources folder>\n", argv[0]);
    return 2;
  }
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
  const std::string folder = argv[1];
  const bool ok = WritePicture(folder, "genericPopup", DrawGeneric) && WritePicture(folder, "datePopup", DrawDate) &&
                  WritePicture(folder, "timePopup", DrawTime) && WritePicture(folder, "colorPopup", DrawColor) &&
                  WritePicture(folder, "nopict", DrawNoPicture);
  GdiplusShutdown(token);
  if (!ok) std::fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], folder.c_str());
  return ok ? 0 : 1;
}
