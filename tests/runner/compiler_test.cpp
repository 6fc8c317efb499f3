// The control-structure compiler: the worked examples compile to exactly their tables, and each
// structure gets the successors that make it run as the host language runs it.
#include "ExampleTables.h"
#include "RunnerOnHost.h"
#include "RefusalCounter.h"
#include "SmallStack.h"
#include "TQTableStore.h"

namespace {

class Compiling : public RunnerOnHost {
 public:
  void SetUp() override {
    RunnerOnHost::SetUp();
    InitTKVariables(0);  // the local arrays start empty
  }
};

using Rows = std::vector<Row>;

TEST_F(Compiling, ForWithIfElseExample) {
  Rows expected;
  for (const auto& line : runnerexamples::kForWithIfElseTable)
    expected.push_back({line.type, line.code, line.onTrue, line.onFalse});
  EXPECT_EQ(Compile(runnerexamples::kForWithIfElseMethod), expected);
}

TEST_F(Compiling, CaseOfExample) {
  EXPECT_EQ(Compile({u"Case of", u":(vX=1)", u"vY:=1", u":(vX=2)", u"vY:=2", u"Else", u"vY:=3",
                     u"End Case"}),
            (Rows{
                {7, u"", 1, 2},
                {12, u"", 2, 2},
                {11, u"(vX=1)", 3, 6},
                {12, u"", 4, 4},
                {0, u"vY:=1", 5, 5},
                {12, u"", 13, 13},
                {11, u"(vX=2)", 7, 11},
                {12, u"", 8, 8},
                {0, u"vY:=2", 9, 9},
                {12, u"", 13, 13},
                {9, u"", 11, 13},
                {0, u"vY:=3", 12, 12},
                {8, u"", 13, 13},
            }));
}

TEST_F(Compiling, LoopsAndPlainIf) {
  const struct {
    const char* name;
    std::vector<std::u16string> method;
    Rows rows;
  } cases[] = {
      {"If without Else",
       {u"If(a=1)", u"b:=1", u"End if", u"c:=1"},
       {{1, u"(a=1)", 1, 3}, {0, u"b:=1", 2, 2}, {2, u"", 3, 3}, {0, u"c:=1", 4, 4}}},
      // The last Else was taken for the If's, so the true part ran on into the first Else part.
      // The first Else ends the true part, as the first Else of a Case of ends its branches.
      {"If with Else twice: the first Else ends the true part",
       {u"If(a=1)", u"b:=1", u"Else", u"b:=2", u"Else", u"b:=3", u"End if"},
       {{1, u"(a=1)", 1, 4},
        {0, u"b:=1", 2, 2},
        {12, u"", 9, 9},
        {9, u"", 4, 4},
        {0, u"b:=2", 5, 5},
        {12, u"", 6, 6},
        {9, u"", 7, 7},
        {0, u"b:=3", 8, 8},
        {2, u"", 9, 9}}},
      {"Repeat",
       {u"Repeat", u"a:=a+1", u"Until(a=3)"},
       {{5, u"", 1, 1}, {0, u"a:=a+1", 2, 2}, {6, u"(a=3)", 3, 0}}},
      {"While",
       {u"While(a<3)", u"a:=a+1", u"End While"},
       {{3, u"(a<3)", 1, 4}, {0, u"a:=a+1", 2, 2}, {12, u"", 3, 3}, {4, u"", 0, 0}}},
      {"For counting down, end value a call",
       {u"For(i;Size of array(a);1;-1)", u"End for"},
       {{0, u"i:=Size of array(a)", 1, 1},
        {3, u"(i>=1)", 2, 5},
        {12, u"", 3, 3},
        {0, u"i:=i+(-1)", 4, 4},
        {4, u"", 1, 1}}},
      // The sign of the step was read from its first unit, so a blank before the minus made the
      // loop count up: For($i;3;1; -1) ran no time instead of three.
      {"For with a blank before the minus of its step counts down",
       {u"For(i;3;1; -1)", u"End for"},
       {{0, u"i:=3", 1, 1},
        {3, u"(i>=1)", 2, 5},
        {12, u"", 3, 3},
        {0, u"i:=i+( -1)", 4, 4},
        {4, u"", 1, 1}}},
      {"For written with blanks around its arguments",
       {u"For ( i ; 3 ; 1 ; -1 )", u"End for"},
       {{0, u" i := 3 ", 1, 1},
        {3, u"( i >= 1 )", 2, 5},
        {12, u"", 3, 3},
        {0, u" i := i +( -1 )", 4, 4},
        {4, u"", 1, 1}}},
      // The arguments were cut at every ";", so a start or end value that is a call of several
      // arguments was cut inside the call.
      {"For whose values are calls of several arguments",
       {u"For(i;Max(1;2);Position(\";\";t;2))", u"End for"},
       {{0, u"i:=Max(1;2)", 1, 1},
        {3, u"(i<=Position(\";\";t;2))", 2, 5},
        {12, u"", 3, 3},
        {0, u"i:=i+(1)", 4, 4},
        {4, u"", 1, 1}}},
      {"For whose step is a call, and a quoted text holding a parenthesis",
       {u"For(i;Length(\")\\\"\");1;Step(\";\";-1))", u"End for"},
       {{0, u"i:=Length(\")\\\"\")", 1, 1},
        {3, u"(i<=1)", 2, 5},
        {12, u"", 3, 3},
        {0, u"i:=i+(Step(\";\";-1))", 4, 4},
        {4, u"", 1, 1}}},
      // Without its End for, the loop's last line was taken for the empty line before End for and
      // replaced by the increment: the method lost that line. Like a While without its End, the
      // loop now runs its body once.
      {"For without End for keeps its last line",
       {u"For(i;1;3)", u"a:=1"},
       {{0, u"i:=1", 1, 1}, {3, u"(i<=3)", 2, 5}, {12, u"", 3, 3}, {0, u"a:=1", 4, 4}}},
      {"For without End for around a closed For keeps the inner loop's End for",
       {u"For(i;1;3)", u"For(j;1;2)", u"End for"},
       {{0, u"i:=1", 1, 1},
        {3, u"(i<=3)", 2, 9},
        {12, u"", 3, 3},
        {0, u"j:=1", 4, 4},
        {3, u"(j<=2)", 5, 8},
        {12, u"", 6, 6},
        {0, u"j:=j+(1)", 7, 7},
        {4, u"", 4, 4}}},
      {"Case of without Else",
       {u"Case of", u":(a=1)", u"b:=1", u"End Case"},
       {{7, u"", 1, 2}, {12, u"", 2, 2}, {11, u"(a=1)", 3, 6}, {12, u"", 4, 4}, {0, u"b:=1", 5, 5},
        {8, u"", 6, 6}}},
      {"closing lines with nothing open are ordinary",
       {u"End if", u"Else", u"Until(x)"},
       {{2, u"", 1, 1}, {12, u"", 2, 2}, {9, u"", 3, 3}, {6, u"(x)", 4, 4}}},
      {"While without End runs to the end of the table",
       {u"While(a<3)", u"a:=a+1"},
       {{3, u"(a<3)", 1, 3}, {0, u"a:=a+1", 2, 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Compile(c.method), c.rows) << c.name;
}

TEST_F(Compiling, NestedStructuresCompileWhereTheyStand) {
  EXPECT_EQ(Compile({u"While(a<3)", u"If(a=1)", u"Repeat", u"b:=b+1", u"Until(b>2)", u"End if",
                     u"a:=a+1", u"End While"}),
            (Rows{
                {3, u"(a<3)", 1, 9},
                {1, u"(a=1)", 2, 6},
                {5, u"", 3, 3},
                {0, u"b:=b+1", 4, 4},
                {6, u"(b>2)", 5, 2},
                {2, u"", 6, 6},
                {0, u"a:=a+1", 7, 7},
                {12, u"", 8, 8},
                {4, u"", 0, 0},
            }));
}

// Structures nested a million deep compile on a thread with a 1 MB stack. None is closed, so
// each holds every line after it (a million closed ones would not fit in one host handle); each
// gets the successors of its kind, its missing closing line counted past the end of the table
// after the missing closing lines of the structures inside it.
TEST_F(Compiling, MillionDeepNestingCompilesOnASmallStack) {
  constexpr TQLong kDepth = 1000000;
  constexpr TQLong kKinds[] = {eTQ_If, eTQ_While, eTQ_Repeat, eTQ_CaseOf};
  TQMethodArray table = METH_CreateCodeLineArray();
  for (TQLong line = 0; line < kDepth; ++line) {
    ASSERT_EQ(TQTableGrow(table, sizeof(CodeLineBlock)), line);  // types only: no host texts
    METH_SetLineType(table, line, kKinds[line % 4]);
  }
  RunOnSmallStack(1 << 20, [&] { ParseCodeLines(table); });

  TQLong wrong = 0, firstWrong = -1;
  for (TQLong line = 0; line < kDepth; ++line) {
    const bool repeat = kKinds[line % 4] == eTQ_Repeat;
    const TQLong after = 2 * kDepth - line;
    const bool right = METH_GetTrueLine(table, line) == line + 1 &&
                       METH_GetFalseLine(table, line) == (repeat ? line + 1 : after);
    if (!right && wrong++ == 0) firstWrong = line;
  }
  EXPECT_EQ(wrong, 0) << "first wrong line " << firstWrong;
  METH_ReleaseCodeLineArray(&table);
}

// The dump arrays take every line or none: with each memory request refused in turn, an array
// the host cannot grow keeps its size, and no copy of a line's code is left with nobody (the
// teardown report would list it).
TEST_F(Compiling, DumpArraysTakeEveryLineOrNoneWhenTheHostRefusesMemory) {
  HostText source(u"If(a=1)\rb:=\"x\"\rEnd if\r");
  TQMethodArray table = METH_CreateCodeLineArray();
  TQLocalVarArray locals = VAR_CreateLocalArray();
  ParseMethodText(source.get(), &table, &locals);
  ParseCodeLines(table);
  const TQLong lines = METH_GetSizeOfArray(table);
  const std::u16string arrays[] = {u"sxl_TQ_MethodType", u"stt_TQ_MethodLines",
                                   u"sxl_TQ_MethodTrue", u"sxl_TQ_MethodFalse"};
  auto sizeOf = [&](const std::u16string& array) {
    return std::stoll(Narrow(ValueText(u"Size of array(" + array + u")")));
  };
  int refused = 0;
  CountRefusedMemory(host, &refused);
  for (int k = 1; k < 1000; ++k) {
    SCOPED_TRACE("k " + std::to_string(k));
    std::vector<long long> before;
    for (const auto& array : arrays) before.push_back(sizeOf(array));
    refused = 0;
    host.faults().FailMemoryOn(k);
    DumpMethodLines(table);
    host.faults().Clear();
    for (size_t a = 0; a < 4; ++a) {
      const long long grown = sizeOf(arrays[a]) - before[a];
      EXPECT_TRUE(grown == 0 || grown == lines) << Narrow(arrays[a]) << " grew by " << grown;
    }
    if (refused == 0) {  // k is past the last request
      EXPECT_EQ(ValueText(u"stt_TQ_MethodLines{Size of array(stt_TQ_MethodLines)-1}"), u"b:=\"x\"");
      break;
    }
  }
  METH_ReleaseCodeLineArray(&table);
  VAR_ReleaseLocalArray(&locals);
}

TEST_F(Compiling, NullTablesAreRefused) {
  EXPECT_EQ(ParseCommand(nullptr, 4), 4);
  EXPECT_EQ(Parse_If(nullptr, 4), 5);
  EXPECT_EQ(Parse_For(nullptr, 4), 5);
  ParseCodeLines(nullptr);
  EXPECT_EQ(ExecuteMethod(nullptr), eTQ_OK);
}

}  // namespace
