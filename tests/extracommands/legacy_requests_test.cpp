// The older layer's method number request and the requests that exist only in the older
// interface, on the simulator.
#include <cstring>

#include "LegacyLayerOnHost.h"

namespace {

class LegacyRequests : public LegacyLayerOnHost {
 protected:
  int Me() const { return module_->id(); }
};

WireFields None() {
  return [](LegacyCallBlock&, const LegacyCallBlock&) {};
}
WireFields Param1(int64_t value) {
  return [=](LegacyCallBlock& want, const LegacyCallBlock&) { want.param1 = value; };
}
WireFields HandleField(void* handle) {
  return [=](LegacyCallBlock& want, const LegacyCallBlock&) { want.handle = handle; };
}
WireFields Name(const std::string& name) {
  return [=](LegacyCallBlock& want, const LegacyCallBlock&) { PutHostString(want.string8, name); };
}

TEST_F(LegacyRequests, MethodsAndOlderRequests) {
  model_.methods["mDo"] = 12;
  char buffer[256] = {};
  unsigned char record[36] = {};
  int32_t count = 0, info1 = 0;
  int16_t info2 = 0;
  int window = 0, dialog = 0;
  void* previous = nullptr;
  HostHandle handle = nullptr;
  PA_VarBlock strings = hostsim::LegacyRecord(eLK_Undefined), integers = strings;
  auto release = [&](PA_VarBlock& record) {
    hostsim::ReleaseLegacyRecord(host_.handles(), record, Me());
    record = hostsim::LegacyRecord(eLK_Undefined);
  };
  const std::vector<LegacyWireCase> cases = {
      // The name as a host string; -117 where the current interface asks -508.
      {"PA_GetMethodID", {-424, -117}, 1, Rule::HostError, [&] { count = PA_GetMethodID("mDo"); }, Name("mDo"),
       [&] {
         EXPECT_EQ(count, 12);
         EXPECT_EQ(PA_GetMethodID("mNone"), -1);
       }},
      {"PA_GetHostText137", {-137, -424}, 0, Rule::HostError, [&] { PA_GetHostText137(buffer); }, None(),
       [&] { EXPECT_STREQ(buffer, "host text"); }},
      {"PA_GetHostRecord137", {-137}, 0, Rule::HostError, [&] { PA_GetHostRecord137(record); },
       [](LegacyCallBlock& want, const LegacyCallBlock& sent) { want.param1 = sent.param1; },
       [&] {
         EXPECT_EQ(record[0], 0x37);
         EXPECT_EQ(record[35], 0x37);
       }},
      // 'PATH', a buffer of the layer's own and 255; the zero-terminated answer is converted.
      {"PA_GetHostPath115", {-115, -424}, 0, Rule::HostError, [&] { PA_GetHostPath115(buffer); },
       [](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         want.param2 = FourCharCode("PATH");
         want.param3 = sent.param3;
         want.param4 = 255;
       },
       [&] {
         EXPECT_STREQ(buffer, "TK:Preferences");
         EXPECT_EQ(Val(Older(host_.journal()[1].sent).param2), 4);  // zero-terminated to zero-terminated
       }},
      {"PA_GetHostWord334", {-334}, 0, Rule::HostError, [&] { count = PA_GetHostWord334(); }, None(),
       [&] { EXPECT_EQ(count, 334); }},
      {"PA_SendHostRequest334", {-334}, 0, Rule::HostError, [] { PA_SendHostRequest334(5); }, Param1(5), nullptr},
      {"PA_SwapHostPointer69", {-69}, 0, Rule::HostError, [&] { previous = PA_SwapHostPointer69(&window); },
       HandleField(&window), [&] { EXPECT_EQ(model_.pointer69, &window); }},
      {"PA_GetHostHandle159", {-159}, 0, Rule::HostError, [&] { handle = PA_GetHostHandle159(); }, None(),
       [&] { EXPECT_EQ(Bytes(handle), std::string("\x01\x05\x09", 3)); }},
      // Two records the host fills: a string array (kind 21) and an integer array (kind 15).
      {"PA_GetTwoArrays442", {-442}, 0, Rule::HostError,
       [&] {
         release(strings);
         release(integers);
         PA_GetTwoArrays442(&strings, &integers);
       },
       [](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         want.param1 = sent.param1;
         want.param2 = sent.param2;
       },
       [&] {
         PA_GetStringInArray(strings, 2, buffer);
         EXPECT_STREQ(buffer, "beta");
         EXPECT_EQ(PA_GetIntegerInArray(integers, 2), 42);
         release(strings);
         release(integers);
       }},
      {"PA_GetTextArray593", {-593}, 0, Rule::HostError,
       [&] {
         release(strings);
         PA_GetTextArray593(&strings);
       },
       [](LegacyCallBlock& want, const LegacyCallBlock& sent) { want.param1 = sent.param1; },
       [&] {
         EXPECT_EQ(PA_GetArrayNbElements(strings), 3);
         EXPECT_EQ(PA_GetStringArrayElementSize(strings), 32);
       }},
      {"PA_SendTableRequest146", {-146}, 0, Rule::HostError, [] { PA_SendTableRequest146(3); },
       [](LegacyCallBlock& want, const LegacyCallBlock&) { want.table = 3; }, nullptr},
      {"PA_SendHandleRequest116", {-116}, 0, Rule::HostError,
       [&] { PA_SendHandleRequest116(reinterpret_cast<HostHandle>(&window)); }, HandleField(&window), nullptr},
      {"PA_SendNameRequest152", {-424, -152}, 1, Rule::HostError, [] { PA_SendNameRequest152("Caf\xE9"); },
       Name("Caf\x8E"), [&] { EXPECT_EQ(model_.RequestsWith(-152).at(0).text, "Caf\x8E"); }},
      {"PA_SendNameRequest142", {-424, -142}, 1, Rule::HostError, [] { PA_SendNameRequest142("x"); }, Name("x"),
       nullptr},
      {"PA_GetHostByte149", {-149}, 0, Rule::HostError, [&] { count = PA_GetHostByte149(); }, None(),
       [&] { EXPECT_EQ(count, 149); }},
      {"PA_SendDataRequest150", {-150}, 0, Rule::HostError, [] { PA_SendDataRequest150("abc", 3); },
       [](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         want.param3 = sent.param3;
         want.param4 = 3;
       },
       [&] { EXPECT_EQ(model_.RequestsWith(-150).at(0).bytes.size(), 3u); }},
      {"PA_SendDataRequest106", {-106}, 0, Rule::HostError, [] { PA_SendDataRequest106(7); }, Param1(7), nullptr},
      {"PA_SendHostRequest46", {-46}, 0, Rule::HostError, [] { PA_SendHostRequest46(-8); }, Param1(-8), nullptr},
      {"PA_SendWindowRequest170", {-170}, 0, Rule::HostError, [&] { PA_SendWindowRequest170(&window); },
       HandleField(&window), nullptr},
      {"PA_SendWindowRequest171", {-171}, 0, Rule::HostError, [&] { PA_SendWindowRequest171(&window, 9); },
       [&](LegacyCallBlock& want, const LegacyCallBlock&) {
         want.handle = &window;
         want.param1 = 9;
       },
       nullptr},
      // The answer form in param2: 0 a string, 1 a text, 2 a picture.
      {"PA_SendDataRequest151", {-151, -424}, 0, Rule::HostError, [&] { PA_SendDataRequest151(4, buffer); },
       Param1(4), [&] { EXPECT_STREQ(buffer, "answer"); }},
      {"PA_SendDataRequest151Text", {-151, -424, -434}, 0, Rule::HostError,
       [&] { buffer[PA_SendDataRequest151Text(4, buffer)] = 0; },
       [](LegacyCallBlock& want, const LegacyCallBlock&) {
         want.param1 = 4;
         want.param2 = 1;
       },
       [&] { EXPECT_STREQ(buffer, "answer"); }},
      {"PA_SendDataRequest151Picture", {-151, -434, -434, -434}, 0, Rule::HostError,
       [&] { count = PA_SendDataRequest151Picture(4, buffer, &info1, &info2); },
       [](LegacyCallBlock& want, const LegacyCallBlock&) {
         want.param1 = 4;
         want.param2 = 2;
       },
       [&] {
         EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "PIC");
         EXPECT_EQ(info1, 1);
         EXPECT_EQ(info2, 2);
       }},
      // The handle gets the trailer; the array's name goes at byte 330, at most 81 characters.
      {"PA_DialTKSetArrayPictureHandle", {-434, -434, -434, -424, -246}, 4, Rule::HostError,
       [&] {
         handle = Handle("PICT");
         PA_DialTKSetArrayPictureHandle(&dialog, "aPictures", handle, 7, -2, 3);
         host_.handles().Dispose(handle, Me());
       },
       [&](LegacyCallBlock& want, const LegacyCallBlock& sent) {
         want.param1 = tkpa::PointerParam(&dialog);
         want.param2 = 3;
         want.handle = sent.handle;
         PutHostString(reinterpret_cast<unsigned char*>(&want) + 330, "aPictures");
       },
       [&] {
         const hostsim::LegacyRequest request = model_.RequestsWith(-246).at(0);
         EXPECT_EQ(request.text, "aPictures");
         EXPECT_EQ(std::string(request.bytes.begin(), request.bytes.end()),
                   std::string("PICT\x07\x00\x00\x00\xFE\xFF", 10));
       }},
  };
  RunWireTable(host_, cases);
  release(strings);
  release(integers);
  (void)previous;
}

