// Named selections and sets, processes, server exchange, the database lock, printing and users:
// what each wrapper sends and how it reads the answer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "FakeHeap.h"
#include "HostCall.h"
#include "WireTable.h"

namespace {

// Checks the wrappers for selections, sets, builders, processes, printing and users against a fake
// host. Tables compare the block each wrapper sends with an expected one, and handlers write
// answers whose fields the return values and output arguments must come from. The builder tests
// wrap the handler of a FakeHeap, so handles behave normally until a test makes a size or lock
// answer go wrong. sErrorCode is shared by all wrappers, so the tests that depend on an earlier
// value set it first.
char16_t kName[] = u"Active";
void* const kWindow = reinterpret_cast<void*>(0x5000);
void* const kData = reinterpret_cast<void*>(0x6000);

// Fills the fields the name-based rows share. Calls that take no table still have a fixed value
// there: the named-selection rows expect 0, the set rows 1.
void Named(HostCallBlock& b, int16_t table, uint8_t option1 = 0) {
  b.table = table;
  b.option1 = option1;
  SetText(b.text1, kName);
}

TEST(SetsWire, EachCallSendsTheNameAndItsTable) {
  // Copying and cutting a named selection use the same selector, -354, and differ only in option1:
  // 1 for copy, 0 for cut. Swapping the two would still reach the host as a valid request, so the
  // rows pin the value.
  CheckWireTable({
      {"PA_CopyNamedSelection", -354, Rule::HostError, [] { PA_CopyNamedSelection(3, kName); },
       [](HostCallBlock& b) { Named(b, 3, 1); }},
      {"PA_CutNamedSelection", -354, Rule::HostError, [] { PA_CutNamedSelection(3, kName); },
       [](HostCallBlock& b) { Named(b, 3, 0); }},
      {"PA_UseNamedSelection", -355, Rule::HostError, [] { PA_UseNamedSelection(kName); },
       [](HostCallBlock& b) { Named(b, 0); }},
      {"PA_ClearNamedSelection", -356, Rule::HostError, [] { PA_ClearNamedSelection(kName); },
       [](HostCallBlock& b) { Named(b, 0); }},
      {"PA_CreateSet", -28, Rule::HostError, [] { PA_CreateSet(3, kName); },
       [](HostCallBlock& b) { Named(b, 3); }},
      {"PA_UseSet", -29, Rule::HostError, [] { PA_UseSet(kName); },
       [](HostCallBlock& b) { Named(b, 1); }},
      {"PA_AddToSet", -74, Rule::HostError, [] { PA_AddToSet(3, kName); },
       [](HostCallBlock& b) { Named(b, 3); }},
      {"PA_CreateEmptySet", -75, Rule::HostError, [] { PA_CreateEmptySet(3, kName); },
       [](HostCallBlock& b) { Named(b, 3); }},
      {"PA_DeleteSet", -76, Rule::HostError, [] { PA_DeleteSet(kName); },
       [](HostCallBlock& b) { Named(b, 1); }},
      {"PA_OrderByDialog", -13, Rule::Cleared, [] { PA_OrderByDialog(3); },
       [](HostCallBlock& b) { b.table = 3; }},
      {"PA_QueryDialog", -14, Rule::Cleared, [] { PA_QueryDialog(3); },
       [](HostCallBlock& b) { b.table = 3; }},
  });
}

// A builder handle whose size the host answers near the int32 limit: the room for one more
// criterion cannot be expressed, so nothing is appended and no resize is asked for, and the
// builder still closes.
TEST(BuildersOnAHostAnswer, AHandleSizeNearTheLimitAppendsNothing) {
  // The second value is the smallest size that no longer has room: adding kCriterionSize to it
  // gives INT32_MAX + 1. A check that is off by one would pass the first value and fail this one.
  for (int32_t answered : {INT32_MAX, INT32_MAX - kCriterionSize + 1}) {
    FakeHeap heap;
    // Keeps a copy of the heap's own handler, because the assignment below replaces it and the new
    // handler still passes the other requests on to it.
    const FakeHost::Handler model = heap.handler;
    bool huge = false;
    heap.handler = [&](int32_t selector, HostCallBlock& b) {
      if (huge && selector == -434 && b.param1 == 4) {
        b.param2 = answered;
        return;
      }
      model(selector, b);
    };
    const HostHandle sort = PA_OpenOrderBy(3);
    ASSERT_NE(sort, nullptr);
    // The false size is in force just for the add. Opening and closing see the real size, so the
    // builder is a normal one before and after the refused step.
    huge = true;
    PA_AddFieldToOrderBy(sort, 3, 1, 1);
    EXPECT_EQ(PA_GetLastError(), -108);
    EXPECT_TRUE(heap.resizes.empty());
    huge = false;
    PA_CloseOrderBy(sort);
    EXPECT_FALSE(heap.Holds(sort));
  }
}

// A lock that answers the data together with an error has locked the builder all the same:
// every builder step that meets one unlocks it, so no builder stays locked (and unresizable)
// behind a failed step.
TEST(BuildersOnAHostAnswer, ALockAnsweringDataWithAnErrorIsUnlocked) {
  const struct {
    const char* name;
    // The open and order-by steps ignore the builder they are given and make their own, so the one
    // opened below stays untouched by them and has to be closed at the end.
    std::function<void(HostHandle)> failingStep;  // run with every lock answering an error
    bool query = false;                              // the step takes a query builder
  } cases[] = {
      {"open", [](HostHandle) { EXPECT_EQ(PA_OpenOrderBy(3), nullptr); }},
      {"add", [](HostHandle sort) { PA_AddFieldToOrderBy(sort, 3, 1, 1); }},
      {"query", [](HostHandle query) { PA_QueryLongint(query, 3, 1, 0, 1, 7); }, true},
      {"close", [](HostHandle sort) { PA_CloseOrderBy(sort); }},
      {"order by", [](HostHandle) { PA_OrderBy(3, 1, 1); }},
  };
  for (const auto& c : cases) {
    FakeHeap heap;
    const FakeHost::Handler model = heap.handler;
    bool failLocks = false;
    int locked = 0;
    heap.handler = [&](int32_t selector, HostCallBlock& b) {
      model(selector, b);
      if (selector != -434) return;
      if (b.param1 == eHM_Lock) {
        // Counted whether or not an error follows, since the model has already run. A step that
        // gives up on the error without unlocking leaves the count at 1.
        ++locked;
        if (failLocks) b.error = -108;
      }
      if (b.param1 == eHM_Unlock) --locked;
    };
    const HostHandle builder = c.query ? PA_OpenQuery(3) : PA_OpenOrderBy(3);
    ASSERT_NE(builder, nullptr) << c.name;
    failLocks = true;
    c.failingStep(builder);
    EXPECT_EQ(PA_GetLastError(), -108) << c.name;
    EXPECT_EQ(locked, 0) << c.name;
    // The close step has already disposed of its builder in spite of the failed lock, and closing
    // it again would use a dead handle. The other builders are closed here with locks working
    // again.
    if (heap.Holds(builder)) {
      failLocks = false;
      c.query ? PA_CloseQuery(builder) : PA_CloseOrderBy(builder);
    }
  }
}

TEST(ProcessesWire, EachCallSendsItsFields) {
  // PA_GetWindowProcess and PA_GetFrontWindowProcess share selector -90, and param2 tells them
  // apart: -1 goes with a window, while the front-window argument is reduced to 0 or 1, so 7 is
  // sent as 1. The total and active counts send identical requests and differ only in the field
  // they read back.
  CheckWireTable({
      {"PA_KillProcess", -86, Rule::Cleared, [] { PA_KillProcess(); }, [](HostCallBlock&) {}},
      {"PA_FreezeProcess", -87, Rule::HostError, [] { PA_FreezeProcess(-4); },
       [](HostCallBlock& b) { b.param1 = -4; }},
      {"PA_UnfreezeProcess", -88, Rule::HostError, [] { PA_UnfreezeProcess(4); },
       [](HostCallBlock& b) { b.param1 = 4; }},
      {"PA_PutProcessToSleep", -89, Rule::HostError, [] { PA_PutProcessToSleep(4, -60); },
       [](HostCallBlock& b) { b.param1 = 4, b.param2 = -60; }},
      {"PA_GetWindowProcess", -90, Rule::Cleared, [] { PA_GetWindowProcess(kWindow); },
       [](HostCallBlock& b) { b.handle = kWindow, b.param2 = -1; }},
      {"PA_GetFrontWindowProcess(0)", -90, Rule::Cleared, [] { PA_GetFrontWindowProcess(0); },
       [](HostCallBlock& b) { b.param2 = 0; }},
      {"PA_GetFrontWindowProcess(7)", -90, Rule::Cleared, [] { PA_GetFrontWindowProcess(7); },
       [](HostCallBlock& b) { b.param2 = 1; }},
      {"PA_GetCurrentProcessNumber", -91, Rule::Cleared, [] { PA_GetCurrentProcessNumber(); },
       [](HostCallBlock&) {}},
      {"PA_SetWindowProcess", -92, Rule::Cleared, [] { PA_SetWindowProcess(kWindow, 6); },
       [](HostCallBlock& b) { b.handle = kWindow, b.param1 = 6; }},
      {"PA_Yield", -93, Rule::Cleared, [] { PA_Yield(); }, [](HostCallBlock&) {}},
      {"PA_GetProcessInfo", -94, Rule::HostError,
       [] { PA_GetProcessInfo(6, nullptr, nullptr, nullptr); },
       [](HostCallBlock& b) { b.param1 = 6; }},
      {"PA_CountTotalProcess", -95, Rule::Cleared, [] { PA_CountTotalProcess(); },
       [](HostCallBlock&) {}},
      {"PA_CountActiveProcess", -95, Rule::Cleared, [] { PA_CountActiveProcess(); },
       [](HostCallBlock&) {}},
      {"PA_BringProcessToFront", -97, Rule::Cleared, [] { PA_BringProcessToFront(6); },
       [](HostCallBlock& b) { b.param1 = 6; }},
      {"PA_YieldAbsolute", -122, Rule::Cleared, [] { PA_YieldAbsolute(); },
       [](HostCallBlock&) {}},
      {"PA_UpdateProcessVariable", -135, Rule::HostError, [] { PA_UpdateProcessVariable(-6); },
       [](HostCallBlock& b) { b.param1 = -6; }},
      {"PA_NewProcess", -158, Rule::HostError, [] { PA_NewProcess(kData, 32000, kName); },
       [](HostCallBlock& b) {
         // The process name travels in text2, not in text1 as in the name-based calls above, and
         // the 32000 goes to param3.
         b.handle = kData, b.param3 = 32000, b.param1 = FourCharCode("MACH");
         SetText(b.text2, kName);
       }},
      {"PA_PostMacEvent", -165, Rule::Cleared, [] { PA_PostMacEvent(-2, kData); },
       [](HostCallBlock& b) { b.param1 = -2, b.handle = kData; }},
      {"PA_WaitNextEvent", -361, Rule::Cleared, [] { PA_WaitNextEvent(kData); },
       [](HostCallBlock& b) { b.param1 = 0xFFFF, b.param2 = 3, b.handle = kData; }},
      {"PA_IsProcessDying", -414, Rule::Cleared, [] { PA_IsProcessDying(); },
       [](HostCallBlock&) {}},
      {"PA_RunInMainProcess", -663, Rule::Untouched,
       [] { PA_RunInMainProcess(kWindow, kData); },
       [](HostCallBlock& b) { b.pointer1 = kWindow, b.pointer2 = kData; }},
      {"PA_SendDocumentToServer", -101, Rule::HostError,
       [] { PA_SendDocumentToServer(kName, kData, -1, 2, 3); },
       [](HostCallBlock& b) {
         SetText(b.text1, kName);
         b.handle = kData, b.param2 = -1, b.param3 = 2, b.param4 = 3;
       }},
      {"PA_SendDataToServer", -103, Rule::HostError,
       [] { PA_SendDataToServer(-1, 2, 3, kData, 40); },
       [](HostCallBlock& b) {
         // The argument order does not match that of PA_SendDocumentToServer. There -1, 2, 3 go to
         // param2, param3 and param4; here the same values go to param1, param4 and param3, and
         // param2 holds the 40.
         b.param1 = -1, b.param4 = 2, b.param3 = 3, b.handle = kData, b.param2 = 40;
       }},
      {"PA_DocumentExistOnServer", -127, Rule::HostError,
       [] { PA_DocumentExistOnServer(kName, -1, 2); },
       [](HostCallBlock& b) { SetText(b.text1, kName), b.param3 = -1, b.param4 = 2; }},
      {"PA_LockDatabase", -107, Rule::Cleared, [] { PA_LockDatabase(); }, [](HostCallBlock&) {}},
      {"PA_UnlockDatabase", -108, Rule::Cleared, [] { PA_UnlockDatabase(); },
       [](HostCallBlock&) {}},
      {"PA_OpenPrinterSession", -556, Rule::Cleared, [] { PA_OpenPrinterSession(); },
       [](HostCallBlock&) {}},
      {"PA_ClosePrinterSession", -557, Rule::Cleared, [] { PA_ClosePrinterSession(); },
       [](HostCallBlock&) {}},
      {"PA_TryToOpenPrinterSession", -558, Rule::Cleared, [] { PA_TryToOpenPrinterSession(); },
       [](HostCallBlock&) {}},
      {"PA_GetCurrentUserID", -400, Rule::Cleared, [] { PA_GetCurrentUserID(); },
       [](HostCallBlock&) {}},
      {"PA_GetUserName", -403, Rule::Cleared,
       [] {
         char16_t name[256];
         PA_GetUserName(name);
       },
       [](HostCallBlock&) {}},
      {"PA_CountConnectedUsers", -431, Rule::Cleared, [] { PA_CountConnectedUsers(); },
       [](HostCallBlock&) {}},
  });
}

TEST(ProcessesWire, AnswersComeFromTheirFields) {
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& b) {
    // The total is read from param1 and the active count from param2. Both have high bits set, so
    // 0x700000005 has to come back as 5 and 0x100000009 as 9.
    b.param1 = 0x700000005;
    b.param2 = 0x100000009;
    b.param4 = 0x100;  // low byte 0
    if (selector == -414) b.option1 = 1;
    // 0x201 has a low byte of 1 and reads as true. The 0x100 in param4 is the opposite case: the
    // field is not zero, yet PA_WaitNextEvent has to return false.
    if (selector == -127) b.param1 = 0x201;
  };
  EXPECT_EQ(PA_GetWindowProcess(kWindow), 5);
  EXPECT_EQ(PA_GetFrontWindowProcess(1), 5);
  EXPECT_EQ(PA_GetCurrentProcessNumber(), 5);
  EXPECT_EQ(PA_CountTotalProcess(), 5);
  EXPECT_EQ(PA_CountActiveProcess(), 9);
  EXPECT_EQ(PA_NewProcess(kData, 0, kName), 5);
  EXPECT_FALSE(PA_WaitNextEvent(kData));
  EXPECT_TRUE(PA_IsProcessDying());
  EXPECT_TRUE(PA_DocumentExistOnServer(kName, 0, 0));
  EXPECT_EQ(PA_GetCurrentUserID(), 5);
  EXPECT_EQ(PA_CountConnectedUsers(), 5);
}

