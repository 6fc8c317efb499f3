// What the older layer sends: 16-bit selectors and the bytes of the 426-byte block, call by call.
#include <cstring>
#include <functional>

#include "MacAnsiTables.h"
#include "VendrixFixture.h"

namespace {

using hostsim::JournalEntry;
using hostsim::LegacyRoutineCall;

struct Expected {
  int32_t selector;
  int64_t param1, param2;  // kAny: not checked
  int16_t table = 0;
};
constexpr int64_t kAny = INT64_MIN;

void ExpectRequests(const std::vector<JournalEntry>& got, const std::vector<Expected>& want,
                    const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].interface, hostsim::Interface::Legacy) << what << " #" << i;
    EXPECT_EQ(got[i].selector, want[i].selector) << what << " #" << i;
    if (want[i].param1 != kAny) {
      EXPECT_EQ(got[i].sent.param(1), want[i].param1) << what << " #" << i;
    }
    if (want[i].param2 != kAny) {
      EXPECT_EQ(got[i].sent.param(2), want[i].param2) << what << " #" << i;
    }
    EXPECT_EQ(got[i].sent.table(), want[i].table) << what << " #" << i;
  }
}

TEST_F(VendrixTest, OlderLayerCallsSendTheirSelectorsAndFields) {
  model_.tables.push_back({"Invoices", 3, 4, {{"Total", 1, 0, 0x40, 2, 5, "Choices"}}, "", ""});
  model_.folders[4] = "/tmp/base/";
  struct Case {
    const char* what;
    int32_t routine;
    std::function<void(LegacyRoutineCall&)> parameters;
    std::vector<Expected> requests;
  };
  const std::vector<Case> cases = {
      {"tips read", 30, [](LegacyRoutineCall&) {}, {{-256, 0, 0}}},
      {"tips set: low byte of 256 is 0", 31, [](LegacyRoutineCall& c) { c.AddLong(256); }, {{-257, 0, 0}}},
      {"tips set: -1 sign-extends", 31, [](LegacyRoutineCall& c) { c.AddLong(0x1FF); }, {{-257, -1, 0}}},
      // PA_GetStringParameter: Mac to ANSI (2), length-prefixed to zero-terminated (2).
      {"open file reads its path", 19, [](LegacyRoutineCall& c) { c.AddString("/nonexistent/x"); c.AddShort(1); },
       {{-424, 2, 2}}},
      {"table information", 24, [](LegacyRoutineCall& c) { c.AddShort(1); c.AddShort(0); c.AddShort(0); },
       {{-11, 0, 0, 1}}},
      {"field information", 25,
       [](LegacyRoutineCall& c) {
         c.AddShort(1); c.AddShort(1); c.AddShort(0); c.AddShort(0); c.AddLong(0); c.AddString("");
       },
       {{-131, 0, 0, 1}, {-12, 0, 0, 1}, {-131, 0, 0, 1}, {-424, 2, 2}, {-424, 3, 3}}},
      {"resource-file request", 47,
       [](LegacyRoutineCall& c) { c.AddShort(-3); c.AddShort(2); c.AddShort(3); c.AddShort(4); },
       {{-347, 0, 0, -1}, {-351, -3, 2, 7}}},
      {"shell folder of kind 4", 41,
       [](LegacyRoutineCall& c) { c.AddString("missing.doc"); c.AddShort(0); c.AddString(""); c.AddString(""); },
       {{-424, 2, 2}, {-424, 2, 2}, {-424, 2, 2}, {-427, 4, 0}, {-424, 2, 2}}},
      // Routine 22 reads its path length-prefixed: Mac to ANSI, length-prefixed to length-prefixed.
      {"picture path", 22, [](LegacyRoutineCall& c) { c.AddNullHandle(); c.AddString("p.bmp"); },
       {{-424, 2, 1}}},
      // A text result goes back ANSI to Mac into a new handle.
      {"read text", 26, [](LegacyRoutineCall& c) { c.AddLong(0); c.ExpectTextResult(); },
       {{-424, 3, 0}}},
      {"text request", 48,
       [](LegacyRoutineCall& c) { c.AddText("abc"); c.AddText(""); c.AddShort(-2); },
       {{-424, 2, 0}, {-424, 2, 0}, {-606, kAny, -2}, {-424, 3, 0}}},
      {"pointer request asks whether code is compiled", 51, [](LegacyRoutineCall& c) { c.AddLong(5); },
       {{-56, 0, 0}, {713, kAny, 0}}},
      {"print settings into a BLOB", 42, [](LegacyRoutineCall& c) { c.AddHandle({}); },
       {{-424, 4, 0}, {-556, 0, 0}, {-581, 0, 0}, {-424, 5, 0}, {-557, 0, 0}}},
  };
  for (const Case& c : cases) {
    host_.journal().Clear();
    LegacyRoutineCall call(host_);
    c.parameters(call);
    call.Run(*module_, c.routine);
    ExpectRequests(Requests(), c.requests, c.what);
  }
  // The request code of the folder query and the structure mode of the table request.
  host_.journal().Clear();
  LegacyRoutineCall shell(host_);
  shell.AddString("missing.doc");
  shell.AddShort(0);
  shell.AddString("");
  shell.AddString("");
  shell.Run(*module_, 41);
  const auto folder = host_.journal().WithSelector(-427);
  ASSERT_EQ(folder.size(), 1u);
  EXPECT_EQ(folder[0].sent.param(3), FourCharCode("GTKF"));
}

