// Tovik against a host that answers the runner's own statements and text replacements with an
// error or with no answer, and that runs the runner again inside them: a run either gives the
// method's results or answers 5 with no line of the method run.
#include "BlockView.h"
#include "HostErrors.h"
#include "LanguageModel.h"
#include "TovikOnHost.h"

namespace {

std::u16string Lines(std::initializer_list<const char16_t*> lines, const char16_t* end = u"\r") {
  std::u16string text;
  for (const char16_t* line : lines) text += std::u16string(line) + end;
  return text;
}

std::u16string StatementOf(const hostsim::CallContext& call) {
  const PA_Unistring record = call.block.unistring;
  return record.text != nullptr ? std::u16string(record.text, static_cast<size_t>(record.length))
                                : std::u16string();
}

bool EndsWith(const std::u16string& text, const std::u16string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A method whose locals take storage of every kind: a time pool variable, a longint and a text
// array element, and $1.
const std::u16string kMethod = Lines({u"C_TIME($h)", u"C_LONGINT($i)", u"C_TEXT($1)",
                                      u"$h:=?00:00:07?", u"$i:=7",
                                      u"vResult:=$1+String($i)+String($h)"});
const std::u16string kResult = u"p700:00:07";

using TovikAnswers = TovikOnHost;

// A host that keeps the old text of a replacement as long as the new one (line feeds made
// carriage returns, a tab between words made a blank) went unnoticed: the method's lines ran
// joined into one, or End<tab>if left the If open, and the run answered 0.
TEST_F(TovikAnswers, ATextTheHostKeepsStopsTheRun) {
  const std::u16string method = Lines(
      {u"C_LONGINT($i)", u"C_TEXT($1)", u"If\t($i=0)", u"$i:=7", u"End\tif", u"vA:=$1+String($i)"},
      u"\n");
  int replacements = 0;
  host.handlers().Override(eHS_SetUnistring, [&replacements](hostsim::CallContext& call) {
    ++replacements;
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
  });
  ASSERT_EQ(Run(4, method, 0, {u"p"}), 0);
  ASSERT_EQ(Value(u"vA"), u"p7");
  replacements = 0;
  ASSERT_EQ(Run(4, method, 1, {u"p"}), 0);
  const int count = replacements;
  ASSERT_GT(count, 2);
  for (const bool answered : {true, false}) {
    for (int nth = 1; nth <= count; ++nth) {
      SCOPED_TRACE((answered ? "error on replacement " : "no answer to replacement ") +
                   std::to_string(nth));
      language().Execute(u"vA:=\"\"");
      ForgetCalls();
      if (answered)
        host.faults().ErrorOn(eHS_SetUnistring, nth, hostsim::kHostBadReference);
      else
        host.faults().NoAnswerOn(eHS_SetUnistring, nth);
      const int32_t status = Run(4, method, 1, {u"p"});
      host.faults().Clear();
      if (status == 0) {
        EXPECT_EQ(Value(u"vA"), u"p7");
        continue;
      }
      EXPECT_EQ(status, 5);
      EXPECT_EQ(Value(u"vA"), u"");
      EXPECT_TRUE(statements.empty());
      EXPECT_TRUE(conditions.empty());
    }
  }
}

// A declaration the host answered with an error went unnoticed: the storage it makes did not
// exist, the locals that needed it were replaced by nothing (":=7", "String()"), and the run
// answered 0; as the parameter carrier was declared all the same, every later run took the
// declarations as standing and went the same way. The run answers 5 with nothing of the method
// run, and the next one declares again.
class TovikRefusedDeclaration : public TovikOnHost, public ::testing::WithParamInterface<int> {};

TEST_P(TovikRefusedDeclaration, StopsTheRunAndIsMadeByTheNext) {
  const int nth = GetParam();
  language().Execute(u"vResult:=\"\"");
  host.faults().ErrorOn(eHS_ExecuteMethod, nth, hostsim::kHostBadReference);
  EXPECT_EQ(Run(4, kMethod, 0, {u"p"}), 5);
  host.faults().Clear();
  EXPECT_EQ(Value(u"vResult"), u"");
  EXPECT_EQ(statements.size(), static_cast<size_t>(nth - 1)) << "the declarations stopped";
  EXPECT_TRUE(conditions.empty());

  EXPECT_EQ(Run(4, kMethod, 1, {u"p"}), 0);
  EXPECT_EQ(Value(u"vResult"), kResult);
}

// The longint array, the text array, the time counter, the first time pool variable, the
// parameter carrier.
INSTANTIATE_TEST_SUITE_P(Declarations, TovikRefusedDeclaration,
                         ::testing::Values(1, 3, 8, 11, 310));

// The statement that copies the carrier into a parameter's local: answered with an error, the
// local kept no parameter and the run answered 0 with "700:00:07"; with a run made inside it
// before it ran, the local took the inner run's parameter. Both answer 5 with nothing of the
// method run; the inner run is whole.
TEST_F(TovikAnswers, AParameterAssignmentThatFailsStopsTheRun) {
  ASSERT_EQ(Run(4, kMethod, 0, {u"p"}), 0);
  bool runInside = false;
  bool armed = false;
  host.handlers().Override(eHS_ExecuteMethod, [&](hostsim::CallContext& call) {
    if (armed && EndsWith(StatementOf(call), u":=tt_TQ_Text_Var")) {
      armed = false;
      if (runInside) {
        EXPECT_EQ(Run(4, Lines({u"C_TEXT($1)", u"vInner:=$1"}), 1, {u"inner"}), 0);
      } else {
        call.block.error = hostsim::kHostBadReference;
        return;
      }
    }
    statements.push_back(StatementOf(call));
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
  });
  for (const bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "a run inside the assignment" : "an error");
    runInside = inside;
    armed = true;
    language().Execute(u"vResult:=\"\"");
    ForgetCalls();
    EXPECT_EQ(Run(4, kMethod, 1, {u"p"}), 5);
    EXPECT_FALSE(armed);
    EXPECT_EQ(Value(u"vResult"), u"");
    for (const std::u16string& statement : statements) {
      EXPECT_TRUE(EndsWith(statement, u":=tt_TQ_Text_Var") || statement.rfind(u"vInner:=", 0) == 0)
          << Narrow(statement);
    }
    if (inside) {
      EXPECT_EQ(Value(u"vInner"), u"inner");
    }
  }
  EXPECT_EQ(Run(4, kMethod, 1, {u"p"}), 0);
  EXPECT_EQ(Value(u"vResult"), kResult);
}

// The runner's own handles (its two tables, the texts it builds statements in) against a host that
// leaves a resize or a size request unanswered (the block comes back as sent). An unanswered
// resize read as done: the table's new entries were cleared past the handle's end. An unanswered
// size read as 0: the next part of a statement was written over its beginning and the statement
// went to the host cut, the run answering 0.
TEST_F(TovikAnswers, AResizeOrSizeTheHostLeavesUnansweredStopsTheRun) {
  const std::u16string method =
      Lines({u"C_TIME($start;$later)", u"$start:=?00:00:07?", u"$later:=$start+60", u"vA:=1",
             u"vA:=vA+1", u"vA:=vA+1", u"vA:=vA+1", u"vA:=vA+1", u"vA:=vA+1", u"vA:=vA+1",
             u"vResult:=String($start)+\"/\"+String($later)+\"/\"+String(vA)"});
  const std::u16string expected = u"00:00:07/00:01:07/7";
  ASSERT_EQ(Run(4, method, 0), 0);
  int64_t operation = 0;
  int calls = 0;
  int unanswered = 0;  // the call of that operation left unanswered; 0: none
  host.handlers().Override(eHS_HandleMemory, [&](hostsim::CallContext& call) {
    if (call.block.param1 == operation && ++calls == unanswered) return;
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
  });
  const struct {
    const char* name;
    int64_t operation;
  } cases[] = {{"resize", eHM_SetSize}, {"size", eHM_GetSize}};
  for (const auto& c : cases) {
    operation = c.operation;
    calls = unanswered = 0;
    ASSERT_EQ(Run(4, method, 1), 0);
    const int count = calls;
    ASSERT_GT(count, 0) << c.name;
    for (unanswered = 1; unanswered <= count; ++unanswered) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(unanswered));
      calls = 0;
      language().Execute(u"vResult:=\"\"");
      ForgetCalls();
      const int32_t status = Run(4, method, 1);
      if (status == 0) {
        EXPECT_EQ(Value(u"vResult"), expected);
        continue;
      }
      EXPECT_EQ(status, 5);
      EXPECT_EQ(Value(u"vResult"), u"");
      EXPECT_TRUE(statements.empty());
      EXPECT_TRUE(conditions.empty());
    }
  }
}

