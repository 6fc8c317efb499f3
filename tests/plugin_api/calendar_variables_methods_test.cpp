// Where the calendar plug-in's copy of the variable and method functions differs.
#include <gtest/gtest.h>

#include <string>

#include "FakeHeap.h"
#include "HostCall.h"

namespace {

// Checks how variable names choose a host call and how results of older text kinds are turned into
// current text records. The name tests look only at the selector and the text sent. The result
// tests use a FakeHeap, whose other handler first answers the call itself and then the -615
// request that reads the older text. Whether that second step succeeds decides both the returned
// record and the error left behind.
TEST(CalendarCopy, LozengeNamesAreInterprocessToo) {
  const struct {
    const char16_t* name;
    int32_t selector;
    const char16_t* sent;
  } cases[] = {{u"\u25CAvDates", -125, u"vDates"},
               {u"<>vDates", -125, u"vDates"},
               {u"vDates", -19, u"vDates"},
               {u"x\u25CA", -19, u"x\u25CA"}};
  for (const auto& c : cases) {
    FakeHost host;
    PA_GetVariable(c.name);
    EXPECT_EQ(Val(host.last().selector), c.selector);
    EXPECT_EQ(std::u16string(host.last().sent.text1), c.sent);
    PA_VarBlock value{};
    PA_SetVariable(c.name, value, 0);
    EXPECT_EQ(Val(host.last().selector), c.selector - 1);
  }
}

TEST(CalendarCopy, ReferenceAndIntegerRecordsGetAValue) {
  FakeHeap heap;
  const PA_VarBlock reference = PA_CreateVariable(3);
  EXPECT_EQ(Val(heap.last().selector), -617);
  EXPECT_NE(Val(reference.value.picture), nullptr);
  // Forgets the call made for the reference, so an empty list shows that the integer record needs
  // no host call.
  heap.calls.clear();
  const PA_VarBlock integer = PA_CreateVariable(8);
  EXPECT_TRUE(heap.calls.empty());
  EXPECT_EQ(Val(integer.value.longint), 0);
}

// The host answers every call by id or function with an older text kind.
TEST(CalendarCopy, OlderTextResultsBecomeTextRecords) {
  for (uint8_t older : {2, 24, 0}) {
    SCOPED_TRACE(static_cast<int>(older));
    FakeHeap heap;
    PA_Unistring converted = heap.NewString(u"text");
    heap.other = [&](int32_t selector, HostCallBlock& b) {
      PA_VarBlock* result = nullptr;
      // Each kind of call hands over its result record by another route: an address in param1,
      // pointer2, or the block a handle points to.
      if (selector == -31) result = tkpa::ParamPointer<PA_VarBlock>(b.param1);
      if (selector == -636) result = static_cast<PA_VarBlock*>(b.pointer2);
      if (selector == -118)
        result = reinterpret_cast<PA_VarBlock*>(*static_cast<HostHandle>(b.handle));
      if (result != nullptr) {
        result->kind = older;
        // The error of -1 shows who had the last word: a promoted text ends with error 0, while
        // kind 0 keeps the -1.
        b.error = -1;
      }
      if (selector == -615) {
        EXPECT_EQ(Val(static_cast<PA_VarBlock*>(b.handle)->kind), older);
        b.unistring = converted;
      }
    };
    PA_Unistring code{};
    const PA_VarBlock results[] = {PA_ExecuteFunction(&code), PA_ExecuteCommandByID(1, nullptr, 0),
                                   PA_ExecuteMethodByID(1, nullptr, 0)};
    for (const PA_VarBlock& result : results) {
      if (older == 0) {
        EXPECT_EQ(Val(result.kind), 0);  // kind 0 is not promoted
        continue;
      }
      EXPECT_EQ(Val(result.kind), 33);
      EXPECT_EQ(Val(result.reference), 0);
      EXPECT_EQ(Val(result.value.text.text), Val(converted.text));
    }
    EXPECT_EQ(heap.clearedRecords.size(), older == 0 ? 0u : 3u);
    EXPECT_EQ(PA_GetLastError(), older == 0 ? -1 : 0);
  }
}

// A text the host cannot read as a new string leaves the result as the host answered it, with
// the host's error: releasing it would answer an empty text with success.
TEST(CalendarCopy, AnOlderTextThatCannotBeReadStaysAsAnswered) {
  FakeHeap heap;
  PA_Unistring held = heap.NewString(u"text");
  heap.other = [&held](int32_t selector, HostCallBlock& b) {
    if (selector == -31) {
      auto* result = tkpa::ParamPointer<PA_VarBlock>(b.param1);
      result->kind = eVK_OlderText2;
      result->value.text = held;
    }
    // Only the reading step fails, so the final error must be its -108.
    if (selector == -615) b.error = -108;
  };
  PA_Unistring code{};
  const PA_VarBlock result = PA_ExecuteFunction(&code);
  EXPECT_EQ(Val(result.kind), eVK_OlderText2);
  EXPECT_EQ(Val(result.value.text.text), Val(held.text));
  EXPECT_TRUE(heap.clearedRecords.empty());
  EXPECT_EQ(PA_GetLastError(), -108);
}

}  // namespace
