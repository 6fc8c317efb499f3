// Plug-in area events: every event-bound function against every event code. During an event it
// does not serve it must answer 4005, call nothing and leave the event record as it was; during
// one it serves it writes exactly the value field and reply word the layer fixes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CoreGraphicsRecorder.h"
#include "FakeHost.h"
#include "HostCall.h"

namespace {

constexpr int64_t kPresetValue = 0x0102030405060708;
constexpr int16_t kPresetReply = 0x3333;
constexpr uint8_t kGuard = 0xA5;

#pragma pack(push, 2)
// The event record followed by guard bytes, so a write past its 20 bytes shows.
struct GuardedEvent {
  PA_AreaEventBlock record;
  uint8_t guard[8];
};
#pragma pack(pop)

// One area call: event record, rectangle, name, reference slot, object name.
struct AreaCall {
  GuardedEvent event;
  PA_AreaRect rect{10, 20, 110, 220};
  PA_Unistring name{};
  int64_t reference = 0x7000000000000042;
  int64_t element4 = 0;
  PA_Unistring objectName{};
  PA_AreaPropertiesBlock properties;
  PA_DragInfoBlock drag;
  void* elements[6];
  PluginBlock block;

  explicit AreaCall(int16_t code) {
    std::memset(&event, 0, sizeof event);
    std::memset(event.guard, kGuard, sizeof event.guard);
    std::memset(&properties, 0x11, sizeof properties);
    std::memset(&drag, 0x22, sizeof drag);
    event.record.eventCode = code;
    event.record.value = kPresetValue;
    if (code == 16 || code == 26 || code == 600 || code == 602)
      event.record.value = tkpa::PointerParam(&properties);
    if (code == 80 || code == 81 || code == 82) event.record.value = tkpa::PointerParam(&drag);
    event.record.longValue = 1;
    event.record.vertical = 1;
    event.record.horizontal = 7;
    event.record.reply = kPresetReply;
    void* e[6] = {&event.record, &rect, &name, &reference, &element4, &objectName};
    std::memcpy(elements, e, sizeof elements);
    block = PluginBlock{elements, nullptr, nullptr};
  }
  int64_t value() const { return event.record.value; }
  int16_t reply() const { return event.record.reply; }
  bool guardIntact() const {
    for (uint8_t b : event.guard)
      if (b != kGuard) return false;
    return true;
  }
};

const std::vector<int16_t> kEvents = {0,  1,  2,  3,  5,  6,  16, 17, 18, 20,  21,  22,
                                      25, 26, 28, 29, 39, 71, 72, 80, 81, 82,  85,  86,
                                      128, 129, 130, 131, 600, 601, 602, 603, 604};

struct Expect {
  std::optional<int64_t> value;  // nullopt: unchanged
  std::optional<int16_t> reply;
};

struct BoundCase {
  const char* name;
  std::set<int16_t> events;
  std::function<void(PluginBlock*)> call;
  std::function<Expect(const AreaCall&)> expect;  // for an event it serves
  int32_t selector = 0;                            // the host call it makes when served
};

int gData;
char gWebA[4], gWebB[4];

std::vector<BoundCase> Cases() {
  const std::set<int16_t> properties = {16, 26, 600, 602};
  const std::set<int16_t> keyOrClick = {0, 1, 3, 5};
  auto value = [](int64_t v) { return [v](const AreaCall&) { return Expect{v, {}}; }; };
  auto reply = [](int16_t r) { return [r](const AreaCall&) { return Expect{{}, r}; }; };
  auto none = [](const AreaCall&) { return Expect{}; };
  std::set<int16_t> all(kEvents.begin(), kEvents.end());
  std::set<int16_t> notUpdate = all;
  notUpdate.erase(6);
  notUpdate.erase(25);
  return {
      {"PA_GetPluginProperties", properties,
       [](PluginBlock* b) {
         PA_AreaPropertiesBlock copy;
         PA_GetPluginProperties(b, &copy);
       },
       [](const AreaCall& c) {
         const int16_t e = c.event.record.eventCode;
         if (e == 26) return Expect{0, {}};
         if (e == 16 || e == 602) return Expect{{}, int16_t(1536)};
         return Expect{};
       }},
      {"PA_SetAdvancedProperties", {600},
       [](PluginBlock* b) { PA_SetAdvancedProperties(b, &gData, 4); }, reply(1536)},
      {"PA_GetAdvancedPropertiesToDispose", {601},
       [](PluginBlock* b) { PA_GetAdvancedPropertiesToDispose(b); }, none},
      {"PA_SetAdvancedPropertiesEditable", {603},
       [](PluginBlock* b) { PA_SetAdvancedPropertiesEditable(b, 1); }, value(603)},
      {"PA_SetMenuIcon", {604}, [](PluginBlock* b) { PA_SetMenuIcon(b, 9); }, value(604)},
      {"PA_CustomizeDesignMode", {26}, [](PluginBlock* b) { PA_CustomizeDesignMode(b); },
       value(102)},
      {"PA_SetAreaFocusable", {20}, [](PluginBlock* b) { PA_SetAreaFocusable(b, 1); }, value(101)},
      {"PA_IsActivated", {21}, [](PluginBlock* b) { PA_IsActivated(b); }, none},
      {"PA_IsDeActivated", {22}, [](PluginBlock* b) { PA_IsDeActivated(b); }, none},
      {"PA_AcceptSelect", {21}, [](PluginBlock* b) { PA_AcceptSelect(b, 1); }, value(0)},
      {"PA_AcceptDeselect", {22}, [](PluginBlock* b) { PA_AcceptDeselect(b, 0); }, value(103)},
      {"PA_CallPluginAreaMethod", keyOrClick, [](PluginBlock* b) { PA_CallPluginAreaMethod(b); },
       value(301)},
      {"PA_GotoNextField", keyOrClick, [](PluginBlock* b) { PA_GotoNextField(b); }, value(110)},
      {"PA_GotoPreviousField", keyOrClick, [](PluginBlock* b) { PA_GotoPreviousField(b); },
       value(111)},
      {"PA_GetClick", {1, 2, 18, 39, 131},
       [](PluginBlock* b) {
         int16_t x, y;
         PA_GetClick(b, &x, &y);
       },
       none},
      {"PA_GetMouseWheelIncrement", {39}, [](PluginBlock* b) { PA_GetMouseWheelIncrement(b); },
       none},
      {"PA_IsAreaVisible", {71, 86}, [](PluginBlock* b) { PA_IsAreaVisible(b); }, none},
      {"PA_GetPageChange", {71},
       [](PluginBlock* b) {
         int16_t x, y;
         PA_GetPageChange(b, &x, &y);
       },
       none},
      {"PA_RequestRedraw", {72}, [](PluginBlock* b) { PA_RequestRedraw(b); }, reply(1)},
      {"PA_GetDragAndDropInfo", {80, 82}, [](PluginBlock* b) { PA_GetDragAndDropInfo(b); }, none},
      {"PA_AllowDrop", {80}, [](PluginBlock* b) { PA_AllowDrop(b, 1); }, reply(20299)},
      {"PA_CustomizeDragOver", {81}, [](PluginBlock* b) { PA_CustomizeDragOver(b); }, reply(1)},
      {"PA_GetDragPositions", {81, 85},
       [](PluginBlock* b) {
         int64_t v;
         int16_t x, y;
         PA_GetDragPositions(b, &v, &x, &y);
       },
       none},
      {"PA_GetDragAndDropContext", {80, 81, 82, 85},
       [](PluginBlock* b) { PA_GetDragAndDropContext(b); }, none},
      {"PA_PublishWebPicture", {128}, [](PluginBlock* b) { PA_PublishWebPicture(b, 0); },
       reply(2)},
      {"PA_SendHTML", {128}, [](PluginBlock* b) { PA_SendHTML(b, gWebA, gWebB, 5); },
       [](const AreaCall&) { return Expect{tkpa::PointerParam(gWebB), int16_t(1)}; }},
      {"PA_SendWebPicture", {129},
       [](PluginBlock* b) { PA_SendWebPicture(b, gWebA, gWebB, 5, 42); },
       [](const AreaCall&) { return Expect{tkpa::PointerParam(gWebB), int16_t(42)}; }},
      {"PA_GetWebDataToDispose", {130}, [](PluginBlock* b) { PA_GetWebDataToDispose(b); }, none},
      {"PA_GetKey", {3, 5},
       [](PluginBlock* b) { PA_GetKey(b, nullptr, nullptr, nullptr, nullptr, nullptr); }, none,
       -616},
      {"PA_RedrawArea", notUpdate, [](PluginBlock* b) { PA_RedrawArea(b, 1, 0); }, none, -714},
  };
}

TEST(AreaEvents, EveryBoundFunctionAgainstEveryEvent) {
  for (const auto& c : Cases()) {
    for (int16_t code : kEvents) {
      FakeHost host;
      AreaCall call(code);
      const GuardedEvent before = call.event;
      sErrorCode = 77;
      c.call(&call.block);
      const std::string where = std::string(c.name) + " during event " + std::to_string(code);
      EXPECT_TRUE(call.guardIntact()) << where;
      if (c.events.count(code) == 0) {
        EXPECT_EQ(sErrorCode, eLE_WrongAreaEvent) << where;
        EXPECT_TRUE(host.calls.empty()) << where;
        EXPECT_EQ(std::memcmp(&before, &call.event, sizeof before), 0) << where;
        continue;
      }
      if (c.selector != 0) {
        ASSERT_EQ(host.calls.size(), 1u) << where;
        EXPECT_EQ(host.last().selector, c.selector) << where;
        EXPECT_EQ(sErrorCode, 77) << where;  // untouched rule
      } else {
        EXPECT_TRUE(host.calls.empty()) << where;
        EXPECT_EQ(sErrorCode, 0) << where;
      }
      const Expect e = c.expect(call);
      const int64_t valueBefore = before.record.value;
      const int16_t replyBefore = before.record.reply;
      EXPECT_EQ(call.value(), e.value.value_or(valueBefore)) << where;
      EXPECT_EQ(call.reply(), e.reply.value_or(replyBefore)) << where;
    }
  }
}

TEST(AreaEvents, OutputsOfBoundReadersDuringTheirEvents) {
  FakeHost host;
  {
    AreaCall c(1);
    int16_t x = -1, y = -1;
    PA_GetClick(&c.block, &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 1);
    AreaCall other(6);
    PA_GetClick(&other.block, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
  {
    AreaCall c(39);
    c.event.record.value = 0x12340005;
    EXPECT_EQ(PA_GetMouseWheelIncrement(&c.block), 5);
  }
  {
    AreaCall c(71);
    c.event.record.longValue = 0x10003;
    int16_t first = 0, second = 0;
    PA_GetPageChange(&c.block, &first, &second);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 3);
    EXPECT_TRUE(PA_IsAreaVisible(&c.block));
  }
  {
    AreaCall c(21);
    EXPECT_TRUE(PA_IsActivated(&c.block));
    c.event.record.longValue = 2;
    EXPECT_FALSE(PA_IsActivated(&c.block));
  }
  {
    AreaCall c(604);
    PA_SetMenuIcon(&c.block, -3);
    EXPECT_EQ(Val(c.event.record.longValue), -3);
  }
  {
    AreaCall c(601);
    c.event.record.value = tkpa::PointerParam(&gData);
    EXPECT_EQ(PA_GetAdvancedPropertiesToDispose(&c.block), &gData);
  }
}

TEST(AreaEvents, PropertiesRecordCopyAndAdvancedData) {
  FakeHost host;
  AreaCall c(16);
  c.properties.advancedData = &gData;
  c.properties.advancedSize = 4;
  PA_AreaPropertiesBlock copy;
  std::memset(&copy, 0xEE, sizeof copy);
  PA_GetPluginProperties(&c.block, &copy);
  // The reference layer copies 76 bytes and leaves the rest of the destination alone.
  EXPECT_EQ(std::memcmp(&copy, &c.properties, 76), 0);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(&copy)[76], 0xEE);
  int32_t size = 0;
  EXPECT_EQ(PA_GetAdvancedProperties(&copy, &size), &gData);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(PA_GetAdvancedProperties(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0);

  AreaCall edit(600);
  PA_SetAdvancedProperties(&edit.block, &gData, 12);
  EXPECT_EQ(Val(edit.properties.advancedData), &gData);
  EXPECT_EQ(Val(edit.properties.advancedSize), 12);
  edit.event.record.value = 0;  // no properties record with this event
  edit.event.record.reply = 5;
  PA_SetAdvancedProperties(&edit.block, &gData, 12);
  EXPECT_EQ(edit.reply(), 0);
  EXPECT_EQ(sErrorCode, 0);
}

TEST(AreaEvents, DesignModeCopyClearsTheValueFieldAndNeverReadsTheReply) {
  FakeHost host;
  AreaCall c(26);
  PA_AreaPropertiesBlock copy;
  std::memset(&copy, 0, sizeof copy);
  PA_GetPluginProperties(&c.block, &copy);
  EXPECT_EQ(std::memcmp(&copy, &c.properties, 76), 0);
  EXPECT_EQ(c.value(), 0);
  std::memset(&copy, 0, sizeof copy);
  PA_GetPluginProperties(&c.block, &copy);  // value field 0: nothing more to copy
  EXPECT_EQ(copy.firstWord, 0);

  // After the design-mode reply the value field holds 102, not an address: no copy, reply kept.
  AreaCall d(26);
  PA_CustomizeDesignMode(&d.block);
  PA_GetPluginProperties(&d.block, &copy);
  EXPECT_EQ(d.value(), 102);
  EXPECT_EQ(sErrorCode, 0);
}

TEST(AreaEvents, WebRepliesStayInsideTheEventRecord) {
  FakeHost host;
  AreaCall c(128);
  PA_SendHTML(&c.block, gWebA, gWebB, 9);
  EXPECT_EQ(Val(c.event.record.longValue), 9);
  const int64_t a = tkpa::PointerParam(gWebA);
  int32_t low;
  std::memcpy(&low, reinterpret_cast<char*>(&c.event.record) + 14, 4);
  EXPECT_EQ(low, static_cast<int32_t>(a));
  EXPECT_EQ(c.reply(), 1);
  EXPECT_TRUE(c.guardIntact());

  AreaCall d(130);
  const int64_t pointer = 0x0000123456789ABC;
  std::memcpy(reinterpret_cast<char*>(&d.event.record) + 14, &pointer, 6);
  EXPECT_EQ(PA_GetWebDataToDispose(&d.block), tkpa::ParamPointer<void>(pointer));
}

TEST(AreaEvents, PlainAccessorsWorkDuringAnyEventAndLeaveTheErrorWord) {
  FakeHost host;
  AreaCall c(6);
  sErrorCode = 12;
  EXPECT_EQ(PA_GetAreaEvent(&c.block), 6);
  const PA_AreaRect r = PA_GetAreaRect(&c.block);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right, 220);
  EXPECT_EQ(PA_GetAreaName(&c.block), &c.name);
  EXPECT_EQ(PA_GetAreaObjectName(&c.block), &c.objectName);
  EXPECT_EQ(PA_GetAreaReference(&c.block), 0x7000000000000042);
  PA_SetAreaReference(&c.block, 5);
  EXPECT_EQ(c.reference, 5);
  PA_DontTakeEvent(&c.block);
  EXPECT_EQ(c.value(), 112);
  EXPECT_EQ(sErrorCode, 12);
  EXPECT_TRUE(host.calls.empty());
  // A call without parameters reads as nothing and writes nothing.
  PluginBlock empty{nullptr, nullptr, nullptr};
  EXPECT_EQ(PA_GetAreaEvent(&empty), 0);
  PA_DontTakeEvent(&empty);
  PA_SetAreaReference(&empty, 1);
}

TEST(AreaEvents, DragRecordAccess) {
  FakeHost host;
  AreaCall c(81);
  c.drag.value = 0x55;
  c.drag.context = 0x99;
  int64_t value = 0;
  int16_t x = 0, y = 0;
  PA_GetDragPositions(&c.block, &value, &x, &y);
  EXPECT_EQ(value, 0x55);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(PA_GetDragAndDropContext(&c.block), 0x99);

  AreaCall begin(85);
  begin.event.record.value = 0x1234;
  PA_GetDragPositions(&begin.block, &value, nullptr, nullptr);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(PA_GetDragAndDropContext(&begin.block), 0x1234);

  AreaCall drop(82);
  drop.drag.table = 3;
  const PA_DragInfoBlock info = PA_GetDragAndDropInfo(&drop.block);
  EXPECT_EQ(std::memcmp(&info, &drop.drag, sizeof info), 0);
  AreaCall update(6);
  const PA_DragInfoBlock none = PA_GetDragAndDropInfo(&update.block);
  PA_DragInfoBlock zero;
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&none, &zero, sizeof zero), 0);
}

