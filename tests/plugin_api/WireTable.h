// Wire tables: for each wrapper, the one host call it makes, the whole block it sends (every
// byte, compared with a block that starts at zero and has only the listed fields set), and what
// its error rule leaves in sErrorCode when the host answers an error. Rule tables check the
// selector and the error rule alone, for wrappers whose blocks other tests look at.
//
// Each wire case runs with the structure mode at 911 and the automatic-relation bytes at 7 and
// 9, so a call that sends either shows it and a call that must not send them fails. Each call of
// either table is also made once before initialisation.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FakeHost.h"

enum class Rule { HostError, Cleared, Untouched };

// What the rule leaves in sErrorCode after a call that found `preset` there and got `hostError`
// from the host.
inline int16_t ErrorAfter(Rule rule, int16_t hostError, int16_t preset) {
  switch (rule) {
    case Rule::HostError: return hostError;
    case Rule::Cleared: return 0;
    case Rule::Untouched: return preset;
  }
  return preset;
}

// A wrapper of a rule table.
struct WrapperCase {
  const char* name;
  int32_t selector;
  Rule rule;
  std::function<void()> call;
};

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

// Before initialisation nothing is called and the layer's error is left, for every case.
template <typename Case>
void CheckBeforeInitialisation(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    gCallTK = nullptr;
    sErrorCode = 0;
    c.call();  // must not crash through the null callback
    EXPECT_EQ(sErrorCode, eLE_NotInitialised) << c.name;
    EXPECT_EQ(PA_GetLastError(), eLE_NotInitialised) << c.name;
  }
  sErrorCode = 0;
}

inline void CheckWireTable(const std::vector<WireCase>& cases) {
  constexpr int16_t kHostError = 17, kPreset = 55;
  for (const WireCase& c : cases) {
    FakeHost host;
    sVirtualStructureMode = kTestStructureMode;
    sManyToOne = kTestManyToOne;
    sOneToMany = kTestOneToMany;
    host.handler = [](int32_t, HostCallBlock& block) { block.error = kHostError; };
    sErrorCode = kPreset;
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
    EXPECT_EQ(sErrorCode, ErrorAfter(c.rule, kHostError, kPreset)) << c.name;
    sErrorCode = 0;
  }
  CheckBeforeInitialisation(cases);
}

// Each wrapper makes one call of its selector with the block's error word at 0, and its rule
// decides what stays in sErrorCode, whether the host answers no error, -108 or 17; before
// initialisation it calls nothing.
inline void CheckRuleTable(const std::vector<WrapperCase>& cases) {
  constexpr int16_t kPreset = 55;
  for (const WrapperCase& c : cases) {
    for (int16_t hostError : {int16_t(0), int16_t(-108), int16_t(17)}) {
      FakeHost host;
      int16_t errorSent = 99;
      host.handler = [&](int32_t, HostCallBlock& block) {
        errorSent = block.error;
        block.error = hostError;
      };
      sErrorCode = kPreset;
      c.call();
      ASSERT_EQ(host.calls.size(), 1u) << c.name;
      EXPECT_EQ(host.last().selector, c.selector) << c.name;
      EXPECT_EQ(errorSent, 0) << c.name;  // the whole block starts at zero
      EXPECT_EQ(sErrorCode, ErrorAfter(c.rule, hostError, kPreset)) << c.name << " host error " << hostError;
    }
  }
  CheckBeforeInitialisation(cases);
}

// A UTF-16 buffer with the given text, for comparing text buffers of an expected block.
inline void SetText(char16_t (&buffer)[256], const char16_t* text) {
  size_t i = 0;
  for (; text[i] != 0 && i < 255; ++i) buffer[i] = text[i];
  buffer[i] = 0;
}
