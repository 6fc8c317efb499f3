// Control structures as method writers write them, run end to end through the host simulator:
// each method leaves a trace of what ran in vS, checked against what the structures mean.
#include <string>
#include <vector>

#include "TovikOnHost.h"
#include "LanguageModel.h"
#include "VariableModel.h"

namespace {

std::u16string Lines(std::initializer_list<const char16_t*> lines) {
  std::u16string text;
  for (const char16_t* line : lines) text += std::u16string(line) + u"\r";
  return text;
}

using TovikControl = TovikOnHost;

struct TraceCase {
  const char* name;
  std::u16string method;
  const char16_t* trace;
  int32_t status = 0;
};

void RunTraces(TovikControl& test, const std::vector<TraceCase>& cases) {
  for (const TraceCase& c : cases) {
    test.language().Execute(u"vS:=\"\"");
    EXPECT_EQ(test.Run(4, c.method, 0), c.status) << c.name;
    const std::u16string trace = test.Value(u"vS");
    EXPECT_EQ(trace.substr(0, 40), c.trace) << c.name << " " << trace.size();
  }
}

// Every structure, side by side and nested, as method writers write them.
TEST_F(TovikControl, StructuresRunAsWritten) {
  RunTraces(*this, {
      {"if else chain",
       Lines({u"vX:=2", u"If(vX=1)", u"vS:=vS+\"a\"", u"Else", u"If(vX=2)", u"vS:=vS+\"b\"",
              u"Else", u"vS:=vS+\"c\"", u"End if", u"End if", u"vS:=vS+\"z\""}),
       u"bz"},
      {"case without else, none true",
       Lines({u"vX:=5", u"Case of", u":(vX=1)", u"vS:=vS+\"a\"", u":(vX=2)", u"vS:=vS+\"b\"",
              u"End Case", u"vS:=vS+\"z\""}),
       u"z"},
      {"case else",
       Lines({u"vX:=5", u"Case of", u":(vX=1)", u"vS:=vS+\"a\"", u":(vX=2)", u"vS:=vS+\"b\"",
              u"Else", u"vS:=vS+\"e\"", u"End Case", u"vS:=vS+\"z\""}),
       u"ez"},
      {"case first true",
       Lines({u"vX:=1", u"Case of", u":(vX=1)", u"vS:=vS+\"a\"", u":(vX>0)", u"vS:=vS+\"b\"",
              u"Else", u"vS:=vS+\"e\"", u"End Case", u"vS:=vS+\"z\""}),
       u"az"},
      {"for negative step",
       Lines({u"C_LONGINT($i)", u"For($i;3;1;-1)", u"vS:=vS+String($i)", u"End for",
              u"vS:=vS+\"z\"+String($i)"}),
       u"321z0"},
      {"for zero trip",
       Lines({u"C_LONGINT($i)", u"For($i;5;1)", u"vS:=vS+String($i)", u"End for",
              u"vS:=vS+\"z\""}),
       u"z"},
      {"for changing its counter",
       Lines({u"C_LONGINT($i)", u"For($i;1;10)", u"vS:=vS+String($i)", u"$i:=$i+4", u"End for",
              u"vS:=vS+\"z\""}),
       u"16z"},
      {"repeat",
       Lines({u"vN:=0", u"Repeat", u"vN:=vN+1", u"vS:=vS+String(vN)", u"Until(vN>=3)",
              u"vS:=vS+\"z\""}),
       u"123z"},
      {"while zero trip",
       Lines({u"While(False)", u"vS:=vS+\"x\"", u"End While", u"vS:=vS+\"z\""}), u"z"},
      {"nested case in if in for",
       Lines({u"C_LONGINT($i)", u"For($i;1;4)", u"If($i%2=0)", u"Case of", u":($i=2)",
              u"vS:=vS+\"two\"", u"Else", u"vS:=vS+\"even\"", u"End Case", u"Else",
              u"vS:=vS+\"odd\"", u"End if", u"End for"}),
       u"oddtwooddeven"},
      {"empty bodies",
       Lines({u"If(True)", u"Else", u"End if", u"While(False)", u"End While", u"Case of",
              u"End Case", u"Repeat", u"Until(True)", u"vS:=\"z\""}),
       u"z"},
      {"only comments", Lines({u"// one", u"` two", u"  // three"}), u""},
  });
}

// Structures left open, closed by the wrong end, or written in another letter case (under a
// host whose comparison ignores it), and keywords inside texts and comments: no line runs that
// the structures around it skip, and nothing runs twice.
TEST_F(TovikControl, BrokenAndOddlyWrittenStructures) {
  SetComparison(hostsim::ComparisonMode::IgnoreCaseAndAccents);
  RunTraces(*this, {
      {"keywords in odd case",
       Lines({u"IF(False)", u"vS:=vS+\"a\"", u"ELSE", u"vS:=vS+\"b\"", u"END IF",
              u"vS:=vS+\"z\""}),
       u"bz"},
      {"keywords in strings",
       Lines({u"vS:=\"If(\"", u"vS:=vS+\"Else\"", u"vT:=\"End if\""}), u"If(Else"},
      {"crlf and cr mixes",
       u"vX:=1\r\nIf(vX=1)\rvS:=vS+\"a\"\nElse\r\n\r\nvS:=vS+\"b\"\rEnd if\n vS:=vS+\"z\"",
       u"az"},
      {"comments on keyword lines",
       Lines({u"If(False)  // no", u"vS:=vS+\"a\"", u"Else  ` yes", u"vS:=vS+\"b\"",
              u"End if // done", u"vS:=vS+\"z\""}),
       u"bz"},
      {"else without if", Lines({u"Else", u"vS:=vS+\"a\"", u"End if", u"vS:=vS+\"z\""}), u"az"},
      {"if left open", Lines({u"If(False)", u"vS:=vS+\"a\""}), u""},
      {"mismatched end",
       Lines({u"If(False)", u"vS:=vS+\"a\"", u"End While", u"vS:=vS+\"b\"", u"End if",
              u"vS:=vS+\"z\""}),
       u"z"},
      {"while left open",
       Lines({u"vN:=0", u"While(vN<3)", u"vN:=vN+1", u"vS:=vS+\"x\""}), u"x"},
      {"repeat left open", Lines({u"Repeat", u"vS:=vS+\"x\""}), u"x"},
  });
}

// Nesting of structures inside the branches of others, empty branches, lines far longer than
// the host's text buffers, and blank and comment lines between every line.
TEST_F(TovikControl, NestedBranchesLongLinesAndBlankLines) {
  const std::u16string longText(70000, u'y');
  RunTraces(*this, {
      {"nested cases with elses",
       Lines({u"vX:=3", u"vY:=2", u"Case of", u":(vX=1)", u"vS:=vS+\"a\"", u"Else",
              u"Case of", u":(vY=1)", u"vS:=vS+\"b\"", u"Else", u"vS:=vS+\"c\"",
              u"End Case", u"vS:=vS+\"d\"", u"End Case", u"vS:=vS+\"z\""}),
       u"cdz"},
      {"empty branch bodies",
       Lines({u"vX:=1", u"Case of", u":(vX=1)", u":(vX=2)", u"vS:=vS+\"b\"", u"Else",
              u"vS:=vS+\"e\"", u"End Case", u"vS:=vS+\"z\""}),
       u"z"},
      {"case in while in repeat",
       Lines({u"vN:=0", u"Repeat", u"vM:=0", u"While(vM<2)", u"vM:=vM+1", u"Case of",
              u":(vM=1)", u"vS:=vS+\"1\"", u"Else", u"vS:=vS+\"2\"", u"End Case",
              u"End While", u"vN:=vN+1", u"Until(vN=2)", u"vS:=vS+\"z\""}),
       u"1212z"},
      {"long statement", u"vS:=\"" + longText + u"\"\rvS:=String(Length(vS))", u"70000"},
      {"long condition",
       u"If(\"" + longText + u"\"=\"" + longText + u"\")\rvS:=\"t\"\rEnd if", u"t"},
      {"for in for with the same shape",
       Lines({u"C_LONGINT($i;$j)", u"For($i;1;2)", u"For($j;$i;2)", u"vS:=vS+String($i)+String($j)",
              u"End for", u"End for"}),
       u"111222"},
      {"if inside case branch with else",
       Lines({u"vX:=1", u"Case of", u":(vX=1)", u"If(False)", u"vS:=vS+\"a\"", u"Else",
              u"vS:=vS+\"b\"", u"End if", u":(vX=1)", u"vS:=vS+\"c\"", u"End Case",
              u"vS:=vS+\"z\""}),
       u"bz"},
      {"blank and comment lines everywhere",
       u"\r\r// c\rIf(True)\r\r  ` c\r\tvS:=vS+\"a\"\r\r\rElse\r\r\tvS:=vS+\"b\"\r\rEnd if\r\r",
       u"a"},
  });
}

// A For loop whose end value is the last value its counter can hold: the increment past it is
// refused by the host, the counter stays at the end value and the condition stayed true, so the
// loop ran until the host stopped answering. The loop ends instead, as after its last value.
TEST_F(TovikControl, ForLoopsReachingTheLongintLimitsEnd) {
  host.FindModel<hostsim::LanguageModel>()->SetStepBudget(5000);
  const struct {
    const char* name;
    std::u16string method;
    const char16_t* trace;
    const char16_t* counter;
    int32_t status = 0;
  } cases[] = {
      {"up to the largest longint",
       Lines({u"C_LONGINT($i)", u"For($i;2147483645;2147483647)", u"vS:=vS+\"x\"", u"End for",
              u"vS:=vS+\"z\"", u"vI:=$i"}),
       u"xxxz", u"2147483647"},
      {"up with a step of 2 stopping short of it",
       Lines({u"C_LONGINT($i)", u"For($i;2147483644;2147483647;2)", u"vS:=vS+\"x\"",
              u"End for", u"vS:=vS+\"z\"", u"vI:=$i"}),
       u"xxz", u"2147483646"},
      {"down to the smallest longint",
       Lines({u"C_LONGINT($i)", u"For($i;-2147483646;-2147483648;-1)", u"vS:=vS+\"x\"",
              u"End for", u"vS:=vS+\"z\"", u"vI:=$i"}),
       u"xxxz", u"-2147483648"},
      {"nested inside another loop",
       Lines({u"C_LONGINT($i;$j)", u"For($j;1;2)", u"For($i;2147483646;2147483647)",
              u"vS:=vS+\"x\"", u"End for", u"vS:=vS+\"-\"", u"End for", u"vI:=$i"}),
       u"xx-xx-", u"2147483647"},
      // A refused line of the method's own, last in a loop's body, is followed by the next.
      {"a refused statement last in a While's body",
       Lines({u"vI:=0", u"While(vI<3)", u"vI:=vI+1", u"vS:=vS+\"x\"", u"vS:=vS+vNoSuchVariable",
              u"End While", u"vS:=vS+\"z\""}),
       u"xxxz", u"3"},
      {"a refused statement last in a For's body",
       Lines({u"For(vI;1;3)", u"vS:=vS+\"x\"", u"vS:=vS+vNoSuchVariable", u"End for",
              u"vS:=vS+\"z\""}),
       u"xxxz", u"4"},
      // Refused for another reason, the increment stops the run as a failed condition does.
      {"a counter whose array the body empties",
       Lines({u"C_LONGINT($i)", u"For($i;1;3)", u"vS:=vS+\"x\"",
              u"ARRAY LONGINT(sxl_TQ_LongLocals;0)", u"End for", u"vS:=vS+\"z\""}),
       u"x", nullptr, 4},
  };
  for (const auto& c : cases) {
    language().Execute(u"vS:=\"\"");
    EXPECT_EQ(Run(4, c.method, 0), c.status) << c.name;
    const std::u16string trace = Value(u"vS");
    EXPECT_EQ(trace.substr(0, 20), c.trace) << c.name << ": " << trace.size() << " units";
    if (c.counter != nullptr) {
      EXPECT_EQ(Value(u"vI"), c.counter) << c.name;
    }
  }
}

// The host aborts the method inside a loop: from then on it refuses every statement and
// condition. The loop's condition, or for a For loop its increment, stops the run.
TEST_F(TovikControl, AnAbortInsideALoopEndsIt) {
  host.FindModel<hostsim::LanguageModel>()->AddCommand(u"ABORT NOW", [this](hostsim::LangCall&) {
    host.faults().ErrorOn(eHS_ExecuteMethod, 0, -128);
    host.faults().ErrorOn(eHS_ExecuteFunction, 0, -128);
    return hostsim::Value();
  });
  const struct {
    const char16_t* open;
    const char16_t* close;
    int32_t status;
  } cases[] = {
      {u"While(True)", u"End While", 4},
      {u"Repeat", u"Until(False)", 4},
      {u"For(vI;1;1000000)", u"End for", 4},
  };
  ASSERT_EQ(Run(4, u"vWarm:=1", 0), 0);  // the declarations are made
  for (const auto& c : cases) {
    language().Execute(u"vN:=0");
    ForgetCalls();
    const int32_t status = Run(4, Lines({c.open, u"vN:=vN+1", u"If(vN=3)", u"ABORT NOW",
                                        u"End if", c.close, u"vAfter:=1"}),
                               1);
    host.faults().Clear();
    EXPECT_EQ(status, c.status) << Narrow(c.open);
    EXPECT_LT(statements.size() + conditions.size(), 30u) << Narrow(c.open);
    EXPECT_EQ(Value(u"vN"), u"3") << Narrow(c.open);
  }
}

// A method sealed with line ends of carriage return and line feed runs as the same method
// unsealed.
TEST_F(TovikControl, SealedMethodsRunAsTheirText) {
  const std::u16string method = u"vX:=2\r\nIf(vX=1)\r\n  vS:=vS+\"a\"\r\nElse\r\n  vS:=vS+\"b\"\r\nEnd if\r\nvS:=vS+\"z\"";
  const std::u16string sealed = Seal(method);
  language().Execute(u"vS:=\"\"");
  EXPECT_EQ(Run(3, sealed, 0), 0);
  EXPECT_EQ(Value(u"vS"), u"bz");
  std::u16string unsealed;
  EXPECT_EQ(Command(2, sealed, &unsealed), 0);
  language().Execute(u"vS:=\"\"");
  EXPECT_EQ(Run(4, unsealed, 0), 0);
  EXPECT_EQ(Value(u"vS"), u"bz");
}

}  // namespace
