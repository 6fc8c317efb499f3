// DMTKCallback against the simulator: the exact texts of calls by name (quotation marks,
// backslashes and long texts), calls by id and by command number with their parameter records,
// results, host errors, refused calls and the message for a parameter of another kind.
#include <functional>
#include <string>
#include <vector>

#include "LanguageModel.h"
#include "LayerOnHost.h"
#include "HostSelectors.h"
#include "HostStringFaults.h"
#include "MethodModel.h"
#include "core/DMTKCallback.h"

namespace {

using namespace hostsim;

class MethodCaller : public LayerOnHost {
 public:
  void SetUp() override {
    LayerOnHost::SetUp();
    host.FindModel<MethodModel>()->AddCommand(90, u"Char", [](MethodCall&) {});
    LanguageModel& language = *host.FindModel<LanguageModel>();
    language.AddCommand(u"Char", [](LangCall& call) {
      return Value::Text(std::u16string(1, static_cast<char16_t>(call.args.at(0).number)));
    });
    // A method the host knows only by name in the language: it keeps its arguments.
    language.AddCommand(u"Echo", [this](LangCall& call) {
      echoed.clear();
      for (const Value& arg : call.args) echoed.push_back(ToText(arg));
      return Value::Whole(static_cast<int64_t>(call.args.size()));
    });
  }
  void SetText(PA_VarBlock& record, const std::u16string& text) {
    PA_ClearVariable(&record);
    // Made by the host at its full length: a text may hold 0 units.
    PA_Unistring string = host.strings().Create(text, module_->id());
    PA_SetStringVariable(&record, &string);
  }
  std::u16string LastText() {
    const auto& received = host.FindModel<LanguageModel>()->received();
    return received.empty() ? std::u16string() : received.back();
  }
  std::vector<std::u16string> echoed;
};

// Quotation marks, backslashes and 0 units of a text go through the host's character function.
// A host that names no such function gets no call for a text holding them: the bare code reached
// the method as a number (a lone quotation mark arrived as 34, and the call answered success).
// Kept first of the calls by name: the function's name, once the host gives it, is kept for the
// life of the module.
TEST_F(MethodCaller, TextsNeedingTheCharacterFunctionAreNotSentWhenTheHostNamesNone) {
  host.faults().ErrorOn(eHS_GetCommandName, 0, -1);  // every call
  DMTKCallback caller;
  caller.SetMethod(u"Echo");
  PA_SetLongintVariable(&caller.Records()[2], 7);
  SetText(caller.Records()[1], u"\"");
  host.journal().Clear();
  EXPECT_TRUE(caller.CallText(2).IsEmpty());
  if (host.journal().Count(eHS_GetCommandName) == 0) {
    GTEST_SKIP() << "the character function was named earlier in this process";
  }
  struct Case {
    std::u16string text;
    bool sent;
  };
  const std::vector<Case> cases = {
      {u"plain", true}, {u"\"", false}, {u"ab\"c", false}, {u"a\\b", false},
      {std::u16string(u"a\0b", 3), false}, {u"", true},
  };
  const auto& received = host.FindModel<LanguageModel>()->received();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    SetText(caller.Records()[1], c.text);
    echoed.clear();
    const size_t before = received.size();
    if (c.sent) {
      EXPECT_EQ(caller.CallNow(true, 2), 2);
      EXPECT_EQ(caller.LastError(), 0);
      EXPECT_EQ(echoed, (std::vector<std::u16string>{c.text, u"7"}));
    } else {
      EXPECT_EQ(caller.CallNow(true, 2), -1);
      EXPECT_EQ(caller.LastError(), -1);
      EXPECT_EQ(received.size(), before);
      EXPECT_TRUE(echoed.empty());
    }
  }
  // Once the host names the function, such a text goes and arrives unchanged.
  host.faults().Clear();
  SetText(caller.Records()[1], u"\"");
  EXPECT_EQ(caller.CallNow(true, 2), 2);
  EXPECT_EQ(LastText(), u"Echo(Char(34);7)");
  EXPECT_EQ(echoed, (std::vector<std::u16string>{u"\"", u"7"}));
  caller.ClearParameters(true);
  EXPECT_TRUE(Clean());
}

