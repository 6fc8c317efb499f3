// Tovik against a host that refuses the runner's writes to its process variables, and with pool
// counters at their limits: a run either gives the method's results or answers 5 with no line of
// the method run, and leaves nothing behind.
#include "BlockView.h"
#include "HostErrors.h"
#include "TovikOnHost.h"

namespace {

std::u16string Lines(std::initializer_list<const char16_t*> lines) {
  std::u16string text;
  for (const char16_t* line : lines) text += std::u16string(line) + u"\r";
  return text;
}

using TovikWrites = TovikOnHost;

// Each write the host refused went unnoticed and the run answered 0: a refused pool counter or
// array element gave two locals one variable ($a and $b both 00:00:02), a refused array write
// left a local no element (the method's lines failed in the host), and a refused carrier gave a
// parameter local the text of the parameter before it or of an earlier run. The record the host
// did not take was lost as well (the teardown report names it).
TEST_F(TovikWrites, AWriteTheHostRefusesStopsTheRun) {
  const std::u16string method =
      Lines({u"C_TIME($a;$b)", u"C_BLOB($x)", u"C_LONGINT($i;$j)", u"C_TEXT($1;$2)",
             u"$a:=?00:00:01?", u"$b:=?00:00:02?", u"$i:=1", u"$j:=2",
             u"vResult:=$1+$2+String($a)+String($b)+String($i)+String($j)"});
  const std::u16string expected = u"pq00:00:0100:00:0212";
  for (const int32_t declareFlag : {1, 0}) {
    SCOPED_TRACE("declare flag " + std::to_string(declareFlag));
    ASSERT_EQ(Run(4, method, declareFlag, {u"p", u"q"}), 0);
    ASSERT_EQ(Value(u"vResult"), expected);
    int refusedRuns = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE("write " + std::to_string(nth));
      language().Execute(u"vResult:=\"\"");
      ForgetCalls();
      host.faults().ErrorOn(eHS_SetVariable, nth, hostsim::kHostBadReference);
      const int32_t status = Run(4, method, declareFlag, {u"p", u"q"});
      host.faults().Clear();
      if (status == 0) {  // past the run's last write
        EXPECT_EQ(Value(u"vResult"), expected);
        break;
      }
      ++refusedRuns;
      EXPECT_EQ(status, 5);
      EXPECT_EQ(Value(u"vResult"), u"");
      EXPECT_TRUE(conditions.empty());
      // Only declarations and the assignments of the parameters before the refusal may have
      // reached the host.
      for (const std::u16string& statement : statements) {
        const bool declaration = statement.rfind(u"C_", 0) == 0 ||
                                 statement.rfind(u"ARRAY ", 0) == 0;
        const bool assignment = statement.size() > 16 &&
                                statement.compare(statement.size() - 16, 16,
                                                  u":=tt_TQ_Text_Var") == 0;
        EXPECT_TRUE(declaration || assignment) << Narrow(statement);
      }
    }
    // Three counters reset when declaring, then two time and one blob counter and variable, two
    // longint and two text elements, two carriers.
    EXPECT_EQ(refusedRuns, declareFlag == 0 ? 15 : 12);
  }
}

// A counter at the longint's last value wrapped: its pool variable was
// "h_TQ_Variable_-2147483647", which the host reads as a subtraction, so the local held nothing
// and the run answered 0. A counter with no next pool number (at that value, or set below 0 by
// method code) answers 5 and runs nothing; the counter is left as it was.
TEST_F(TovikWrites, APoolCounterWithNoNextNumberStopsTheRun) {
  const std::u16string method = Lines({u"C_TIME($t)", u"$t:=?00:00:05?", u"vResult:=String($t)"});
  ASSERT_EQ(Run(4, method, 0), 0);
  const struct {
    const char16_t* value;
    int32_t status;
    const char16_t* after;
  } cases[] = {
      {u"2147483646", 0, u"2147483647"},
      {u"2147483647", 5, u"2147483647"},
      {u"-1", 5, u"-1"},
      {u"-2147483648", 5, u"-2147483648"},
      {u"0", 0, u"1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.value));
    language().Execute(u"xl_TQ_TimeCount:=" + std::u16string(c.value));
    language().Execute(u"vResult:=\"\"");
    ForgetCalls();
    EXPECT_EQ(Run(4, method, 1), c.status);
    EXPECT_EQ(Value(u"xl_TQ_TimeCount"), c.after);
    EXPECT_EQ(Value(u"vResult"), c.status == 0 ? u"00:00:05" : u"");
    if (c.status != 0) {
      EXPECT_TRUE(statements.empty());
    }
  }
}

// Past a pool's hundredth variable each new one is declared when a local takes it. A declaration
// the host answered with an error went unnoticed: the local's variable was never made (or kept
// another kind), the method's lines on it failed in the host and the run answered 0.
TEST_F(TovikWrites, APoolVariableTheHostDoesNotDeclareStopsTheRun) {
  const std::u16string method =
      Lines({u"C_TIME($t)", u"$t:=$t+60", u"vResult:=String($t)"});
  ASSERT_EQ(Run(4, method, 0), 0);
  language().Execute(u"xl_TQ_TimeCount:=100");
  language().Execute(u"vResult:=\"\"");
  ForgetCalls();
  host.faults().ErrorOn(eHS_ExecuteMethod, 1, hostsim::kHostBadReference);
  EXPECT_EQ(Run(4, method, 1), 5);
  host.faults().Clear();
  EXPECT_TRUE(statements.empty());  // the refused declaration never reached the model
  EXPECT_EQ(Value(u"vResult"), u"");

  EXPECT_EQ(Run(4, method, 1), 0);  // the next run declares its own variable
  EXPECT_EQ(Value(u"vResult"), u"00:01:00");
  EXPECT_EQ(Value(u"xl_TQ_TimeCount"), u"102");
}

// The host may run any routine of the module before a call returns. A run made inside the call
// that handed a parameter to the carrier variable put its own parameter there, and the outer
// run's local received the inner run's text with answer 0. The outer run answers 5 and runs
// nothing; the inner run is whole.
TEST_F(TovikWrites, ARunInsideTheCarriersWriteStopsTheOuterRun) {
  bool armed = true;
  host.handlers().Override(eHS_SetVariable, [this, &armed](hostsim::CallContext& call) {
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
    if (!armed || hostsim::BlockView(call.block).text1() != u"tt_TQ_Text_Var") return;
    armed = false;
    EXPECT_EQ(Run(4, Lines({u"C_TEXT($1)", u"vInner:=$1"}), 1, {u"inner"}), 0);
  });
  const std::u16string method = Lines({u"C_TEXT($1)", u"vResult:=$1"});
  ASSERT_EQ(Run(4, u"vWarm:=1", 0), 0);
  armed = true;
  language().Execute(u"vResult:=\"\"");
  EXPECT_EQ(Run(4, method, 1, {u"outer"}), 5);
  EXPECT_FALSE(armed);
  EXPECT_EQ(Value(u"vInner"), u"inner");
  EXPECT_EQ(Value(u"vResult"), u"");

  EXPECT_EQ(Run(4, method, 1, {u"outer"}), 0);  // nothing runs inside this one
  EXPECT_EQ(Value(u"vResult"), u"outer");
}

}  // namespace

