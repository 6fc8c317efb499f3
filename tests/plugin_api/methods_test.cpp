// Methods, EXECUTE and EXECUTE FUNCTION, tokens, calls by id with their parameter records, and
// localised strings: what each call sends and how its answer is read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FakeHeap.h"
#include "HostCall.h"

namespace {

int64_t P(const void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }

char16_t gCodeText[] = u"vX:=1";
// The reserved fields are not zero, so comparing a sent record with this one byte by byte proves
// that it crossed whole.
PA_Unistring gCode{5, gCodeText, 7, 8};

TEST(Methods, CreateMethodSpreadsTheAttributeBits) {
  // The low bits do not follow the order of the params: 0x01 lands in param2 and 0x02 in param1,
  // then 0x04 in param3 and 0x08 in param4. 0x30 sets table and field together, and 0x3F sets all
  // six.
  const struct {
    int16_t attributes;
    int64_t p1, p2, p3, p4;
    int16_t table, field;
  } cases[] = {
      {0x30, 0, 0, 0, 0, 1, 1}, {0x01, 0, 1, 0, 0, 0, 0}, {0x02, 1, 0, 0, 0, 0, 0},
      {0x04, 0, 0, 1, 0, 0, 0}, {0x08, 0, 0, 0, 1, 0, 0}, {0x3F, 1, 1, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    FakeHost host;
    PA_CreateMethod(u"M", c.attributes, &gCode, u"second");
    const auto& b = host.last().sent;
    EXPECT_EQ(Val(host.last().selector), -32);
    EXPECT_EQ(Val(b.param1), c.p1) << c.attributes;
    EXPECT_EQ(Val(b.param2), c.p2);
    EXPECT_EQ(Val(b.param3), c.p3);
    EXPECT_EQ(Val(b.param4), c.p4);
    EXPECT_EQ(Val(b.table), c.table);
    EXPECT_EQ(Val(b.field), c.field);
    // This value does not depend on the attributes, and PA_ModifyMethod sends the same one.
    EXPECT_EQ(Val(b.record), 825306672);
    EXPECT_EQ(std::u16string(b.text1), u"M");
    EXPECT_EQ(std::u16string(b.text2), u"second");
    EXPECT_EQ(std::memcmp(&b.unistring, &gCode, sizeof gCode), 0);
  }
}

TEST(Methods, ModifyAndExecuteSendTheCodeInTheStringSlot) {
  FakeHost host;
  // One error answers both calls, but only PA_ModifyMethod and PA_ExecuteMethod storing it in the
  // error word makes it visible to the caller.
  host.handler = [](int32_t, HostCallBlock& b) { b.error = -20; };
  PA_ModifyMethod(u"M", &gCode);
  EXPECT_EQ(Val(host.last().selector), -672);
  EXPECT_EQ(Val(host.last().sent.record), 825306672);
  EXPECT_EQ(PA_GetLastError(), -20);
  PA_ExecuteMethod(&gCode);
  EXPECT_EQ(Val(host.last().selector), -30);
  EXPECT_EQ(std::memcmp(&host.last().sent.unistring, &gCode, sizeof gCode), 0);
  EXPECT_EQ(PA_GetLastError(), -20);
}

TEST(Methods, ExecuteFunctionPresetsUndefinedAndReadsTheResultRecord) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) {
    // The host writes straight into a record whose address is in param1. Its kind is already 5
    // (undefined) when the call arrives.
    auto* result = tkpa::ParamPointer<PA_VarBlock>(b.param1);
    EXPECT_EQ(Val(result->kind), 5);
    PA_SetBooleanVariable(result, 1);
  };
  const PA_VarBlock result = PA_ExecuteFunction(&gCode);
  EXPECT_EQ(Val(host.last().selector), -31);
  EXPECT_EQ(PA_GetBooleanVariable(result), 1);
  host.handler = [](int32_t, HostCallBlock& b) { b.error = -1; };
  // The host wrote nothing this time, so the preset kind comes back and the failure does not look
  // like a value.
  EXPECT_EQ(Val(PA_ExecuteFunction(&gCode).kind), 5);
  EXPECT_EQ(PA_GetLastError(), -1);
}

