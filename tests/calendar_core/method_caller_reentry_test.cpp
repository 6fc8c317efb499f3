// DMTKCallback when the host runs a routine of the module during a call, before the method itself
// runs: while the previous result is released, or while the name of the character function is
// fetched for a call text. The routine clears the caller or prepares another call on it; the call
// in progress still goes to the method it was made for, with the parameters it was made with.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostSelectors.h"
#include "LanguageModel.h"
#include "LayerOnHost.h"
#include "MethodModel.h"
#include "core/DMTKCallback.h"

namespace {

using namespace hostsim;

class MethodCallerReentry : public LayerOnHost {
 public:
  void SetUp() override {
    LayerOnHost::SetUp();
    MethodModel& methods = *host.FindModel<MethodModel>();
    methods.AddCommand(90, u"Char", [](MethodCall&) {});
    methods.AddMethod(u"Known", 12, [this](MethodCall& call) {
      calls.push_back(u"Known " + call.TextAt(0));
      call.ReturnLongint(12);
    });
    methods.AddCommand(500, u"Command", [this](MethodCall& call) {
      calls.push_back(u"Command");
      call.ReturnLongint(500);
    });
    LanguageModel& language = *host.FindModel<LanguageModel>();
    language.AddCommand(u"Char", [](LangCall& call) {
      return Value::Text(std::u16string(1, static_cast<char16_t>(call.args.at(0).number)));
    });
    // Methods the host knows only by name in the language.
    for (const char16_t* name : {u"Echo", u"Other"}) {
      const std::u16string method = name;
      language.AddCommand(method, [this, method](LangCall& call) {
        calls.push_back(method + u" " + (call.args.empty() ? u"" : ToText(call.args[0])));
        return Value::Whole(7);
      });
    }
  }
  void TearDown() override {
    host.handlers().RemoveOverride(eHS_ClearVariable);
    LayerOnHost::TearDown();
  }
  void SetText(PA_VarBlock& record, const std::u16string& text) {
    PA_ClearVariable(&record);
    PA_Unistring string = host.strings().Create(text, module_->id());
    PA_SetStringVariable(&record, &string);
  }
  // Runs `routine` the first time the host is asked to release a variable.
  void DuringNextClear(std::function<void()> routine) {
    auto ran = std::make_shared<bool>(false);
    host.handlers().Override(eHS_ClearVariable, [ran, routine](CallContext& c) {
      if (!*ran) {
        *ran = true;
        routine();
      }
      (*c.host.handlers().Model(c.selector, c.block.param1))(c);
    });
  }

  std::vector<std::u16string> calls;
};

// The previous result is released before the call (a host call); a routine run meanwhile that
// clears the caller or prepares it for another method or command must not turn the call in
// progress into a call of that other target, or into a call of no method at all.
TEST_F(MethodCallerReentry, ARoutineRunWhileTheResultIsReleasedLeavesTheCallToItsMethod) {
  struct Case {
    const char16_t* prepared;  // the method the call is made for
    const char* during;        // what the routine does to the caller
    std::u16string expected;   // the call the host receives
    int32_t result;
  };
  const std::vector<Case> cases = {
      {u"Known", "clear", u"Known first", 12},  {u"Known", "command", u"Known first", 12},
      {u"Known", "method", u"Known first", 12}, {u"Echo", "clear", u"Echo first", 7},
      {u"Echo", "command", u"Echo first", 7},   {u"Echo", "method", u"Echo first", 7},
  };
  DMTKCallback caller;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.during) + " " + (c.prepared[0] == u'K' ? "by id" : "by name"));
    caller.SetMethod(c.prepared);
    SetText(caller.Records()[1], u"first");
    PA_SetLongintVariable(&caller.Records()[2], 2);
    const std::string during = c.during;
    DuringNextClear([&]() {
      if (during == "clear") caller.ClearParameters(true);
      if (during == "command") caller.SetCommand(500, 2);
      if (during == "method") {
        caller.SetMethod(u"Other");
        SetText(caller.Records()[1], u"second");
      }
    });
    calls.clear();
    EXPECT_EQ(caller.CallNow(true, 2), c.result);
    EXPECT_EQ(caller.LastError(), 0);
    EXPECT_EQ(calls, std::vector<std::u16string>{c.expected});
    host.handlers().RemoveOverride(eHS_ClearVariable);
  }
  caller.ClearParameters(true);
  EXPECT_TRUE(Clean());
}

// The name of the character function is fetched from the host on first use, while a call text is
// written; a routine run meanwhile may set the text parameter being written to another text and
// release the one the call was made with. The call still quotes the text it began with.
TEST_F(MethodCallerReentry, ARoutineRunWhileTheCharacterFunctionIsNamedLeavesTheTextWhole) {
  DMTKCallback caller;
  caller.SetMethod(u"Echo");
  SetText(caller.Records()[1], u"a\"b");
  PA_SetLongintVariable(&caller.Records()[2], 2);
  bool ran = false;
  host.handlers().Override(eHS_GetCommandName, [&](CallContext& c) {
    if (!ran) {
      ran = true;
      SetText(caller.Records()[1], u"second");
    }
    (*c.host.handlers().Model(c.selector, c.block.param1))(c);
  });
  calls.clear();
  EXPECT_EQ(caller.CallNow(true, 2), 7);
  host.handlers().RemoveOverride(eHS_GetCommandName);
  ASSERT_TRUE(ran);
  EXPECT_EQ(calls, std::vector<std::u16string>{u"Echo a\"b"});
  EXPECT_EQ(host.FindModel<LanguageModel>()->received().back(), u"Echo(\"a\"+Char(34)+\"b\";2)");
  caller.ClearParameters(true);
  EXPECT_TRUE(Clean());
}

}  // namespace
