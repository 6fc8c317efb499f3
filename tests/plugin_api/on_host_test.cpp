// The layer used as a plug-in uses it, answered by the host simulator (the test is the probe
// module): what reaches the host from odd but legal use, and what the teardown report says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "LayerOnHost.h"
#include "RecordsModel.h"
#include "RoutineCall.h"

namespace {

class OnHost : public LayerOnHost {
 public:
  void SetUp() override {
    LayerOnHost::SetUp();
    records = &host.AddModel<hostsim::RecordsModel>();
  }
  void TearDown() override {
    Clean();
    LayerOnHost::TearDown();
  }
  hostsim::RecordsModel* records = nullptr;
};

// Closing frees a builder's handle: using the builder afterwards, or closing it again, must not
// lock, grow or free that handle a second time (a double free in the host).
TEST_F(OnHost, ABuilderUsedAfterItsCloseIsMissing) {
  const struct {
    const char* name;
    bool query;
    std::function<void(HostHandle)> add;
  } cases[] = {
      {"sort", false, [](HostHandle b) { PA_AddFieldToOrderBy(b, 1, 2, 1); }},
      {"query longint", true, [](HostHandle b) { PA_QueryLongint(b, 1, 2, 0, 1, 5); }},
      {"query text", true,
       [](HostHandle b) {
         char16_t units[] = u"abc";
         PA_Unistring text{3, units, 0, 0};
         PA_QueryString(b, 1, 2, 0, 1, &text);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t missing = c.query ? 4007 : 4006;
    auto close = [&c](HostHandle b) { c.query ? PA_CloseQuery(b) : PA_CloseOrderBy(b); };
    HostHandle builder = c.query ? PA_OpenQuery(1) : PA_OpenOrderBy(1);
    ASSERT_NE(builder, nullptr);
    c.add(builder);
    close(builder);
    EXPECT_EQ(sErrorCode, 0);
    EXPECT_FALSE(host.handles().IsLive(builder));

    host.journal().Clear();
    c.add(builder);
    EXPECT_EQ(sErrorCode, missing);
    close(builder);
    EXPECT_EQ(sErrorCode, missing);
    EXPECT_TRUE(host.journal().empty());
  }
  EXPECT_EQ(records->criteriaCalls().size(), 3u);
}

// Texts cut to the room of a block's text buffer (255 units, or 127 where the call shifts or
// bounds them to 256 bytes) end before a surrogate pair that the bound would split: the host
// never receives half a character.
TEST_F(OnHost, TextsCutForTheHostKeepSurrogatePairsWhole) {
  const std::u16string face = u"\U0001F600";
  const std::u16string long254 = std::u16string(254, u'x') + face;
  const std::u16string long126 = std::u16string(126, u'y') + face;
  char16_t output[256];
  const struct {
    const char* name;
    std::function<void()> call;
    std::function<std::u16string(const hostsim::BlockView&)> sent;
    std::u16string expected;
  } cases[] = {
      {"PA_FormatString", [&] { PA_FormatString(long254.c_str(), u"", output); },
       [](const hostsim::BlockView& b) { return b.text2(); }, std::u16string(254, u'x')},
      {"PA_Alert", [&] { PA_Alert(long254.c_str(), 0); },
       [](const hostsim::BlockView& b) { return b.text1(); }, std::u16string(254, u'x')},
      {"PA_Confirm", [&] { PA_Confirm(long126.c_str(), 0); },
       [](const hostsim::BlockView& b) { return b.text1(); }, std::u16string(126, u'y')},
      {"PA_GotoArea", [&] { PA_GotoArea((u"<>" + long126).c_str()); },
       [](const hostsim::BlockView& b) { return b.text1(); }, std::u16string(126, u'y')},
  };
  for (const auto& c : cases) {
    host.journal().Clear();
    c.call();
    ASSERT_FALSE(host.journal().empty()) << c.name;
    EXPECT_EQ(c.sent(host.journal()[0].sent), c.expected) << c.name;
  }
}

// A blob parameter or result whose bytes cannot cross (the host refuses the copy, or has no
// memory for it) leaves the transfer's error, and the parameter keeps the blob it held: an
// emptied blob and an untouched error word would read as success.
TEST_F(OnHost, BlobTransfersThatFailLeaveTheirErrorAndTheBlob) {
  const std::vector<unsigned char> held = {1, 2, 3};
  const struct {
    const char* name;
    std::function<void(hostsim::FaultPlan&)> plan;
    std::function<int32_t(PluginBlock*)> call;
    int16_t error;
    int32_t answer;
  } cases[] = {
      {"set with a negative size", [](hostsim::FaultPlan&) {},
       [](PluginBlock* b) {
         PA_SetBlobParameter(b, 1, "abcd", -1);
         return 0;
       },
       -50, 0},
      {"set without memory", [](hostsim::FaultPlan& f) { f.FailMemoryOn(1); },
       [](PluginBlock* b) {
         PA_SetBlobParameter(b, 1, "abcd", 4);
         return 0;
       },
       -108, 0},
      {"return without memory", [](hostsim::FaultPlan& f) { f.FailMemoryOn(1); },
       [](PluginBlock* b) {
         PA_ReturnBlob(b, "abcd", 4);
         return 0;
       },
       -108, 0},
      {"get refused", [](hostsim::FaultPlan& f) { f.ErrorOn(eHS_HandleTransfer, 0, -108); },
       [](PluginBlock* b) {
         char buffer[8];
         return PA_GetBlobParameter(b, 1, buffer, sizeof buffer);
       },
       -108, 0},
      {"size refused", [](hostsim::FaultPlan& f) { f.ErrorOn(eHS_HandleTransfer, 0, -50); },
       [](PluginBlock* b) { return PA_GetBlobParameter(b, 1, nullptr, 0); }, -50, 0},
      {"get", [](hostsim::FaultPlan&) {},
       [](PluginBlock* b) {
         char buffer[8];
         return PA_GetBlobParameter(b, 1, buffer, sizeof buffer);
       },
       0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hostsim::RoutineCall call(host);
    call.AddBlob(held);
    call.ExpectResult(hostsim::ResultType::Blob);
    PluginBlock block{call.parameters(), call.resultSlot(), nullptr};
    const HostHandle before = call.HandleAt(1);
    c.plan(host.faults());
    sErrorCode = 0;
    EXPECT_EQ(c.call(&block), c.answer);
    host.faults().Clear();
    EXPECT_EQ(PA_GetLastError(), c.error);
    EXPECT_EQ(call.HandleAt(1), before);
    EXPECT_EQ(call.BlobAt(1), held);
    EXPECT_EQ(call.Slot(), 0);
    call.AfterCall();
  }
}

// Records and tokens cross as handles. When the caller's bytes cannot be copied into one, no
// call is made (it would send nothing and could answer success) and the copy's error stays; when
// the host's answer cannot be copied out, the answer is 0 with that error, not an empty record or
// empty tokens, and the host's handle is still freed.
class HandleTransfers : public OnHost {
 public:
  void SetUp() override {
    OnHost::SetUp();
    auto answer = [](const char* bytes) {
      return [bytes](hostsim::CallContext& c) {
        return c.host.handles().NewWithBytes(bytes, static_cast<int32_t>(std::strlen(bytes)),
                                             c.caller());
      };
    };
    host.handlers().Override(eHS_GetPackedRecord, [answer](hostsim::CallContext& c) {
      c.block.handle = answer("packed")(c);
    });
    host.handlers().Override(eHS_Tokenize, [answer](hostsim::CallContext& c) {
      c.block.param1 = tkpa::PointerParam(answer("tokens")(c));
    });
    host.handlers().Override(eHS_ByteSwapTokens, [](hostsim::CallContext& c) {
      const auto tokens = static_cast<HostHandle>(c.block.handle);
      if (!c.host.handles().IsLive(tokens)) {
        c.block.error = -50;
        return;
      }
      const int32_t size = c.host.handles().Size(tokens);
      std::reverse(*tokens, *tokens + size);
    });
  }
};

TEST_F(HandleTransfers, BytesThatCannotBeCopiedInMakeNoCall) {
  char swapped[] = "abcd";
  const struct {
    const char* name;
    int32_t selector;
    std::function<void()> call;
  } cases[] = {
      {"PA_SetPackedRecord", eHS_SetPackedRecord, [] { PA_SetPackedRecord(1, "abc", 3); }},
      {"PA_ExecuteTokens", eHS_ExecuteTokens, [] { PA_ExecuteTokens("abc", 3); }},
      {"PA_ExecuteTokensAsFunction", eHS_ExecuteTokensAsFunction,
       [] { EXPECT_EQ(Val(PA_ExecuteTokensAsFunction("abc", 3).kind), eVK_Undefined); }},
      {"PA_Detokenize", eHS_Detokenize,
       [] { EXPECT_EQ(Val(PA_Detokenize("abc", 3).text), nullptr); }},
      {"PA_ByteSwapTokens", eHS_ByteSwapTokens, [&swapped] { PA_ByteSwapTokens(swapped, 4); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.journal().Clear();
    host.faults().FailMemoryOn(1);
    sErrorCode = 0;
    c.call();
    host.faults().Clear();
    EXPECT_EQ(PA_GetLastError(), -108);
    EXPECT_EQ(host.journal().Count(c.selector), 0u);
  }
  EXPECT_STREQ(swapped, "abcd");
}

// A blob variable built from bytes that cannot be copied into a handle keeps the value it had,
// with the copy's error: an empty blob set into a variable would empty it with success.
TEST_F(OnHost, ABlobVariableWhoseBytesCannotBeCopiedKeepsItsValue) {
  const struct {
    const char* name;
    bool failMemory;
    int32_t size;
  } cases[] = {{"no memory", true, 3}, {"negative size", false, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PA_VarBlock record{};
    PA_SetLongintVariable(&record, 7);
    if (c.failMemory) host.faults().FailMemoryOn(1);
    sErrorCode = 0;
    PA_SetBlobVariable(&record, "xyz", c.size);
    host.faults().Clear();
    EXPECT_NE(PA_GetLastError(), 0);
    EXPECT_EQ(Val(record.kind), eVK_Longint);
    EXPECT_EQ(PA_GetLongintVariable(record), 7);
  }
  PA_VarBlock record{};
  sErrorCode = 0;
  PA_SetBlobVariable(&record, "xyz", 3);
  EXPECT_EQ(PA_GetLastError(), 0);
  char bytes[4] = {};
  EXPECT_EQ(PA_GetBlobVariable(record, bytes, 4), 3);
  EXPECT_STREQ(bytes, "xyz");
  PA_ClearVariable(&record);
}

// A blob variable whose bytes cannot be copied out (the host refuses the transfer, the lock of a
// handle larger than the buffer fails) answers 0 with that error, not a count of 0 that reads
// as an empty blob.
TEST_F(OnHost, ABlobVariableWhoseBytesCannotBeCopiedOutIsAnError) {
  PA_VarBlock record{};
  PA_SetBlobVariable(&record, "xyz", 3);
  const struct {
    const char* name;
    int32_t selector;
    int nth;
    int32_t bufferSize;
  } cases[] = {{"transfer refused", eHS_HandleTransfer, 2, 4},
               {"lock refused", eHS_HandleMemory, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char bytes[4] = {};
    host.faults().ErrorOn(c.selector, c.nth, -108);
    sErrorCode = 0;
    EXPECT_EQ(PA_GetBlobVariable(record, bytes, c.bufferSize), 0);
    host.faults().Clear();
    EXPECT_EQ(PA_GetLastError(), -108);
    sErrorCode = 0;
    EXPECT_EQ(PA_GetBlobVariable(record, bytes, c.bufferSize), std::min(c.bufferSize, 3));
    EXPECT_EQ(PA_GetLastError(), 0);
    EXPECT_EQ(std::string(bytes, 2), "xy");
  }
  PA_ClearVariable(&record);
}

TEST_F(HandleTransfers, AnswersThatCannotBeCopiedOutAreErrors) {
  char buffer[16] = {};
  char swapped[] = "abcd";
  const struct {
    const char* name;
    int nthTransfer;  // the transfer call that fails
    std::function<int32_t()> call;
    int32_t answer;   // without a fault
  } cases[] = {
      {"PA_GetPackedRecord", 1, [&buffer] { return PA_GetPackedRecord(1, buffer, 16); }, 6},
      {"PA_Tokenize", 1, [&buffer] { return PA_Tokenize(nullptr, buffer, 16); }, 6},
      {"PA_ByteSwapTokens", 2,  // the first transfer copies the tokens in
       [&swapped] {
         PA_ByteSwapTokens(swapped, 4);
         return 0;
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.faults().ErrorOn(eHS_HandleTransfer, c.nthTransfer, -108);
    sErrorCode = 0;
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(PA_GetLastError(), -108);
    host.faults().Clear();
    EXPECT_EQ(c.call(), c.answer);
    EXPECT_EQ(PA_GetLastError(), 0);
  }
  EXPECT_EQ(std::string(buffer, 6), "tokens");
  EXPECT_STREQ(swapped, "dcba");  // swapped once: the failed copy left the buffer as it was
}

// A value a routine stores in a variable parameter becomes the host's, as the host's variable
// holds it: the teardown report does not count it as the module's leak.
TEST_F(OnHost, AValueStoredInAVariableParameterIsTheHosts) {
  PA_VarBlock text{};
  {
    hostsim::RoutineCall call(host);
    PA_VarBlock longint{};
    PA_SetLongintVariable(&longint, 4);
    call.AddVariable(longint);
    PluginBlock block{call.parameters(), call.resultSlot(), nullptr};
    PA_Unistring string = PA_CreateUnistring(u"kept by the host");
    PA_SetStringVariable(&text, &string);
    PA_SetVariableParameter(&block, 1, text, 1);
    call.AfterCall();
    EXPECT_EQ(Val(call.VariableAt(1).kind), eVK_Text);
  }
  EXPECT_EQ(host.strings().Owner(text.value.text.text), hostsim::kHostOwner);
}

}  // namespace

// Each memory request of a step, in turn, answered with an error, left unanswered or short of
// memory: the step either completes with no error, or leaves an error and what the caller had
// as it was; nothing is written past a handle. (Unlocks and disposals are answered: a host that
// keeps a lock the module released reports its own misuse.)
TEST_F(OnHost, GrowthsMetByEachMemoryFaultCompleteOrChangeNothing) {
  enum class Fault { Error, NoAnswer, NoMemory };
  Fault fault = Fault::Error;
  int nth = 0;  // the request that meets the fault; 0 for none
  int seen = 0;
  host.handlers().Override(-434, [&](hostsim::CallContext& c) {
    const int64_t op = c.block.param1;
    const bool counted = nth > 0 && op != eHM_Unlock && op != eHM_Dispose;
    if (counted && ++seen == nth && fault != Fault::NoMemory) {
      if (fault == Fault::Error) c.block.error = -108;
      return;
    }
    (*host.handlers().Model(-434, op))(c);
  });
  const auto arm = [&](int request) {
    nth = request;
    seen = 0;
    if (fault == Fault::NoMemory) host.faults().FailMemoryOn(request);
  };
  const auto disarm = [&] {
    nth = 0;
    host.faults().Clear();
  };
  for (Fault kind : {Fault::Error, Fault::NoAnswer, Fault::NoMemory}) {
    fault = kind;
    for (int request = 1; request <= 6; ++request) {
      SCOPED_TRACE(static_cast<int>(kind));
      SCOPED_TRACE(request);
      // A sort builder holding one criterion is given a second.
      const HostHandle sort = PA_OpenOrderBy(1);
      ASSERT_NE(sort, nullptr);
      PA_AddFieldToOrderBy(sort, 1, 2, 1);
      arm(request);
      PA_AddFieldToOrderBy(sort, 1, 3, 0);
      const int16_t addError = sErrorCode;
      disarm();
      PA_CloseOrderBy(sort);
      ASSERT_FALSE(records->criteriaCalls().empty());
      EXPECT_EQ(records->criteriaCalls().back().criteria.size(), addError == 0 ? 2u : 1u);

      // A longint array of three elements grows to five.
      PA_VarBlock array = PA_CreateVariable(eVK_ArrayLongint);
      PA_ResizeArray(&array, 3);
      ASSERT_EQ(PA_GetArrayNbElements(array), 3);
      for (int32_t i = 1; i <= 3; ++i) PA_SetLongintInArray(&array, i, 10 * i);
      arm(request);
      sErrorCode = 0;
      PA_ResizeArray(&array, 5);
      const int16_t resizeError = sErrorCode;
      disarm();
      EXPECT_EQ(PA_GetArrayNbElements(array), resizeError == 0 ? 5 : 3);
      EXPECT_GE(host.handles().Size(array.value.array.elements),
                static_cast<int32_t>(ArrayStorageBytes(eVK_ArrayLongint,
                                                       PA_GetArrayNbElements(array))));
      for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(PA_GetLongintInArray(array, i), 10 * i);
      PA_ClearVariable(&array);
    }
  }
  host.handlers().RemoveOverride(-434);
}
