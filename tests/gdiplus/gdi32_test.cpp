// The GDI32 stand-in: memory device contexts and bitmaps under GDI+, copying pixels, device
// capabilities, saved device-context states, printer metafiles, system colours and windows.
#include "gdip_test_support.h"
#include "win32/gdi32.h"

namespace {

using gdiptest::GdiplusFixture;

class Gdi32Test : public GdiplusFixture {};

TEST_F(Gdi32Test, GdiplusDrawsIntoTheBitmapOfAMemoryDcAndBitBltCopiesIt) {
  int before = tkwin::LiveGdiObjectCount();
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1920);

  HDC source = CreateCompatibleDC(screen);
  HBITMAP sourcePixels = CreateCompatibleBitmap(screen, 10, 10);
  EXPECT_EQ(SelectObject(source, sourcePixels), nullptr);
  EXPECT_EQ(GetDeviceCaps(source, HORZRES), 10);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(source, &g), Ok);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF336699, &brush);
  GdipFillRectangle(g, brush, 2, 2, 3, 3);
  GdipDeleteBrush(brush);
  GdipDeleteGraphics(g);
  EXPECT_EQ(GetPixel(source, 2, 2), 0x996633u);
  EXPECT_EQ(GetPixel(source, 5, 5), 0u);

  HDC dest = CreateCompatibleDC(screen);
  HBITMAP destPixels = CreateCompatibleBitmap(screen, 10, 10);
  SelectObject(dest, destPixels);
  ASSERT_TRUE(BitBlt(dest, 5, 5, 5, 5, source, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(dest, 5, 5), 0x996633u);
  EXPECT_EQ(GetPixel(dest, 7, 7), 0x996633u);
  EXPECT_EQ(GetPixel(dest, 8, 8), 0u);
  EXPECT_FALSE(BitBlt(dest, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));

  EXPECT_FALSE(DeleteObject(sourcePixels)) << "a selected bitmap is not deleted";
  EXPECT_EQ(SelectObject(source, nullptr), sourcePixels);
  EXPECT_TRUE(DeleteObject(sourcePixels));
  SelectObject(dest, nullptr);
  DeleteObject(destPixels);
  DeleteDC(source);
  DeleteDC(dest);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(tkwin::LiveGdiObjectCount(), before);
}

TEST_F(Gdi32Test, RestoreDcDropsTheStatesSavedAfterTheOneRestored) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SaveDC(dc), 1);
  SetMapMode(dc, MM_ANISOTROPIC);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextAlign(dc, 6);
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(SetTextAlign(dc, 0), 0u);
  EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing is saved any more";
  EXPECT_FALSE(RestoreDC(dc, 0));
  DeleteDC(dc);
}

TEST_F(Gdi32Test, PrinterMetafileFrameIsInHundredthsOfAMillimetre) {
  // 72 x 144 points: 2540 x 5080 hundredths of a millimetre, 96 x 192 screen pixels.
  RECT frame;
  SetRect(&frame, 0, 0, 5080, 2540);
  HDC metafile = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(metafile, nullptr);
  EXPECT_EQ(GetDeviceCaps(metafile, LOGPIXELSX), 96);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(metafile, &g), Ok);
  GdipDeleteGraphics(g);
  HENHMETAFILE emf = CloseEnhMetaFile(metafile);
  ASSERT_NE(emf, nullptr);
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  auto at = [&](int offset) { return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16; };
  EXPECT_EQ(at(32), 5080);  // frame right
  EXPECT_EQ(at(36), 2540);  // frame bottom
  EXPECT_EQ(at(16), 191);   // bounds right, inclusive pixels
  DeleteEnhMetaFile(emf);
  EXPECT_EQ(CreateEnhMetaFileA(nullptr, "file.emf", &frame, nullptr), nullptr) << "only memory metafiles";
}

