// Tovik run again from inside each host call of a run: the host may run any routine of the module
// before a call returns. Whatever runs inside, the outer command answers what its method did (0
// with the method's results) or that it could not go ahead (5, nothing of the method run), the
// inner command is whole, and nothing is left behind.
#include <functional>
#include <set>
#include <string>

#include "BlockView.h"
#include "HostErrors.h"
#include "TovikOnHost.h"

namespace {

std::u16string Lines(std::initializer_list<const char16_t*> lines) {
  std::u16string text;
  for (const char16_t* line : lines) text += std::u16string(line) + u"\r";
  return text;
}

// The outer method: parameters, every pool and array kind, a condition, a loop.
const std::u16string kOuter =
    Lines({u"C_TEXT($1;$2)", u"C_LONGINT($i;$n)", u"C_TIME($t)", u"C_BLOB($b)", u"$n:=0",
           u"For($i;1;3)", u"  $n:=$n+$i", u"End for", u"$t:=?00:00:07?",
           u"If($n=6)", u"  vOuter:=$1+$2+String($n)+String($t)", u"Else",
           u"  vOuter:=\"wrong\"", u"End if"});
const std::u16string kOuterResult = u"pq600:00:07";
const std::u16string kInnerResult = u"xy600:00:07";  // the same method run inside with x and y

constexpr int kStride = 173;

class TovikReentry : public TovikOnHost {
 protected:
  // The selectors a run of the outer method calls.
  std::set<int32_t> SelectorsOfARun(int routine, const std::u16string& text) {
    host.journal().Clear();
    host.journal().SetCapacity(0);
    EXPECT_EQ(Run(routine, text, 1, {u"p", u"q"}), 0);
    std::set<int32_t> selectors;
    for (const auto& entry : host.journal()) selectors.insert(entry.selector);
    host.journal().SetCapacity(2000);
    return selectors;
  }

  // Every call of those selectors made by the outer run is counted; the n-th runs inner() first
  // (before the host answers) or after the host's answer.
  void Arm(const std::set<int32_t>& selectors, bool before) {
    for (int32_t selector : selectors) {
      host.handlers().Override(selector, [this, before](hostsim::CallContext& call) {
        const bool fire = !inside_ && ++seen_ == trigger_;
        if (fire && before) Inner(call);
        const hostsim::Handler* model = call.host.handlers().Model(call.selector, call.block.param1);
        if (call.selector == eHS_ExecuteMethod || call.selector == eHS_ExecuteFunction) {
          const PA_Unistring record = call.block.unistring;
          auto& texts = call.selector == eHS_ExecuteMethod ? statements : conditions;
          if (!inside_)
            texts.push_back(record.text != nullptr
                                ? std::u16string(record.text, static_cast<size_t>(record.length))
                                : std::u16string());
        }
        if (model != nullptr) (*model)(call);
        if (fire && !before) Inner(call);
      });
    }
  }

  void Inner(hostsim::CallContext& call) {
    inside_ = true;
    fired_ = true;
    firedSelector_ = call.selector;
    // An inner run of the same method made once the outer one has set its result sets it again.
    outerDone_ = false;
    for (const std::u16string& statement : statements)
      if (statement.rfind(u"vOuter:=", 0) == 0) outerDone_ = true;
    inner_();
    inside_ = false;
  }

