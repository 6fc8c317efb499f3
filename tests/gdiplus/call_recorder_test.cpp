// The call recorder and its replay: a drawing replayed through this library draws what the
// drawing drew (the same draw log); objects made before the recording are foreign and their
// calls skipped; a flat call made inside another is recorded once; fonts and formats are made
// by the first replay only; and a peer library loaded in its own scope replays without a fault.
#include <dlfcn.h>

#include <string>
#include <tuple>
#include <vector>

#include "gdip_test_support.h"
#include "gdiplus/call_recorder.h"
#include "gdiplus/flat_replay.h"
#include "win32/gdi32.h"
#include "win32/user32.h"

namespace {

// Whether the program runs under a sanitizer, which refuses libraries bound to themselves.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A drawing that uses every kind of object a calendar drawing makes.
void Draw(GpGraphics* g) {
  GdipSetSmoothingMode(g, SmoothingModeHighQuality);
  GraphicsState state = 0;
  GdipSaveGraphics(g, &state);
  GdipSetClipRect(g, 5, 5, 150, 90, CombineModeIntersect);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF3366CCu, &brush);
  GdipFillRectangle(g, brush, 0, 0, 200, 100);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF000000u, 1, UnitWorld, &pen);
  const REAL dashes[] = {2, 1};
  GdipSetPenDashArray(pen, dashes, 2);
  GdipDrawLine(g, pen, 10, 10.5f, 90, 10.5f);
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  GdipAddPathArc(path, 20, 20, 10, 10, 90, 180);
  GdipAddPathArc(path, 60, 20, 10, 10, 270, 180);
  GdipClosePathFigure(path);
  GdipFillPath(g, brush, path);
  GdipDeletePath(path);
  GpFontFamily* family = nullptr;
  GdipCreateFontFamilyFromName(u"Segoe UI", nullptr, &family);
  GpFont* font = nullptr;
  GdipCreateFont(family, 12, FontStyleBold, UnitPixel, &font);
  GpStringFormat* format = nullptr;
  GdipStringFormatGetGenericTypographic(&format);
  const GpRectF origin{20, 40, 0, 0};
  GpRectF box{};
  GdipMeasureString(g, u"Standup 9:30", -1, font, &origin, format, &box, nullptr, nullptr);
  GpSolidFill* text = nullptr;
  GdipCreateSolidFill(0xFF202020u, &text);
  GdipDrawString(g, u"Standup 9:30", -1, font, &origin, format, text);
  GdipRestoreGraphics(g, state);
  GdipDeleteBrush(text);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
  GdipDeletePen(pen);
  GdipDeleteBrush(brush);
}

// What a draw log says, without the graphics objects it names.
std::vector<std::tuple<int, std::string, float, float, float, float, ARGB, std::u16string>> Drawing() {
  std::vector<std::tuple<int, std::string, float, float, float, float, ARGB, std::u16string>> out;
  for (const tkgdip::DrawRecord& r : tkgdip::GetDrawLog())
    out.emplace_back(static_cast<int>(r.op), r.shape, r.rect.X, r.rect.Y, r.rect.Width, r.rect.Height, r.colour, r.text);
  return out;
}

class CallRecorder : public gdiptest::GdiplusFixture {
 protected:
  void TearDown() override {
    tkgdip::StopRecording();
    gdiptest::GdiplusFixture::TearDown();
  }
  // A recording of Draw on a new bitmap, made within the recording.
  tkgdip::DrawingRecording RecordDrawing() {
    tkgdip::StartRecording();
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(200, 100, 0, PixelFormat32bppPARGB, nullptr, &bitmap);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(bitmap, &g);
    Draw(g);
    GdipDeleteGraphics(g);
    GdipDisposeImage(bitmap);
    return tkgdip::StopRecording();
  }
};

TEST_F(CallRecorder, AReplayDrawsWhatTheDrawingDrew) {
  tkgdip::ClearDrawLog();
  const tkgdip::DrawingRecording recording = RecordDrawing();
  const auto drawn = Drawing();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(recording.foreignUses, 0u);
  EXPECT_FALSE(tkgdip::IsRecording());

  tkgdip::ClearDrawLog();
  tkgdip::FlatReplayer replayer(tkgdip::OwnFlatApi());
  const tkgdip::ReplayResult result = replayer.Replay(recording);
  EXPECT_EQ(result.calls, recording.calls.size() - 2) << "the kept font and family are not deleted";
  EXPECT_EQ(result.failed, 0u);
  EXPECT_EQ(result.skipped, 0u);
  EXPECT_EQ(Drawing(), drawn);
}

