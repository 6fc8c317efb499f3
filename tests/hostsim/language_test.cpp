// The simulated host language, driven as the method runner drives it: declarations, assignments,
// conditions evaluated with EXECUTE FUNCTION, loops driven from outside, failing statements, the
// step budget, commands added by a test, and the two text comparison modes.
#include <cstring>
#include <vector>

#include "../runner/ExampleTables.h"
#include "ConversionModel.h"
#include "LangLexer.h"
#include "LanguageModel.h"
#include "LayerOnHost.h"
#include "VariableModel.h"

namespace {

using namespace hostsim;

using Language = LayerOnHost;

TEST_F(Language, TheRunnersDeclarationsMakeVariablesOfTheirKinds) {
  const struct {
    const char16_t* statement;
    const char16_t* name;
    uint8_t kind;
  } cases[] = {
      {u"ARRAY LONGINT(sxl_TQ_LongLocals;0)", u"sxl_TQ_LongLocals", 16},
      {u"ARRAY REAL(str_TQ_RealLocals;0)", u"str_TQ_RealLocals", 14},
      {u"ARRAY TEXT(stt_TQ_TextLocals;0)", u"stt_TQ_TextLocals", 34},
      {u"ARRAY DATE(sd_TQ_DateLocals;0)", u"sd_TQ_DateLocals", 17},
      {u"ARRAY BOOLEAN(sf_TQ_BooleanLocals;0)", u"sf_TQ_BooleanLocals", 22},
      {u"ARRAY PICTURE(si_TQ_PictLocals;0)", u"si_TQ_PictLocals", 19},
      {u"C_LONGINT(xl_TQ_BlobCount)", u"xl_TQ_BlobCount", 9},
      {u"C_BLOB(ob_TQ_Variable_1)", u"ob_TQ_Variable_1", 30},
      {u"C_TIME(h_TQ_Variable_1)", u"h_TQ_Variable_1", 11},
      {u"C_POINTER(p_TQ_Variable_1)", u"p_TQ_Variable_1", 23},
      {u"C_TEXT(tt_TQ_Text_Var)", u"tt_TQ_Text_Var", 33},
      {u"C_REAL(vR)", u"vR", 1},
      {u"C_BOOLEAN(vB)", u"vB", 6},
      {u"C_DATE(vD)", u"vD", 4},
      {u"C_PICTURE(vP)", u"vP", 10},
      {u"C_INTEGER(vI)", u"vI", 9},
      {u"C_STRING(80;vS)", u"vS", 33},
      {u"ARRAY INTEGER(aI;3)", u"aI", 15},
      {u"ARRAY TIME(aH;1)", u"aH", 32},
  };
  for (const auto& c : cases) {
    Execute(c.statement);
    EXPECT_EQ(PA_GetLastError(), 0) << Narrow(c.statement);
    PA_VarBlock record = PA_GetVariable(c.name);
    EXPECT_EQ(Val(record.kind), c.kind) << Narrow(c.statement);
    PA_ClearVariable(&record);
  }
  // Declaring again keeps a variable's value; ARRAY ...(a;0) empties the array.
  Execute(u"xl_TQ_BlobCount:=3");
  Execute(u"C_LONGINT(xl_TQ_BlobCount)");
  EXPECT_EQ(PA_GetLongintVariable(PA_GetVariable(u"xl_TQ_BlobCount")), 3);
  Execute(u"ARRAY LONGINT(sxl_TQ_LongLocals;2)");
  Execute(u"sxl_TQ_LongLocals{2}:=9");
  Execute(u"ARRAY LONGINT(sxl_TQ_LongLocals;0)");
  PA_VarBlock emptied = PA_GetVariable(u"sxl_TQ_LongLocals");
  EXPECT_EQ(PA_GetArrayNbElements(emptied), 0);
  PA_ClearVariable(&emptied);
  EXPECT_TRUE(Clean());
}

// The answer of EXECUTE FUNCTION for each expression: its kind, and its value as text.
TEST_F(Language, ExpressionsAnswerRecordsOfTheirKinds) {
  Execute(u"vX:=2");
  Execute(u"vName:=\"Ada\"");
  Execute(u"ARRAY LONGINT(aL;2)");
  Execute(u"aL{1}:=5");
  Execute(u"aL{2}:=aL{1}*2");
  Execute(u"<>vShared:=40");
  const struct {
    const char16_t* expression;
    uint8_t kind;
    double number;  // longint, real, boolean (0/1), time, or the day of a date
    const char16_t* text;
  } cases[] = {
      {u"1+2*3", 9, 7, nullptr},
      {u"(1+2)*3", 9, 9, nullptr},
      {u"7\\2", 9, 3, nullptr},
      {u"7%3", 9, 1, nullptr},
      {u"7/2", 1, 3.5, nullptr},
      {u"-3+1", 9, -2, nullptr},
      {u"2^3", 1, 8, nullptr},
      {u"vX+0.5", 1, 2.5, nullptr},
      {u"aL{2}", 9, 10, nullptr},
      {u"aL{0}", 9, 0, nullptr},
      {u"Size of array(aL)", 9, 2, nullptr},
      {u"<>vShared+2", 1, 42, nullptr},
      {u"\"Hello, \"+vName", 33, 0, u"Hello, Ada"},
      {u"String(12)+\"!\"", 33, 0, u"12!"},
      // Whole numbers too long for a short buffer: 2^224 and its negation, every digit.
      {u"String(4294967296*4294967296*4294967296*4294967296*4294967296*4294967296*4294967296)",
       33, 0, u"26959946667150639794667015087019630673637144422540572481103610249216"},
      {u"String(-4294967296*4294967296*4294967296*4294967296*4294967296*4294967296*4294967296)",
       33, 0, u"-26959946667150639794667015087019630673637144422540572481103610249216"},
      {u"Length(vName)", 9, 3, nullptr},
      {u"1<2", 6, 1, nullptr},
      {u"2#2", 6, 0, nullptr},
      {u"(1<2) & (3>4)", 6, 0, nullptr},
      {u"(1<2) | (3>4)", 6, 1, nullptr},
      {u"(vX=2)", 6, 1, nullptr},
      {u"Not(vX>=3)", 6, 1, nullptr},
      {u"\"abc\"<\"abd\"", 6, 1, nullptr},
      {u"!14/12/2026!+18", 4, 1, nullptr},
      {u"!2026-12-14!-!2026-12-01!", 9, 13, nullptr},
      {u"!00/00/00!", 4, 0, nullptr},
      {u"?01:00:00?+60", 11, 3660, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.expression));
    PA_VarBlock result = Evaluate(c.expression);
    ASSERT_EQ(PA_GetLastError(), 0);
    ASSERT_EQ(Val(result.kind), c.kind);
    switch (c.kind) {
      case 9:
        EXPECT_EQ(PA_GetLongintVariable(result), c.number);
        break;
      case 1:
        EXPECT_EQ(PA_GetRealVariable(result), c.number);
        break;
      case 6:
        EXPECT_EQ(PA_GetBooleanVariable(result), c.number);
        break;
      case 11:
        EXPECT_EQ(PA_GetTimeVariable(result), c.number);
        break;
      case 4: {
        int16_t day = -1;
        PA_GetDateVariable(result, &day, nullptr, nullptr);
        EXPECT_EQ(day, c.number);
        break;
      }
      case 33:
        EXPECT_EQ(Read(result.value.text), c.text);
        break;
    }
    PA_ClearVariable(&result);
  }
  // January 1st, 2027 from the date sum above.
  PA_VarBlock date = Evaluate(u"!14/12/2026!+18");
  int16_t d, m, y;
  PA_GetDateVariable(date, &d, &m, &y);
  EXPECT_EQ(d * 1000000 + m * 10000 + y, 1012027);
  EXPECT_TRUE(Clean());
}

