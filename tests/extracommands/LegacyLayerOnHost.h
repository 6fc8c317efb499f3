// The older API layer linked into the test and run against the simulator: the test's gCallTK is
// the older-interface probe's callback, so each call the test makes is answered by the
// LegacyInterfaceModel, journalled, and owned as the probe's (the teardown report sees leaks).
//
// LegacyWireCase and RunWireTable check each member's wire: every call it makes, the bytes of
// its main call's block as sent (a zero block with the listed fields set), and what its error
// rule leaves in sErrorCode when the host answers an error to that call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Host.h"
#include "LegacyAPI.h"
#include "LegacyInterfaceModel.h"
#include "LegacyVarRecords.h"

// The older block of a journalled call.
inline LegacyCallBlock Older(const hostsim::BlockView& view) {
  LegacyCallBlock block;
  std::memcpy(&block, reinterpret_cast<const char*>(&view.raw()) + kLegacyBlockOffset, sizeof block);
  return block;
}

class LegacyLayerOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = &host_.Load(LEGACY_PROBE_MODULE);
    gCallTK = reinterpret_cast<HostCallback>(module_->callback());
    ResetSwitches();
    sErrorCode = 0;
  }
  void TearDown() override {
    const hostsim::TeardownReport report = host_.Report();
    EXPECT_TRUE(report.Clean()) << report.Text();
    gCallTK = nullptr;
    sErrorCode = 0;
    ResetSwitches();
  }
  static void ResetSwitches() {
    sCharSet = kSetAnsi;
    sStringKind = kFormZeroTerminated;
    sZeroTerminatedText = false;
  }

  std::string Bytes(HostHandle handle) {
    const std::vector<unsigned char> bytes = host_.handles().Bytes(handle);
    return std::string(bytes.begin(), bytes.end());
  }
  // A handle the test owns (as the probe), holding the bytes.
  HostHandle Handle(const std::string& bytes) {
    return host_.handles().NewWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()), module_->id());
  }

  hostsim::Host host_;
  hostsim::LegacyInterfaceModel& model_ = host_.AddModel<hostsim::LegacyInterfaceModel>();
  hostsim::Module* module_ = nullptr;
};

// The error rule of the member when the host answers an error to its main call.
enum class Rule { HostError, Cleared, Untouched, None };

struct LegacyWireCase {
  const char* member;
  std::vector<int32_t> selectors;  // every call, in order (memory requests included)
  size_t main;                     // the call whose block and error rule are checked
  Rule rule;
  std::function<void()> call;
  // The fields the main call fills (`want` starts at zero); `sent` is there to copy addresses of
  // the layer's own buffers, which the test cannot know.
  std::function<void(LegacyCallBlock& want, const LegacyCallBlock& sent)> fields;
  std::function<void()> readBack;  // what the member made of the answer
};

constexpr int16_t kWireError = 17;
constexpr int16_t kWirePreset = 55;

// Offsets where two blocks differ, as "12 13 ...".
inline std::string DifferingOffsets(const LegacyCallBlock& a, const LegacyCallBlock& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  std::string out;
  for (size_t i = 0; i < sizeof a; ++i)
    if (x[i] != y[i]) out += std::to_string(i) + " ";
  return out;
}

inline void RunWireTable(hostsim::Host& host, const std::vector<LegacyWireCase>& cases) {
  for (const LegacyWireCase& c : cases) {
    SCOPED_TRACE(c.member);
    host.journal().Clear();
    sErrorCode = 0;
    c.call();
    std::vector<int32_t> made;
    for (const auto& e : host.journal().entries()) made.push_back(e.selector);
    EXPECT_EQ(made, c.selectors);
    if (c.readBack) c.readBack();
    if (c.rule == Rule::None || c.main >= made.size() || made != c.selectors) continue;

    const LegacyCallBlock sent = Older(host.journal()[c.main].sent);
    LegacyCallBlock want;
    std::memset(&want, 0, sizeof want);
    c.fields(want, sent);
    EXPECT_EQ(std::memcmp(&want, &sent, sizeof want), 0) << "differs at " << DifferingOffsets(want, sent);

    // The same call once more with the host answering an error to the main call.
    const int32_t selector = c.selectors[c.main];
    const int nth = static_cast<int>(std::count(c.selectors.begin(), c.selectors.begin() + c.main + 1, selector));
    host.faults().ErrorOn(selector, nth, kWireError);
    sErrorCode = kWirePreset;
    c.call();
    host.faults().Clear();
    const int16_t expected = c.rule == Rule::HostError ? kWireError : c.rule == Rule::Cleared ? 0 : kWirePreset;
    EXPECT_EQ(sErrorCode, expected) << "error rule";
  }
  sErrorCode = 0;
}

// A host string (length byte, then the bytes) in a 256-byte buffer.
inline void PutHostString(unsigned char* place, const std::string& text) {
  place[0] = static_cast<unsigned char>(text.size());
  std::memcpy(place + 1, text.data(), text.size());
}

template <typename T>
T Val(T value) {
  return value;
}

using WireFields = std::function<void(LegacyCallBlock&, const LegacyCallBlock&)>;

// -434: the sub-operation, the handle and the size.
inline WireFields MemoryFields(int64_t operation, HostHandle handle, int64_t size = 0) {
  return [=](LegacyCallBlock& want, const LegacyCallBlock&) {
    want.param1 = operation;
    want.param2 = size;
    want.handle = handle;
  };
}

// -424 string conversion: the sub-operation, the forms, the source and the destination (null:
// an address of the layer's own, taken from the block as sent).
inline WireFields ConvertFields(int64_t operation, int64_t forms, const void* source,
                                const void* destination) {
  return [=](LegacyCallBlock& want, const LegacyCallBlock& sent) {
    want.param1 = operation;
    want.param2 = forms;
    want.param3 = source != nullptr ? tkpa::PointerParam(source) : sent.param3;
    want.param4 = destination != nullptr ? tkpa::PointerParam(destination) : sent.param4;
  };
}

// -424 between a handle and a buffer: the sub-operation, the buffer, the count and the handle.
inline WireFields TransferFields(int64_t operation, const void* buffer, int64_t count,
                                 HostHandle handle) {
  return [=](LegacyCallBlock& want, const LegacyCallBlock&) {
    want.param1 = operation;
    want.param3 = tkpa::PointerParam(buffer);
    want.param4 = count;
    want.handle = handle;
  };
}
