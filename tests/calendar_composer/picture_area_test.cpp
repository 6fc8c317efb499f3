// Pictures fitted by format, and the area drawing bracket: where the device context comes from,
// and the metafile handed to the host's current picture.
#include <cstring>

#include "FakeHost.h"
#include "core/RWAreaDrawing.h"
#include "quimbal/quimbal_picture.h"
#include "render_support.h"
#include "win32/gdi32.h"

namespace composertest {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;

class FixedPict : public RWPictData {
 public:
  FixedPict(double w, double h, bool has = true) : w_(w), h_(h), has_(has) {}
  double NaturalWidth() const override { return w_; }
  double NaturalHeight() const override { return h_; }
  bool HasPicture() const override { return has_; }

 private:
  double w_, h_;
  bool has_;
};

TEST(FitPictureRect, Table) {
  const FixedPict picture(40, 20);
  const FixedPict none(0, 0, false);
  struct Case {
    const char* name;
    const RWPictData* picture;
    RWRect rect;
    int format;
    bool fit;
    RWRect expected;
  } cases[] = {
      {"no picture collapses", &none, {5, 5, 50, 50}, 3, true, {5, 5, 5, 5}},
      {"natural size", &picture, {5, 5, 50, 50}, -1, false, {5, 5, 25, 45}},
      {"without fit nothing changes", &picture, {5, 5, 50, 50}, 3, false, {5, 5, 50, 50}},
      {"proportional never enlarges", &picture, {0, 0, 100, 100}, 3, true, {0, 0, 20, 40}},
      {"proportional shrinks", &picture, {0, 0, 100, 20}, 4, true, {0, 0, 10, 20}},
      {"scaled to fit is proportional here too", &picture, {0, 0, 100, 20}, 2, true, {0, 0, 10, 20}},
      {"a zero-width rectangle takes the natural width first", &picture, {0, 0, 10, 0}, 3, true, {0, 0, 10, 20}},
      {"other formats set only the height", &picture, {0, 0, 100, 100}, 1, true, {0, 0, 20, 100}},
      {"a reversed rectangle holds no picture", &picture, {10, 10, 0, 5}, 3, true, {10, 10, 10, 10}},
      {"nor does one reversed one way only", &picture, {0, 10, 100, 5}, 2, true, {0, 10, 0, 10}},
  };
  for (const Case& c : cases) {
    RWRect r = c.rect;
    FitPictureRect(r, c.format, c.picture, c.fit);
    EXPECT_DOUBLE_EQ(r.top, c.expected.top) << c.name;
    EXPECT_DOUBLE_EQ(r.left, c.expected.left) << c.name;
    EXPECT_DOUBLE_EQ(r.bottom, c.expected.bottom) << c.name;
    EXPECT_DOUBLE_EQ(r.right, c.expected.right) << c.name;
  }
}

// A host that makes native pictures of one PNG of 40 x 20 pixels.
class PictureHost {
 public:
  PictureHost() {
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(40, 20, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) GdipBitmapSetPixel(bitmap, x, y, 0xFF00FF00u);
    }
    tkgdip::EncodePng(bitmap, png_);
    GdipDisposeImage(bitmap);
    host_.handler = [this](int32_t selector, HostCallBlock& block) {
      if (selector == -618) block.handle = &png_;
      if (selector == -424 && block.param1 == 4) {  // handle to user data
        if (block.param3 != 0) std::memcpy(reinterpret_cast<void*>(block.param3), png_.data(), png_.size());
        block.param4 = static_cast<int64_t>(png_.size());
      }
    };
  }

 private:
  std::vector<uint8_t> png_;
  FakeHost host_;
};

using PictureRender = RenderFixture;

