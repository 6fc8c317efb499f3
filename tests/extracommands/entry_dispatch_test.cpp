// Entry, handshake, dispatch, start-up and shut-down of Vendrix through the simulator.
#ifndef _WIN32
#include <dirent.h>
#endif

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "VendrixFixture.h"

namespace {

using hostsim::LegacyRoutineCall;

constexpr int64_t kUntouched = 0x5A5A5A5A5A5A5A5ALL;

#ifndef _WIN32
int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

std::vector<std::string> ExportedSymbols(const std::string& path) {
  std::vector<std::string> symbols;
  FILE* pipe = popen(("nm -D --defined-only '" + path + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    std::string name = text.substr(text.find_last_of(' ') + 1);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    symbols.push_back(name);
  }
  pclose(pipe);
  return symbols;
}
#endif

class EntryTest : public VendrixTest {
 protected:
  EntryTest() { loadOnSetUp_ = false; }
};

// The Windows module's exports are checked by tools/check_windows_modules.py (nm reads ELF here).
#ifndef _WIN32
TEST_F(EntryTest, ExportsExactlyItsTwoFunctions) {
  EXPECT_EQ(ExportedSymbols(VENDRIX_MODULE), (std::vector<std::string>{"DllMain", "TeskPack"}));
}
#endif

TEST_F(EntryTest, DllMainKeepsTheModuleAndAnswersOne) {
  hostsim::LoadOptions options;
  options.initialise = false;
  hostsim::Module& module = host_.Load(VENDRIX_MODULE, options);
  using DllMainFunction = int32_t (*)(void*, uint32_t, void*);
  auto dllMain = reinterpret_cast<DllMainFunction>(module.Symbol("DllMain"));
  ASSERT_NE(dllMain, nullptr);
  int marker = 0;
  for (uint32_t reason : {0u, 1u, 2u, 3u}) EXPECT_EQ(dllMain(&marker, reason, nullptr), 1);
}

// The older handshake: callback from offset 12, 1632 written at offset 20; only -1 starts up.
TEST_F(EntryTest, HandshakeTakesTheCallbackAndOnlySelectorMinusOneStartsUp) {
  for (int32_t selector : {-1, -200}) {
    hostsim::LoadOptions options;
    options.initialise = false;
    hostsim::Module& module = host_.Load(VENDRIX_MODULE, options);
    const size_t handlesBefore = host_.handles().LiveCount();
    unsigned char block[24];
    std::memset(block, 0x5A, sizeof block);
    const uint64_t callback = reinterpret_cast<uintptr_t>(module.callback());
    std::memcpy(block + 12, &callback, 8);
    std::memset(block + 20, 0, 4);
    module.Send(selector, block, nullptr, nullptr);
    int32_t answered = 0;
    std::memcpy(&answered, block + 20, 4);
    EXPECT_EQ(answered, 1632) << selector;
    for (size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(block[i], 0x5A) << i;
    // InitPlugin makes the area-instance list, a run-time handle in the host's heap.
    EXPECT_EQ(host_.handles().LiveCount(), handlesBefore + (selector == -1 ? 1 : 0)) << selector;
    // The callback is the one from offset 12: a routine's host call arrives through it.
    host_.journal().Clear();
    LegacyRoutineCall call(host_);
    call.Run(module, 30);
    ASSERT_EQ(host_.journal().size(), 1u) << selector;
    EXPECT_EQ(host_.journal().last().interface, hostsim::Interface::Legacy);
    EXPECT_EQ(host_.journal().last().selector, -256);
    module.Send(-2, nullptr, nullptr, nullptr);  // the handshake was sent by hand
    host_.Unload(module);
  }
}

// Before start-up no host answers: the routines that pass on the host's error do not answer 0
// (answered) for a request that was never sent, and keep what their outs held.
TEST_F(EntryTest, RoutinesBeforeStartUpDoNotReportAnAnswer) {
  hostsim::LoadOptions options;
  options.initialise = false;
  module_ = &host_.Load(VENDRIX_MODULE, options);
  model_.textAnswer = 0;
  LegacyRoutineCall table(host_);
  table.AddShort(1);
  table.AddShort(-7);
  table.AddShort(-7);
  table.Run(*module_, 24);
  EXPECT_NE(table.ResultLong(), 0);
  LegacyRoutineCall field(host_);
  for (int16_t v : {1, 1, 5, 5}) field.AddShort(v);
  field.AddLong(5);
  field.AddString("list");
  field.Run(*module_, 25);
  EXPECT_NE(field.ResultLong(), 0);
  LegacyRoutineCall text(host_);
  text.AddText("abc");
  text.AddText("before");
  text.AddShort(1);
  text.Run(*module_, 48);
  EXPECT_NE(text.ResultLong(), 0);
  EXPECT_EQ(text.TextAt(2), "before");
  EXPECT_EQ(host_.journal().size(), 0u);
}

// A second start-up without a shut-down between them makes new lists: the old area list and
// registry are freed (the teardown check finds no handle left), and files opened before stay open.
TEST_F(VendrixTest, ASecondStartUpFreesTheListsOfTheFirst) {
  LegacyRoutineCall open(host_);
  open.AddString(Path("first.txt"));
  open.AddShort(0);
  open.Run(*module_, 19);
  ASSERT_NE(open.ResultLong(), 0);
  const size_t handles = host_.handles().LiveCount();
  EXPECT_EQ(module_->Initialise(-1, 1632, hostsim::InitLayout::Legacy), 1632);
  EXPECT_EQ(host_.handles().LiveCount(), handles - 1);  // a new area list; no registry yet
  LegacyRoutineCall second(host_);
  second.AddString(Path("second.txt"));
  second.AddShort(0);
  second.Run(*module_, 19);
  EXPECT_NE(second.ResultLong(), 0);
  EXPECT_NE(second.ResultLong(), open.ResultLong());
}

TEST_F(VendrixTest, InitialisationAnswers1632) { EXPECT_EQ(module_->answeredVersion(), 1632); }

// The next two see full-screen mode on the simulated desktop's windows (none opens under a
// headless Wine).
#ifndef _WIN32

// The parameters each routine takes, one letter per parameter: h short, l longint, s string,
// t text, H handle (a picture or a BLOB), p pointer, n text array, i integer array. Every place is
// exactly as wide as its kind, so a routine that reads or writes a parameter as a wider kind is
// caught.
const std::map<int32_t, std::string> kParameterKinds = {
    {17, ""},     {18, ""},       {19, "sh"},     {20, "lt"},   {21, "l"},      {22, "Hs"},
    {24, "hhh"},  {25, "hhhhls"}, {26, "l"},      {30, ""},     {31, "l"},      {41, "shss"},
    {42, "H"},    {43, "Hl"},     {44, "sniiss"}, {47, "hhhh"}, {48, "tth"},    {51, "p"},
};
// Numbers without a handler get a mix of kinds, which they must leave alone.
const std::string kUnhandledParameters = "Hthhhh";

// Adds empty parameters of the given kinds; a pointer parameter points at *pointee.
void AddEmptyParameters(LegacyRoutineCall& call, const std::string& kinds, int64_t* pointee) {
  for (char kind : kinds) {
    switch (kind) {
      case 'h': call.AddShort(0); break;
      case 'l': call.AddLong(0); break;
      case 's': call.AddString(""); break;
      case 't': call.AddText(""); break;
      case 'H': call.AddNullHandle(); break;
      case 'p': call.AddRaw(pointee); break;
      case 'n': call.AddTextArray({}); break;
      case 'i': call.AddIntegerArray({}); break;
      default: ADD_FAILURE() << "no parameter kind " << kind;
    }
  }
}

// Each listed routine reaches its handler (seen through what it does); every other number leaves
// the result slot as the host passed it and asks the host nothing.
TEST_F(VendrixTest, RoutinesSeventeenToFiftyOneReachTheirHandlers) {
  model_.tables.push_back({"Invoices", 3, 4, {}, "", ""});
  model_.folders[4] = "/tmp/";
  LegacyRoutineCall open(host_);
  open.AddString(Path("dispatch.txt"));
  open.AddShort(0);
  open.Run(*module_, 19);
  const int32_t file = open.ResultLong();
  ASSERT_NE(file, 0);
  for (int32_t routine = -5; routine <= 60; ++routine) {
    if (routine == -1 || routine == -2) continue;
    host_.journal().Clear();
    const auto countsBefore = tkwin::GetWindowCallCounts();
    LegacyRoutineCall call(host_);
    int64_t pointee = 0;
    if (routine == 20 || routine == 21) {
      // An open file: 20 writes into it, 21 closes it.
      call.AddLong(file);
      if (routine == 20) call.AddText("z");
    } else {
      const auto kinds = kParameterKinds.find(routine);
      AddEmptyParameters(
          call, kinds != kParameterKinds.end() ? kinds->second : kUnhandledParameters, &pointee);
    }
    call.PresetSlot(kUntouched);
    if (routine == 26) call.ExpectTextResult();
    call.Run(*module_, routine);
    const auto counts = tkwin::GetWindowCallCounts();
    const bool windowCalls = counts.styleChanges != countsBefore.styleChanges;
    const bool hostCalls = !host_.journal().empty();
    bool reached = false;
    switch (routine) {
      case 17: case 18: reached = windowCalls; break;
      case 20: case 21: reached = true; break;  // seen in the file below
      case 31: reached = hostCalls && host_.journal().last().selector == -257; break;
      case 26: reached = hostCalls; break;
      case 19: case 22: case 24: case 25: case 30: case 41: case 42: case 43: case 44: case 47:
      case 48: case 51:
        reached = call.Slot() != kUntouched;
        break;
      default:
        EXPECT_EQ(call.Slot(), kUntouched) << routine;
        EXPECT_FALSE(hostCalls) << routine;
        EXPECT_FALSE(windowCalls) << routine;
        continue;
    }
    EXPECT_TRUE(reached) << routine;
  }
  // 20 wrote into the file and 21 closed it: a later write is refused.
  LegacyRoutineCall late(host_);
  late.AddLong(file);
  late.AddText("late");
  late.Run(*module_, 20);
  std::FILE* written = std::fopen(Path("dispatch.txt").c_str(), "rb");
  ASSERT_NE(written, nullptr);
  char bytes[8] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, written), 1u);
  std::fclose(written);
  EXPECT_EQ(bytes[0], 'z');
}

TEST_F(VendrixTest, ShutDownLeavesFullScreenAndFreesBothListsButFilesStayOpen) {
  LegacyRoutineCall open(host_);
  open.AddString(Path("kept.txt"));
  open.AddShort(0);
  open.Run(*module_, 19);
  ASSERT_NE(open.ResultLong(), 0);
  LegacyRoutineCall on(host_);
  on.Run(*module_, 17);
  ASSERT_EQ(GetMenu(frame_), nullptr);
  const int descriptors = OpenDescriptors();
  host_.Unload(*module_);
  module_ = nullptr;
  EXPECT_EQ(GetWindowLongPtrA(frame_, GWL_STYLE), kFrameStyle);
  EXPECT_EQ(GetMenu(frame_), menu_);
  EXPECT_FALSE(IsZoomed(frame_));
  EXPECT_EQ(OpenDescriptors(), descriptors);  // the file is still open
  EXPECT_EQ(host_.handles().LiveCount(), 0u); // area list and registry freed
}

#endif

}  // namespace
