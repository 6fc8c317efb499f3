// The Win32 stand-in's window geometry and cursors: frames around client areas, window rectangles
// of top-level and child windows on the screen, points mapped between windows, system cursors.
#include <gtest/gtest.h>

#include "win32/gdi32.h"
#include "win32/user32.h"
#include "win32/user32_cursor.h"

namespace {

struct Windows : ::testing::Test {
  void SetUp() override {
    frame = tkwin::CreateTestWindow(400, 300);
    SetWindowPos(frame, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    tkwin::SetWindowFrame(frame, 4, 30, 4, 4);  // a title bar and thin borders
    child = tkwin::CreateTestWindow(200, 100, frame);
    SetWindowPos(child, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  void TearDown() override {
    tkwin::DestroyTestWindow(child);
    tkwin::DestroyTestWindow(frame);
  }
  HWND frame = nullptr;
  HWND child = nullptr;
};

TEST_F(Windows, RectanglesIncludeTheFrameAndLieOnTheScreen) {
  RECT window{}, client{};
  ASSERT_TRUE(GetWindowRect(frame, &window));
  ASSERT_TRUE(GetClientRect(frame, &client));
  EXPECT_EQ(window.left, 100);
  EXPECT_EQ(window.top, 50);
  EXPECT_EQ(window.right - window.left - client.right, 8);
  EXPECT_EQ(window.bottom - window.top - client.bottom, 34);
  // A child's position counts from its parent's client area.
  ASSERT_TRUE(GetWindowRect(child, &window));
  EXPECT_EQ(window.left, 100 + 4 + 10);
  EXPECT_EQ(window.top, 50 + 30 + 20);
  EXPECT_EQ(window.right - window.left, 200);
  EXPECT_FALSE(tkwin::SetWindowFrame(frame, -1, 0, 0, 0));
  EXPECT_FALSE(tkwin::SetWindowFrame(reinterpret_cast<HWND>(uintptr_t{99999}), 0, 0, 0, 0));
}

TEST_F(Windows, PointsMapBetweenClientAreasAndTheScreen) {
  const struct {
    const char* what;
    HWND from, to;
    POINT in, out;
    int answer;  // the shifts, low word horizontal
  } rows[] = {
      {"child to parent", child, frame, {5, 6}, {15, 26}, (20 << 16) | 10},
      {"parent to child", frame, child, {15, 26}, {5, 6}, static_cast<int>(0xFFECFFF6u)},
      {"child to screen", child, nullptr, {0, 0}, {114, 100}, (100 << 16) | 114},
      {"desktop is the screen", nullptr, GetDesktopWindow(), {7, 8}, {7, 8}, 0},
      {"a window to itself", frame, frame, {7, 8}, {7, 8}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    POINT p[2] = {row.in, row.in};
    EXPECT_EQ(MapWindowPoints(row.from, row.to, p, 2), row.answer);
    EXPECT_EQ(p[1].x, row.out.x);
    EXPECT_EQ(p[1].y, row.out.y);
  }
  POINT p{1, 2};
  EXPECT_EQ(MapWindowPoints(reinterpret_cast<HWND>(uintptr_t{99999}), frame, &p, 1), 0);
  EXPECT_EQ(p.x, 1);
}

TEST(Cursors, SystemCursorsLoadAndTheLastOneSetIsShown) {
  tkwin::ResetCursor();
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_HAND), arrow);
  EXPECT_EQ(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t{1})), nullptr);
  EXPECT_EQ(SetCursor(arrow), nullptr);
  EXPECT_EQ(tkwin::CurrentCursor(), arrow);
  EXPECT_EQ(SetCursor(nullptr), arrow);
  EXPECT_EQ(tkwin::CursorChanges(), 2);
}

}  // namespace