TEST_F(MethodCaller, CallsByNameQuoteTextsSoTheyArriveUnchanged) {
  const std::u16string x80(80, u'x');
  const std::u16string x79(79, u'x');
  struct Case {
    std::u16string text;
    std::u16string call;
  };
  const std::vector<Case> cases = {
      {u"", u"Echo(\"\";7)"},
      {u"plain", u"Echo(\"plain\";7)"},
      {u"ab\"c", u"Echo(\"ab\"+Char(34)+\"c\";7)"},
      {u"\"start", u"Echo(Char(34)+\"start\";7)"},
      {u"end\"", u"Echo(\"end\"+Char(34);7)"},
      {u"\"\"", u"Echo(Char(34)+Char(34);7)"},
      {x80, u"Echo(\"" + x80 + u"\";7)"},
      {x80 + u"y", u"Echo(\"" + x80 + u"\"+\"y\";7)"},
      {x80 + x80 + u"0123456789",
       u"Echo(\"" + x80 + u"\"+\"" + x80 + u"\"+\"0123456789\";7)"},
      // A backslash would escape the closing quotation mark in the host's text literals.
      {u"a\\\";Evil(1", u"Echo(\"a\"+Char(92)+Char(34)+\";Evil(1\";7)"},
      {u"a\\", u"Echo(\"a\"+Char(92);7)"},
      {u"x);Evil(\"", u"Echo(\"x);Evil(\"+Char(34);7)"},
      // The call text is handed over 0-terminated: a 0 unit inside a text would end the call
      // there.
      {std::u16string(u"a\0b", 3), u"Echo(\"a\"+Char(0)+\"b\";7)"},
      {std::u16string(1, u'\0'), u"Echo(Char(0);7)"},
      // Surrogates pass as they are, a pair cut between two pieces included.
      {x79 + u"\U0001F600", u"Echo(\"" + x79 + u"\xD83D\"+\"\xDE00\";7)"},
      {u"\xDC00\xD800", u"Echo(\"\xDC00\xD800\";7)"},
  };
  DMTKCallback caller;
  caller.SetMethod(u"Echo");
  EXPECT_EQ(caller.Id(), 0);  // the host knows no method of that name
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    SetText(caller.Records()[1], c.text);
    PA_SetLongintVariable(&caller.Records()[2], 7);
    EXPECT_EQ(caller.CallNow(true, 2), 2);
    EXPECT_EQ(caller.LastError(), 0);
    EXPECT_EQ(LastText(), c.call);
    EXPECT_EQ(echoed, (std::vector<std::u16string>{c.text, u"7"}));
  }
  // A text of more than 2^16 units arrives whole.
  std::u16string longText(70000, u'y');
  longText[65536] = u'"';
  longText[65537] = u'\0';
  SetText(caller.Records()[1], longText);
  EXPECT_EQ(caller.CallNow(true, 2), 2);
  EXPECT_TRUE(echoed == (std::vector<std::u16string>{longText, u"7"}));
  // No parameters: an empty pair of parentheses.
  caller.CallNow(true, 0);
  EXPECT_EQ(LastText(), u"Echo()");
}

TEST_F(MethodCaller, ParameterOfAnotherKindIsReportedAndLeftEmpty) {
  DMTKCallback caller;
  caller.SetMethod(u"Echo");
  PA_SetRealVariable(&caller.Records()[1], 1.5);
  PA_SetLongintVariable(&caller.Records()[2], -3);
  testing::internal::CaptureStdout();
  caller.CallNow(true, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Application Error - unexpected value kind in DMTKCallback::CallNow().\n");
  EXPECT_EQ(LastText(), u"Echo(;-3)");
}

TEST_F(MethodCaller, CallsByIdPassTheParameterRecordsAndReadTheResult) {
  MethodModel& methods = *host.FindModel<MethodModel>();
  std::vector<std::u16string> seen;
  double real = 0;
  int16_t error = 0;
  int kind = 0;  // 0 longint, 1 real, 2 boolean, 3 text
  methods.AddMethod(u"Known", 12, [&](MethodCall& call) {
    seen = {call.TextAt(0), std::u16string(1, static_cast<char16_t>(u'0' + call.LongintAt(1)))};
    call.error = error;
    if (kind == 0) call.ReturnLongint(-1);
    if (kind == 1) call.ReturnReal(real);
    if (kind == 2) call.ReturnBoolean(true);
    if (kind == 3) call.ReturnText(u"text");
  });
  DMTKCallback caller;
  caller.SetMethod(u"Known");
  EXPECT_EQ(caller.Id(), 12);
  SetText(caller.Records()[1], u"quoted \"as is\"");
  PA_SetLongintVariable(&caller.Records()[2], 5);
  host.journal().Clear();
  EXPECT_EQ(caller.CallNow(true, 2), -1);
  EXPECT_EQ(caller.LastError(), 0);
  EXPECT_EQ(host.journal().Count(-118), 1u);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"quoted \"as is\"", u"5"}));

  struct Result {
    int kind;
    double real;
    int32_t resultKind;
    int32_t expected;
  };
  for (const Result& r : std::vector<Result>{{0, 0, 6, 1},       // -1 read as a boolean
                                             {1, 7.9, 9, 7},     // reals are truncated
                                             {1, -7.9, 9, -7},
                                             {1, 1e12, 9, 0},    // out of range: 0
                                             {2, 0, 9, 1},
                                             {3, 0, 9, -1}}) {   // another kind
    kind = r.kind;
    real = r.real;
    caller.SetResultKind(r.resultKind);
    EXPECT_EQ(caller.CallNow(true, 2), r.expected) << r.kind << " " << r.real;
  }
  // A host error is answered as the result, and LastError tells it from a result.
  kind = 0;
  error = -7;
  caller.SetResultKind(9);
  EXPECT_EQ(caller.CallNow(true, 2), -7);
  EXPECT_EQ(caller.LastError(), -7);
  error = 0;
  EXPECT_EQ(caller.CallNow(true, 2), -1);
  EXPECT_EQ(caller.LastError(), 0);
}

