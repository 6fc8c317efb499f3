// The host converts 8-bit strings between its Mac character set and ANSI one way: the same bytes
// sent through the current interface and through the older one come back the same.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Host.h"
#include "HostErrors.h"
#include "HostSelectors.h"
#include "LegacyInterfaceModel.h"
#include "LegacySelectors.h"
#include "MacAnsiTables.h"
#include "ProbePaths.h"

namespace {

using namespace hostsim;

using Buffer = std::array<unsigned char, 400>;

struct Answer {
  Buffer destination;
  int16_t error;
};

class MacAnsiConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.AddModel<LegacyInterfaceModel>();
    current_ = reinterpret_cast<HostCallback>(host_.Load(ProbePath("TKProbe")).callback());
    Module& legacy = host_.Load(ProbePath("TKProbeLegacy"));
    legacyModule_ = &legacy;
    legacy_ = reinterpret_cast<LegacyHostCallback>(legacy.callback());
  }

  Answer Current(int64_t operation, int64_t forms, const Buffer& source) {
    return Send<HostCallBlock>(current_, eHS_HandleTransfer, operation, forms, source);
  }
  Answer Legacy(int64_t operation, int64_t forms, const Buffer& source) {
    return Send<LegacyCallBlock>(legacy_, static_cast<int16_t>(eLS_HandleTransfer), operation,
                                 forms, source);
  }

  // One -424 string conversion as a module of either interface sends it.
  template <typename Block, typename Callback, typename Selector>
  static Answer Send(Callback callback, Selector selector, int64_t operation, int64_t forms,
                     const Buffer& source) {
    Answer answer{};
    answer.destination.fill(0xEE);
    Block block{};
    block.param1 = operation;
    block.param2 = forms;
    block.param3 = reinterpret_cast<intptr_t>(source.data());
    block.param4 = reinterpret_cast<intptr_t>(answer.destination.data());
    callback(selector, &block);
    answer.error = block.error;
    return answer;
  }

  Host host_;
  HostCallback current_ = nullptr;
  LegacyHostCallback legacy_ = nullptr;
  Module* legacyModule_ = nullptr;
};

// A length-prefixed source of every non-zero byte, a zero-terminated one of the same bytes, and a
// zero-terminated one longer than the 255 bytes that cross.
Buffer Source(int kind) {
  Buffer source{};
  if (kind == 0) {
    source[0] = 255;
    for (int i = 1; i <= 255; ++i) source[i] = static_cast<unsigned char>(i);
  } else if (kind == 1) {
    for (int i = 0; i < 255; ++i) source[i] = static_cast<unsigned char>(i + 1);
  } else {
    for (int i = 0; i < 300; ++i) source[i] = static_cast<unsigned char>(0x80 + i % 0x80);
  }
  return source;
}

TEST_F(MacAnsiConversion, BothInterfacesAnswerTheSameBytes) {
  for (int kind = 0; kind < 3; ++kind) {
    const Buffer source = Source(kind);
    for (int64_t operation : {eHT_MacToAnsi, eHT_AnsiToMac, eHT_ConvertSameSet}) {
      for (int64_t forms : {-1, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE("source " + std::to_string(kind) + ", operation " + std::to_string(operation) +
                     ", forms " + std::to_string(forms));
        const Answer current = Current(operation, forms, source);
        const Answer legacy = Legacy(operation, forms, source);
        const bool known = forms >= eSF_PrefixedToPrefixed && forms <= eSF_TerminatedToTerminated;
        EXPECT_EQ(current.error, known ? 0 : kHostBadReference);
        EXPECT_EQ(legacy.error, current.error);
        EXPECT_EQ(current.destination, legacy.destination);
      }
    }
  }
  EXPECT_TRUE(host_.Report().Clean()) << host_.Report().Text();
}

TEST_F(MacAnsiConversion, MapsOverTheTablesAndCutsAt255) {
  const Buffer prefixed = Source(0);
  Answer answer = Current(eHT_MacToAnsi, eSF_PrefixedToTerminated, prefixed);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(answer.destination[i], MacToAnsi(prefixed[i + 1])) << i;
  EXPECT_EQ(answer.destination[255], 0);
  EXPECT_EQ(answer.destination[256], 0xEE);

  answer = Legacy(eLT_AnsiToMac, eLF_CToPascal, Source(2));
  EXPECT_EQ(answer.destination[0], 255);
  EXPECT_EQ(answer.destination[1], AnsiToMac(0x80));
  EXPECT_EQ(answer.destination[256], 0xEE);
}

// The older interface's handle transfers copy as the memory model does and map what they copy.
TEST_F(MacAnsiConversion, HandleTransfersMapAsTheStringConversionDoes) {
  Buffer source{};
  source[0] = 128;
  for (int i = 0; i < 128; ++i) source[i + 1] = static_cast<unsigned char>(0x80 + i);
  const Answer string = Current(eHT_MacToAnsi, eSF_PrefixedToPrefixed, source);

  HostHandle handle = host_.handles().NewWithBytes(source.data() + 1, 128, legacyModule_->id());
  Buffer buffer{};
  LegacyCallBlock block{};
  block.param1 = eLT_MacToAnsi;
  block.param2 = eLF_Handle;
  block.param3 = reinterpret_cast<intptr_t>(buffer.data());
  block.handle = handle;
  legacy_(static_cast<int16_t>(eLS_HandleTransfer), &block);
  EXPECT_EQ(static_cast<int64_t>(block.param4), 128);
  EXPECT_EQ(std::memcmp(buffer.data(), string.destination.data() + 1, 128), 0);
  EXPECT_EQ(host_.handles().Bytes(handle),
            std::vector<unsigned char>(source.begin() + 1, source.begin() + 129));  // unchanged

  block = LegacyCallBlock{};
  block.param1 = eLT_AnsiToMac;
  block.param2 = eLF_Handle;
  block.param3 = reinterpret_cast<intptr_t>(buffer.data());
  block.param4 = 128;
  legacy_(static_cast<int16_t>(eLS_HandleTransfer), &block);
  const auto made = static_cast<HostHandle>(block.handle);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(host_.handles().Bytes(made), host_.handles().Bytes(handle));  // round trip
  host_.handles().Dispose(handle, legacyModule_->id());
  host_.handles().Dispose(made, legacyModule_->id());
  EXPECT_TRUE(host_.Report().Clean()) << host_.Report().Text();
}

}  // namespace
