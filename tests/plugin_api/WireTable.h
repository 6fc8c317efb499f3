// Wire tables: for each wrapper, the one host call it makes, the whole block it sends (every
// byte, compared with a block that starts at zero and has only the listed fields set), and what
// its error rule leaves in sErrorCode when the host answers an error.
//
// Each case runs with the structure mode at 911 and the automatic-relation bytes at 7 and 9, so
// a call that sends either shows it and a call that must not send them fails. Each call is also
// made once before initialisation.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FakeHost.h"

enum class Rule { HostError, Cleared, Untouched };

struct WireCase {
  const char* name;
  int32_t selector;
  Rule rule;
  std::function<void()> call;
  std::function<void(HostCallBlock&)> expect;  // sets the fields the call sends
};

constexpr uint8_t kTestManyToOne = 7;
constexpr uint8_t kTestOneToMany = 9;
constexpr int16_t kTestStructureMode = 911;

// Offsets where two blocks differ, as "0x448 0x449 ...".
inline std::string DifferingOffsets(const HostCallBlock& a, const HostCallBlock& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  std::string out;
  char text[16];
  for (size_t i = 0; i < sizeof a; ++i) {
    if (x[i] == y[i]) continue;
    std::snprintf(text, sizeof text, "0x%zX ", i);
    out += text;
  }
  return out;
}

inline void CheckWireTable(const std::vector<WireCase>& cases) {
  for (const WireCase& c : cases) {
    FakeHost host;
    sVirtualStructureMode = kTestStructureMode;
    sManyToOne = kTestManyToOne;
    sOneToMany = kTestOneToMany;
    host.handler = [](int32_t, HostCallBlock& block) { block.error = 17; };
    sErrorCode = 55;
    c.call();
    sVirtualStructureMode = 0;
    sManyToOne = 1;
    sOneToMany = 1;
    ASSERT_EQ(host.calls.size(), 1u) << c.name;
    EXPECT_EQ(host.last().selector, c.selector) << c.name;
    HostCallBlock expected;
    std::memset(&expected, 0, sizeof expected);
    c.expect(expected);
    EXPECT_EQ(std::memcmp(&host.last().sent, &expected, sizeof expected), 0)
        << c.name << " differs at " << DifferingOffsets(host.last().sent, expected);
    const int16_t rule = c.rule == Rule::HostError ? 17 : c.rule == Rule::Cleared ? 0 : 55;
    EXPECT_EQ(sErrorCode, rule) << c.name;
    sErrorCode = 0;
  }
  // Before initialisation nothing is called and the layer's error is left.
  for (const WireCase& c : cases) {
    gCallTK = nullptr;
    sErrorCode = 0;
    c.call();
    EXPECT_EQ(sErrorCode, eLE_NotInitialised) << c.name;
  }
  sErrorCode = 0;
}

// A UTF-16 buffer with the given text, for comparing text buffers of an expected block.
inline void SetText(char16_t (&buffer)[256], const char16_t* text) {
  size_t i = 0;
  for (; text[i] != 0 && i < 255; ++i) buffer[i] = text[i];
  buffer[i] = 0;
}