// A read of the runner's own variables that the host answers with an error. The storage of a
// local taken for a variable of another kind left the local out of its lines (":=$1", "$i" gone)
// and the run answered 0; inside another run, a carrier not read made the inner run take the
// declarations for missing and declare them again while the outer run's locals lived in them.
// Each such run answers 5 with nothing of its method run; the outer run keeps its locals.
TEST_F(TovikAnswers, AReadOfTheRunnersVariablesThatFailsStopsTheRun) {
  ASSERT_EQ(Run(4, kMethod, 0, {u"p"}), 0);
  const struct {
    const char16_t* variable;
  } cases[] = {{u"sxl_TQ_LongLocals"}, {u"stt_TQ_TextLocals"}, {u"xl_TQ_TimeCount"},
               {u"h_TQ_Variable_"}};
  const std::u16string* failing = nullptr;
  host.handlers().Override(eHS_GetVariable, [&failing](hostsim::CallContext& call) {
    const std::u16string name = hostsim::BlockView(call.block).text1();
    if (failing != nullptr && name.rfind(*failing, 0) == 0) {
      call.block.error = hostsim::kHostBadReference;
      return;
    }
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.variable));
    const std::u16string variable = c.variable;
    failing = &variable;
    language().Execute(u"vResult:=\"\"");
    ForgetCalls();
    EXPECT_EQ(Run(4, kMethod, 1, {u"p"}), 5);
    failing = nullptr;
    EXPECT_EQ(Value(u"vResult"), u"");
    EXPECT_TRUE(statements.empty());
  }

  // A run inside another whose read of the carrier fails.
  host.FindModel<hostsim::LanguageModel>()->AddCommand(u"RUN INNER", [&](hostsim::LangCall&) {
    const std::u16string carrier = u"tt_TQ_Text_Var";
    failing = &carrier;
    const int32_t status = Run(4, Lines({u"C_LONGINT($j)", u"$j:=99", u"vInner:=String($j)"}), 1);
    failing = nullptr;
    return hostsim::Value::Whole(status);
  });
  language().Execute(u"vInner:=\"none\"");
  EXPECT_EQ(Run(4,
                Lines({u"C_LONGINT($i)", u"C_TEXT($1)", u"$i:=5", u"vStatus:=RUN INNER",
                       u"vOuter:=$1+String($i)"}),
                1, {u"out"}),
            0);
  EXPECT_EQ(Value(u"vStatus"), u"5");
  EXPECT_EQ(Value(u"vInner"), u"none");
  EXPECT_EQ(Value(u"vOuter"), u"out5");
}

}  // namespace