// The host's Mac and ANSI tables are inverse permutations: no byte is lost either way.
TEST(MacAnsiTables, RoundTripEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    EXPECT_EQ(hostsim::AnsiToMac(hostsim::MacToAnsi(byte)), byte);
    EXPECT_EQ(hostsim::MacToAnsi(hostsim::AnsiToMac(byte)), byte);
  }
  EXPECT_EQ(hostsim::MacToAnsi(uint8_t{0x8E}), 0xE9);  // é
  EXPECT_EQ(hostsim::MacToAnsi(uint8_t{'A'}), 'A');
}

// The older block is the tail of the current one: the host sees each field at its offset.
TEST_F(VendrixTest, OlderBlockBytesSitAtTheirOffsets) {
  host_.journal().Clear();
  LegacyRoutineCall call(host_);
  call.AddShort(-2);
  call.AddShort(0x1234);
  call.AddShort(5);
  call.AddShort(6);
  call.Run(*module_, 47);
  const auto sent = host_.journal().WithSelector(-351);
  ASSERT_EQ(sent.size(), 1u);
  const unsigned char* raw = reinterpret_cast<const unsigned char*>(&sent[0].sent.raw()) + kLegacyBlockOffset;
  int16_t table = 0;
  int64_t params[4];
  std::memcpy(&table, raw + 0, 2);
  std::memcpy(params, raw + 276, 32);
  EXPECT_EQ(table, 7);
  EXPECT_EQ(params[0], -2);  // sign-extended to 8 bytes
  EXPECT_EQ(params[1], 0x1234);
  EXPECT_EQ(params[2], 5);
  EXPECT_EQ(params[3], 6);
}

// Texts cross in the host's Mac character set and arrive in ANSI: é is 0x8E on the Mac and 0xE9
// in ANSI; reading back converts again.
TEST_F(VendrixTest, TextsAreConvertedBetweenMacAndAnsi) {
  const std::string mac = "caf\x8E";
  LegacyRoutineCall open(host_);
  open.AddString(Path("t.txt"));
  open.AddShort(0);
  open.Run(*module_, 19);
  const int32_t file = open.ResultLong();
  LegacyRoutineCall write(host_);
  write.AddLong(file);
  write.AddText(mac);
  write.Run(*module_, 20);
  LegacyRoutineCall close(host_);
  close.AddLong(file);
  close.Run(*module_, 21);
  FILE* f = std::fopen(Path("t.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char bytes[16] = {};
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  EXPECT_EQ(std::string(bytes, n), "caf\xE9");
  const auto transfers = host_.journal().WithSelector(-424);
  bool sawHandleToAnsi = false;
  for (const auto& e : transfers)
    if (e.sent.param(1) == 2 && e.sent.param(2) == 0 && e.sent.handle() != nullptr) sawHandleToAnsi = true;
  EXPECT_TRUE(sawHandleToAnsi);
}

}  // namespace