TEST_F(PictureRender, FormatsPlaceThePicture) {
  PictureHost host;
  RWValue picture;
  picture.SetHostPicture(reinterpret_cast<void*>(0x7000), false);
  struct Case {
    int format;
    RWRect rect;
    GpRectF drawn;
  } cases[] = {
      {0, {0, 0, 60, 100}, {0, 0, 40, 20}},    {1, {0, 0, 60, 100}, {30, 20, 40, 20}},
      {2, {0, 0, 60, 100}, {0, 0, 100, 60}},   {3, {0, 0, 10, 100}, {0, 0, 20, 10}},
      {4, {0, 0, 10, 100}, {40, 0, 20, 10}},   {3, {0, 0, 60, 100}, {0, 0, 40, 20}},
  };
  for (const Case& c : cases) {
    RWWinGDIPlusPageComposer& composer = Canvas(100, 60);
    tkgdip::ClearDrawLog();
    RWPictData* cache = nullptr;
    composer.DrawPicture(c.rect, picture, c.format, &cache, false);
    ASSERT_NE(cache, nullptr);
    EXPECT_DOUBLE_EQ(cache->NaturalWidth(), 40);
    const auto log = tkgdip::GetDrawLog();
    ASSERT_EQ(log.size(), 1u) << c.format;
    EXPECT_EQ(log[0].shape, "image");
    EXPECT_FLOAT_EQ(log[0].rect.X, c.drawn.X) << c.format;
    EXPECT_FLOAT_EQ(log[0].rect.Y, c.drawn.Y) << c.format;
    EXPECT_FLOAT_EQ(log[0].rect.Width, c.drawn.Width) << c.format;
    EXPECT_FLOAT_EQ(log[0].rect.Height, c.drawn.Height) << c.format;
    delete cache;
  }
}

TEST_F(PictureRender, PrepareSelectedAndCentred) {
  PictureHost host;
  RWValue picture;
  picture.SetHostPicture(reinterpret_cast<void*>(0x7000), false);
  RWWinGDIPlusPageComposer& composer = Canvas(100, 60);
  RWPictData* cache = nullptr;
  RWRect rect{0, 0, 100, 100};
  composer.PreparePicture(rect, picture, 3, &cache, true);
  EXPECT_DOUBLE_EQ(rect.right, 40);
  EXPECT_DOUBLE_EQ(rect.bottom, 20);
  EXPECT_TRUE(tkgdip::GetDrawLog().empty());  // preparing draws nothing

  composer.DrawPicture(RWRect{0, 0, 20, 40}, picture, 0, &cache, true);
  EXPECT_EQ(Pixel(5, 5) >> 24, 0xFFu);
  EXPECT_NE(Pixel(5, 5), 0xFF00FF00u);  // covered by the highlight at half opacity
  delete cache;

  tkgdip::ClearDrawLog();
  composer.DrawPictureCentered(picture, RWRect{0, 0, 10, 100});
  const auto log = tkgdip::GetDrawLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FLOAT_EQ(log[0].rect.X, 40);
  EXPECT_FLOAT_EQ(log[0].rect.Y, 0);
  EXPECT_FLOAT_EQ(log[0].rect.Width, 20);
  EXPECT_FLOAT_EQ(log[0].rect.Height, 10);

  // A value that gives no native picture draws nothing.
  RWValue empty;
  RWPictData* none = nullptr;
  composer.DrawPicture(RWRect{0, 0, 20, 40}, empty, 0, &none, false);
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->HasPicture());
  EXPECT_EQ(tkgdip::GetDrawLog().size(), 1u);
  delete none;
}

