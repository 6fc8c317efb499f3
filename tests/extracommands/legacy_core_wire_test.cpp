// The wire of the older layer's members that the plug-in calls: handles, transfers and string
// conversions, the environment, the structure and the field-definition list.
#include <cstring>

#include "LegacyLayerOnHost.h"

namespace {

constexpr int16_t kMode = 911;  // the structure mode, so the calls that send it show it

// Gives each test one known table and a recognisable structure mode. The helpers work on the
// simulator's heap directly and not through the layer, so cleaning up adds no requests to those a
// case expects.
class LegacyCore : public LegacyLayerOnHost {
 protected:
  void SetUp() override {
    LegacyLayerOnHost::SetUp();
    sVirtualStructureMode = kMode;
    // The numbers return in the checks below: 3 and 4 from GetTableInfo, 9 and 0x40 as the field's
    // type and attributes, 2 and 5 as its relation, and "List" as its list name.
    model_.tables.push_back({"T", 3, 4, {{"F", 9, 0, 0x40, 2, 5, "List"}}, "", ""});
    model_.folders[4] = "/base/";
  }
  void TearDown() override {
    // The mode is a global of the layer and outlives the fixture; left at 911, it would be sent by
    // the tests that run afterwards.
    sVirtualStructureMode = 0;
    LegacyLayerOnHost::TearDown();
  }
  int Me() const { return module_->id(); }
  // A handle may be null after a refused request, or already disposed of by the function under
  // test; asking first avoids freeing it twice.
  void FreeIfLive(HostHandle handle) {
    if (host_.handles().IsLive(handle)) host_.handles().Dispose(handle, Me());
  }
};

// The numbers are captured by value because the returned function runs long after this one has
// ended. GetTableInfo passes mode 0, the other structure calls kMode.
WireFields TableField(int16_t table, int16_t field, int64_t mode) {
  return [=](LegacyCallBlock& want, const LegacyCallBlock&) {
    want.table = table;
    want.field = field;
    want.param4 = mode;
  };
}

TEST_F(LegacyCore, HandlesTransfersAndConversions) {
  // Several rows share this handle and depend on their order: PA_SetHandleSize grows it from 3 to
  // 20 bytes, and the rows for PA_GetHandleSize and ToUserData then expect 20.
  HostHandle handle = Handle("abc");
  HostHandle made = nullptr;
  char buffer[256] = {};
  unsigned char hostString[256] = {};
  PutHostString(hostString, "caf\x8E");
  const char* ansi = "caf\xE9";
  int32_t count = 0;
  char* data = nullptr;
  const std::vector<LegacyWireCase> cases = {
      {"PA_NewHandle", {-434}, 0, Rule::HostError,
       [&] {
         made = PA_NewHandle(10);
         FreeIfLive(made);
       },
       MemoryFields(1, nullptr, 10), nullptr},
      {"PA_DisposeHandle", {-434}, 0, Rule::HostError,
       [&] {
         // Each run needs a handle of its own, since the function destroys it. The expected fields
         // are therefore built inside a lambda that reads made after the call; built along with
         // the table, they would hold the null it starts with.
         made = Handle("x");
         PA_DisposeHandle(made);
         // Does something only when the host refused the request and the handle is still live.
         FreeIfLive(made);
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) { MemoryFields(2, made)(want, sent); },
       [&] { EXPECT_FALSE(host_.handles().IsLive(made)); }},
      {"PA_DisposeHandle of no handle", {}, 0, Rule::None, [] { PA_DisposeHandle(nullptr); }, nullptr, nullptr},
      {"PA_SetHandleSize", {-434}, 0, Rule::HostError, [&] { EXPECT_EQ(PA_SetHandleSize(handle, 20), sErrorCode == 0); },
       MemoryFields(3, handle, 20), [&] { EXPECT_EQ(host_.handles().Size(handle), 20); }},
      {"PA_GetHandleSize", {-434}, 0, Rule::HostError, [&] { count = PA_GetHandleSize(handle); },
       MemoryFields(4, handle), [&] { EXPECT_EQ(count, 20); }},
      {"PA_LockHandle", {-434}, 0, Rule::HostError,
       [&] {
         data = PA_LockHandle(handle);
         // Unlocks through the heap, so the lock count is balanced without a second request in the
         // journal.
         if (data != nullptr) host_.handles().Unlock(handle, Me());
       },
       MemoryFields(5, handle), [&] { EXPECT_EQ(data, *handle); }},
      {"PA_UnlockHandle", {-434}, 0, Rule::HostError,
       [&] {
         // Gives PA_UnlockHandle a lock to release, again without a request; the count is then
         // forced to 0, so a refused unlock leaves nothing behind for the later rows.
         host_.handles().Lock(handle, Me());
         PA_UnlockHandle(handle);
         host_.handles().SetLockCount(handle, 0);
       },
       MemoryFields(6, handle), nullptr},
      {"PA_MoveBlock", {}, 0, Rule::None,
       [&] {
         std::strcpy(buffer, "abcdef");
         // Source bytes 0 to 3 overlap destination bytes 2 to 5. The right result is "ababcd";
         // copying byte by byte from the front would reread what it had just written and give
         // "ababab".
         PA_MoveBlock(buffer, buffer + 2, 4);  // the destination inside the source
       },
       nullptr, [&] { EXPECT_STREQ(buffer, "ababcd"); }},
      // Sets: 2 Mac to ANSI, 3 ANSI to Mac, 4 none; forms: 1 to 4 by source and destination.
      {"PA_ConvertStrings", {-424}, 0, Rule::HostError,
       [&] { PA_ConvertStrings(ansi, kFormZeroTerminated, kSetAnsi, buffer, kFormLengthPrefixed, kSetAnsi); },
       ConvertFields(4, 3, ansi, buffer), [&] { EXPECT_EQ(std::string(buffer, 5), "\x04" "caf\xE9"); }},
      {"ToUserString", {-424}, 0, Rule::HostError, [&] { ToUserString(hostString, buffer); },
       ConvertFields(2, 2, hostString, buffer), [&] { EXPECT_STREQ(buffer, ansi); }},
      {"FromUserString", {-424}, 0, Rule::HostError, [&] { FromUserString(ansi, hostString); },
       ConvertFields(3, 3, ansi, hostString), [&] { EXPECT_EQ(hostString[4], 0x8E); }},
      {"ToUserData", {-424}, 0, Rule::Untouched, [&] { count = ToUserData(handle, buffer); },
       TransferFields(4, buffer, 0, handle), [&] { EXPECT_EQ(count, 20); }},
      {"FromUserData", {-424}, 0, Rule::Untouched,
       [&] {
         made = FromUserData("xyz", 3);
         if (made != nullptr) {
           // The contents are checked here and not after the call, because the handle is freed at
           // once.
           EXPECT_EQ(Bytes(made), "xyz");
           FreeIfLive(made);
         }
       },
       TransferFields(5, "xyz", 3, nullptr), nullptr},
  };
  RunWireTable(host_, cases);
  FreeIfLive(handle);
}

TEST_F(LegacyCore, EnvironmentAndStructure) {
  model_.compiled = true;
  char buffer[256] = {};
  int32_t type = 0, attributes = 0;
  // Pairs of outputs are checked as table * 10 + field, so 34 means 3 and 4, 25 means 2 and 5, and
  // 11 means 1 and 1; swapped outputs would show in the first two.
  int16_t length = 0, table = 0, field = 0;
  uint8_t indexed = 0;
  // The number after the request codes is the place of the request whose fields the row describes:
  // 0 is the first, and PA_GetTableAndFieldNumbers uses 1 to skip the string conversion and look
  // at -50. PA_SetTipsEnabled sends 0x80 as -128, the same byte read as signed, while the
  // simulator ends up with 0x80.
  const std::vector<LegacyWireCase> cases = {
      {"PA_GetLastError", {}, 0, Rule::None, [] { sErrorCode = -7; }, nullptr, [] { EXPECT_EQ(PA_GetLastError(), -7); }},
      // No request code: the older host answers its flags to any -56.
      {"PA_IsCompiled", {-56}, 0, Rule::Cleared, [] { PA_IsCompiled(); }, [](LegacyCallBlock&, const LegacyCallBlock&) {},
       [] { EXPECT_TRUE(PA_IsCompiled()); }},
      {"PA_GetTKfolder", {-427, -424}, 0, Rule::Cleared, [&] { PA_GetTKfolder(4, buffer, 0xFF); },
       [](LegacyCallBlock& want, const LegacyCallBlock&) {
         want.param1 = 4;
         want.param2 = -1;
         want.param3 = FourCharCode("GTKF");
       },
       [&] { EXPECT_STREQ(buffer, "/base/"); }},
      {"PA_GetTipsEnabled", {-256}, 0, Rule::Cleared, [] { PA_GetTipsEnabled(); },
       [](LegacyCallBlock&, const LegacyCallBlock&) {}, nullptr},
      {"PA_SetTipsEnabled", {-257}, 0, Rule::Cleared, [] { PA_SetTipsEnabled(0x80); },
       [](LegacyCallBlock& want, const LegacyCallBlock&) { want.param1 = -128; },
       [&] { EXPECT_EQ(model_.tips, 0x80); }},
      {"PA_OpenPrinterSession", {-556}, 0, Rule::Cleared, [] { PA_OpenPrinterSession(); },
       [](LegacyCallBlock&, const LegacyCallBlock&) {}, nullptr},
      {"PA_ClosePrinterSession", {-557}, 0, Rule::Cleared, [] { PA_ClosePrinterSession(); },
       [](LegacyCallBlock&, const LegacyCallBlock&) {}, nullptr},
      {"PA_GetDatabaseResFile", {-347}, 0, Rule::Cleared, [] { PA_GetDatabaseResFile(); },
       [](LegacyCallBlock& want, const LegacyCallBlock&) { want.table = -1; },
       [] { EXPECT_EQ(PA_GetDatabaseResFile(), 7); }},
      {"PA_CountTables", {-9}, 0, Rule::HostError, [] { PA_CountTables(); }, TableField(0, 0, kMode),
       [] { EXPECT_EQ(PA_CountTables(), 1); }},
      {"PA_GetTableName", {-11, -424}, 0, Rule::HostError, [&] { PA_GetTableName(1, buffer); },
       TableField(1, 0, kMode), [&] { EXPECT_STREQ(buffer, "T"); }},
      {"GetTableInfo", {-11}, 0, Rule::HostError, [&] { GetTableInfo(1, &table, &field); }, TableField(1, 0, 0),
       [&] { EXPECT_EQ(table * 10 + field, 34); }},
      {"PA_GetFieldProperties", {-12}, 0, Rule::HostError,
       [&] { PA_GetFieldProperties(1, 1, &type, &length, &indexed, &attributes); }, TableField(1, 1, kMode),
       [&] {
         EXPECT_EQ(type, 9);
         EXPECT_EQ(attributes, 0x40);
       }},
      {"PA_GetFieldRelation", {-131}, 0, Rule::HostError, [&] { PA_GetFieldRelation(1, 1, &table, &field); },
       TableField(1, 1, kMode), [&] { EXPECT_EQ(table * 10 + field, 25); }},
      {"PA_GetFieldList", {-131, -424}, 0, Rule::HostError, [&] { PA_GetFieldList(1, 1, buffer); },
       TableField(1, 1, kMode), [&] { EXPECT_STREQ(buffer, "List"); }},
      {"PA_GetTableAndFieldNumbers", {-424, -50}, 1, Rule::HostError,
       [&] { PA_GetTableAndFieldNumbers("[T]F", &table, &field); },
       [](LegacyCallBlock& want, const LegacyCallBlock&) {
         PutHostString(want.string8, "[T]F");
         want.param4 = kMode;
       },
       [&] { EXPECT_EQ(table * 10 + field, 11); }},
  };
  RunWireTable(host_, cases);
}

TEST_F(LegacyCore, FieldDefinitionListAndTableCreation) {
  HostHandle list = nullptr;
  auto fresh = [&] {
    FreeIfLive(list);
    list = PA_NewFieldList();
  };
  // A list made by the heap directly, so that its making adds no call to the member's: an empty
  // one, or one holding a longint field "Total".
  auto made = [&](bool withField) {
    FreeIfLive(list);
    // A list is a 2-byte count followed by entries of 66 bytes, so one field makes 2 + 66 = 68 and
    // an empty list is 2 bytes.
    std::string bytes(withField ? 68 : 2, '\0');
    if (withField) {
      // The low byte of the count, which comes first on a little-endian machine; the other stays
      // 0.
      bytes[0] = 1;
      // Replaces 6 bytes with 6, the length 5 and "Total", so the string keeps its 68 bytes. The
      // name has the first 32 bytes of the entry, which puts the type 9 at byte 34.
      bytes.replace(2, 6, "\x05Total");
      bytes[2 + 32] = 9;
    }
    list = Handle(bytes);
  };
  const std::vector<LegacyWireCase> cases = {
      // The new list's size is asked for before its count is written: the count is written
      // only into a handle that holds it.
      {"PA_NewFieldList", {-434, -434, -434, -434}, 0, Rule::HostError, [&] { fresh(); }, MemoryFields(1, nullptr, 2),
       [&] { EXPECT_EQ(Bytes(list), std::string(2, '\0')); }},
      // The list's new size is asked for after the resize: an entry is written only where the
      // list has room for it.
      {"PA_AddFieldToList", {-434, -434, -424, -434, -434}, 0, Rule::HostError,
       [&] {
         // Starting from an empty list each time keeps the size asked for at 68; adding to the
         // list of an earlier run would ask for 134.
         made(false);
         PA_AddFieldToList(list, "Total", 9, 0, 0x40);
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) { MemoryFields(3, list, 68)(want, sent); },
       [&] {
         EXPECT_EQ(Bytes(list).size(), 68u);
         EXPECT_EQ(sErrorCode, 0);
       }},
      {"PA_AddFieldToList without a list", {}, 0, Rule::None, [] { PA_AddFieldToList(nullptr, "x", 9, 0, 0); },
       nullptr, [] { EXPECT_EQ(sErrorCode, eLE_FieldListMissing); }},
      // The extra text goes in a handle at 414, its length at 412 (the handle's size is asked
      // for before the text is copied into it); the list is freed after.
      {"PA_CreateTable", {-424, -434, -434, -434, -434, -424, -424, -167, -434, -434}, 7, Rule::HostError,
       [&] {
         // PA_CreateTable frees the list it is given, so each run needs a new one.
         made(true);
         PA_CreateTable(list, "New", "one", "two");
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         PutHostString(want.string8, "New");
         want.handle = list;
         PutHostString(reinterpret_cast<unsigned char*>(&want) + 330, "one");
         // The length of "two". The handle that carries this text is made during the call, so its
         // address is taken from the sent block.
         want.fieldFlag = 3;
         want.fieldHandle = sent.fieldHandle;
       },
       [&] {
         // Table "T" from SetUp and the new one. ASSERT stops here if the creation failed, because
         // the next line reads the second entry.
         ASSERT_EQ(model_.tables.size(), 2u);
         EXPECT_EQ(model_.tables[1].extra2, "two");
         EXPECT_FALSE(host_.handles().IsLive(list));
       }},
      {"IsValidFieldDefinition", {}, 0, Rule::None, [] {}, nullptr,
       [] {
         // For type 0 the length may go up to 80, and 81 is refused; type 5 is refused even with
         // length 0.
         EXPECT_TRUE(IsValidFieldDefinition(0, 80));
         EXPECT_FALSE(IsValidFieldDefinition(0, 81));
         EXPECT_FALSE(IsValidFieldDefinition(5, 0));
       }},
  };
  RunWireTable(host_, cases);
  FreeIfLive(list);
}

TEST_F(LegacyCore, LongParametersAndResults) {
  int32_t value = 0;
  // All bits are set, so the bytes PA_ReturnLong leaves alone can be seen in the upper half
  // afterwards.
  int64_t slot = -1;
  void* places[1] = {&value};
  PluginBlock block{places, &slot, nullptr};
  // Parameters count from 1, so number 1 is places[0]. The value -70000 does not fit in 16 bits;
  // cut to that width it would come back as -4464.
  PA_SetLongParameter(&block, 1, -70000);
  EXPECT_EQ(PA_GetLongParameter(&block, 1), -70000);
  PA_ReturnLong(&block, 5);
  EXPECT_EQ(static_cast<uint64_t>(slot), 0xFFFFFFFF00000005u);  // only the first 4 bytes
}

}  // namespace