TEST_F(CallRecorder, ObjectsMadeBeforeTheRecordingAreForeign) {
  GpGraphics* g = NewCanvas(50, 50);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF00FF00u, &brush);
  tkgdip::StartRecording();
  GdipFillRectangle(g, brush, 0, 0, 10, 10);
  GpSolidFill* own = nullptr;
  GdipCreateSolidFill(0xFFFF0000u, &own);
  GdipFillRectangle(g, own, 0, 0, 10, 10);
  GdipDeleteBrush(own);
  const tkgdip::DrawingRecording recording = tkgdip::StopRecording();
  GdipDeleteBrush(brush);
  ASSERT_EQ(recording.calls.size(), 4u);
  EXPECT_EQ(recording.foreignUses, 2u);
  EXPECT_EQ(recording.calls[0].objects[0], tkgdip::kForeignObject);
  EXPECT_EQ(recording.calls[1].made, 1u);
  EXPECT_EQ(recording.calls[2].objects[1], 1u);
  tkgdip::FlatReplayer replayer(tkgdip::OwnFlatApi());
  const tkgdip::ReplayResult result = replayer.Replay(recording);
  EXPECT_EQ(result.skipped, 2u);
  EXPECT_EQ(result.calls, 2u);
}

TEST_F(CallRecorder, ACallMadeInsideAnotherIsRecordedOnce) {
  HWND window = tkwin::CreateTestWindow(40, 30);
  tkgdip::StartRecording();
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHWND(window, &g), Ok);
  GdipDeleteGraphics(g);
  const tkgdip::DrawingRecording recording = tkgdip::StopRecording();
  tkwin::DestroyTestWindow(window);
  ASSERT_EQ(recording.calls.size(), 2u);
  EXPECT_EQ(recording.calls[0].call, tkgdip::FlatCall::CreateFromHWND);
  EXPECT_EQ(recording.calls[0].numbers, (std::vector<double>{40, 30})) << "replayed on a bitmap of that size";
  tkgdip::FlatReplayer replayer(tkgdip::OwnFlatApi());
  EXPECT_EQ(replayer.Replay(recording).failed, 0u);
}

int gFontsMade = 0;
int gFontsDeleted = 0;
GpStatus CountingCreateFont(const GpFontFamily* family, REAL size, INT style, INT unit, GpFont** font) {
  ++gFontsMade;
  return GdipCreateFont(family, size, style, unit, font);
}
GpStatus CountingDeleteFont(GpFont* font) {
  ++gFontsDeleted;
  return GdipDeleteFont(font);
}

TEST_F(CallRecorder, FontsAreMadeByTheFirstReplayOnly) {
  const tkgdip::DrawingRecording recording = RecordDrawing();
  tkgdip::FlatApi api = tkgdip::OwnFlatApi();
  api.CreateFont = &CountingCreateFont;
  api.DeleteFont = &CountingDeleteFont;
  gFontsMade = gFontsDeleted = 0;
  {
    tkgdip::FlatReplayer replayer(api);
    for (int i = 0; i < 3; ++i) {
      tkgdip::ClearDrawLog();
      EXPECT_EQ(replayer.Replay(recording).failed, 0u);
      bool drewText = false;
      for (const tkgdip::DrawRecord& r : tkgdip::GetDrawLog()) drewText |= r.op == tkgdip::DrawOp::String;
      EXPECT_TRUE(drewText) << "the kept font draws";
    }
    EXPECT_EQ(gFontsMade, 1);
    EXPECT_EQ(gFontsDeleted, 0);
  }
  EXPECT_EQ(gFontsDeleted, 1) << "deleted with the replayer";
}

TEST_F(CallRecorder, APeerLibraryReplaysTheDrawingInItsOwnScope) {
  if (kSanitized) GTEST_SKIP() << "a library bound to itself cannot be loaded under the sanitizers";
  void* peer = dlopen("libgdiplus.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
  if (peer == nullptr) GTEST_SKIP() << "libgdiplus is not installed";
  tkgdip::FlatApi api;
  std::string missing;
  ASSERT_TRUE(tkgdip::LoadFlatApi(peer, api, &missing)) << missing;
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  ASSERT_EQ(api.Startup(&token, &input, nullptr), Ok);
  const tkgdip::DrawingRecording recording = RecordDrawing();
  {
    tkgdip::FlatReplayer replayer(api);
    for (int i = 0; i < 2; ++i) {
      const tkgdip::ReplayResult result = replayer.Replay(recording);
      EXPECT_EQ(result.failed, 0u);
      EXPECT_EQ(result.skipped, 0u);
    }
  }
  // Left started and loaded: its shut-down finalises fontconfig, which this process shares.
}

}  // namespace
