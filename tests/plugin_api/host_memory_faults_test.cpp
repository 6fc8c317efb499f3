// Memory the host does not give as asked: a resize it leaves unanswered (the block comes back as
// sent, so with no error) and a new handle it answers smaller than asked. Every wrapper that
// writes into a handle it resized or made must see the failure, write nothing past the handle,
// and leave the memory error instead of reading as a success.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "FakeHeap.h"
#include "HostCall.h"

namespace {

int CallsOf(const FakeHeap& heap, int32_t selector) {
  int count = 0;
  for (const auto& call : heap.calls) count += call.selector == selector ? 1 : 0;
  return count;
}

// Every handle the host made during the test has been given back.
void ExpectNewHandlesFreed(const FakeHeap& heap) {
  for (const auto& call : heap.calls) {
    if (call.selector == -434 && call.sent.param1 == eHM_New && call.answered.handle != nullptr) {
      EXPECT_FALSE(heap.Holds(static_cast<HostHandle>(call.answered.handle)));
    }
  }
}

// The criteria count of the builder as the host received it at its close.
int16_t CountSentWith(const FakeHeap& heap, int32_t selector) {
  for (const auto& call : heap.calls) {
    if (call.selector == selector) return call.sent.criteriaCount;
  }
  return -1;
}

int16_t CriteriaCount(HostHandle builder) {
  return tkpa::LoadAt<int16_t>(*builder + kCriteriaCountOffset);
}

TEST(UnansweredResize, SetHandleSizeAnswersFalseWithTheMemoryError) {
  for (int32_t size : {64, 4, 0}) {
    SCOPED_TRACE(size);
    FakeHeap heap;
    const char bytes[16] = "fifteen bytes..";
    const HostHandle handle = heap.NewHandle(bytes, sizeof bytes);
    heap.leaveResizeUnanswered = true;
    EXPECT_FALSE(PA_SetHandleSize(handle, size));
    EXPECT_EQ(PA_GetLastError(), -108);
    EXPECT_EQ(heap.SizeOf(handle), sizeof bytes);
    heap.leaveResizeUnanswered = false;
    EXPECT_TRUE(PA_SetHandleSize(handle, size));
    EXPECT_EQ(PA_GetLastError(), 0);
    EXPECT_EQ(heap.SizeOf(handle), static_cast<size_t>(size));
  }
}

// The host's error stays as the host-error rule says; a resize answered without one is followed
// by the size request, whose answer decides.
TEST(UnansweredResize, SetHandleSizeKeepsTheHostsErrorAndChecksTheSize) {
  const struct {
    int16_t resizeError;
    int64_t sizeAnswered;
    int16_t sizeError;
    bool answer;
    int16_t errorAfter;
    size_t calls;
  } cases[] = {
      {-108, 3, 0, false, -108, 1}, {17, 3, 0, false, 17, 1}, {0, 3, 0, true, 0, 2},
      {0, 2, 0, false, -108, 2},    {0, 4, 0, false, -108, 2}, {0, 3, -120, false, -120, 2},
  };
  char bytes[4] = {};
  char* data = bytes;
  for (const auto& c : cases) {
    FakeHost host;
    host.handler = [&](int32_t, HostCallBlock& b) {
      if (b.param1 == eHM_SetSize) b.error = c.resizeError;
      if (b.param1 == eHM_GetSize) {
        b.param2 = c.sizeAnswered;
        b.error = c.sizeError;
      }
    };
    sErrorCode = 55;
    EXPECT_EQ(PA_SetHandleSize(&data, 3), c.answer);
    EXPECT_EQ(PA_GetLastError(), c.errorAfter);
    ASSERT_EQ(host.calls.size(), c.calls);
    EXPECT_EQ(Val(host.calls[0].sent.error), 0);
    EXPECT_EQ(Val(host.calls[0].sent.param2), 3);
  }
}

// The layer's own growths: nothing is written past the handle, what the caller had stays, and the
// memory error is left.
TEST(UnansweredResize, NothingGrowsAndNothingIsWrittenPastTheHandle) {
  const struct {
    const char* name;
    std::function<void(FakeHeap&)> run;  // the unanswered resize happens inside
  } cases[] = {
      {"array growth",
       [](FakeHeap& heap) {
         const int32_t values[4] = {0, 11, 22, 33};
         PA_VarBlock record{};
         record.kind = eVK_ArrayLongint;
         PA_VarArray header{3, heap.NewHandle(values, sizeof values), 1};
         record.value.array = header;
         heap.leaveResizeUnanswered = true;
         PA_ResizeArray(&record, 300);
         EXPECT_EQ(PA_GetArrayNbElements(record), 3);
         EXPECT_EQ(PA_GetLongintInArray(record, 3), 33);
         EXPECT_EQ(heap.SizeOf(record.value.array.elements), sizeof values);
       }},
      {"sort criterion",
       [](FakeHeap& heap) {
         const HostHandle sort = PA_OpenOrderBy(3);
         ASSERT_NE(sort, nullptr);
         PA_AddFieldToOrderBy(sort, 3, 1, 1);
         heap.leaveResizeUnanswered = true;
         PA_AddFieldToOrderBy(sort, 3, 2, 1);
         EXPECT_EQ(CriteriaCount(sort), 1);
         const int16_t error = PA_GetLastError();
         heap.leaveResizeUnanswered = false;
         PA_CloseOrderBy(sort);
         EXPECT_EQ(CountSentWith(heap, eHS_OrderBy), 1);
         sErrorCode = error;
       }},
      {"query criterion with a text",
       [](FakeHeap& heap) {
         const HostHandle query = PA_OpenQuery(3);
         ASSERT_NE(query, nullptr);
         heap.leaveResizeUnanswered = true;
         char16_t units[] = u"Smith";
         const PA_Unistring text{5, units, 0, 0};
         PA_QueryString(query, 3, 2, 0, 1, &text);
         EXPECT_EQ(CriteriaCount(query), 0);
         const int16_t error = PA_GetLastError();
         heap.leaveResizeUnanswered = false;
         PA_CloseQuery(query);
         EXPECT_EQ(CountSentWith(heap, eHS_Query), 0);
         sErrorCode = error;
       }},
      {"resource bytes",
       [](FakeHeap& heap) {
         const char old[4] = "old";
         const HostHandle resource = heap.NewHandle(old, sizeof old);
         heap.other = [resource](int32_t selector, HostCallBlock& b) {
           if (selector == eHS_GetResource) b.handle = resource;
         };
         heap.leaveResizeUnanswered = true;
         const std::vector<char> bytes(4096, 'x');
         PA_SetResource(1, FourCharCode("TEXT"), 128, bytes.data(), 4096);
         EXPECT_EQ(CallsOf(heap, eHS_WriteResource), 0);
         EXPECT_EQ(heap.SizeOf(resource), sizeof old);
         EXPECT_STREQ(*resource, "old");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHeap heap;
    c.run(heap);
    EXPECT_EQ(PA_GetLastError(), -108);
  }
}

// A new handle smaller than asked, by a few bytes or by all of them: the layer fills its builders,
// call records and element 0 of new arrays itself, so it refuses the handle, frees it, makes no
// call with it, and leaves the memory error.
TEST(ShortNewHandle, IsFreedAndNothingIsWrittenOrCalled) {
  const struct {
    const char* name;
    int32_t hostCall;  // the call that must not be made; 0 for none
    std::function<void()> run;
  } cases[] = {
      {"sort builder", 0, [] { EXPECT_EQ(PA_OpenOrderBy(3), nullptr); }},
      {"query builder", 0, [] { EXPECT_EQ(PA_OpenQuery(3), nullptr); }},
      {"order by one field", eHS_OrderBy, [] { PA_OrderBy(3, 1, 1); }},
      {"method by id", eHS_ExecuteMethodByID,
       [] {
         PA_VarBlock parameter{};
         PA_SetLongintVariable(&parameter, 1);
         EXPECT_EQ(Val(PA_ExecuteMethodByID(7, &parameter, 1).kind), eVK_Undefined);
       }},
      {"command by id", eHS_ExecuteCommandByID,
       [] {
         PA_VarBlock parameter{};
         PA_SetLongintVariable(&parameter, 1);
         PA_ExecuteCommandByID(7, &parameter, 1);
       }},
      {"empty longint array", 0,
       [] { EXPECT_EQ(Val(PA_CreateVariable(eVK_ArrayLongint).value.array.elements), nullptr); }},
      {"empty text array", 0,
       [] { EXPECT_EQ(Val(PA_CreateVariable(eVK_ArrayText).value.array.elements), nullptr); }},
  };
  for (const int32_t shortBy : {4, 2000}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(shortBy);
      FakeHeap heap;
      heap.newHandlesShortBy = shortBy;
      c.run();
      EXPECT_EQ(PA_GetLastError(), -108);
      EXPECT_EQ(c.hostCall != 0 ? CallsOf(heap, c.hostCall) : 0, 0);
      ExpectNewHandlesFreed(heap);
      EXPECT_EQ(CallsOf(heap, -612) - CallsOf(heap, -614), 0);  // no string left without owner
    }
  }
}

}  // namespace