TEST_F(MethodCaller, HostCommandsByNumber) {
  MethodModel& methods = *host.FindModel<MethodModel>();
  methods.AddCommand(500, u"Add", [](MethodCall& call) {
    call.ReturnLongint(call.LongintAt(0) + call.LongintAt(1));
  });
  methods.AddCommand(501, u"Name", [](MethodCall& call) { call.ReturnText(u"name"); });
  DMTKCallback caller;
  caller.SetCommand(500, 2);
  EXPECT_EQ(caller.Count(), 3);
  EXPECT_EQ(caller.ResultKind(), 5);
  PA_SetLongintVariable(&caller.Records()[1], 40);
  PA_SetLongintVariable(&caller.Records()[2], 2);
  host.journal().Clear();
  EXPECT_EQ(caller.CallNow(true, 2), 42);
  EXPECT_EQ(host.journal().Count(-636), 1u);
  EXPECT_EQ(caller.CallNow(true, 1), 40);  // the first parameter only

  // The host takes at most 32767 parameters; a call with more is not made at all rather than
  // with the count cut to 16 bits (65537 parameters would arrive as 1).
  int32_t received = -1;
  methods.AddCommand(502, u"Count", [&](MethodCall& call) {
    received = static_cast<int32_t>(call.parameters.size());
    call.ReturnLongint(received);
  });
  host.journal().SetCapacity(16);  // each record is released through the host
  caller.SetCommand(502, 65537);
  EXPECT_EQ(caller.CallNow(true, 32767), 32767);
  host.journal().Clear();
  for (const int32_t n : {32768, 65537}) {
    received = -1;
    EXPECT_EQ(caller.CallNow(true, n), -1) << n;
    EXPECT_EQ(caller.LastError(), -1);
    EXPECT_EQ(received, -1) << n;
  }
  EXPECT_EQ(host.journal().Count(-636), 0u);

  caller.SetCommand(501, 0);
  EXPECT_EQ(caller.CallNow(true, 0), -1);  // a text result is no number
  EXPECT_EQ(caller.LastError(), 0);
  EXPECT_EQ(Read(caller.Records()[0].value.text), u"name");
}

TEST_F(MethodCaller, CallsThatCannotBeMadeCallNothing) {
  DMTKCallback caller;
  EXPECT_EQ(caller.CallNow(true, 0), -1);  // no records
  caller.SetMethod(u"");
  EXPECT_EQ(caller.Count(), 3);
  EXPECT_EQ(caller.Records(), nullptr);
  host.journal().Clear();
  EXPECT_EQ(caller.CallNow(true, 0), -1);
  caller.SetMethod(u"Echo");
  EXPECT_EQ(caller.CallNow(true, 3), -1);  // n must stay below the record count
  EXPECT_EQ(caller.CallNow(true, -1), -1);
  EXPECT_EQ(caller.LastError(), -1);
  EXPECT_EQ(host.journal().Count(-31), 0u);
}

// A call text the host makes no string of (refused, left unanswered, no memory) was sent to be
// evaluated as an empty text, so the call's answer was the host's reading of nothing. No call is
// made now: the caller answers -1, the error word tells the failure, and the next call is made.
TEST_F(MethodCaller, ACallTextTheHostDoesNotMakeIsNotSent) {
  DMTKCallback caller;
  caller.SetMethod(u"Echo");
  PA_SetLongintVariable(&caller.Records()[1], 4);
  PA_SetLongintVariable(&caller.Records()[2], 5);
  for (const HostFault& c : StringFaults()) {
    SCOPED_TRACE(c.name);
    echoed.clear();
    host.journal().Clear();
    sErrorCode = 0;
    c.plan(host);
    EXPECT_EQ(caller.CallNow(true, 2), -1);
    host.faults().Clear();
    EXPECT_EQ(caller.LastError(), -1);
    EXPECT_NE(sErrorCode, 0);
    EXPECT_EQ(host.journal().Count(eHS_ExecuteFunction), 0u);
    EXPECT_TRUE(echoed.empty());
    EXPECT_EQ(caller.CallNow(true, 2), 2);
    EXPECT_EQ(echoed, (std::vector<std::u16string>{u"4", u"5"}));
  }
  caller.ClearParameters(true);
  EXPECT_TRUE(Clean());
}