// The host writes at most 255 characters and their 0 into the 256-byte buffer: a path of 255
// characters arrives whole, in either string form, and a longer one as its first 255.
TEST_F(LegacyRequests, PreferencesPathKeepsAll255Characters) {
  struct Case {
    size_t hostLength;
    int16_t form;
  };
  const std::vector<Case> cases = {{255, kFormZeroTerminated}, {300, kFormZeroTerminated},
                                   {255, kFormLengthPrefixed}, {254, kFormZeroTerminated}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hostLength) + " characters, form " + std::to_string(c.form));
    std::string path = "TK:";
    for (size_t i = path.size(); i < c.hostLength; ++i) path += static_cast<char>('a' + i % 26);
    model_.preferencesPath = path;
    sStringKind = c.form;
    char buffer[256];
    std::memset(buffer, 0x7F, sizeof buffer);
    PA_GetHostPath115(buffer);
    EXPECT_EQ(sErrorCode, 0);
    const std::string expected = path.substr(0, 255);
    if (c.form == kFormZeroTerminated) {
      EXPECT_EQ(std::string(buffer, strnlen(buffer, sizeof buffer)), expected);
    } else {
      EXPECT_EQ(std::string(buffer + 1, static_cast<uint8_t>(buffer[0])), expected);
    }
  }
}

