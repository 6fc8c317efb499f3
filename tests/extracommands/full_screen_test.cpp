// Routines 17 and 18: the host's frame window without menu bar and frame, maximised, and back.
#include "VendrixFixture.h"

namespace {

using hostsim::LegacyRoutineCall;

class FullScreenTest : public VendrixTest {
 protected:
  void Routine(int32_t number) {
    LegacyRoutineCall call(host_);
    call.Run(*module_, number);
  }
  RECT Rect() const {
    RECT r{};
    GetWindowRect(frame_, &r);
    return r;
  }
};

TEST_F(FullScreenTest, OnAndOffRestoreStyleMenuAndPositionExactly) {
  const RECT before = Rect();
  Routine(17);
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle ^ 0xCF0000);
  EXPECT_EQ(GetMenu(frame_), nullptr);
  EXPECT_TRUE(IsZoomed(frame_));
  EXPECT_EQ(Rect().right - Rect().left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(tkwin::GetWindowCallCounts().framesChanged, 1);
  Routine(17);  // already on: nothing
  Routine(18);
  const RECT after = Rect();
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
  EXPECT_EQ(GetMenu(frame_), menu_);
  EXPECT_FALSE(IsZoomed(frame_));
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  const auto counts = tkwin::GetWindowCallCounts();
  EXPECT_EQ(counts.maximises, 1);
  EXPECT_EQ(counts.restores, 1);
}

// Leaving full-screen mode gives the frame back as it was: a frame maximised before stays
// maximised (at the screen's size, its normal size kept for a later restore), one that was not
// comes back to its own place and size.
TEST_F(FullScreenTest, OffLeavesTheFrameMaximisedOrNotAsItWas) {
  const RECT normal = Rect();
  for (const bool maximised : {true, false}) {
    SCOPED_TRACE(maximised);
    if (maximised) SendMessageA(frame_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    const RECT before = Rect();
    Routine(17);
    Routine(18);
    EXPECT_EQ(IsZoomed(frame_) != FALSE, maximised);
    EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
    EXPECT_EQ(GetMenu(frame_), menu_);
    const RECT after = Rect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    SendMessageA(frame_, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(Rect().right - Rect().left, normal.right - normal.left);
    EXPECT_EQ(Rect().bottom - Rect().top, normal.bottom - normal.top);
  }
}

// A menu bar the host puts on the frame during full-screen mode is its current one: leaving the
// mode keeps it rather than putting back the one taken off.
TEST_F(FullScreenTest, OffKeepsAMenuBarTheHostSetMeanwhile) {
  Routine(17);
  const HMENU newer = CreateMenu();
  SetMenu(frame_, newer);
  Routine(18);
  EXPECT_EQ(GetMenu(frame_), newer);
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
  // The next round takes the newer menu bar off and puts it back.
  Routine(17);
  EXPECT_EQ(GetMenu(frame_), nullptr);
  Routine(18);
  EXPECT_EQ(GetMenu(frame_), newer);
  SetMenu(frame_, menu_);
  DestroyMenu(newer);
}

// Leaving full-screen mode gives back the frame and caption bits only: the rest of the style is
// the host's state of the window now, which may have changed since routine 17 (the host disables
// its frame while a modal dialog runs and enables it again after).
TEST_F(FullScreenTest, OffGivesBackTheFrameBitsAndKeepsTheHostsOthers) {
  constexpr LONG_PTR kDisabled = 0x08000000;  // WS_DISABLED
  const struct {
    const char* what;
    LONG_PTR atOn;     // the frame's style when routine 17 runs
    LONG_PTR meanwhile;  // the style the host gives the full-screen frame
    LONG_PTR atOff;    // the frame's style after routine 18
  } cases[] = {
      {"unchanged", kFrameStyle, kFrameStyle ^ 0xCF0000, kFrameStyle},
      {"enabled after a dialog", kFrameStyle | kDisabled, kFrameStyle ^ 0xCF0000, kFrameStyle},
      {"disabled by a dialog", kFrameStyle, (kFrameStyle ^ 0xCF0000) | kDisabled,
       kFrameStyle | kDisabled},
      {"hidden", kFrameStyle, (kFrameStyle ^ 0xCF0000) & ~WS_VISIBLE, kFrameStyle & ~WS_VISIBLE},
  };
  for (const auto& c : cases) {
    SetWindowLongPtrA(frame_, GWL_STYLE, c.atOn);
    Routine(17);
    SetWindowLongPtrA(frame_, GWL_STYLE, c.meanwhile);
    Routine(18);
    EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), c.atOff) << c.what;
  }
}

TEST_F(FullScreenTest, OffBeforeOnDoesNothing) {
  Routine(18);
  const auto counts = tkwin::GetWindowCallCounts();
  EXPECT_EQ(counts.restores, 0);
  EXPECT_EQ(counts.styleChanges, 0);
  EXPECT_EQ(counts.menuChanges, 0);
  EXPECT_EQ(GetMenu(frame_), menu_);
}

TEST_F(FullScreenTest, StyleBitsAreToggledNotCleared) {
  // A frame lacking the maximise box gains it.
  const LONG_PTR style = kFrameStyle & ~WS_MAXIMIZEBOX;
  SetWindowLongPtrA(frame_, GWL_STYLE, style);
  Routine(17);
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE) & WS_MAXIMIZEBOX, WS_MAXIMIZEBOX);
  Routine(18);
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), style);
}

