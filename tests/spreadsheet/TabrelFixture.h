// Drives the Tabrel module through the host simulator: each routine gets its parameters as the
// host lays them out, and answers are read from the low four bytes of the result slot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Host.h"
#include "RoutineCall.h"

namespace tabrel_test {

// A 16-bit parameter (heights and widths).
struct Word {
  int16_t value;
};

using Arg = std::variant<int32_t, double, std::u16string, Word>;

class TabrelTest : public ::testing::Test {
 protected:
  void SetUp() override { module_ = &host_.Load(TABREL_MODULE); }

  void TearDown() override {
    // Run(4, ...) erases from books_, so walk a copy.
    const std::set<int32_t> open = books_;
    for (int32_t book : open) Run(4, {book});
    host_.UnloadAll();
    const auto report = host_.Report();
    EXPECT_TRUE(report.Clean()) << report.Text();
  }

  static constexpr int64_t kSlotPreset = 0x5A5A5A5A5A5A5A5ALL;

  // Runs a routine; answers the 32-bit result (the slot's low half).
  int32_t Run(int routine, std::initializer_list<Arg> args) { return RunWith(routine, args); }
  // The same with parameters gathered at run time (tables of cases).
  int32_t Run(int routine, const std::vector<Arg>& args) { return RunWith(routine, args); }

  template <typename Args>
  int32_t RunWith(int routine, const Args& args) {
    hostsim::RoutineCall call(host_);
    Fill(call, args);
    call.PresetSlot(kSlotPreset);
    module_->Call(routine, call);
    lastSlot_ = call.Slot();
    int32_t answer;
    std::memcpy(&answer, &lastSlot_, sizeof answer);
    if (routine == 5 && answer != 0) books_.insert(answer);
    if (routine == 4 && args.size() != 0) books_.erase(std::get<int32_t>(*args.begin()));
    return answer;
  }

  // Routine 78: the font name answered in the host string the slot points at.
  std::u16string RunText(int routine, std::initializer_list<Arg> args) {
    hostsim::RoutineCall call(host_);
    Fill(call, args);
    call.ExpectResult(hostsim::ResultType::Text);
    module_->Call(routine, call);
    return call.ResultText();
  }

  // Routine 105: the two values written into parameters 2 and 3.
  std::pair<int32_t, int32_t> RunFill(int32_t format) {
    hostsim::RoutineCall call(host_);
    Fill(call, std::initializer_list<Arg>{format, -1, -1});
    module_->Call(105, call);
    return {call.LongAt(2), call.LongAt(3)};
  }

  bool SlotUntouched() const { return lastSlot_ == kSlotPreset; }
  bool HighHalfUntouched() const {
    return static_cast<uint64_t>(lastSlot_) >> 32 == static_cast<uint64_t>(kSlotPreset) >> 32;
  }

  int32_t NewBook() { return Run(5, {}); }

  hostsim::Host host_;
  hostsim::Module* module_ = nullptr;
  int64_t lastSlot_ = 0;
  std::set<int32_t> books_;

 private:
  template <typename Args>
  static void Fill(hostsim::RoutineCall& call, const Args& args) {
    for (const Arg& arg : args) {
      if (auto* l = std::get_if<int32_t>(&arg)) call.AddLong(*l);
      else if (auto* d = std::get_if<double>(&arg)) call.AddReal(*d);
      else if (auto* t = std::get_if<std::u16string>(&arg)) call.AddText(*t);
      else call.AddShort(std::get<Word>(arg).value);
    }
  }
};

}  // namespace tabrel_test
