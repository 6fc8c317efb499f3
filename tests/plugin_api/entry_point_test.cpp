// The handshake: which version each policy answers for each host version word, where each
// layout keeps its callback and answer, and what other selectors leave alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeHost.h"

namespace {

// Drives the handshake and the dispatcher with hand-built init blocks. InitBlock fills a block
// with marker bytes and puts in the version word and callback, AnswerInitialisation or
// RunEntryPoint handles it, and AnswerIn reads the answer back at the layout's offset. The
// accepted callback lands in the global gCallTK, which the fixture resets around each test.
// SomeCallback and OtherCallback do nothing; only their addresses matter, to tell which one was
// stored.
void SomeCallback(int32_t, HostCallBlock*) {}
void OtherCallback(int32_t, HostCallBlock*) {}

using tkpa::AnswerPolicy;
using tkpa::InitLayout;

// Byte offsets into the init block. The tests use them instead of the struct's fields, so a field
// that moved in a layout would make the checks fail.
struct LayoutInfo {
  InitLayout layout;
  size_t size, answerAt, callbackAt, callbackWidth;
};
const LayoutInfo kLayouts[] = {
    {InitLayout::Current64, sizeof(PackInitBlock), 20, 24, 8},
    {InitLayout::Current32, sizeof(PackInitBlock32), 16, 20, 4},
    {InitLayout::Legacy, sizeof(PackInitBlockLegacy), 20, 12, 8},
};

// A host's init block of the given layout, filled with a marker byte.
std::vector<unsigned char> InitBlock(const LayoutInfo& info, int32_t hostVersion, uint64_t callback) {
  // The 0xA5 filler makes a stray write visible, because the tests compare whole blocks.
  std::vector<unsigned char> bytes(info.size, 0xA5);
  std::memcpy(bytes.data(), &hostVersion, 4);
  // A width of 4 copies the first four bytes of the 64-bit value, which are its low half on a
  // little-endian machine.
  std::memcpy(bytes.data() + info.callbackAt, &callback, info.callbackWidth);
  return bytes;
}

int32_t AnswerIn(const std::vector<unsigned char>& bytes, const LayoutInfo& info) {
  int32_t answer;
  std::memcpy(&answer, bytes.data() + info.answerAt, 4);
  return answer;
}

class EntryPoint : public ::testing::Test {
 protected:
  // gCallTK is global, so a callback left by one test would otherwise show up in the next and
  // could hide a missing store.
  void SetUp() override { gCallTK = nullptr; }
  void TearDown() override { gCallTK = nullptr; }
};

TEST_F(EntryPoint, AnsweredVersionByPolicyAndHostWord) {
  const struct {
    AnswerPolicy policy;
    int32_t hostWord;
    int32_t answer;
  } cases[] = {
      {AnswerPolicy::Always5120, 0, 5120},
      {AnswerPolicy::Always5120, 1632, 5120},
      {AnswerPolicy::Always1632, 0x7FFF, 1632},
      {AnswerPolicy::Always1632, 5120, 1632},
      {AnswerPolicy::ChooseFromHost, 5120, 5120},
      {AnswerPolicy::ChooseFromHost, 5119, 1632},
      {AnswerPolicy::ChooseFromHost, 0, 1632},
      {AnswerPolicy::ChooseFromHost, 0xFFFF, 5120},          // low 16 bits read unsigned
      {AnswerPolicy::ChooseFromHost, 0x00011000, 1632},      // high bits are ignored
      {AnswerPolicy::ChooseFromHost, 0x7FFF0000 | 5200, 5120},
      {AnswerPolicy::ChooseFromHost, -1, 5120},
  };
  // Each layout is run with both initialisation selectors and each row. In the rows for
  // ChooseFromHost only the low 16 bits count: 0x00011000 leaves 0x1000, which is 4096 and below
  // 5120, so 1632 is answered, while -1 leaves 65535 and gives 5120.
  for (const auto& info : kLayouts) {
    for (int32_t selector : {-1, -200}) {
      for (const auto& c : cases) {
        gCallTK = nullptr;
        // A real function address may not fit the 4-byte field, so that layout gets a made-up
        // number. It is only compared and must not be called.
        const uint64_t callback =
            info.callbackWidth == 8 ? reinterpret_cast<uintptr_t>(&SomeCallback) : 0x12345678u;
        auto bytes = InitBlock(info, c.hostWord, callback);
        int32_t seenWord = 0;
        EXPECT_TRUE(tkpa::AnswerInitialisation(selector, bytes.data(), c.policy, info.layout,
                                               &seenWord));
        EXPECT_EQ(AnswerIn(bytes, info), c.answer)
            << "layout " << int(info.layout) << " selector " << selector << " word " << c.hostWord;
        EXPECT_EQ(seenWord, c.hostWord);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(gCallTK), callback);
        // Nothing else of the host's block changes.
        auto expected = InitBlock(info, c.hostWord, callback);
        // The answer is the one field allowed to differ, so it is patched into a fresh block
        // before all bytes are compared.
        std::memcpy(expected.data() + info.answerAt, &c.answer, 4);
        EXPECT_EQ(bytes, expected);
      }
    }
  }
}