// Full-screen mode belongs to the frame window it was switched on for: without a window there is
// nothing to switch, and when the host's current window has moved to another frame, switching
// off gives the first frame its style back and leaves the other alone.
TEST_F(FullScreenTest, OffRestoresTheFrameThatOnChanged) {
  qb_SetCurrentNativeWindow(nullptr);
  Routine(17);
  qb_SetCurrentNativeWindow(current_);
  Routine(18);
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
  EXPECT_EQ(GetMenu(frame_), menu_);
  EXPECT_EQ(tkwin::GetWindowCallCounts().restores, 0);

  const HWND other = tkwin::CreateTestWindow(300, 200);
  constexpr LONG_PTR kOtherStyle = WS_CAPTION | WS_VISIBLE;
  SetWindowLongPtrA(other, GWL_STYLE, kOtherStyle);
  Routine(17);
  qb_SetCurrentNativeWindow(other);
  Routine(18);
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
  EXPECT_FALSE(IsZoomed(frame_));
  EXPECT_EQ(GetMenu(frame_), menu_);
  EXPECT_EQ(GetWindowLongPtrA(other, GWL_STYLE), kOtherStyle);
  qb_SetCurrentNativeWindow(current_);
  tkwin::DestroyTestWindow(other);
}

// The host hears that its frame was maximised through the frame's window procedure, and may run
// any routine from there, before routine 17 has finished: routine 17 again found the mode still
// off and toggled the style back, keeping the stripped one as the style to restore, so that
// leaving the mode stripped the frame for good; routine 18 found it still off and did nothing,
// and the frame stayed full screen.
class FullScreenReentryTest : public FullScreenTest {
 protected:
  void SetUp() override {
    FullScreenTest::SetUp();
    running_ = this;
    SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  }
  void TearDown() override {
    SetWindowLongPtrA(frame_, GWLP_WNDPROC, 0);
    running_ = nullptr;
    FullScreenTest::TearDown();
  }
  // Runs the routine once, from the first WM_SIZE the frame gets.
  static LRESULT WINAPI Procedure(HWND, UINT message, WPARAM, LPARAM) {
    if (message != WM_SIZE || running_ == nullptr || running_->onResize_ == 0) return 0;
    const int32_t routine = running_->onResize_;
    running_->onResize_ = 0;
    running_->Routine(routine);
    return 0;
  }
  static FullScreenReentryTest* running_;
  int32_t onResize_ = 0;
};

FullScreenReentryTest* FullScreenReentryTest::running_ = nullptr;

