// Area events in-process with the rectangles hosts send: empty, inside out, beyond the window,
// as large as 16 bits hold, and changed between events. Every event answers as its table says
// and nothing is drawn out of bounds or kept after the area is gone.
#include <cstdint>

#include "AreaInProcess.h"

namespace {

using AreaEventsOrder = AreaInProcessOnWindow;

int64_t DCValue(HDC dc) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)); }
int64_t Value(const PA_AreaEventBlock& record) {
  const int64_t value = record.value;  // the field is not aligned
  return value;
}

constexpr PA_AreaRect kRects[] = {
    {0, 0, 100, 200},         {0, 0, 0, 0},         {100, 200, 0, 0},     {50, 50, 50, 120},
    {-100, -100, 50, 50},     {-90, -90, -10, -10}, {0, 0, 32767, 32767}, {-32768, -32768, 32767, 32767},
    {10, 10, 11, 11},         {0, 0, 30000, 5},     {32000, 32000, 32767, 32767},
};

bool SameRect(const PA_AreaRect& a, const PA_AreaRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Each area is made in one rectangle and moved to another (event 25); between and after, the
// events of a form in use: updates, clicks, idle, keys, height, drawing into a context, page
// entry, redraw requests, wheel and visibility.
TEST_F(AreaEventsOrder, EveryEventTakesAnyRectangleAndAnyMove) {
  for (const PA_AreaRect& first : kRects) {
    for (const PA_AreaRect& second : kRects) {
      SCOPED_TRACE(testing::Message() << first.top << "," << first.left << "," << first.bottom << "," << first.right
                                      << " to " << second.top << "," << second.left << "," << second.bottom << ","
                                      << second.right);
      InProcessArea area(first, window, dc);
      area.Send(16);
      ASSERT_NE(area.Area(), nullptr);
      area.Send(6, DCValue(dc));
      area.Send(1, 0, 20, 20);
      area.Send(0);
      area.Send(3);
      EXPECT_EQ(Value(area.Send(28)), int64_t{first.bottom} - first.top);
      area.SetRect(second);
      EXPECT_EQ(Value(area.Send(25, -7)) == 112, SameRect(first, second));
      area.Send(6, DCValue(dc));
      area.Send(1, 0, 5, 5);
      area.Send(0);
      area.Send(29, DCValue(dc));
      EXPECT_EQ(Value(area.Send(28)), int64_t{second.bottom} - second.top);
      area.Send(71, 0, 1, 0);
      area.Send(6, DCValue(dc));
      area.Send(72);
      area.Send(39);
      area.Send(86, 0, 1);
      area.Send(17);
      EXPECT_EQ(area.reference(), 0);
    }
  }
  EXPECT_TRUE(Clean());
}

TEST_F(AreaEventsOrder, TheDesignPlaceholderTakesAnyRectangle) {
  for (const PA_AreaRect& rect : kRects) {
    InProcessArea area(rect, window, dc);
    EXPECT_EQ(Value(area.Send(26)), 102);
    EXPECT_EQ(area.reference(), 0);
  }
  EXPECT_TRUE(Clean());
}

}  // namespace