TEST(ProcessesWire, ProcessInfoIsWrittenOnlyWithoutAnError) {
  FakeHost host;
  // The handler answers the same name and numbers in both rounds, so the error alone decides
  // whether the outputs are written: with -3 the buffer keeps its stale text and both numbers stay
  // 0.
  for (int16_t error : {int16_t(0), int16_t(-3)}) {
    host.handler = [error](int32_t, HostCallBlock& b) {
      SetText(b.text2, u"Worker");
      b.param2 = 0x100000011, b.param3 = -2, b.error = error;
    };
    char16_t name[256] = u"stale";
    int32_t first = 0, second = 0;
    PA_GetProcessInfo(3, name, &first, &second);
    EXPECT_EQ(std::u16string(name), error == 0 ? u"Worker" : u"stale");
    EXPECT_EQ(first, error == 0 ? 0x11 : 0);
    EXPECT_EQ(second, error == 0 ? -2 : 0);
  }
}

TEST(PrintingWire, SessionAnswers) {
  FakeHost host;
  // The two fields are set against each other: param1 of 0 with param2 of 2 is success, param1 of
  // 1 with param2 of 0 is failure. For -558 a param1 of 0 is what counts as opened, so zero is not
  // a failure there.
  host.handler = [](int32_t, HostCallBlock& b) { b.param1 = 0, b.param2 = 2; };
  EXPECT_TRUE(PA_OpenPrinterSession());
  EXPECT_TRUE(PA_TryToOpenPrinterSession());
  host.handler = [](int32_t, HostCallBlock& b) { b.param1 = 1, b.param2 = 0; };
  EXPECT_FALSE(PA_OpenPrinterSession());
  EXPECT_FALSE(PA_TryToOpenPrinterSession());
}