// A heap that also answers the token transfers of -424.
struct TokenHeap : FakeHeap {
  // Each test replaces this to play the token calls; the default leaves the block unanswered.
  std::function<void(int32_t, HostCallBlock&)> tokens = [](int32_t, HostCallBlock&) {};
  TokenHeap() {
    // Transfers are served here and the remaining selectors go on to tokens. The captured pointer
    // ties the handler to this object, so the heap must not be copied or moved.
    other = [this](int32_t selector, HostCallBlock& b) {
      if (selector != -424) return tokens(selector, b);
      if (b.param1 == 4) {
        const auto h = static_cast<HostHandle>(b.handle);
        // The size is answered even without a buffer, so a size request and a full copy can share
        // this branch.
        b.param4 = static_cast<int64_t>(SizeOf(h));
        if (b.param3 != 0) std::memcpy(reinterpret_cast<void*>(b.param3), *h, SizeOf(h));
      } else {
        // The other direction makes a new handle from param4 bytes at param3. The wrapper that
        // asked for it has to free it.
        b.handle =
            NewHandle(reinterpret_cast<const void*>(b.param3), static_cast<size_t>(b.param4));
      }
    };
  }
};

TEST(Tokens, TokenizeCopiesTheTokensOnlyWithoutError) {
  for (int16_t error : {0, -5}) {
    TokenHeap heap;
    HostHandle answered = heap.NewHandle("TOKENS", 6);
    heap.tokens = [&](int32_t selector, HostCallBlock& b) {
      EXPECT_EQ(selector, -82);
      // The answer comes back in param1 as well, so it is sent as 0 and an unanswered call cannot
      // pass for a handle.
      EXPECT_EQ(Val(b.param1), 0);
      b.param1 = P(answered);
      b.error = error;
    };
    // The zero fill ends the string: after six token bytes, byte 6 is still 0. It also makes an
    // untouched buffer read as empty.
    char buffer[16] = {};
    EXPECT_EQ(PA_Tokenize(&gCode, buffer, sizeof buffer), error == 0 ? 6 : 0);
    EXPECT_EQ(std::string(buffer), error == 0 ? "TOKENS" : "");
    EXPECT_FALSE(heap.Holds(answered));  // disposed either way
    // The transfer and the disposal come after the host's answer, and neither may replace its
    // error.
    EXPECT_EQ(PA_GetLastError(), error);
  }
}

TEST(Tokens, TokenCallsHandTheTokensInAHandleAndFreeIt) {
  TokenHeap heap;
  std::vector<HostHandle> sent;
  static char16_t text[] = u"vX:=1";
  heap.tokens = [&](int32_t selector, HostCallBlock& b) {
    if (selector == -185) {
      // Detokenize carries its handle in param1 and leaves the handle field null, unlike the other
      // three token calls, which use the handle field.
      sent.push_back(tkpa::ParamPointer<char*>(b.param1));
      EXPECT_EQ(Val(b.reserved418), 0);
      EXPECT_EQ(Val(b.handle), nullptr);
      b.unistring = PA_Unistring{5, text, 0, 0};
    } else {
      const auto h = static_cast<HostHandle>(b.handle);
      sent.push_back(h);
      // The swap happens inside the handle, so the wrapper must copy the bytes back into the
      // caller's buffer before freeing it.
      if (selector == -162) std::memcpy(*h, "DCBA", 4);
      if (selector == -84) PA_SetLongintVariable(tkpa::ParamPointer<PA_VarBlock>(b.param1), 3);
    }
    // Using the selector as the error gives each call its own number, so a stale error from the
    // previous call cannot satisfy a check.
    b.error = static_cast<int16_t>(selector);
  };
  EXPECT_EQ(Val(PA_Detokenize("ABCD", 4).text), text);
  EXPECT_EQ(PA_GetLastError(), -185);
  char swap[5] = "ABCD";
  PA_ByteSwapTokens(swap, 4);
  EXPECT_EQ(std::string(swap), "DCBA");
  EXPECT_EQ(PA_GetLastError(), -162);
  PA_ExecuteTokens("ABCD", 4);
  EXPECT_EQ(PA_GetLastError(), -83);
  EXPECT_EQ(PA_GetLongintVariable(PA_ExecuteTokensAsFunction("ABCD", 4)), 3);
  EXPECT_EQ(PA_GetLastError(), -84);
  ASSERT_EQ(sent.size(), 4u);
  for (HostHandle h : sent) {
    EXPECT_NE(h, nullptr);
    // The handles were live when the host saw them, so finding them gone here means that each
    // wrapper freed its own after the call.
    EXPECT_FALSE(heap.Holds(h));
  }
}

