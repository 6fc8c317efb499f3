// The simulated mouse pointer: the cursor position, points between the screen and windows placed
// on it (children inside their parents), the cursor shown, the double-click time, and scroll-bar
// settings recorded.
#include <gtest/gtest.h>

#include "win32/gdi32.h"
#include "win32/user32.h"
#include "win32/user32_cursor.h"
#include "win32/user32_pointer.h"
#include "win32/user32_scrollbar.h"

namespace {

struct Windows : ::testing::Test {
  void SetUp() override {
    form = tkwin::CreateTestWindow(400, 300);
    child = tkwin::CreateTestWindow(100, 50, form);
    SetWindowPos(form, nullptr, 200, 100, 0, 0, SWP_NOSIZE);
    SetWindowPos(child, nullptr, 30, 20, 0, 0, SWP_NOSIZE);
  }
  void TearDown() override {
    tkwin::DestroyTestWindow(child);
    tkwin::DestroyTestWindow(form);
  }
  HWND form = nullptr;
  HWND child = nullptr;
};

TEST_F(Windows, PointsMoveBetweenTheScreenAndClientAreas) {
  const struct {
    HWND window;
    bool toClient;
    POINT in, out;
  } cases[] = {
      {form, true, {205, 107}, {5, 7}},
      {form, false, {5, 7}, {205, 107}},
      {child, false, {1, 2}, {231, 122}},  // inside its parent
      {child, true, {231, 122}, {1, 2}},
  };
  for (const auto& c : cases) {
    POINT p = c.in;
    ASSERT_TRUE(c.toClient ? ScreenToClient(c.window, &p) : ClientToScreen(c.window, &p));
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
  }
}

TEST_F(Windows, AnUnknownWindowConvertsNothing) {
  HWND gone = tkwin::CreateTestWindow(10, 10);
  tkwin::DestroyTestWindow(gone);
  POINT p{3, 4};
  EXPECT_FALSE(ScreenToClient(gone, &p));
  EXPECT_FALSE(ClientToScreen(gone, &p));
  EXPECT_EQ(MapWindowPoints(gone, nullptr, &p, 1), 0);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  EXPECT_FALSE(ScreenToClient(form, nullptr));
}

TEST(Pointer, TheCursorIsWhereItWasPut) {
  POINT p{};
  SetCursorPos(640, 480);
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 640);
  EXPECT_EQ(p.y, 480);
  EXPECT_FALSE(GetCursorPos(nullptr));
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST(Pointer, TheSizingCursorLoadsApartFromTheArrow) {
  tkwin::ResetCursor();
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR sizing = LoadCursorA(nullptr, IDC_SIZEWE);
  ASSERT_NE(sizing, nullptr);
  EXPECT_NE(arrow, sizing);
  EXPECT_EQ(SetCursor(sizing), nullptr);
  EXPECT_EQ(tkwin::CurrentCursor(), sizing);
}

TEST(ScrollBars, SettingsAreRecordedForKnownWindows) {
  HWND bar = tkwin::CreateTestWindow(16, 200);
  tkwin::ClearScrollInfoCalls();
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 109, 10, 40, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 40);
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, nullptr, TRUE), 0);
  tkwin::DestroyTestWindow(bar);
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 0);
  const auto calls = tkwin::ScrollInfoCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].bar, SB_CTL);
  EXPECT_EQ(calls[0].info.nMax, 109);
  EXPECT_EQ(calls[0].info.nPage, 10u);
  EXPECT_TRUE(calls[0].redraw);
}

}  // namespace
