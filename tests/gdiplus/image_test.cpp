// Bitmaps, PNG in and out, drawing images, and metafiles recorded, played back and handed over.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gdip_test_support.h"
#include "win32/gdi32.h"

namespace {

using gdiptest::GdiplusFixture;

class ImageTest : public GdiplusFixture {
 protected:
  void Fill(GpGraphics* g, ARGB colour, REAL x, REAL y, REAL w, REAL h) {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(colour, &brush);
    EXPECT_EQ(GdipFillRectangle(g, brush, x, y, w, h), Ok);
    GdipDeleteBrush(brush);
  }
  // A 2 x 2 bitmap of four colours.
  GpBitmap* Quadrants() {
    GpBitmap* b = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &b), Ok);
    GdipBitmapSetPixel(b, 0, 0, 0xFFFF0000);
    GdipBitmapSetPixel(b, 1, 0, 0xFF00FF00);
    GdipBitmapSetPixel(b, 0, 1, 0xFF0000FF);
    GdipBitmapSetPixel(b, 1, 1, 0x80FFFFFF);
    bitmaps_.push_back(b);
    return b;
  }
};

TEST_F(ImageTest, PixelsRoundTripThroughPngBytesAndFiles) {
  GpBitmap* source = Quadrants();
  std::vector<std::uint8_t> png;
  ASSERT_EQ(tkgdip::EncodePng(source, png), Ok);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');

  GpBitmap* decoded = nullptr;
  ASSERT_EQ(tkgdip::CreateBitmapFromPngData(png.data(), png.size(), &decoded), Ok);
  bitmaps_.push_back(decoded);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      ARGB a = 0, b = 0;
      GdipBitmapGetPixel(source, x, y, &a);
      GdipBitmapGetPixel(decoded, x, y, &b);
      EXPECT_EQ(a, b) << x << "," << y;
    }

  std::string path = std::string(TK_BINARY_DIR) + "/gdiplus_roundtrip.png";
  std::u16string wide(path.begin(), path.end());
  ASSERT_EQ(GdipSaveImageToFile(source, wide.c_str(), nullptr, nullptr), Ok);
  GpImage* loaded = nullptr;
  ASSERT_EQ(GdipLoadImageFromFile(wide.c_str(), &loaded), Ok);
  UINT w = 0, h = 0;
  GdipGetImageWidth(loaded, &w);
  GdipGetImageHeight(loaded, &h);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 2u);
  REAL dpi = 0;
  GdipGetImageHorizontalResolution(loaded, &dpi);
  EXPECT_FLOAT_EQ(dpi, 96);
  GdipDisposeImage(loaded);
  std::remove(path.c_str());
}

TEST_F(ImageTest, UnreadableImagesGiveAnErrorAndNoImage) {
  GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_EQ(tkgdip::CreateBitmapFromPngData(junk, sizeof junk, &bitmap), UnknownImageFormat);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(GdipCreateBitmapFromFile(u"/nonexistent/picture.png", &bitmap), FileNotFound);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(GdipCreateBitmapFromScan0(0, 5, 0, PixelFormat32bppARGB, nullptr, &bitmap), InvalidParameter);
}

TEST_F(ImageTest, DrawImageRectStretchesTheImageOntoTheRectangle) {
  GpBitmap* image = Quadrants();
  GpGraphics* g = NewCanvas(30, 30);
  ASSERT_EQ(GdipDrawImageRect(g, image, 5, 5, 20, 20), Ok);
  EXPECT_EQ(Pixel(7, 7), 0xFFFF0000u);
  EXPECT_EQ(Pixel(22, 7), 0xFF00FF00u);
  EXPECT_EQ(Pixel(7, 22), 0xFF0000FFu);
  EXPECT_EQ(Pixel(4, 4), 0u);
  EXPECT_EQ(Pixel(25, 25), 0u);
}

TEST_F(ImageTest, ScanZeroBitmapsDrawIntoTheCallersPixels) {
  std::vector<std::uint32_t> pixels(4 * 3, 0);
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 3, 16, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()), &bitmap),
            Ok);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &g), Ok);
  Fill(g, 0xFF102030, 1, 1, 2, 1);
  GdipDeleteGraphics(g);
  GdipDisposeImage(bitmap);
  EXPECT_EQ(pixels[1 * 4 + 1], 0xFF102030u);
  EXPECT_EQ(pixels[0], 0u);
}