TEST_F(FullScreenReentryTest, ARoutineRunWhileTheFrameIsMaximisedLeavesItWhole) {
  const struct {
    const char* what;
    int32_t onResize;  // the routine the host runs when the frame is maximised
    bool fullScreen;   // the frame once routine 17 has returned
  } cases[] = {
      {"routine 17 again", 17, true},
      {"routine 18", 18, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    onResize_ = c.onResize;
    Routine(17);
    EXPECT_EQ(onResize_, 0);
    EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), c.fullScreen ? kFrameStyle ^ 0xCF0000 : kFrameStyle);
    EXPECT_EQ(GetMenu(frame_), c.fullScreen ? nullptr : menu_);
    Routine(18);
    EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
    EXPECT_EQ(GetMenu(frame_), menu_);
    EXPECT_FALSE(IsZoomed(frame_));
    // The next round enters and leaves as ever.
    Routine(17);
    EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle ^ 0xCF0000);
    Routine(18);
    EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
    EXPECT_EQ(GetMenu(frame_), menu_);
  }
}

// A module started before the host had a window found no frame then: the frame switched later
// loses its menu bar all the same, gets it back, and loses it again the next time.
class FullScreenLateFrameTest : public FullScreenTest {
 protected:
  FullScreenLateFrameTest() { loadOnSetUp_ = false; }
};

TEST_F(FullScreenLateFrameTest, TheMenuBarGoesWithAFrameFoundAfterStartUp) {
  qb_SetCurrentNativeWindow(nullptr);
  module_ = &host_.Load(VENDRIX_MODULE);
  qb_SetCurrentNativeWindow(current_);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    Routine(17);
    EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle ^ 0xCF0000);
    EXPECT_EQ(GetMenu(frame_), nullptr);
    Routine(18);
    EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
    EXPECT_EQ(GetMenu(frame_), menu_);
  }
}

// The host's current window may be one that has since been destroyed: routine 17 then finds no
// frame to switch. Taking the mode as on for a window that is gone would leave the next routine
// 17, on the host's live frame, doing nothing until a routine 18 that nothing asked for.
TEST_F(FullScreenTest, OnForAWindowThatIsGoneLeavesTheModeOff) {
  const HWND gone = tkwin::CreateTestWindow(200, 100);
  tkwin::DestroyTestWindow(gone);
  qb_SetCurrentNativeWindow(gone);
  Routine(17);
  EXPECT_EQ(tkwin::GetWindowCallCounts().maximises, 0);
  qb_SetCurrentNativeWindow(current_);
  Routine(17);
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle ^ 0xCF0000);
  EXPECT_EQ(GetMenu(frame_), nullptr);
  EXPECT_TRUE(IsZoomed(frame_));
  Routine(18);
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
  EXPECT_EQ(GetMenu(frame_), menu_);
}

// The frame switched on may be destroyed while the mode is on, and the host go on in a new one:
// nothing is left to restore, and routine 17 switches the new frame instead of doing nothing
// until a routine 18 that nothing asked for.
TEST_F(FullScreenTest, OnAfterTheSwitchedFrameIsGoneSwitchesTheNewFrame) {
  Routine(17);
  qb_SetCurrentNativeWindow(nullptr);
  tkwin::DestroyTestWindow(current_);
  tkwin::DestroyTestWindow(frame_);
  const HWND frame = tkwin::CreateTestWindow(640, 480);
  SetWindowLongPtrA(frame, GWL_STYLE, kFrameStyle);
  const HMENU menu = CreateMenu();
  SetMenu(frame, menu);
  const HWND current = tkwin::CreateTestWindow(200, 100, frame);
  qb_SetCurrentNativeWindow(current);
  Routine(17);
  EXPECT_EQ(GetWindowLongPtrA(frame, GWL_STYLE), kFrameStyle ^ 0xCF0000);
  EXPECT_EQ(GetMenu(frame), nullptr);
  EXPECT_TRUE(IsZoomed(frame));
  Routine(18);
  EXPECT_EQ(GetWindowLongPtrA(frame, GWL_STYLE), kFrameStyle);
  EXPECT_EQ(GetMenu(frame), menu);
  EXPECT_FALSE(IsZoomed(frame));
  qb_SetCurrentNativeWindow(nullptr);
  tkwin::DestroyTestWindow(current);
  tkwin::DestroyTestWindow(frame);
  DestroyMenu(menu);
}

}  // namespace