TEST_F(LegacyRequests, NameLists) {
  char buffer[256] = {};
  int32_t count = 0;
  HostHandle names = nullptr;
  const std::vector<LegacyWireCase> cases = {
      {"PA_GetNameList325, CountNames, GetNameByIndex", {-325}, 0, Rule::HostError,
       [&] {
         if (names != nullptr) host_.handles().Dispose(names, Me());
         names = PA_GetNameList325();
       },
       None(),
       [&] {
         EXPECT_EQ(CountNames(names), 2);
         GetNameByIndex(names, 2, buffer);
         EXPECT_STREQ(buffer, "second");
         GetNameByIndex(names, 3, buffer);
         EXPECT_STREQ(buffer, "");
         GetNameByIndex(names, 0, buffer);
         EXPECT_STREQ(buffer, "");
       }},
      // The list is read, then freed.
      {"PA_CountUsers", {-112, -434, -434}, 0, Rule::HostError, [&] { count = PA_CountUsers(); }, None(),
       [&] { EXPECT_EQ(count, 2); }},
      {"PA_GetUserName", {-112, -434, -424, -434}, 0, Rule::HostError, [&] { PA_GetUserName(2, buffer); }, None(),
       [&] { EXPECT_STREQ(buffer, "Administrator"); }},
      {"PA_CountGroups", {-145, -434, -434}, 0, Rule::HostError, [&] { count = PA_CountGroups(); }, None(),
       [&] { EXPECT_EQ(count, 1); }},
      {"PA_GetGroupName", {-145, -434, -424, -434}, 0, Rule::HostError, [&] { PA_GetGroupName(1, buffer); },
       None(), [&] { EXPECT_STREQ(buffer, "Sales"); }},
  };
  RunWireTable(host_, cases);
  if (names != nullptr) host_.handles().Dispose(names, Me());

  // An entry's length byte that claims more than its 31 characters reads no further.
  std::string entries(64, 'n');
  entries[0] = static_cast<char>(0xFF);
  entries[32] = 1;
  HostHandle list = Handle(entries);
  GetNameByIndex(list, 1, buffer);
  EXPECT_EQ(std::string(buffer), std::string(31, 'n'));
  GetNameByIndex(list, 2, buffer);
  EXPECT_STREQ(buffer, "n");
  host_.handles().Dispose(list, Me());
}

}  // namespace
