// The calendar plug-in's copy of the layer differs where its own callers need it.
#include <gtest/gtest.h>

#include "FakeHost.h"

namespace {

TEST(CalendarCopy, DuplicatePictureTakesThePictureAloneAndSendsZero) {
  FakeHost host;
  static int copy;
  host.handler = [](int32_t, HostCallBlock& b) { b.picture = &copy; };
  int original;
  EXPECT_EQ(PA_DuplicatePicture(&original), &copy);
  EXPECT_EQ(Val(host.last().selector), -654);
  EXPECT_EQ(Val(host.last().sent.param1), 0);
}

}  // namespace