TEST(CallsByID, MethodByIdLaysOutTheResultAndParameterSlots) {
  for (int16_t count : {0, 1, 3}) {
    SCOPED_TRACE(count);
    FakeHeap heap;
    PA_VarBlock parameters[3];
    for (int i = 0; i < 3; ++i) {
      std::memset(&parameters[i], 0, sizeof parameters[i]);
      // The parameters hold 100, 101 and 102, so a value found in a slot tells which parameter it
      // came from.
      PA_SetLongintVariable(&parameters[i], 100 + i);
    }
    HostHandle slots = nullptr;
    heap.other = [&](int32_t selector, HostCallBlock& b) {
      ASSERT_EQ(selector, -118);
      slots = static_cast<HostHandle>(b.handle);
      EXPECT_EQ(Val(b.param1), 77);
      EXPECT_EQ(Val(b.param2), count);
      // One handle holds the result slot and then the parameters, 260 bytes each: three parameters
      // need 4 * 260 = 1040 bytes, and no parameters still need 260.
      ASSERT_EQ(heap.SizeOf(slots), static_cast<size_t>((count + 1) * 260));
      PA_VarBlock slot;
      std::memcpy(&slot, *slots, 260);
      EXPECT_EQ(Val(slot.kind), 5);
      for (int i = 1; i <= count; ++i) {
        std::memcpy(&slot, *slots + 260 * i, 260);
        // Slot 0 is the result, so slot i holds parameter i - 1: slot 1 gives 99 + 1 = 100, the
        // first one.
        EXPECT_EQ(PA_GetLongintVariable(slot), 99 + i);
        PA_SetLongintVariable(&slot, -1);  // changes to the copies stay with the host
        std::memcpy(*slots + 260 * i, &slot, 260);
      }
      // The local slot is reused here and still holds the last record read; it only becomes the
      // result once it is copied to offset 0.
      PA_SetRealVariable(&slot, 0.25);
      std::memcpy(*slots, &slot, 260);
      b.error = -7;
    };
    const PA_VarBlock result = PA_ExecuteMethodByID(77, parameters, count);
    EXPECT_EQ(PA_GetRealVariable(result), 0.25);
    // Reading the result back and freeing the handle both happen after the host set -7, and the
    // error must survive them.
    EXPECT_EQ(PA_GetLastError(), -7);
    EXPECT_EQ(PA_GetLongintVariable(parameters[0]), 100);
    EXPECT_FALSE(heap.Holds(slots));
  }
}

TEST(CallsByID, CommandByIdHandsTheCallersRecordsInPlace) {
  FakeHeap heap;
  PA_VarBlock parameters[2] = {};
  PA_SetLongintVariable(&parameters[0], 1);
  PA_SetLongintVariable(&parameters[1], 2);
  HostHandle addresses = nullptr;
  heap.other = [&](int32_t selector, HostCallBlock& b) {
    ASSERT_EQ(selector, -636);
    EXPECT_EQ(Val(b.param1), 33);
    EXPECT_EQ(Val(b.param2), 2);
    // The list holds the addresses of the caller's own records and not copies, which is the main
    // difference from calling a method by id.
    auto** list = static_cast<PA_VarBlock**>(b.pointer1);
    EXPECT_EQ(list[0], &parameters[0]);
    EXPECT_EQ(list[1], &parameters[1]);
    // Written through the list, the new value shows up in parameters[1] after the call: 2 becomes
    // 20.
    PA_SetLongintVariable(list[1], 20);
    auto* result = static_cast<PA_VarBlock*>(b.pointer2);
    EXPECT_EQ(Val(result->kind), 5);
    PA_SetDateVariable(result, 1, 1, 2027);
  };
  const PA_VarBlock result = PA_ExecuteCommandByID(33, parameters, 2);
  EXPECT_EQ(Val(result.kind), 4);
  EXPECT_EQ(PA_GetLongintVariable(parameters[1]), 20);
  for (const auto& call : heap.calls) {
    if (call.selector == -434 && call.sent.param1 == 1) {
      // Two 8-byte addresses: the handle stores only the list, so its size does not depend on the
      // size of a record.
      EXPECT_EQ(Val(call.sent.param2), 16);
    }
    if (call.selector == -434 && call.sent.param1 == 2)
      addresses = static_cast<HostHandle>(call.sent.handle);
  }
  EXPECT_NE(addresses, nullptr);  // the address list was freed
}