// The host may run the caller's owner while the method runs: the method clears the caller,
// prepares another call on it, or is called again through it. The call ends on the records it
// was made with, which go when it returns; nothing is left behind.
TEST_F(MethodCaller, TheMethodMayChangeItsCallerWhileItRuns) {
  MethodModel& methods = *host.FindModel<MethodModel>();
  DMTKCallback caller;
  enum class During { Clear, Replace, CallAgain };
  During during = During::Clear;
  int depth = 0;
  methods.AddMethod(u"Known", 12, [&](MethodCall& call) {
    ++depth;
    if (depth == 1) {
      switch (during) {
        case During::Clear: caller.ClearParameters(true); break;
        case During::Replace:
          caller.SetMethod(u"Echo");
          SetText(caller.Records()[1], u"the next call's");
          break;
        case During::CallAgain: EXPECT_EQ(caller.CallNow(true, 2), -1); break;
      }
    }
    call.ReturnText(u"a result to release");
    --depth;
  });
  for (const During d : {During::Clear, During::Replace, During::CallAgain}) {
    SCOPED_TRACE(static_cast<int>(d));
    during = d;
    caller.SetMethod(u"Known");
    SetText(caller.Records()[1], u"a parameter to release");
    PA_SetLongintVariable(&caller.Records()[2], 2);
    EXPECT_EQ(caller.CallNow(true, 2), -1);  // a text is no number
    EXPECT_EQ(caller.LastError(), 0);
    EXPECT_EQ(caller.Records() == nullptr, d == During::Clear);
    if (d == During::Replace) {
      EXPECT_EQ(Read(caller.Records()[1].value.text), u"the next call's");
    }
  }
  caller.ClearParameters(true);
  EXPECT_TRUE(Clean());
}

// The host may also run the caller's owner while the caller is being prepared: asked for a
// method's id, or releasing the records it replaces. What is prepared last is what is called,
// whole (name, id and records of one method), and nothing is left behind.
TEST_F(MethodCaller, APreparationTheHostInterruptsEndsWhole) {
  MethodModel& methods = *host.FindModel<MethodModel>();
  std::vector<std::u16string> seen;
  methods.AddMethod(u"Known", 12, [&](MethodCall& call) { seen = {u"Known", call.TextAt(0)}; });
  DMTKCallback caller;
  const int32_t selectors[] = {eHS_GetMethodID, eHS_ClearVariable};
  for (const int32_t selector : selectors) {
    SCOPED_TRACE(selector);
    caller.SetMethod(u"Known");
    SetText(caller.Records()[1], u"to release");
    bool ran = false;
    host.handlers().Override(selector, [&](hostsim::CallContext& c) {
      if (!ran) {
        ran = true;
        // Another routine of the module prepares the caller for a method the host knows by id.
        caller.SetMethod(u"Known");
        SetText(caller.Records()[1], u"inner");
      }
      (*c.host.handlers().Model(c.selector, c.block.param1))(c);
    });
    caller.SetMethod(u"Echo");  // the outer preparation: a method known only by name
    host.handlers().RemoveOverride(selector);
    ASSERT_TRUE(ran);
    EXPECT_EQ(caller.Id(), 0);
    ASSERT_NE(caller.Records(), nullptr);
    SetText(caller.Records()[1], u"outer");
    PA_SetLongintVariable(&caller.Records()[2], 3);
    seen.clear();
    echoed.clear();
    EXPECT_EQ(caller.CallNow(true, 2), 2);
    EXPECT_EQ(LastText(), u"Echo(\"outer\";3)");
    EXPECT_TRUE(seen.empty());
  }
  caller.ClearParameters(true);
  EXPECT_TRUE(Clean());
}

TEST_F(MethodCaller, RecordsAreReleasedWhenReplacedAndAtTheEnd) {
  {
    DMTKCallback caller;
    caller.SetMethod(u"Echo");
    SetText(caller.Records()[1], u"held by the caller");
    caller.SetCommand(90, 1);  // releases the method's records
    SetText(caller.Records()[1], u"again");
    caller.ClearParameters(true);
    caller.SetMethod(u"Echo");
    SetText(caller.Records()[2], u"last");
  }
  EXPECT_TRUE(Clean());
}

}  // namespace