TEST_F(Language, StatementsItCannotRunSetTheErrorAndAreKept) {
  Execute(u"ARRAY LONGINT(aL;1)");
  Execute(u"vText:=\"t\"");
  const struct {
    const char16_t* statement;
    bool function;
    int16_t error;
  } cases[] = {
      {u"vX:=", false, -202},
      {u"1+", true, -202},
      {u"vX:=\"open", false, -202},
      {u"a{", false, -202},
      {u"vX:=((((1)", false, -202},
      {u"@", false, -202},
      {u"NoSuchCommand", false, -204},
      {u"NoSuchFunction(1)", true, -204},
      {u"vUndefined+1", true, -201},
      {u"vText+1", true, -203},
      {u"aL{2}:=1", false, -203},
      {u"aL{-1}", true, -203},
      {u"vText:=1", false, -203},
      {u"1/0", true, -203},
      {u"ARRAY TEXT(aBad;-1)", false, -203},
      {u"!31/02!", true, -202},
      {u"!01/01/2000!+(10^300)", true, -203},
      {u"aL{10^300}", true, -203},
      {u"?01:00:00?+2147483647", true, -203},
      {u"aL:=1", false, -203},
      {u"(1<2) & 3", true, -203},
  };
  LanguageModel& language = *host.FindModel<LanguageModel>();
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.statement));
    if (c.function) {
      PA_VarBlock result = Evaluate(c.statement);
      EXPECT_EQ(Val(result.kind), 5);
    } else {
      Execute(c.statement);
    }
    EXPECT_EQ(PA_GetLastError(), c.error);
    EXPECT_EQ(host.journal().WithSelector(c.function ? -31 : -30).back().answered.error(), c.error);
    ASSERT_FALSE(language.failures().empty());
    EXPECT_EQ(language.failures().back().text, c.statement);
  }
  // A deep nest is refused, not a crash.
  Evaluate(std::u16string(5000, u'(') + u"1" + std::u16string(5000, u')'));
  EXPECT_EQ(PA_GetLastError(), -202);
  // An empty statement (the runner's keyword lines) does nothing.
  Execute(u"");
  EXPECT_EQ(PA_GetLastError(), 0);
  EXPECT_TRUE(Clean());
}