TEST(CallsByID, RefusedParameterListsMakeNoCall) {
  FakeHeap heap;
  PA_VarBlock one{};
  // A negative count is refused even with a valid pointer, and a null list is refused when the
  // count says there are parameters. A null list with count 0 is accepted, as the next test shows.
  const struct {
    PA_VarBlock* parameters;
    int16_t count;
  } cases[] = {{&one, -1}, {&one, INT16_MIN}, {nullptr, 2}};
  for (const auto& c : cases) {
    heap.calls.clear();
    EXPECT_EQ(Val(PA_ExecuteMethodByID(1, c.parameters, c.count).kind), 5);
    EXPECT_EQ(PA_GetLastError(), eLE_BadParameterList);
    // A refused command answers a zeroed record (kind 0), while a refused method answers undefined
    // (kind 5).
    EXPECT_EQ(Val(PA_ExecuteCommandByID(1, c.parameters, c.count).kind), 0);
    EXPECT_EQ(PA_GetLastError(), eLE_BadParameterList);
    // The check comes before the memory request, so a refusal leaves nothing to free.
    EXPECT_TRUE(heap.calls.empty());
  }
}

TEST(CallsByID, NoHandleForTheParametersMeansNoCall) {
  FakeHost host;
  host.handler = [](int32_t, HostCallBlock& b) { b.error = -108; };  // NewHandle gives nothing
  EXPECT_EQ(Val(PA_ExecuteMethodByID(1, nullptr, 0).kind), 5);
  EXPECT_EQ(PA_GetLastError(), -108);
  EXPECT_EQ(Val(PA_ExecuteCommandByID(1, nullptr, 0).kind), 0);
  // Two calls in all, one memory request from each wrapper: without a handle, neither the call
  // itself nor a disposal follows.
  EXPECT_EQ(host.calls.size(), 2u);
}

// Memory the host does not give: an empty handle for the records (with or without an error), a
// lock that answers no data before the call (the records cannot be handed over) or after it (the
// result cannot be read back). None may read as a call that ran and answered nothing: the memory
// error stays in the error word, and the handle is freed.
TEST(CallsByID, MemoryNotGivenLeavesTheMemoryError) {
  const struct {
    const char* name;
    bool emptyHandle;
    int failingLock;  // which lock of the call answers no data (1 = the first), 0 for none
    int16_t hostError;
    bool methodCalled;  // the method's call is made (its result is then unreadable)
  } cases[] = {
      {"empty handle, no error", true, 0, 0, false},
      {"empty handle, with an error", true, 0, -109, false},
      {"lock before the call, no error", false, 1, 0, false},
      {"lock after the call, no error", false, 2, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool method : {true, false}) {
      if (!method && c.failingLock == 2) continue;  // a command's result is the caller's record
      SCOPED_TRACE(method ? "method" : "command");
      FakeHeap heap;
      // The heap's own handler is saved before being replaced, so requests that are not meant to
      // fail still get real memory.
      const FakeHost::Handler memory = heap.handler;
      int locks = 0;
      int calls = 0;
      heap.handler = [&](int32_t selector, HostCallBlock& b) {
        if (selector == -434 && b.param1 == 1 && c.emptyHandle) {
          b.handle = nullptr;
          // With hostError 0 the host gives no reason for the missing handle, and the wrapper has
          // to supply -108 itself.
          b.error = c.hostError;
        } else if (selector == -434 && b.param1 == 5 && ++locks == c.failingLock) {
          b.param3 = 0;
          b.error = c.hostError;
        } else if (selector == -118 || selector == -636) {
          // The call is counted but not answered, so the result record keeps whatever the wrapper
          // preset.
          ++calls;
        } else {
          memory(selector, b);
        }
      };
      PA_VarBlock parameter{};
      PA_SetLongintVariable(&parameter, 1);
      const PA_VarBlock result = method ? PA_ExecuteMethodByID(7, &parameter, 1)
                                        : PA_ExecuteCommandByID(7, &parameter, 1);
      EXPECT_EQ(calls, method && c.methodCalled ? 1 : 0);
      // Only a command that got no handle answers kind 0. Once its handle exists the result is
      // preset to undefined, so a failed lock gives 5, as does each method case.
      EXPECT_EQ(Val(result.kind), !method && c.emptyHandle ? 0 : 5);
      // The host's own error is kept when there is one (-109); otherwise the error must read -108.
      EXPECT_EQ(PA_GetLastError(), c.hostError != 0 ? c.hostError : -108);
      for (const auto& call : heap.calls) {
        // Requests answered with a null handle are skipped, since there is nothing to free for
        // them.
        if (call.selector == -434 && call.sent.param1 == 1 && call.answered.handle != nullptr) {
          EXPECT_FALSE(heap.Holds(static_cast<HostHandle>(call.answered.handle)));
        }
      }
    }
  }
}