TEST_F(Gdi32Test, TheDefaultPrinterIsFoundOnlyWhenInstalled) {
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  EXPECT_FALSE(PrintDlgW(&pd));
  tkwin::SetDefaultPrinter(true);
  ASSERT_TRUE(PrintDlgW(&pd));
  ASSERT_NE(pd.hDC, nullptr);
  // The printer's memory is the caller's, as on the system.
  ASSERT_NE(pd.hDevMode, nullptr);
  ASSERT_NE(pd.hDevNames, nullptr);
  EXPECT_EQ(GlobalFree(pd.hDevMode), nullptr);
  EXPECT_EQ(GlobalFree(pd.hDevNames), nullptr);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSX), 600);
  RECT frame{0, 0, 2540, 2540};
  HDC metafile = CreateEnhMetaFileA(pd.hDC, nullptr, &frame, nullptr);
  EXPECT_EQ(GetDeviceCaps(metafile, LOGPIXELSY), 600);
  DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
  DeleteDC(pd.hDC);
  tkwin::SetDefaultPrinter(false);
  pd.lStructSize = 100;
  EXPECT_FALSE(PrintDlgW(&pd));
}

TEST_F(Gdi32Test, SystemColoursCanBeChanged) {
  DWORD original = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(original, 0xD77800u);
  INT index = COLOR_HIGHLIGHT;
  COLORREF red = 0x0000FF;
  ASSERT_TRUE(SetSysColors(1, &index, &red));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), red);
  SetSysColors(1, &index, &original);
  EXPECT_EQ(GetSysColor(999), 0u);
}

TEST_F(Gdi32Test, GraphicsOnAWindowDrawOnTheWindowsPixels) {
  HWND window = tkwin::CreateTestWindow(30, 20);
  ASSERT_NE(window, nullptr);
  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 30);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHWND(window, &g), Ok);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF00FF00, &brush);
  GdipFillRectangle(g, brush, 0, 0, 5, 5);
  GdipDeleteBrush(brush);
  GdipDeleteGraphics(g);
  HDC dc = GetDC(window);
  EXPECT_EQ(GetPixel(dc, 1, 1), 0x00FF00u);
  EXPECT_EQ(GetPixel(dc, 6, 6), 0u);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_TRUE(tkwin::DestroyTestWindow(window));
  EXPECT_EQ(GdipCreateFromHWND(window, &g), Win32Error);
  EXPECT_EQ(g, nullptr);
}

}  // namespace

namespace {

TEST_F(Gdi32Test, ADeviceContextLentByAGraphicsDrawsOnItsPixels) {
  GpGraphics* g = NewCanvas(10, 10);
  HDC lent = nullptr;
  ASSERT_EQ(GdipGetDC(g, &lent), Ok);
  EXPECT_EQ(GetDeviceCaps(lent, HORZRES), 10);
  HDC source = CreateCompatibleDC(lent);
  HBITMAP pixels = CreateCompatibleBitmap(lent, 2, 2);
  SelectObject(source, pixels);
  ASSERT_TRUE(BitBlt(source, 0, 0, 2, 2, nullptr, 0, 0, WHITENESS));
  ASSERT_TRUE(BitBlt(lent, 4, 4, 2, 2, source, 0, 0, SRCCOPY));
  ASSERT_EQ(GdipReleaseDC(g, lent), Ok);
  EXPECT_EQ(Pixel(4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(3, 3), 0u);
  SelectObject(source, nullptr);
  DeleteObject(pixels);
  DeleteDC(source);
}

TEST_F(Gdi32Test, GraphicsNeedAStartedLibraryAndADeviceContextWithPixels) {
  HDC empty = CreateCompatibleDC(nullptr);
  GpGraphics* g = reinterpret_cast<GpGraphics*>(1);
  EXPECT_NE(GdipCreateFromHDC(empty, &g), Ok) << "no bitmap selected";
  EXPECT_EQ(g, nullptr);
  EXPECT_NE(GdipCreateFromHDC(reinterpret_cast<HDC>(12345), &g), Ok);
  DeleteDC(empty);
  EXPECT_FALSE(DeleteDC(empty));

  GdiplusShutdown(token_);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GdipCreateFromHDC(screen, &g), GdiplusNotInitialized);
  ReleaseDC(nullptr, screen);
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  input.GdiplusVersion = 9;
  ULONG_PTR other = 0;
  EXPECT_EQ(GdiplusStartup(&other, &input, nullptr), UnsupportedGdiplusVersion);
}

}  // namespace
