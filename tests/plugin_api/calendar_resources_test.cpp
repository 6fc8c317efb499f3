// The calendar plug-in's copy reads picture resources by ID from the database's resource file.
#include <gtest/gtest.h>

#include "FakeHost.h"

namespace {

TEST(CalendarCopy, GetResourceReadsAPictureOfTheDatabaseResourceFile) {
  FakeHost host;
  static char* data = nullptr;
  host.handler = [](int32_t selector, HostCallBlock& b) {
    if (selector == -347) b.table = 4;
    if (selector == -312) b.handle = &data, b.error = 3;
  };
  gDatabaseResFile = PA_GetDatabaseResFile();
  EXPECT_EQ(PA_GetResource(15000), &data);
  EXPECT_EQ(sErrorCode, 3);
  EXPECT_EQ(Val(host.last().selector), -312);
  EXPECT_EQ(Val(host.last().sent.table), 4);
  EXPECT_EQ(Val(host.last().sent.param1), FourCharCode("PICT"));
  EXPECT_EQ(Val(host.last().sent.param2), 15000);
  EXPECT_EQ(Val(host.last().sent.option1), 0);
  gDatabaseResFile = -1;
}

}  // namespace