TEST(Commands, IdsAndNames) {
  FakeHost host;
  host.handler = [](int32_t selector, HostCallBlock& b) {
    // The value is 0x50000000C, and both ids come back as 12: the part above the low 32 bits is
    // dropped.
    if (selector == -506 || selector == -508) b.param1 = 0x500000000 + 12;
    if (selector == -507) PA_CopyUnichars(u"Current date", b.text2, 512);
    b.error = -3;
  };
  EXPECT_EQ(PA_GetMethodID(u"M"), 12);
  EXPECT_EQ(PA_GetLastError(), -3);
  EXPECT_EQ(PA_GetCommandID(u"Current date"), 12);
  EXPECT_EQ(std::u16string(host.last().sent.text1), u"Current date");
  // The host answered -3 here too, but PA_GetCommandID leaves the error word at 0, unlike
  // PA_GetMethodID just above.
  EXPECT_EQ(PA_GetLastError(), 0);
  char16_t name[256];
  PA_GetCommandName(33, name);
  EXPECT_EQ(Val(host.last().sent.shortValue), 33);
  EXPECT_EQ(std::u16string(name), u"Current date");
  EXPECT_EQ(PA_GetLastError(), 0);
}

TEST(LocalisedStrings, ByIdAndByName) {
  FakeHost host;
  static char16_t item[] = u"item";
  host.handler = [](int32_t, HostCallBlock& b) {
    b.unistring = PA_Unistring{4, item, 0, 0};
    b.error = -1;
  };
  // A value that the host never answers, so the last check can tell an untouched error word from
  // one that was cleared or set to -1.
  sErrorCode = 6;
  EXPECT_EQ(Val(PA_LocaliseStringByID(15027, 3, 1).text), item);
  // The block is copied, so these checks do not depend on what host.last() returns after further
  // calls.
  auto sent = host.last().sent;
  EXPECT_EQ(Val(host.last().selector), -637);
  EXPECT_EQ(Val(sent.param1), FourCharCode("PLUG"));
  EXPECT_EQ(Val(sent.param2), FourCharCode("STR#"));
  EXPECT_EQ(Val(sent.param3), 15027);
  EXPECT_EQ(Val(sent.param4), 3);
  PA_LocaliseStringByID(1, 2, 0);
  // The last argument chooses param1: 1 sends the PLUG code and 0 sends 0.
  EXPECT_EQ(Val(host.last().sent.param1), 0);
  PA_LocaliseString(u"name", 1);
  sent = host.last().sent;
  EXPECT_EQ(Val(sent.param1), FourCharCode("PLUG"));
  // Nothing but the name in text1 identifies the string here, so the field that held the STR# code
  // is sent as 0.
  EXPECT_EQ(Val(sent.param2), 0);
  EXPECT_EQ(std::u16string(sent.text1), u"name");
  EXPECT_EQ(PA_GetLastError(), 6);  // untouched
}

}  // namespace