// The runner's compiled table of its first example, walked as the runner walks it: conditions
// through EXECUTE FUNCTION, every other line through EXECUTE.
TEST_F(Language, ALoopDrivenFromOutsideRuns) {
  const auto& table = runnerexamples::kForWithIfElseTable;
  Execute(u"ARRAY LONGINT(sxl_TQ_LongLocals;2)");
  int i = 0, steps = 0;
  while (i < static_cast<int>(table.size()) && ++steps < 1000) {
    const runnerexamples::TableLine& line = table[i];
    if (line.type == 1 || line.type == 3 || line.type == 6 || line.type == 11) {
      PA_VarBlock result = Evaluate(line.code);
      i = (result.kind == 6 && result.value.boolean == 0) ? line.onFalse : line.onTrue;
    } else {
      Execute(line.code);
      i = line.onTrue;
    }
  }
  PA_VarBlock locals = PA_GetVariable(u"sxl_TQ_LongLocals");
  EXPECT_EQ(PA_GetLongintInArray(locals, 1), 4);
  EXPECT_EQ(PA_GetLongintInArray(locals, 2), 12);
  PA_ClearVariable(&locals);
  EXPECT_TRUE(host.FindModel<LanguageModel>()->failures().empty());
  EXPECT_TRUE(Clean());
}

TEST_F(Language, TheStepBudgetEndsLoopsThatNeverEnd) {
  LanguageModel& language = *host.FindModel<LanguageModel>();
  language.SetStepBudget(50);
  // While(True) and Repeat ... Until(False), as the runner walks them.
  int whilePasses = 0, repeatPasses = 0;
  for (;;) {
    PA_VarBlock condition = Evaluate(u"(1=1)");
    if (condition.kind == 6 && condition.value.boolean == 0) break;
    Execute(u"vCount:=1");
    if (++whilePasses > 1000) break;
  }
  for (;;) {
    Execute(u"vCount:=2");
    PA_VarBlock condition = Evaluate(u"(1=2)");
    ++repeatPasses;
    if (!(condition.kind == 6 && condition.value.boolean == 0) || repeatPasses > 1000) break;
  }
  EXPECT_LT(whilePasses, 30);
  EXPECT_LE(repeatPasses, 2);
  EXPECT_TRUE(language.budgetSpent());
  EXPECT_EQ(PA_GetLastError(), -205);
  const TeardownReport report = host.Report();
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.Text().find("step budget"), std::string::npos);
}

TEST_F(Language, ATestAddsCommands) {
  LanguageModel& language = *host.FindModel<LanguageModel>();
  std::vector<std::u16string> beeps;
  language.AddCommand(u"Double", [](LangCall& call) {
    if (call.args.size() != 1 || call.args[0].kind != ValueKind::Number)
      throw LangError(-203, "Double takes one number");
    return Value::Number(call.args[0].number * 2, call.args[0].whole);
  });
  language.AddCommand(u"BEEP TWICE", [&beeps](LangCall& call) {
    beeps.push_back(call.args.empty() ? u"" : ToText(call.args[0]));
    return Value();
  });
  PA_VarBlock result = Evaluate(u"Double(4)+1");
  EXPECT_EQ(PA_GetLongintVariable(result), 9);
  Execute(u"Beep twice(\"now\")");
  Execute(u"BEEP TWICE");
  EXPECT_EQ(beeps, (std::vector<std::u16string>{u"now", u""}));
  Evaluate(u"Double(\"x\")");
  EXPECT_EQ(PA_GetLastError(), -203);
}

TEST_F(Language, TextComparisonsFollowTheHostsMode) {
  ConversionModel& conversions = *host.FindModel<ConversionModel>();
  const struct {
    const char16_t *a, *b;
    bool exactEqual, foldedEqual;
  } cases[] = {
      {u"Abc", u"abc", false, true}, {u"\u00e9t\u00e9", u"ETE", false, true},
      {u"abc", u"abc", true, true},  {u"abc", u"abcd", false, false},
      {u"$i", u"$I", false, true},
  };
  for (ComparisonMode mode : {ComparisonMode::Exact, ComparisonMode::IgnoreCaseAndAccents}) {
    conversions.SetComparison(mode);
    for (const auto& c : cases) {
      const bool equal = mode == ComparisonMode::Exact ? c.exactEqual : c.foldedEqual;
      EXPECT_EQ(PA_CompareUnichars(c.a, c.b, 0, 0) == 0, equal) << Narrow(c.a);
      PA_VarBlock result = Evaluate(u"\"" + std::u16string(c.a) + u"\"=\"" + c.b + u"\"");
      EXPECT_EQ(PA_GetBooleanVariable(result), equal ? 1 : 0) << Narrow(c.a);
    }
  }
}

}  // namespace
