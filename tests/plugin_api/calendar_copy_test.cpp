// The calendar plug-in's copy of the layer differs where its own callers need it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FakeHost.h"

namespace {

// Runs calls of the calendar plug-in's copy against a FakeHost whose handler plays the host. The
// request is read back from host.last().sent, while what the handler writes into the block comes
// back through the wrapper's result. The area tests use DesignEvent, which lays out an event's
// parameter array by hand, so that the property functions have a record to read from and to reply
// into.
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

namespace {

int gRef;

struct DesignEvent {
  PA_AreaEventBlock record{};
  PA_AreaRect rect{0, 0, 10, 10};
  int64_t reference = 0x31;
  PA_AreaPropertiesBlock properties;
  // The slots point at this object's own members, so a copied DesignEvent would still refer to the
  // original. block must stay declared after elements, since members are initialised in
  // declaration order.
  void* elements[6] = {&record, &rect, nullptr, &reference, nullptr, nullptr};
  PluginBlock block{elements, nullptr, nullptr};
  explicit DesignEvent(int16_t code) {
    std::memset(&properties, 0x5A, sizeof properties);
    record.eventCode = code;
    record.value = reinterpret_cast<intptr_t>(&properties);
  }
};

TEST(CalendarCopy, PluginPropertiesCopies80BytesAndKeepsTheDesignModeReply) {
  FakeHost host;
  DesignEvent init(16);
  PA_AreaPropertiesBlock copy{};
  PA_GetPluginProperties(&init.block, &copy);
  EXPECT_EQ(std::memcmp(&copy, &init.properties, 80), 0);
  EXPECT_EQ(Val(init.record.reply), 1536);

  DesignEvent design(26);
  PA_GetPluginProperties(&design.block, &copy);
  EXPECT_NE(Val(design.record.value), 0);  // the calendar copy leaves the value field
  PA_CustomizeDesignMode(&design.block);
  // copy still holds the 0x5A bytes of the earlier read. Without clearing it, a firstWord of 0
  // could not show that nothing was copied.
  std::memset(&copy, 0, sizeof copy);
  PA_GetPluginProperties(&design.block, &copy);  // 102 is no address: nothing copied
  EXPECT_EQ(Val(copy.firstWord), 0);
  EXPECT_EQ(Val(design.record.value), 102);
}

TEST(CalendarCopy, NarrowerCallsSendTheirFixedValues) {
  FakeHost host;
  DesignEvent click(1);
  PA_RedrawArea(&click.block, 1);
  EXPECT_EQ(Val(host.last().sent.param2), 0);
  PA_DragAndDrop(3, 4, 0x66);
  EXPECT_EQ(Val(host.last().sent.param2), 0);
  PA_Alert(u"m");
  EXPECT_EQ(Val(host.last().sent.param1), 0);
  PA_Confirm(u"m");
  EXPECT_EQ(Val(host.last().sent.param1), 0);
  PA_GetTKfolder();
  EXPECT_EQ(Val(host.last().sent.param1), 1);
  EXPECT_EQ(Val(host.last().sent.param2), 0);

  const int64_t value = 0x42;
  int64_t cell = 0;
  host.handler = [&](int32_t s, HostCallBlock& b) {
    // param2 is an address, so the value behind it is read while the call runs; the recorded block
    // keeps only the address.
    if (s == -201) cell = *reinterpret_cast<int64_t*>(b.param2);
  };
  PA_OpenDialog(&gRef, u"F", u"T", 1, &value, 7, 9);
  EXPECT_EQ(cell, 0x42);
  EXPECT_EQ(Val(host.last().sent.option2), 1);
  EXPECT_EQ(Val(host.last().sent.shortValue), 7);
  EXPECT_EQ(Val(host.last().sent.param3), 9);
  // Without a value the cell still exists and holds 0, which replaces the 0x42 of the call before.
  PA_OpenDialog(&gRef, u"F", u"T", 1, nullptr, 1, 5);
  EXPECT_EQ(cell, 0);
  char16_t buffer[256];
  PA_ModalDialog(&gRef, buffer, 0x11);
  EXPECT_EQ(Val(host.last().sent.param2), 0x11);
  EXPECT_EQ(Val(host.last().sent.param3), 0);
  PA_DialTKSetObjectTitle(&gRef, u"obj", u"title");
  EXPECT_EQ(Val(host.last().sent.option1), 1);
  PA_DialTKGetVariable(&gRef, u"vName");
  EXPECT_EQ(std::u16string(host.last().sent.text1), u"vName");
  EXPECT_EQ(std::u16string(host.last().sent.text2), u"vName");
}

}  // namespace