TEST_F(EntryPoint, OtherSelectorsLeaveTheBlockAndCallbackAlone) {
  gCallTK = &OtherCallback;
  for (const auto& info : kLayouts) {
    // The list includes the direct neighbours of -1 and -200, which would catch a range check used
    // in place of an exact match.
    for (int32_t selector : {-2, -220, 0, 1, 3, -3, -199, -201}) {
      auto bytes = InitBlock(info, 5120, reinterpret_cast<uintptr_t>(&SomeCallback));
      const auto before = bytes;
      EXPECT_FALSE(tkpa::AnswerInitialisation(selector, bytes.data(),
                                              AnswerPolicy::ChooseFromHost, info.layout));
      EXPECT_EQ(bytes, before) << selector;
      EXPECT_EQ(gCallTK, &OtherCallback);
    }
  }
}

TEST_F(EntryPoint, NullInitBlockIsIgnored) {
  EXPECT_FALSE(tkpa::AnswerInitialisation(-1, nullptr, AnswerPolicy::Always5120,
                                          InitLayout::Current64));
  EXPECT_EQ(gCallTK, nullptr);
}

TEST_F(EntryPoint, LaterInitialisationReplacesTheCallback) {
  auto first = InitBlock(kLayouts[0], 0, reinterpret_cast<uintptr_t>(&SomeCallback));
  auto second = InitBlock(kLayouts[0], 0, reinterpret_cast<uintptr_t>(&OtherCallback));
  tkpa::AnswerInitialisation(-1, first.data(), AnswerPolicy::Always5120, InitLayout::Current64);
  // The second block arrives under the other initialisation selector, and its callback still wins.
  tkpa::AnswerInitialisation(-200, second.data(), AnswerPolicy::Always5120, InitLayout::Current64);
  EXPECT_EQ(gCallTK, &OtherCallback);
}

// The dispatcher sees every selector, initialisation included, with {params, result, data}.
struct Seen {
  int32_t selector;
  PluginBlock block;
};
std::vector<Seen> gSeen;
void RecordingMain(int32_t selector, PluginBlock* block) { gSeen.push_back({selector, *block}); }
void ThrowingMain(int32_t, PluginBlock*) { throw 42; }

TEST_F(EntryPoint, DispatcherGetsEverySelectorWithTheBlock) {
  gSeen.clear();
  auto init = InitBlock(kLayouts[0], 5120, reinterpret_cast<uintptr_t>(&SomeCallback));
  int data = 0;
  int64_t result = 0;
  // The callback must be stored even though a dispatcher is given: the last check finds
  // SomeCallback in gCallTK after both calls.
  tkpa::RunEntryPoint(-1, init.data(), &data, &result, AnswerPolicy::Always5120,
                      InitLayout::Current64, &RecordingMain);
  void* params[1] = {&data};
  tkpa::RunEntryPoint(3, params, &data, &result, AnswerPolicy::Always5120, InitLayout::Current64,
                      &RecordingMain);
  ASSERT_EQ(Val(gSeen.size()), 2u);
  EXPECT_EQ(Val(gSeen[0].selector), -1);
  EXPECT_EQ(Val(static_cast<void*>(gSeen[0].block.parameters)), init.data());
  EXPECT_EQ(Val(gSeen[1].selector), 3);
  EXPECT_EQ(Val(gSeen[1].block.parameters), params);
  EXPECT_EQ(Val(gSeen[1].block.result), &result);
  EXPECT_EQ(Val(gSeen[1].block.data), &data);
  EXPECT_EQ(gCallTK, &SomeCallback);
}

TEST_F(EntryPoint, HostVersionWordIsKeptOnInitialisationOnly) {
  int32_t kept = 0;
  // The word is kept whole: 0x00021400 comes back with its high bits, although the policy looks
  // only at the low 0x1400, which is 5120.
  auto init = InitBlock(kLayouts[0], 0x00021400, reinterpret_cast<uintptr_t>(&SomeCallback));
  tkpa::RunEntryPoint(-200, init.data(), nullptr, nullptr, AnswerPolicy::ChooseFromHost,
                      InitLayout::Current64, nullptr, &kept);
  EXPECT_EQ(kept, 0x00021400);
  // A word of 7 would overwrite the kept value if selector -2 counted as initialisation.
  auto other = InitBlock(kLayouts[0], 7, 0);
  tkpa::RunEntryPoint(-2, other.data(), nullptr, nullptr, AnswerPolicy::ChooseFromHost,
                      InitLayout::Current64, nullptr, &kept);
  EXPECT_EQ(kept, 0x00021400);
}

TEST_F(EntryPoint, NoExceptionLeavesTheEntryPoint) {
  // ThrowingMain throws an int, so a handler that caught only std::exception would let it through.
  EXPECT_NO_THROW(tkpa::RunEntryPoint(3, nullptr, nullptr, nullptr, AnswerPolicy::Always5120,
                                      InitLayout::Current64, &ThrowingMain));
}

TEST_F(EntryPoint, ModuleWithoutDispatcherStopsAfterTheHandshake) {
  auto init = InitBlock(kLayouts[1], 0, 0x1000u);
  // A null dispatcher is allowed: the version is still answered and nothing is called afterwards.
  tkpa::RunEntryPoint(-1, init.data(), nullptr, nullptr, AnswerPolicy::Always1632,
                      InitLayout::Current32, nullptr);
  EXPECT_EQ(AnswerIn(init, kLayouts[1]), 1632);
}

}  // namespace