// A box with its right before its left or its bottom above its top (a popup narrower than its
// insets) holds nothing: a picture scaled into it was drawn mirrored beside the box. Nor does a
// box without width: the centred picture took its natural width over the box's neighbours.
TEST_F(PictureRender, BoxWithoutRoomShowsNoScaledPicture) {
  PictureHost host;
  RWValue picture;
  picture.SetHostPicture(reinterpret_cast<void*>(0x7000), false);
  struct Case {
    const char* name;
    int format;  // -2: DrawPictureCentered
    RWRect box;
  } cases[] = {
      {"scaled to fit, reversed both ways", 2, {12, 12, 10, 6}},
      {"proportional, reversed both ways", 3, {12, 12, 10, 6}},
      {"proportional centred, reversed both ways", 4, {12, 12, 10, 6}},
      {"proportional, reversed across only", 3, {2, 12, 18, 6}},
      {"scaled to fit, reversed downwards only", 2, {12, 2, 10, 28}},
      {"centred picture of a popup narrower than its insets", -2, {12, 12, 10, 10}},
      {"centred picture in a box reversed across only", -2, {2, 12, 18, 10}},
      {"centred picture in a box without width", -2, {0, 10, 20, 10}},
      {"centred picture in a box without height", -2, {10, 0, 10, 30}},
  };
  for (const Case& c : cases) {
    RWWinGDIPlusPageComposer& composer = Canvas(30, 20);
    tkgdip::ClearDrawLog();
    if (c.format == -2) {
      composer.DrawPictureCentered(picture, c.box);
    } else {
      RWPictData* cache = nullptr;
      composer.DrawPicture(c.box, picture, c.format, &cache, true);
      delete cache;
    }
    EXPECT_EQ(Mask(), Mask([](ARGB) { return false; })) << c.name;
    EXPECT_TRUE(tkgdip::GetDrawLog().empty()) << c.name;
  }
}

// --- The area drawing bracket ------------------------------------------------------------------

struct AreaEvent {
  uint8_t record[20] = {};
  int16_t rect[4] = {0, 0, 20, 30};
  void* parameters[5] = {record, rect, nullptr, nullptr, nullptr};
  PluginBlock block{parameters, nullptr, nullptr};
  AreaEvent(int16_t code, int64_t value) {
    std::memcpy(record, &code, 2);
    std::memcpy(record + 2, &value, 8);
  }
};

int32_t gVersion = 0;
int64_t gUpdateDC = 0;
int64_t gPropertiesDC = 0;
const RWAreaDrawServices kTestServices = {
    [] { return gVersion; },
    [](PluginBlock*, void* destination) { std::memcpy(static_cast<uint8_t*>(destination) + 70, &gPropertiesDC, 8); },
    [] { return gUpdateDC; }};

class AreaDrawing : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    SetAreaDrawServices(&kTestServices);
    window_ = tkwin::CreateTestWindow(30, 20);
    dc_ = GetDC(window_);
    tkquimbal::ClearCurrentPicture();
  }
  void TearDown() override {
    ReleaseDC(window_, dc_);
    tkwin::DestroyTestWindow(window_);
    SetAreaDrawServices(nullptr);
    RenderFixture::TearDown();
  }
  int64_t DCValue() const { return static_cast<int64_t>(reinterpret_cast<intptr_t>(dc_)); }

  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

TEST_F(AreaDrawing, DeviceContextSources) {
  struct Case {
    const char* name;
    int32_t version;
    int16_t event;
    bool fromEvent, fromProperties, fromUpdate;
  } cases[] = {
      {"5122: the event's value field", 5122, 6, true, false, false},
      {"5120, design-mode drawing: the properties block", 5120, 26, false, true, false},
      {"5121 without design mode: the update call", 5121, 6, false, false, true},
      {"older host: the update call", 1632, 6, false, false, true},
  };
  for (const Case& c : cases) {
    gVersion = c.version;
    gUpdateDC = c.fromUpdate ? DCValue() : 0;
    gPropertiesDC = c.fromProperties ? DCValue() : 0;
    AreaEvent event(c.event, c.fromEvent ? DCValue() : 0);
    RWWinGDIPlusPageComposer composer(kComposerScreen);
    RWAreaDrawContext context;
    BeginAreaDrawing(context, &composer, &event.block, false);
    EXPECT_EQ(context.hdc, dc_) << c.name;
    EXPECT_EQ(context.metafile, 0) << c.name;
    EXPECT_DOUBLE_EQ(context.update.right, 30) << c.name;
    ASSERT_NE(composer.Graphics(), nullptr) << c.name;
    composer.DrawRect(RWRect{0, 0, 2, 2}, 0, false, 0, true, kRed, 0, 0);
    EXPECT_EQ(GetPixel(dc_, 1, 1), 0x000000FFu) << c.name;  // COLORREF red
    EndAreaDrawing(context);
    composer.BeginOnDC(nullptr);
  }
}