TEST(AreaEvents, DragKindAndTableField) {
  struct Row {
    uint8_t variable;
    int16_t table, field;
    PA_DragKind kind;
  } rows[] = {{1, 2, 3, eDK_Variable}, {0, 2, 3, eDK_Field}, {0, 0, 3, eDK_Field},
              {0, 2, 0, eDK_Table},    {0, 0, 0, eDK_None}};
  for (const Row& row : rows) {
    PA_DragInfoBlock record;
    std::memset(&record, 0, sizeof record);
    record.isVariable = row.variable;
    record.table = row.table;
    record.field = row.field;
    EXPECT_EQ(PA_GetDragAndDropKind(record), row.kind);
    int16_t table = -1, field = -1;
    PA_GetDragAndDropTableField(record, &table, &field);
    EXPECT_EQ(table, row.table);
    EXPECT_EQ(field, row.field);
  }
}

TEST(AreaEvents, KeyRedrawPortBoundsAndUpdateContextBlocks) {
  FakeHost host;
  AreaCall key(3);
  host.handler = [](int32_t, HostCallBlock& b) {
    b.option1 = 1;
    b.param1 = 'k';
    b.longValue = 0x300;
    b.param2 = 1;
    b.param3 = 0x102;
    b.param4 = 3;
  };
  int16_t ch = 0;
  int32_t modifiers = 0;
  uint8_t b1 = 0, b2 = 0, b3 = 0;
  EXPECT_TRUE(PA_GetKey(&key.block, &ch, &modifiers, &b1, &b2, &b3));
  EXPECT_EQ(Val(host.last().sent.handle), &key.event.record);
  EXPECT_EQ(ch, 'k');
  EXPECT_EQ(modifiers, 0x300);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(b2, 2);
  EXPECT_EQ(b3, 3);
  host.handler = [](int32_t, HostCallBlock& b) { b.option1 = 0; b.param1 = 'z'; };
  ch = 0;
  EXPECT_FALSE(PA_GetKey(&key.block, &ch, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ch, 0);

  AreaCall click(1);
  host.handler = [](int32_t, HostCallBlock&) {};
  PA_RedrawArea(&click.block, 1, 0x44);
  EXPECT_EQ(Val(host.last().sent.handle), tkpa::ParamPointer<void>(click.reference));
  EXPECT_EQ(Val(host.last().sent.param1), 1);
  EXPECT_EQ(Val(host.last().sent.param2), 0x44);

  host.handler = [](int32_t, HostCallBlock& b) {
    auto* r = tkpa::ParamPointer<PA_AreaRect>(b.param1);
    *r = PA_AreaRect{1, 2, 3, 4};
  };
  const PA_AreaRect bounds = PA_GetAreaPortBounds(&click.block);
  EXPECT_EQ(host.last().selector, -715);
  EXPECT_EQ(Val(host.last().sent.handle), tkpa::ParamPointer<void>(click.reference));
  EXPECT_EQ(bounds.right, 4);

  host.handler = [](int32_t, HostCallBlock& b) {
    b.param1 = 0x5678;
    b.error = 3;
  };
  EXPECT_EQ(PA_GetUpdateHDC(), 0x5678);
  EXPECT_EQ(host.last().selector, -161);
  EXPECT_EQ(Val(host.last().sent.param1), 0);
  EXPECT_EQ(sErrorCode, 3);
  // Only the low 32 bits are the device context, sign-extended.
  const struct {
    int64_t answered, read;
  } contexts[] = {{0x7654321000005678, 0x5678}, {0xFFFFFFFF, -1}, {0x180000000, INT32_MIN}};
  for (const auto& c : contexts) {
    host.handler = [&c](int32_t, HostCallBlock& b) { b.param1 = c.answered; };
    EXPECT_EQ(PA_GetUpdateHDC(), c.read) << c.answered;
  }
}

TEST(AreaEvents, DesignModePortBoundsComeFromTheRectangleWithoutAHostCall) {
  FakeHost host;
  AreaCall c(26);  // rect {10, 20, 110, 220}
  const PA_AreaRect bounds = PA_GetAreaPortBounds(&c.block);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.bottom, 100);
  EXPECT_EQ(bounds.right, 200);
}

