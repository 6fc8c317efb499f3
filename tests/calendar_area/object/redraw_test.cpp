// The update drawing: one off-screen bitmap from the window's origin to the area's far corner,
// copied once at (0, 0), clipped to the area (pixels outside stay as they were), with the drop
// highlight on top for 60 ticks after the last drag-over on the timer the test sets. An area
// whose bitmap cannot be made draws nothing and stays marked. A drawing into a context elsewhere
// (event 29) leaves the area where it is, also for host code run during that drawing.
#include "AreaInProcess.h"
#include "setting_routines.h"
#include "area/dragdrop/VNDragState.h"
#include "area/module/VNTicks.h"
#include "gdiplus/draw_log.h"
#include "gdiplus/gdiplus_flat.h"

namespace {

constexpr COLORREF kRed = 0x0000FFu;  // 0x00BBGGRR

class Redraw : public AreaInProcess {
 protected:
  void SetUp() override {
    AreaInProcess::SetUp();
    FillWindow();
    host1.Send(16);
    area = host1.Area();
    ASSERT_NE(area, nullptr);
  }
  void TearDown() override {
    gDropTargetArea = nullptr;
    gDropHighlightTicks = 0;
    AreaInProcess::TearDown();
    ReleaseDC(window, dc);
    tkwin::DestroyTestWindow(window);
  }

  void FillWindow() {
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(dc, &graphics);
    GdipGraphicsClear(graphics, 0xFFFF0000u);
    GdipDeleteGraphics(graphics);
  }
  // An update on a 5120 host: the device context travels in the event's value field.
  void Update() { host1.Send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc))); }
  // A drag-over just now: this area is the drop target with a highlight.
  void HighlightNow(const RWRect& rect) {
    area->DropHighlight() = rect;
    gDropTargetArea = area;
    gDropHighlightTicks = GetTicks();
  }
  // Whether the last drawing drew strings, and each with its centre inside the rect.
  static bool StringsDrawnInside(const RWRect& r) {
    size_t strings = 0;
    for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog()) {
      if (record.op != tkgdip::DrawOp::String) continue;
      ++strings;
      if (!r.Contains(record.rect.X + record.rect.Width / 2, record.rect.Y + record.rect.Height / 2)) return false;
    }
    return strings > 0;
  }
  static size_t Count(tkgdip::DrawOp op, ARGB colour = 0) {
    size_t n = 0;
    for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog())
      n += record.op == op && (colour == 0 || record.colour == colour);
    return n;
  }

  HWND window = tkwin::CreateTestWindow(300, 200);
  HDC dc = GetDC(window);
  InProcessArea host1{{40, 50, 140, 250}, window, dc};
  VNArea* area = nullptr;
};

TEST_F(Redraw, OneCopyAtTheOriginAndNothingOutsideTheArea) {
  HighlightNow(RWRect{20, 30, 180, 280});  // reaches beyond the area on every side
  tkgdip::ClearDrawLog();
  Update();
  std::vector<tkgdip::DrawRecord> images;
  for (const tkgdip::DrawRecord& record : tkgdip::GetDrawLog())
    if (record.op == tkgdip::DrawOp::Image) images.push_back(record);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].rect.X, 0);
  EXPECT_EQ(images[0].rect.Y, 0);
  EXPECT_EQ(images[0].rect.Width, 250);
  EXPECT_EQ(images[0].rect.Height, 140);
  EXPECT_EQ(Count(tkgdip::DrawOp::Fill, 0x80EEEEEEu), 1u);
  const struct {
    int x, y;
    bool inside;
  } pixels[] = {{25, 25, false}, {49, 100, false}, {250, 100, false}, {150, 39, false},
                {150, 140, false}, {290, 190, false}, {50, 40, true}, {249, 139, true}, {150, 90, true}};
  for (const auto& p : pixels) {
    const COLORREF colour = GetPixel(dc, p.x, p.y);
    if (p.inside) {
      EXPECT_NE(colour, kRed) << p.x << "," << p.y;
    } else {
      EXPECT_EQ(colour, kRed) << p.x << "," << p.y;
    }
  }
  EXPECT_FALSE(area->IsDirty());
}

TEST_F(Redraw, TheHighlightExpiresSixtyTicksAfterTheLastDragOver) {
  // Timers on both sides of the point where timer * 6 leaves 32 bits (715827882 ms).
  for (DWORD start : {DWORD{kPinnedTimer}, DWORD{715827800}}) {
    SCOPED_TRACE(start);
    tkwin::SetClock(start, kPinnedNow);
    HighlightNow(RWRect{60, 60, 100, 100});
    tkwin::AdvanceClock(500);  // 30 ticks
    tkgdip::ClearDrawLog();
    Update();
    EXPECT_EQ(Count(tkgdip::DrawOp::Fill, 0x80EEEEEEu), 1u) << "kept within 60 ticks";
    tkwin::AdvanceClock(600);  // 66 ticks in all
    tkgdip::ClearDrawLog();
    Update();
    EXPECT_EQ(Count(tkgdip::DrawOp::Fill, 0x80EEEEEEu), 0u) << "gone after 60 ticks";
    EXPECT_TRUE(RectIsEmpty(area->DropHighlight()));
  }
}