// The print-record request opens a session only when none is open, closes only the session it
// opened, and leaves the request's answer in the error word.
TEST(PrintingWire, PrintRecordsCloseOnlyTheirOwnSession) {
  for (bool sessionFree : {true, false}) {
    for (bool settings : {true, false}) {
      FakeHost host;
      host.handler = [sessionFree](int32_t selector, HostCallBlock& b) {
        if (selector == -558) b.param1 = sessionFree ? 0 : -1;
        if (selector == -130) b.param1 = 0x1111, b.param2 = 0x2222, b.error = 12;
        // The close reports no error. A wrapper that took its error from the last call would end
        // with 0 and lose the 12 that came with the records.
        if (selector == -557) b.error = 0;
      };
      void* record = settings ? PA_GetCarbonPrintSettings() : PA_GetCarbonPageFormat();
      // Both records come from one -130 answer, the settings in param1 and the page format in
      // param2.
      EXPECT_EQ(record, reinterpret_cast<void*>(settings ? 0x1111 : 0x2222));
      EXPECT_EQ(sErrorCode, 12);
      std::vector<int32_t> selectors;
      for (const auto& call : host.calls) selectors.push_back(call.selector);
      const std::vector<int32_t> expected =
          sessionFree ? std::vector<int32_t>{-558, -130, -557} : std::vector<int32_t>{-558, -130};
      EXPECT_EQ(selectors, expected) << sessionFree;
      HostCallBlock zero;
      std::memset(&zero, 0, sizeof zero);
      // calls[1] is the -130 request, since the attempt to open a session comes first. Its block
      // has to be all zero, so nothing from the session call may be carried over into it.
      EXPECT_EQ(std::memcmp(&host.calls[1].sent, &zero, sizeof zero), 0)
          << DifferingOffsets(host.calls[1].sent, zero);
    }
  }
}