// The host's port for the axis tests: 300 pixels high from 5.
void PortBounds(int32_t selector, HostCallBlock& b) {
  if (selector == -715) *tkpa::ParamPointer<PA_AreaRect>(b.param1) = PA_AreaRect{5, 0, 305, 400};
}

TEST(AreaEvents, DrawingAxisCalls) {
  FakeHost host;
  host.handler = PortBounds;
  int context;
  auto* ref = reinterpret_cast<CGContextRef>(&context);
  struct Row {
    bool quartz;
    int16_t event;
    double firstX, firstY, secondX, secondY;
    int16_t top;
  };
  // Rect {10, 20, 110, 220}: height 100, width 200. Update events: port height 300.
  // Design mode: port bounds from the rectangle, height 100.
  const Row rows[] = {
      {true, 6, 1, -1, 0, -300, 300 - (10 + 100)},
      {false, 6, 0, 300, 1, -1, 5},
      {true, 26, 1, -1, 0, -100, 100 - (10 + 100)},
      {false, 26, 0, 100, 1, -1, 0},
  };
  for (const Row& row : rows) {
    tkcg::ClearRecordedTransforms();
    AreaCall c(row.event);
    if (row.event == 26)
      c.properties.drawingContext = tkpa::PointerParam(ref);
    else
      c.event.record.value = tkpa::PointerParam(ref);
    int16_t left = 0, top = 0, width = 0, height = 0;
    if (row.quartz)
      PA_UseQuartzAxis(&c.block, &left, &top, &width, &height);
    else
      PA_UseQuickdrawAxis(&c.block, &left, &top, &width, &height);
    const auto& log = tkcg::RecordedTransforms();
    ASSERT_EQ(log.size(), 2u);
    const auto first = row.quartz ? tkcg::RecordedTransform::Scale
                                  : tkcg::RecordedTransform::Translate;
    EXPECT_EQ(log[0].kind, first);
    EXPECT_EQ(log[0].context, ref);
    EXPECT_EQ(log[0].x, row.firstX);
    EXPECT_EQ(log[0].y, row.firstY);
    EXPECT_EQ(log[1].x, row.secondX);
    EXPECT_EQ(log[1].y, row.secondY);
    EXPECT_EQ(left, 20);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(top, row.top) << row.quartz << " " << row.event;
  }
  // No drawing context: nothing recorded, outputs untouched.
  tkcg::ClearRecordedTransforms();
  AreaCall click(1);
  int16_t left = -9;
  PA_UseQuartzAxis(&click.block, &left, nullptr, nullptr, nullptr);
  EXPECT_TRUE(tkcg::RecordedTransforms().empty());
  EXPECT_EQ(left, -9);
}

}  // namespace