TEST_F(ImageTest, AMetafileRecordsAndPlaysBackScaled) {
  HDC screen = GetDC(nullptr);
  GpRectF frame{0, 0, 20, 10};
  GpMetafile* metafile = nullptr;
  ASSERT_EQ(GdipRecordMetafile(screen, EmfTypeEmfPlusDual, &frame, MetafileFrameUnitPixel, nullptr, &metafile), Ok);
  GpGraphics* recorder = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(metafile, &recorder), Ok);
  Fill(recorder, 0xFFFF0000, 0, 0, 10, 10);
  Fill(recorder, 0xFF0000FF, 10, 0, 10, 10);
  GdipDeleteGraphics(recorder);

  UINT w = 0;
  GdipGetImageWidth(metafile, &w);
  EXPECT_EQ(w, 20u);
  GpGraphics* g = NewCanvas(40, 20);
  ASSERT_EQ(GdipDrawImageRect(g, metafile, 0, 0, 40, 20), Ok);  // twice the frame size
  EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(Pixel(30, 10), 0xFF0000FFu);

  // Handed over as an enhanced metafile, its bytes read back and played on a memory DC.
  HENHMETAFILE emf = nullptr;
  ASSERT_EQ(GdipGetHemfFromMetafile(metafile, &emf), Ok);
  EXPECT_EQ(GdipDrawImageRect(g, metafile, 0, 0, 40, 20), WrongState);
  GdipDisposeImage(metafile);
  UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  ASSERT_GT(size, 100u);
  std::vector<BYTE> bytes(size);
  ASSERT_EQ(GetEnhMetaFileBits(emf, size, bytes.data()), size);
  EXPECT_EQ(GetEnhMetaFileBits(emf, size - 1, bytes.data()), 0u);
  EXPECT_EQ(bytes[40], 0x20);  // " EMF" signature
  EXPECT_EQ(bytes[41], 'E');
  DeleteEnhMetaFile(emf);

  HENHMETAFILE copy = SetEnhMetaFileBits(size, bytes.data());
  ASSERT_NE(copy, nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP pixels = CreateCompatibleBitmap(screen, 20, 10);
  SelectObject(memory, pixels);
  RECT all{0, 0, 20, 10};
  ASSERT_TRUE(PlayEnhMetaFile(memory, copy, &all));
  EXPECT_EQ(GetPixel(memory, 5, 5), 0x0000FFu);  // red as 0x00BBGGRR
  EXPECT_EQ(GetPixel(memory, 15, 5), 0xFF0000u);

  // Playback through GDI+ too.
  GpMetafile* replay = nullptr;
  ASSERT_EQ(GdipCreateMetafileFromEmf(copy, TRUE, &replay), Ok);
  GpGraphics* refused = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(replay, &refused), WrongState);
  ASSERT_EQ(GdipDrawImageRect(g, replay, 0, 0, 20, 10), Ok);
  EXPECT_EQ(Pixel(15, 5), 0xFF0000FFu);
  GdipDisposeImage(replay);  // deletes the enhanced metafile as asked
  EXPECT_FALSE(DeleteEnhMetaFile(copy));

  SelectObject(memory, nullptr);
  DeleteObject(pixels);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST_F(ImageTest, DamagedEnhancedMetafileBytesAreRefused) {
  HDC metaDc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(metaDc, nullptr);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(metaDc, &g), Ok);
  Fill(g, 0xFF00FF00, 2, 2, 6, 6);
  GdipDeleteGraphics(g);
  HENHMETAFILE emf = CloseEnhMetaFile(metaDc);
  ASSERT_NE(emf, nullptr);
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);

  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> damage;
  };
  const Case cases[] = {
      {"truncated header", [](std::vector<BYTE>& b) { b.resize(40); }},
      {"bad signature", [](std::vector<BYTE>& b) { b[40] = 'X'; }},
      {"record size beyond the end", [](std::vector<BYTE>& b) { b[108 + 5] = 0x7F; }},
      {"bitmap offset beyond the record", [](std::vector<BYTE>& b) { b[108 + 56 + 2] = 0x7F; }},
      {"empty frame", [](std::vector<BYTE>& b) { std::fill(b.begin() + 24, b.begin() + 40, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> damaged = bytes;
    c.damage(damaged);
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(damaged.size()), damaged.data()), nullptr);
  }
  HENHMETAFILE good = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  EXPECT_NE(good, nullptr);
  DeleteEnhMetaFile(good);

  // Random damage to the header and the bitmap record's fields never crashes: each read either
  // gives a metafile or is refused.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 500; ++round) {
    std::vector<BYTE> damaged = bytes;
    for (int k = 0; k < 4; ++k) damaged[next() % (108 + 120)] = static_cast<BYTE>(next() >> 16);
    if (round % 5 == 0) damaged.resize(next() % damaged.size());
    HENHMETAFILE read = SetEnhMetaFileBits(static_cast<UINT>(damaged.size()), damaged.data());
    if (read != nullptr) DeleteEnhMetaFile(read);
  }
}

TEST_F(ImageTest, AHugeMetafileIsStoredAtALowerResolutionAndStretchedBack) {
  HDC screen = GetDC(nullptr);
  GpRectF frame{0, 0, 3000, 3000};
  GpMetafile* metafile = nullptr;
  ASSERT_EQ(GdipRecordMetafile(screen, EmfTypeEmfPlusDual, &frame, MetafileFrameUnitPixel, nullptr, &metafile), Ok);
  ReleaseDC(nullptr, screen);
  GpGraphics* recorder = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(metafile, &recorder), Ok);
  Fill(recorder, 0xFFFF0000, 0, 0, 1500, 3000);
  GdipDeleteGraphics(recorder);
  HENHMETAFILE emf = nullptr;
  ASSERT_EQ(GdipGetHemfFromMetafile(metafile, &emf), Ok);
  std::vector<std::uint8_t> png;
  EXPECT_EQ(tkgdip::EncodePng(metafile, png), WrongState) << "a metafile handed over is spent";
  GdipDisposeImage(metafile);
  UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  EXPECT_LE(size, 4u * 1024 * 1024 * 4 + 1024);
  std::vector<BYTE> bytes(size);
  GetEnhMetaFileBits(emf, size, bytes.data());
  DeleteEnhMetaFile(emf);
  HENHMETAFILE copy = SetEnhMetaFileBits(size, bytes.data());
  ASSERT_NE(copy, nullptr);
  GpMetafile* replay = nullptr;
  ASSERT_EQ(GdipCreateMetafileFromEmf(copy, TRUE, &replay), Ok);
  UINT w = 0;
  GdipGetImageWidth(replay, &w);
  EXPECT_EQ(w, 3000u);
  GpGraphics* g = NewCanvas(80, 80);
  ASSERT_EQ(GdipDrawImageRect(g, replay, 0, 0, 80, 80), Ok);
  EXPECT_EQ(Pixel(20, 40), 0xFFFF0000u);
  EXPECT_EQ(Pixel(60, 40), 0xFFFFFFFFu);  // stored over white
  GdipDisposeImage(replay);
}

}  // namespace