TEST_F(Redraw, TheHighlightOfAnAreaThatIsNotTheTargetIsClearedAtTheNextIdleEvent) {
  host1.Send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)));  // initialised
  area->DropHighlight() = RWRect{60, 60, 100, 100};
  gDropTargetArea = nullptr;
  area->SetDirty(false);
  host1.Send(0);
  EXPECT_TRUE(RectIsEmpty(area->DropHighlight()));
  EXPECT_TRUE(area->IsDirty());
}

TEST_F(Redraw, TicksComeFromTheTimerIn64Bits) {
  const struct {
    DWORD timer;
    int32_t ticks;
  } cases[] = {{0, 0}, {1000, 60}, {715827882, 42949672}, {800000000, 48000000}, {0xFFFFFFFFu, 257698037}};
  for (const auto& c : cases) {
    tkwin::SetClock(c.timer, kPinnedNow);
    EXPECT_EQ(GetTicks(), c.ticks) << c.timer;
  }
}

TEST_F(Redraw, AnAreaWithoutABitmapDrawsNothing) {
  const PA_AreaRect rects[] = {{0, -60, 30, -10}, {-40, 10, 0, 60}, {0, 0, 32000, 32000}};
  for (const PA_AreaRect& rect : rects) {
    host1.SetRect(rect);
    host1.Send(25);
    area->SetDirty(true);
    HighlightNow(RWRect{0, 0, 20, 20});
    tkgdip::ClearDrawLog();
    Update();
    EXPECT_EQ(Count(tkgdip::DrawOp::Image), 0u);
    EXPECT_EQ(Count(tkgdip::DrawOp::Fill), 0u);
    EXPECT_TRUE(area->IsDirty());
  }
}

// Host code run by a host call of the update (here the lookup of an icon array) shows another
// month: the update has drawn the former one, so the area stays marked and the next update
// draws the month set.
TEST_F(Redraw, WhatHostCodeChangesWhileTheAreaDrawsIsLeftForTheNextUpdate) {
  Update();
  ASSERT_FALSE(area->IsDirty());
  area->GetAdvancedProperties(true)->icon_dates.SetUTF16(u"aIconDates", 10);
  bool ran = false;
  host.handlers().Override(eHS_GetVariable, [&](hostsim::CallContext& call) {
    (*call.host.handlers().Model(eHS_GetVariable, call.block.param1))(call);
    if (ran) return;
    ran = true;
    setting_routines::Routine(host, 27, area->Id()).Date(1, 9, 2021).Date(30, 9, 2021).Run();
  });
  area->SetDirty(true);
  Update();
  host.handlers().RemoveOverride(eHS_GetVariable);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(area->IsDirty()) << "the month set is still to be drawn";
}

// The host draws the area into a context (a printout, a picture of the form) at another place
// than on the form: the month is drawn there, and the area stays where the form shows it, taking
// its clicks and drawing its updates there.
TEST_F(Redraw, ADrawingIntoAContextElsewhereLeavesTheAreaInPlace) {
  const RWRect onForm{40, 50, 140, 250};
  const RWRect elsewhere{300, 20, 400, 220};
  gHostVersion = 5122;  // the device context travels in the event's value field
  Update();
  tkgdip::ClearDrawLog();
  host1.SetRect({300, 20, 400, 220});
  host1.Send(29, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)));
  EXPECT_TRUE(StringsDrawnInside(elsewhere));

  host1.SetRect({40, 50, 140, 250});
  EXPECT_NE(Val(host1.Send(1, -7, 90, 150).value), 112) << "a click inside the area is the area's";
  tkgdip::ClearDrawLog();
  Update();
  EXPECT_TRUE(StringsDrawnInside(onForm));
  EXPECT_EQ(area->AreaRect().top, 40);
  EXPECT_EQ(area->ViewRect().top, 40);
}

// Host code run while the area is drawn into a context elsewhere (here from the lookup of an
// icon array) clicks on the area where the form shows it: the click is the area's, as the
// drawing elsewhere does not move the area on the form.
TEST_F(Redraw, AClickWhileTheAreaIsDrawnElsewhereIsTakenWhereTheFormShowsIt) {
  gHostVersion = 5122;
  Update();
  area->GetAdvancedProperties(true)->icon_dates.SetUTF16(u"aIconDates", 10);
  area->SetDirty(true);
  int64_t answer = 0;
  bool ran = false;
  host.handlers().Override(eHS_GetVariable, [&](hostsim::CallContext& call) {
    (*call.host.handlers().Model(eHS_GetVariable, call.block.param1))(call);
    if (ran) return;
    ran = true;
    host1.SetRect({40, 50, 140, 250});
    answer = Val(host1.Send(1, -7, 90, 150).value);
    host1.SetRect({300, 20, 400, 220});
  });
  host1.SetRect({300, 20, 400, 220});
  tkgdip::ClearDrawLog();
  host1.Send(29, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)));
  host.handlers().RemoveOverride(eHS_GetVariable);
  host1.SetRect({40, 50, 140, 250});
  ASSERT_TRUE(ran);
  EXPECT_NE(answer, 112) << "a click inside the area on the form is the area's";
  EXPECT_TRUE(StringsDrawnInside(RWRect{300, 20, 400, 220})) << "the month is drawn in the event's rectangle";
  EXPECT_EQ(area->AreaRect().top, 40);
  EXPECT_EQ(area->ViewRect().top, 40);
}

}  // namespace