TEST(PrintingWire, WindowsRecordsMakeNoCall) {
  FakeHost host;
  sErrorCode = 5;
  // This call leaves sErrorCode alone, while PA_GetWindowsPRINTDLG below clears it. Both return
  // null without asking the host.
  EXPECT_EQ(PA_GetWindowsPrintingDC(), nullptr);
  EXPECT_EQ(sErrorCode, 5);
  EXPECT_EQ(PA_GetWindowsPRINTDLG(), nullptr);
  EXPECT_EQ(sErrorCode, 0);
  EXPECT_TRUE(host.calls.empty());
}

TEST(UsersWire, ArraysAreFilledThroughTheRecordInTheHandleField) {
  for (int32_t selector : {-112, -145}) {
    FakeHost host;
    host.handler = [](int32_t, HostCallBlock& b) {
      // The handle field holds the address of the wrapper's own record, not a host handle. The
      // host writes the array there and the wrapper returns it by value.
      auto* record = static_cast<PA_VarBlock*>(b.handle);
      record->kind = eVK_ArrayText;
      b.param1 = 0x100000003, b.param2 = -4, b.error = 2;
    };
    int32_t first = 0, second = 0;
    const PA_VarBlock result =
        selector == -112 ? PA_GetUsersArray(&first, &second) : PA_GetGroupsArray(&first, &second);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.last().selector, selector);
    EXPECT_NE(Val(host.last().sent.handle), nullptr);
    EXPECT_EQ(Val(host.last().sent.param1), 0);
    EXPECT_EQ(Val(host.last().sent.param2), 0);
    EXPECT_EQ(result.kind, eVK_ArrayText);
    // The counts are written even though the host answered error 2, unlike the outputs of
    // PA_GetProcessInfo, which an error leaves alone.
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, -4);
    EXPECT_EQ(sErrorCode, 2);
    PA_GetUsersArray(nullptr, nullptr);  // null outputs skipped
  }
  FakeHost silent;
  // With no handler nothing fills the record, so the undefined kind has to be set by the wrapper
  // before the call.
  EXPECT_EQ(PA_GetUsersArray(nullptr, nullptr).kind, eVK_Undefined);
}

TEST(UsersWire, UserNameComesBackFromTextBuffer1) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) { SetText(b.text1, u"Designer"); };
  char16_t name[256] = u"";
  PA_GetUserName(name);
  EXPECT_EQ(std::u16string(name), u"Designer");
  // A null buffer is accepted: the host still answers a name, and the wrapper has to skip the
  // copy.
  PA_GetUserName(nullptr);
}

}  // namespace
