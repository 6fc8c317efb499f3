// The empty module answers the initialisation handshake and ignores every other selector.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "nullet_entry_cases.h"
#include "portable/Modules.h"

namespace {

class NulletModule : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    handle_ = tkport::LoadModule(NULLET_MODULE, &why);
    ASSERT_NE(handle_, nullptr) << why;
    entry_ = reinterpret_cast<nullet_cases::Entry>(tkport::ModuleSymbol(handle_, "TeskPackex"));
    ASSERT_NE(entry_, nullptr);
  }
  void TearDown() override { tkport::UnloadModule(handle_); }
  void* handle_ = nullptr;
  nullet_cases::Entry entry_ = nullptr;
};

TEST_F(NulletModule, AnswersOnlyTheInitialisationSelectors) {
  for (const auto& c : nullet_cases::kCases) {
    SCOPED_TRACE("selector " + std::to_string(c.selector));
    const char* failure = nullet_cases::RunCase(entry_, c);
    EXPECT_EQ(failure, nullptr) << failure;
  }
}

TEST_F(NulletModule, RepeatedInitialisationAnswersEachTime) {
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(nullet_cases::RunCase(entry_, {-1, true}), nullptr);
    EXPECT_EQ(nullet_cases::RunCase(entry_, {-200, true}), nullptr);
  }
}

TEST_F(NulletModule, AHandshakeWithoutItsBlockIsIgnored) {
  const char* failure = nullet_cases::RunWithoutBlock(entry_);
  EXPECT_EQ(failure, nullptr) << failure;
  // The next handshake with a block is answered as ever.
  EXPECT_EQ(nullet_cases::RunCase(entry_, {-1, true}), nullptr);
}

// The Windows module's exports are checked by tools/check_windows_modules.py (nm reads ELF here).
#ifndef _WIN32
TEST(NulletExports, OnlyTheEntryPointIsExported) {
  const std::string command = std::string("nm -D --defined-only ") + NULLET_MODULE;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[512];
  std::vector<std::string> exported;
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    // Text symbols (T) are code the module exports; the rest are linker and run-time artefacts.
    if (text.find(" T ") != std::string::npos) exported.push_back(text.substr(text.rfind(' ') + 1));
  }
  pclose(pipe);
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported[0], "TeskPackex\n");
}
#endif

}  // namespace