TEST_F(AreaDrawing, OlderHostsAnswerThePrintPageDirectly) {
  gVersion = 1632;
  FakeHost host;
  const int64_t dc = DCValue();
  host.handler = [dc](int32_t selector, HostCallBlock& block) {
    if (selector == -130) {
      block.param2 = dc;
      block.error = 7;
    }
  };
  AreaEvent event(29, 0);
  RWWinGDIPlusPageComposer composer(kComposerPicture);
  RWAreaDrawContext context;
  BeginAreaDrawing(context, &composer, &event.block, true);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(Val(host.calls[0].sent.param2), 0);
  EXPECT_EQ(Val(host.calls[0].sent.error), 0);
  EXPECT_EQ(context.hdc, dc_);
  EXPECT_EQ(sErrorCode, 7);
  EXPECT_EQ(GetMapMode(dc_), MM_ANISOTROPIC);
  EndAreaDrawing(context);
  EXPECT_EQ(GetMapMode(dc_), MM_TEXT);  // restored
  composer.BeginOnDC(nullptr);
}

TEST_F(AreaDrawing, WantedPictureWithoutDeviceContextGoesToTheHostAsAMetafile) {
  gVersion = 1632;
  const int before = tkwin::LiveGdiObjectCount();
  AreaEvent event(29, 0);
  event.rect[0] = 0;
  event.rect[1] = 0;
  event.rect[2] = 72;
  event.rect[3] = 144;
  RWWinGDIPlusPageComposer composer(kComposerPicture);
  RWAreaDrawContext context;
  BeginAreaDrawing(context, &composer, &event.block, true);
  ASSERT_NE(context.hdc, nullptr);
  EXPECT_EQ(context.metafile, 1);
  composer.DrawRect(RWRect{0, 0, 36, 72}, 0, false, 0, true, kRed, 0, 0);
  composer.BeginOnDC(nullptr);
  EndAreaDrawing(context);
  const auto items = tkquimbal::CurrentPictureItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].bottom, 72);
  EXPECT_EQ(items[0].right, 144);
  ASSERT_GE(items[0].emf.size(), 40u);
  int32_t frame[4];
  std::memcpy(frame, items[0].emf.data() + 24, sizeof frame);  // the header's frame in 0.01 mm
  EXPECT_EQ(frame[0], 0);
  EXPECT_EQ(frame[1], 0);
  EXPECT_EQ(frame[2], 5080);
  EXPECT_EQ(frame[3], 2540);
  EXPECT_EQ(tkwin::LiveGdiObjectCount(), before);
}

TEST_F(AreaDrawing, MetafileOnTheDefaultPrinter) {
  tkwin::SetDefaultPrinter(true);
  const int before = tkwin::LiveGdiObjectCount();
  HDC dc = CreatePrinterMetafileDC(RWRect{0, 0, 72, 72});
  ASSERT_NE(dc, nullptr);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ASSERT_NE(emf, nullptr);
  DeleteEnhMetaFile(emf);
  EXPECT_EQ(tkwin::LiveGdiObjectCount(), before);
  tkwin::SetDefaultPrinter(false);

  RWAreaDrawContext nothing;
  EndAreaDrawing(nothing);  // no device context: nothing happens
}

}  // namespace
}  // namespace composertest