  int trigger_ = 0;
  int seen_ = 0;
  bool inside_ = false;
  bool fired_ = false;
  bool outerDone_ = false;
  int32_t firedSelector_ = 0;
  std::function<void()> inner_;
};

struct InnerCase {
  const char* name;
  // What runs inside the call; it checks its own results.
  std::function<void(TovikReentry&)> run;
  // Host code that takes the outer method's locals away: the outer run may then also stop at a
  // condition that gives no boolean (4) or leave its result unset.
  bool takesLocals = false;
};

TEST_F(TovikReentry, AnyCommandRunInsideAnyHostCallOfARun) {
  const std::u16string sealed = Seal(kOuter);
  const std::u16string innerMethod =
      Lines({u"C_TEXT($1)", u"C_LONGINT($j)", u"C_TIME($h)", u"$j:=41+1", u"$h:=?00:01:00?",
             u"vInner:=$1+String($j)+String($h)"});
  const std::vector<InnerCase> cases = {
      {"the same method",
       [&](TovikReentry& t) {
         const int32_t status = t.Run(3, sealed, 1, {u"x", u"y"});
         EXPECT_TRUE(status == 0 || status == 5) << status;
       }},
      {"the same method asking for declarations",
       [&](TovikReentry& t) {
         const int32_t status = t.Run(4, kOuter, 0, {u"x", u"y"});
         EXPECT_TRUE(status == 0 || status == 5) << status;
       }},
      {"another method",
       [&](TovikReentry& t) {
         t.language().Execute(u"vInner:=\"\"");
         const int32_t status = t.Run(4, innerMethod, 1, {u"in"});
         EXPECT_TRUE(status == 0 || status == 5) << status;
         if (status == 0) {
           EXPECT_EQ(t.Value(u"vInner"), u"in4200:01:00");
         }
       }},
      {"a method that fails",
       [&](TovikReentry& t) { EXPECT_EQ(t.Run(4, Lines({u"If(1)", u"vX:=1", u"End if"}), 1), 4); }},
      {"a wrong seal", [&](TovikReentry& t) { EXPECT_EQ(t.Run(3, kOuter + u"00000000", 1), 2); }},
      {"the seal set and cleared",
       [&](TovikReentry& t) {
         std::u16string out;
         EXPECT_EQ(t.Command(1, u"vA:=1", &out), 0);
         std::u16string back;
         EXPECT_EQ(t.Command(2, out, &back), 0);
         EXPECT_EQ(back, u"vA:=1");
       }},
      {"the process variables cleared",
       [&](TovikReentry& t) {
         t.language().Execute(u"ARRAY LONGINT(sxl_TQ_LongLocals;0)");
         t.language().Execute(u"ARRAY TEXT(stt_TQ_TextLocals;0)");
         t.language().Execute(u"xl_TQ_TimeCount:=0");
       },
       true},
      {"shut down and initialised",
       [&](TovikReentry& t) {
         t.module->Deinitialise();
         t.module->Initialise(-1, hostsim::kDefaultHostVersion, hostsim::InitLayout::Current64);
       }},
  };
  for (const int routine : {3, 4}) {
    const std::u16string& text = routine == 3 ? sealed : kOuter;
    const std::set<int32_t> selectors = SelectorsOfARun(routine, text);
    for (const bool before : {true, false}) {
      Arm(selectors, before);
      for (const InnerCase& inner : cases) {
        inner_ = [this, &inner] { inner.run(*this); };
        // A run makes thousands of host calls; each case takes every kStride-th, from its own
        // offset, so that together the cases reach calls of every phase of a run.
        const int offset = 1 + static_cast<int>(&inner - cases.data()) * 13;
        for (trigger_ = offset;; trigger_ += kStride) {
          SCOPED_TRACE(std::string("command ") + std::to_string(routine) + ", " + inner.name +
                       (before ? " before" : " after") + " the answer of call " +
                       std::to_string(trigger_));
          seen_ = 0;
          fired_ = false;
          language().Execute(u"vOuter:=\"\"");
          ForgetCalls();
          const int32_t status = Run(routine, text, 1, {u"p", u"q"});
          if (!fired_) break;
          SCOPED_TRACE("selector " + std::to_string(firedSelector_));
          const std::u16string result = Value(u"vOuter");
          if (outerDone_) {
            EXPECT_EQ(status, 0);
          } else if (inner.takesLocals) {
            EXPECT_TRUE(status == 0 || status == 4 || status == 5) << status;
            EXPECT_TRUE(result == kOuterResult || result == u"") << Narrow(result);
          } else if (status == 0) {
            EXPECT_EQ(result, kOuterResult);
          } else {
            // Nothing of the outer method ran; an inner run of the same method set its own result.
            EXPECT_EQ(status, 5);
            EXPECT_TRUE(result == u"" || result == kInnerResult) << Narrow(result);
          }
          if (HasFailure()) return;
        }
      }
    }
  }
}

}  // namespace
