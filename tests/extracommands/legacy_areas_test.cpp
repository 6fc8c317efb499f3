// The older layer's plug-in area functions: event-bound functions against every event, the
// records the older host hands over, and the area requests on the simulator.
#include <sys/mman.h>

#include <cstring>
#include <optional>
#include <set>

#include "LegacyLayerOnHost.h"

namespace {

// All eight bytes differ and none is 0, so a write of any width into the value field, or no write
// at all, can be told from the small codes the table expects.
constexpr int64_t kPresetValue = 0x0102030405060708;
constexpr int16_t kPresetReply = 0x3333;

// One area call of the older interface: event record, rectangle, the area's name as a host
// string, the reference slot; the properties and drag records the event may point at.
struct AreaCall {
  PA_AreaEventBlock event;
  PA_AreaRect rect{10, 20, 110, 220};
  unsigned char name[256] = {};
  int64_t reference = 0x7000000000000042;
  PA_AreaPropertiesBlock properties;
  PA_DragInfoBlock drag;
  void* elements[4];
  PluginBlock block;

  // AreaCall(80), for example, leaves value holding the address of drag, longValue 1, vertical 1,
  // horizontal 7 and reply 0x3333. The fields are written after the memset, which gives every byte
  // a known state for the whole-record memcmp below.
  explicit AreaCall(int16_t code) {
    std::memset(&event, 0, sizeof event);
    std::memset(&properties, 0x11, sizeof properties);
    std::memset(&drag, 0x22, sizeof drag);
    PutHostString(name, "Caf\x8E");
    event.eventCode = code;
    event.value = kPresetValue;
    // During these events value is an address and not a number, so the preset must give way to a
    // real record that the functions can read and write.
    if (code == 16 || code == 600 || code == 602) event.value = tkpa::PointerParam(&properties);
    if (code == 80 || code == 81 || code == 82) event.value = tkpa::PointerParam(&drag);
    event.longValue = code == 26 ? 0 : 1;  // event 26: the properties record's 32-bit address
    event.vertical = 1;
    event.horizontal = 7;
    event.reply = kPresetReply;
    // The order matters: the functions find record, rectangle, name and reference by their place
    // in this array.
    void* e[4] = {&event, &rect, name, &reference};
    std::memcpy(elements, e, sizeof elements);
    block = PluginBlock{elements, nullptr, nullptr};
  }
};

const std::vector<int16_t> kEvents = {0,  1,  2,  3,  5,  6,   16,  17,  18,  20,  21,  22, 25,
                                      26, 39, 71, 72, 80, 81,  82,  85,  86,  128, 129, 130, 131,
                                      600, 601, 602, 603, 604};

// An unset member is compared with what the record held before the call. Expect{{}, 1536}, for
// instance, demands reply 1536 and an untouched value.
struct Expect {
  std::optional<int64_t> value;  // nullopt: unchanged
  std::optional<int16_t> reply;
};

// The events are those in which the function may work; during the others it must refuse. The
// expect function runs after the call and sees the record as the call left it.
struct BoundCase {
  const char* name;
  std::set<int16_t> events;
  std::function<void(PluginBlock*)> call;
  std::function<Expect(const AreaCall&)> expect;
};

int gData;
// Two arrays, so that their addresses differ: the web functions are expected to put the address of
// gWebB in the value field, and storing gWebA's would fail the comparison.
char gWebA[4], gWebB[4];

class LegacyAreas : public LegacyLayerOnHost {};

// Pairs each function with each event in kEvents. Outside its events a function must set
// eLE_WrongAreaEvent, send nothing to the host and leave the record byte for byte as it was.
// Inside them it must set the error to 0, and value and reply must match the case.
TEST_F(LegacyAreas, EveryBoundFunctionAgainstEveryEvent) {
  const std::set<int16_t> keyOrClick = {0, 1, 3, 5};
  // Each helper pins one field to a constant and leaves the other unset, so a function that
  // replies through value is also checked for leaving reply alone, and the reverse.
  auto value = [](int64_t v) { return [v](const AreaCall&) { return Expect{v, {}}; }; };
  auto reply = [](int16_t r) { return [r](const AreaCall&) { return Expect{{}, r}; }; };
  auto none = [](const AreaCall&) { return Expect{}; };
  const std::vector<BoundCase> cases = {
      {"PA_GetPluginProperties", {16, 26, 600, 602},
       [](PluginBlock* b) {
         PA_AreaPropertiesBlock copy;
         PA_GetPluginProperties(b, &copy);
       },
       [](const AreaCall& c) {
         // Reading the properties sets the reply to 1536 during 16 and 602. During 600 and 26 it
         // stays 0x3333; for 600 the 1536 comes from PA_SetAdvancedProperties, the next case.
         // During 26 the address is 0 here, and the call must still end with error 0.
         return c.event.eventCode == 16 || c.event.eventCode == 602 ? Expect{{}, int16_t(1536)} : Expect{};
       }},
      {"PA_SetAdvancedProperties", {600}, [](PluginBlock* b) { PA_SetAdvancedProperties(b, &gData, 4); },
       reply(1536)},
      {"PA_GetAdvancedPropertiesToDispose", {601}, [](PluginBlock* b) { PA_GetAdvancedPropertiesToDispose(b); },
       none},
      {"PA_SetAdvancedPropertiesEditable", {603}, [](PluginBlock* b) { PA_SetAdvancedPropertiesEditable(b, 1); },
       value(603)},
      {"PA_SetMenuIcon", {604}, [](PluginBlock* b) { PA_SetMenuIcon(b, 9); }, value(604)},
      {"PA_CustomizeDesignMode", {26}, [](PluginBlock* b) { PA_CustomizeDesignMode(b); }, value(102)},
      {"PA_SetAreaFocusable", {20}, [](PluginBlock* b) { PA_SetAreaFocusable(b, 1); }, value(101)},
      {"PA_IsActivated", {21}, [](PluginBlock* b) { PA_IsActivated(b); }, none},
      {"PA_IsDeActivated", {22}, [](PluginBlock* b) { PA_IsDeActivated(b); }, none},
      {"PA_AcceptSelect", {21}, [](PluginBlock* b) { PA_AcceptSelect(b, 1); }, value(0)},
      {"PA_AcceptDeselect", {22}, [](PluginBlock* b) { PA_AcceptDeselect(b, 0); }, value(103)},
      {"PA_CallPluginAreaMethod", keyOrClick, [](PluginBlock* b) { PA_CallPluginAreaMethod(b); }, value(301)},
      {"PA_GotoNextField", keyOrClick, [](PluginBlock* b) { PA_GotoNextField(b); }, value(110)},
      {"PA_GotoPreviousField", keyOrClick, [](PluginBlock* b) { PA_GotoPreviousField(b); }, value(111)},
      {"PA_GetClick", {1, 2, 18, 39, 131},
       [](PluginBlock* b) {
         // The outputs may stay uninitialised because this test looks at the record and the error
         // alone; the answers of PA_GetClick are compared in the next test.
         int16_t x, y;
         PA_GetClick(b, &x, &y);
       },
       none},
      {"PA_GetMouseWheelIncrement", {39}, [](PluginBlock* b) { PA_GetMouseWheelIncrement(b); }, none},
      {"PA_GetPageChange", {71},
       [](PluginBlock* b) {
         int16_t x, y;
         PA_GetPageChange(b, &x, &y);
       },
       none},
      {"PA_RequestRedraw", {72}, [](PluginBlock* b) { PA_RequestRedraw(b); }, reply(1)},
      {"PA_GetDragAndDropInfo", {80, 82}, [](PluginBlock* b) { PA_GetDragAndDropInfo(b); }, none},
      {"PA_AllowDrop", {80}, [](PluginBlock* b) { PA_AllowDrop(b, 0); }, reply(20047)},
      {"PA_CustomizeDragOver", {81}, [](PluginBlock* b) { PA_CustomizeDragOver(b); }, reply(1)},
      {"PA_GetDragPositions", {81, 85},
       [](PluginBlock* b) {
         int64_t v;
         int16_t x, y;
         PA_GetDragPositions(b, &v, &x, &y);
       },
       none},
      {"PA_PublishWebPicture", {128}, [](PluginBlock* b) { PA_PublishWebPicture(b, 1); }, reply(3)},
      {"PA_SendHTML", {128}, [](PluginBlock* b) { PA_SendHTML(b, gWebA, gWebB, 5); },
       [](const AreaCall&) { return Expect{tkpa::PointerParam(gWebB), int16_t(1)}; }},
      {"PA_SendWebPicture", {129}, [](PluginBlock* b) { PA_SendWebPicture(b, gWebA, gWebB, 5, 42); },
       [](const AreaCall&) { return Expect{tkpa::PointerParam(gWebB), int16_t(42)}; }},
      {"PA_GetWebDataToDispose", {130}, [](PluginBlock* b) { PA_GetWebDataToDispose(b); }, none},
      {"PA_GetKey", {3, 5}, [](PluginBlock* b) { PA_GetKey(b, nullptr, nullptr); }, none},
  };
  for (const BoundCase& c : cases) {
    for (int16_t code : kEvents) {
      const std::string where = std::string(c.name) + " during event " + std::to_string(code);
      // A new record for each pair, since a function that works overwrites value or reply and
      // would spoil the starting state of the next pair.
      AreaCall call(code);
      const PA_AreaEventBlock before = call.event;
      // 77 is neither 0 nor the expected error, so both branches prove that the function itself
      // set the variable, on success too.
      sErrorCode = 77;
      // Without this, requests sent by the earlier pairs would still be in the journal and the
      // check for an empty one would fail.
      host_.journal().Clear();
      c.call(&call.block);
      if (c.events.count(code) == 0) {
        EXPECT_EQ(sErrorCode, eLE_WrongAreaEvent) << where;
        EXPECT_TRUE(host_.journal().empty()) << where;
        EXPECT_EQ(std::memcmp(&before, &call.event, sizeof before), 0) << where;
        continue;
      }
      EXPECT_EQ(sErrorCode, 0) << where;
      const Expect e = c.expect(call);
      // The record is packed more tightly than its types' natural alignment (an int32 sits at byte
      // 10), and value_or takes a reference; plain copies can be referred to without trouble.
      const int64_t valueBefore = before.value;
      const int16_t replyBefore = before.reply;
      // PA_AcceptDeselect during event 22, for example, must give value 103 here and, on the next
      // line, the old reply 0x3333.
      EXPECT_EQ(Val(call.event.value), e.value.value_or(valueBefore)) << where;
      EXPECT_EQ(Val(call.event.reply), e.reply.value_or(replyBefore)) << where;
    }
  }
}

// What each getter answers, read from the record as the event table says: during one of its
// events the field it names, during any other 0 (false, null). Two fillings of the record give
// every field a value no other field has, so a getter that reads the wrong field is seen.
using Answer = std::vector<int64_t>;

// The during function computes the expected answer from a copy of the record, and its length also
// tells how many zeros to expect during the other events.
struct GetterCase {
  const char* name;
  std::set<int16_t> events;
  std::function<Answer(PluginBlock*)> call;
  std::function<Answer(const PA_AreaEventBlock&)> during;
};

TEST_F(LegacyAreas, GettersAnswerTheirFieldDuringTheirEvents) {
  // Both outputs start at 0x5555, so a getter that leaves them alone outside its events, instead
  // of writing 0, is caught.
  auto pair = [](void (*getter)(PluginBlock*, int16_t*, int16_t*)) {
    return [getter](PluginBlock* b) {
      int16_t first = 0x5555, second = 0x5555;
      getter(b, &first, &second);
      return Answer{first, second};
    };
  };
  auto pointer = [](void* (*getter)(PluginBlock*)) {
    return [getter](PluginBlock* b) { return Answer{tkpa::PointerParam(getter(b))}; };
  };
  const std::vector<GetterCase> cases = {
      {"PA_GetClick", {1, 2, 18, 39, 131}, pair(PA_GetClick),
       [](const PA_AreaEventBlock& r) { return Answer{r.horizontal, r.vertical}; }},
      {"PA_GetMouseWheelIncrement", {39}, [](PluginBlock* b) { return Answer{PA_GetMouseWheelIncrement(b)}; },
       [](const PA_AreaEventBlock& r) { return Answer{static_cast<int16_t>(r.value & 0xFFFF)}; }},
      {"PA_GetPageChange", {71}, pair(PA_GetPageChange),
       [](const PA_AreaEventBlock& r) { return Answer{r.horizontal, static_cast<int16_t>(r.longValue & 0xFFFF)}; }},
      {"PA_IsActivated", {21}, [](PluginBlock* b) { return Answer{PA_IsActivated(b)}; },
       [](const PA_AreaEventBlock& r) { return Answer{r.longValue == 1}; }},
      {"PA_IsDeActivated", {22}, [](PluginBlock* b) { return Answer{PA_IsDeActivated(b)}; },
       [](const PA_AreaEventBlock& r) { return Answer{r.longValue == 1}; }},
      {"PA_GetAdvancedPropertiesToDispose", {601}, pointer(PA_GetAdvancedPropertiesToDispose),
       [](const PA_AreaEventBlock& r) { return Answer{r.value}; }},
      // The 8 bytes at 14 run past the 20-byte record: its last 6 bytes, the rest 0.
      {"PA_GetWebDataToDispose", {130}, pointer(PA_GetWebDataToDispose),
       [](const PA_AreaEventBlock& r) {
         // Copying 6 bytes into a zeroed 8-byte number leaves its upper 2 bytes 0 on a
         // little-endian machine, and memcpy avoids a read from an unaligned address.
         int64_t bytes = 0;
         std::memcpy(&bytes, reinterpret_cast<const char*>(&r) + 14, 6);
         return Answer{bytes};
       }},
  };
  struct Filling {
    int64_t value;
    int32_t longValue;
    int16_t vertical, horizontal, reply;
  };
  // The second filling tells half-width reads from full ones. The wheel increment is the low half
  // of value, 0xFFFE, so -2; the page change takes the low half of 0x10001, so 1; and the
  // activation getters answer false, because 0x10001 as a whole is not 1.
  const std::vector<Filling> fillings = {
      {0x0102030405060708, 1, 3, 7, 0x3333},
      {0x7F6E5D4C3B2AFFFE, 0x10001, -5, -9, 0x1234},
  };
  for (const GetterCase& c : cases) {
    for (const Filling& f : fillings) {
      for (int16_t code : kEvents) {
        SCOPED_TRACE(std::string(c.name) + " during event " + std::to_string(code) + ", int32 at 10 " +
                     std::to_string(f.longValue));
        AreaCall call(code);
        // This also replaces the addresses the constructor stored for the property and drag
        // events, so value is a plain number throughout and no getter in the table may follow it.
        call.event.value = f.value;
        call.event.longValue = f.longValue;
        call.event.vertical = f.vertical;
        call.event.horizontal = f.horizontal;
        call.event.reply = f.reply;
        // Copied before the call, so that a getter which changed the record could not change the
        // expected answer with it.
        const PA_AreaEventBlock record = call.event;
        const Answer answer = c.call(&call.block);
        // The parentheses matter: Answer(2, 0) is two zeros, while braces would make a list
        // holding 2 and 0.
        const Answer expected =
            c.events.count(code) != 0 ? c.during(record) : Answer(c.during(record).size(), 0);
        EXPECT_EQ(answer, expected);
      }
    }
  }
}

TEST_F(LegacyAreas, PlainAccessorsIgnoreTheEvent) {
  // Event 6 is in none of the event sets of the bound functions, so whatever works here does not
  // depend on the event.
  AreaCall call(6);
  char name[256] = {};
  const std::vector<LegacyWireCase> cases = {
      {"PA_GetAreaEvent, PA_GetAreaRect, reference, PA_DontTakeEvent", {}, 0, Rule::None, [] {}, nullptr,
       [&] {
         EXPECT_EQ(PA_GetAreaEvent(&call.block), 6);
         EXPECT_EQ(PA_GetAreaRect(&call.block).right, 220);
         EXPECT_EQ(PA_GetAreaReference(&call.block), 0x7000000000000042);
         PA_SetAreaReference(&call.block, 5);
         EXPECT_EQ(call.reference, 5);
         // Unlike the bound functions, PA_DontTakeEvent must leave the error variable alone: it
         // writes 112 into the value field, and the 9 has to survive.
         sErrorCode = 9;
         PA_DontTakeEvent(&call.block);
         EXPECT_EQ(Val(call.event.value), 112);
         EXPECT_EQ(sErrorCode, 9);
         int32_t size = -1;
         call.properties.advancedData = &gData;
         call.properties.advancedSize = 4;
         EXPECT_EQ(PA_GetAdvancedProperties(&call.properties, &size), &gData);
         EXPECT_EQ(size, 4);
         // Without a record the function must still write the size; the 4 left by the call before
         // shows that the 0 is new.
         EXPECT_EQ(PA_GetAdvancedProperties(nullptr, &size), nullptr);
         EXPECT_EQ(size, 0);
       }},
      // The name is a host string, converted like every string.
      {"PA_GetAreaName", {-424}, 0, Rule::HostError, [&] { PA_GetAreaName(&call.block, name); },
       ConvertFields(2, 2, call.name, name), [&] { EXPECT_STREQ(name, "Caf\xE9"); }},
  };
  RunWireTable(host_, cases);
}

// During event 26 the older host passes the properties record's address as the 32-bit value at
// byte 10 of the event record; during the other property events in the value field.
TEST_F(LegacyAreas, PropertiesRecordOfTheDesignEventIsA32BitAddress) {
  // MAP_32BIT places the page in the low 2 GB, so the cast to int32_t below loses nothing. An
  // ordinary stack or heap address of a 64-bit process would be cut short and lead elsewhere.
  void* low = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  ASSERT_NE(low, MAP_FAILED);
  auto* properties = static_cast<PA_AreaPropertiesBlock*>(low);
  std::memset(properties, 0x44, sizeof *properties);
  properties->advancedSize = 12;
  AreaCall call(26);
  call.event.value = 102;  // the design-mode reply stays
  call.event.longValue = static_cast<int32_t>(reinterpret_cast<uintptr_t>(low));
  PA_AreaPropertiesBlock copy;
  // Zeroed first, so the 12 found in the copy can only have come through the 32-bit address.
  std::memset(&copy, 0, sizeof copy);
  PA_GetPluginProperties(&call.block, &copy);
  EXPECT_EQ(sErrorCode, 0);
  EXPECT_EQ(Val(copy.advancedSize), 12);
  EXPECT_EQ(Val(call.event.value), 102);

  // The other path: during event 600 the record is found through the value field, and the function
  // writes the data's address and size into it.
  AreaCall edit(600);
  PA_SetAdvancedProperties(&edit.block, &gData, 8);
  EXPECT_EQ(Val(edit.properties.advancedData), static_cast<void*>(&gData));
  EXPECT_EQ(Val(edit.properties.advancedSize), 8);
  // The call before has left 1536 in the reply, so the 0 expected below must be written by this
  // second call.
  edit.event.value = 0;
  PA_SetAdvancedProperties(&edit.block, &gData, 8);
  EXPECT_EQ(Val(edit.event.reply), 0);  // no record: reply 0
  munmap(low, 4096);
}

// The older drag record is 78 bytes: nothing after it is read.
TEST_F(LegacyAreas, DragRecordIsCopiedOnlyTo78Bytes) {
  // The constructor filled the drag record with 0x22, so a copy running past byte 78 would show up
  // as a context other than 0.
  AreaCall call(82);
  call.drag.isVariable = 0;
  call.drag.field = 3;
  call.drag.table = 2;
  const PA_DragInfoBlock info = PA_GetDragAndDropInfo(&call.block);
  EXPECT_EQ(Val(info.context), 0);
  EXPECT_EQ(Val(info.table), 2);
  EXPECT_EQ(PA_GetDragAndDropKind(info), 2);
  int16_t table = 0, field = 0;
  PA_GetDragAndDropTableField(info, &table, &field);
  // One number checks both outputs and their order: table 2 and field 3 give 23, swapped they
  // would give 32.
  EXPECT_EQ(table * 10 + field, 23);
  PA_DragInfoBlock none;
  // From here the kinds are built up one field at a time: nothing set gives -1, a table alone 1,
  // and the variable flag 0 even with the table still set. Table and field together gave 2 above.
  std::memset(&none, 0, sizeof none);
  EXPECT_EQ(PA_GetDragAndDropKind(none), -1);
  none.table = 1;
  EXPECT_EQ(PA_GetDragAndDropKind(none), 1);
  none.isVariable = 1;
  EXPECT_EQ(PA_GetDragAndDropKind(none), 0);  // the variable wins

  // During event 81 the answer comes from two records: the 99 from the drag record that value
  // points at, the 7 from the horizontal field of the event record.
  AreaCall over(81);
  over.drag.value = 99;
  int64_t value = 0;
  int16_t first = 0, second = 0;
  PA_GetDragPositions(&over.block, &value, &first, &second);
  EXPECT_EQ(value, 99);
  EXPECT_EQ(first, 7);
}

TEST_F(LegacyAreas, AreaRequests) {
  // Different contents, 8 and 9, so that fetching the wrong variable is noticed.
  model_.SetVariable("vDragged", hostsim::LegacyLongintValue(8));
  model_.SetVariable("vShared", hostsim::LegacyLongintValue(9), true);
  PA_DragInfoBlock drag;
  std::memset(&drag, 0, sizeof drag);
  drag.isVariable = 1;
  // The name is written by its byte offset: its length goes to byte 42 and its characters follow.
  auto* bytes = reinterpret_cast<unsigned char*>(&drag);
  PutHostString(bytes + 42, "vDragged");
  PA_DragInfoBlock sharedDrag = drag;
  // Byte 41 is what tells an interprocess variable from a process one: set to 1, it makes the same
  // function send request -125 instead of -19.
  reinterpret_cast<unsigned char*>(&sharedDrag)[41] = 1;
  PutHostString(reinterpret_cast<unsigned char*>(&sharedDrag) + 42, "vShared");
  PA_VarBlock got = hostsim::LegacyRecord(eLK_Undefined);
  AreaCall key(3);
  key.event.value = 0x8E;  // é in the host's Mac set
  // PA_GetKey takes the character from the value field and the modifiers from the reply field, so
  // the 0x200 must come back as the modifiers.
  key.event.reply = 0x200;
  char character = 0;
  int16_t modifiers = 0;
  // The handle belongs to a record made during the call, so its address cannot be known
  // beforehand. It is taken over from the sent block, which leaves the name as the field really
  // compared.
  auto nameAndRecord = [](const std::string& name) {
    return [name](LegacyCallBlock& want, const LegacyCallBlock& sent) {
      PutHostString(want.string8, name);
      want.handle = sent.handle;
    };
  };
  const std::vector<LegacyWireCase> cases = {
      // The dragged value travels by the address of a copy; -1 in param2: no flag.
      {"PA_DragAndDrop", {-180}, 0, Rule::Cleared, [] { PA_DragAndDrop(30, 40, 0, 0x1122); },
       [](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         // The address of the copy cannot be predicted either, so it is accepted as sent; the
         // check after the call looks at the bytes the simulator recorded with the request and
         // finds 0x1122 there.
         want.param1 = sent.param1;
         want.param2 = -1;
         want.param3 = 30;
         want.param4 = 40;
         want.longValue = 1024;
       },
       [&] {
         int64_t value = 0;
         std::memcpy(&value, model_.RequestsWith(-180).at(0).bytes.data(), 8);
         EXPECT_EQ(value, 0x1122);
       }},
      {"PA_GetUpdateHDC", {-161}, 0, Rule::HostError,
       [&] { EXPECT_EQ(PA_GetUpdateHDC(), sErrorCode == 0 ? model_.updateDeviceContext : 0); },
       [](LegacyCallBlock&, const LegacyCallBlock&) {}, nullptr},
      {"PA_GetDragAndDropVariable", {-19}, 0, Rule::HostError, [&] { got = PA_GetDragAndDropVariable(drag); },
       nameAndRecord("vDragged"), [&] { EXPECT_EQ(PA_GetLongintVariable(got), 8); }},
      {"PA_GetDragAndDropVariable of an interprocess variable", {-125}, 0, Rule::HostError,
       [&] { got = PA_GetDragAndDropVariable(sharedDrag); }, nameAndRecord("vShared"),
       [&] { EXPECT_EQ(PA_GetLongintVariable(got), 9); }},
      // With sCharSet 1 the character is converted as a one-character host string.
      {"PA_GetKey", {-424}, 0, Rule::HostError, [&] { PA_GetKey(&key.block, &character, &modifiers); },
       ConvertFields(2, 1, nullptr, nullptr),
       [&] {
         EXPECT_EQ(static_cast<uint8_t>(character), 0xE9);
         EXPECT_EQ(modifiers, 0x200);
       }},
  };
  RunWireTable(host_, cases);
  // With sCharSet 0 the character comes as it is, without a call.
  PA_UseMacCharSet();
  // The table above has left its own calls in the journal; they must go before the check that this
  // conversion-free path sends none. The null passed for the modifiers shows that this output may
  // be left out.
  host_.journal().Clear();
  EXPECT_TRUE(PA_GetKey(&key.block, &character, nullptr));
  EXPECT_EQ(static_cast<uint8_t>(character), 0x8E);
  EXPECT_TRUE(host_.journal().empty());
}

}  // namespace
