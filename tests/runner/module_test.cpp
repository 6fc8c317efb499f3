// Tovik end to end through the host simulator: the handshake, the seal commands, runs of sealed
// and unsealed texts with locals, parameters and every control structure, the statements that
// reach the host, failed conditions, and nothing left behind at teardown.
#include <algorithm>
#include <functional>

#include "RefusalCounter.h"
#include "SmallStack.h"
#include "TovikOnHost.h"
#include "VariableModel.h"

namespace {

using hostsim::ComparisonMode;

std::u16string Lines(std::initializer_list<const char16_t*> lines) {
  std::u16string text;
  for (const char16_t* line : lines) text += std::u16string(line) + u"\r";
  return text;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

bool Defined(hostsim::Host& host, const std::u16string& name) {
  return host.FindModel<hostsim::VariableModel>()->store().Find(hostsim::Scope::Process, name) !=
         nullptr;
}

using Tovik = TovikOnHost;

TEST_F(Tovik, AnswersVersion5120AndIgnoresOtherSelectors) {
  EXPECT_EQ(module->answeredVersion(), 5120);
  for (int selector : {0, 5, -3}) {
    hostsim::RoutineCall call(host);
    call.AddText(u"vA:=1");
    call.PresetSlot(0x5A5A);
    module->Call(selector, call);
    EXPECT_EQ(call.Slot(), 0x5A5A) << selector << " runs nothing and writes no result";
  }
  EXPECT_TRUE(statements.empty());
}

TEST_F(Tovik, SealingAndRemovingTheSeal) {
  const std::u16string body = u"vA:=1\rvB:=\"h\u00e9\u8000\"";
  const std::u16string sealed = Seal(body);
  ASSERT_EQ(sealed.size(), body.size() + 8);
  EXPECT_EQ(sealed.substr(0, body.size()), body);

  std::u16string text;
  EXPECT_EQ(Command(2, sealed, &text), 0);
  EXPECT_EQ(text, body);

  // Sealed twice, removed once: the first seal stays, and the text verifies again.
  const std::u16string twice = Seal(sealed);
  EXPECT_EQ(Command(2, twice, &text), 0);
  EXPECT_EQ(text, sealed);

  // One unit of the body changed: wrong seal, text unchanged.
  std::u16string changed = sealed;
  changed[1] = u'C';
  EXPECT_EQ(Command(2, changed, &text), 2);
  EXPECT_EQ(text, changed);

  // An empty text gets exactly its seal, and removing it gives the empty text back. Any other
  // 8 units are too short to carry a seal over a text: left as they are, unchecked.
  const std::u16string empty = Seal(u"");
  EXPECT_EQ(empty.size(), 8u);
  EXPECT_EQ(Command(2, empty, &text), 0);
  EXPECT_EQ(text, u"");
  for (const std::u16string& eight : {std::u16string(u"vA:=1234"), std::u16string(u"FDB97532")}) {
    EXPECT_EQ(Command(2, eight, &text), 0);
    EXPECT_EQ(text, eight);
  }
}

// A sealed empty method is its seal alone: command 3 sent those 8 digits to the host as a
// statement, which the host could not run.
TEST_F(Tovik, ASealedEmptyMethodRunsNothing) {
  ASSERT_EQ(Run(4, u"vWarm:=1", 0), 0);
  ForgetCalls();
  EXPECT_EQ(Run(3, Seal(u""), 1), 0);
  EXPECT_TRUE(statements.empty()) << Narrow(statements.front());
  EXPECT_TRUE(host.FindModel<hostsim::LanguageModel>()->failures().empty());
  // 8 units that are not that seal still run as they are.
  EXPECT_EQ(Run(3, u"vB:=1234", 1), 0);
  EXPECT_EQ(Value(u"vB"), u"1234");
}

TEST_F(Tovik, SealingWithoutATextAnswers3) {
  hostsim::RoutineCall call(host);
  call.AddRaw(nullptr);
  call.ExpectResult(hostsim::ResultType::Long);
  module->Call(1, call);
  EXPECT_EQ(call.Slot(), 3);
}

TEST_F(Tovik, AWrongSealRunsNothing) {
  std::u16string sealed = Seal(u"vRan:=1");
  sealed.back() = sealed.back() == u'0' ? u'1' : u'0';
  std::u16string text;
  EXPECT_EQ(Run(3, sealed, 0, {}, &text), 2);
  EXPECT_EQ(text, sealed);
  EXPECT_TRUE(statements.empty());
  EXPECT_FALSE(Defined(host, u"tt_TQ_Text_Var")) << "nothing declared either";
  EXPECT_FALSE(Defined(host, u"vRan"));
}


// A host text carries its length and may hold U+0000, but a text the module hands back to the
// host ends at that unit: sealing answered 0 with the text cut there and no seal, and the runs
// ran the part before it. Every command now refuses such a text (6), leaves it as it was and
// sends nothing to the host.
TEST_F(Tovik, ATextHoldingU0000IsRefusedAndLeftAsItWas) {
  const std::u16string body = std::u16string(u"vX:=1") + u'\0' + u"vY:=2";
  // A right seal over every unit: sealed with "Z" in place of U+0000, then the "X" raised by as
  // much as the "Z" is lowered, so that the sum stays the same.
  std::u16string sealed = Seal(u"vX:=1ZvY:=2");
  sealed[1] = static_cast<char16_t>(u'X' + u'Z');
  sealed[5] = u'\0';
  // A parameter holding U+0000 would reach its local cut at that unit.
  const std::u16string method = Lines({u"C_TEXT($1;$2)", u"vX:=$2"});
  const std::vector<std::u16string> zeroInSecond = {u"a", std::u16string(u"b\0c", 3)};
  struct Case {
    int command;
    std::u16string text;
    std::vector<std::u16string> parameters;
  };
  const std::vector<Case> cases = {
      {1, body, {}},   {2, sealed, {}}, {2, std::u16string(u"a\0b", 3), {}},
      {3, sealed, {}}, {3, body, {}},   {4, body, {}},
      {3, Seal(method), zeroInSecond},  {4, method, zeroInSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.command) + " on " + Narrow(c.text));
    ForgetCalls();
    std::u16string text;
    const int32_t status = c.command <= 2 ? Command(c.command, c.text, &text)
                                          : Run(c.command, c.text, 0, c.parameters, &text);
    EXPECT_EQ(status, 6);
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(statements.empty());
    EXPECT_TRUE(conditions.empty());
  }
  EXPECT_FALSE(Defined(host, u"vX"));
}
TEST_F(Tovik, DeclarationsAreSentOnlyWhenAsked) {
  const std::u16string method = Lines({u"C_TEXT($1)", u"vOut:=$1"});
  // The first run declares even when the flag says not to: nothing stands yet.
  EXPECT_EQ(Run(4, method, 1, {u"a"}), 0);
  ASSERT_EQ(statements.size(), 315u + 2u);
  EXPECT_EQ(statements[0], u"ARRAY LONGINT(sxl_TQ_LongLocals;0)");
  EXPECT_EQ(statements[5], u"ARRAY PICTURE(si_TQ_PictLocals;0)");
  EXPECT_EQ(statements[6], u"C_LONGINT(xl_TQ_BlobCount)");
  EXPECT_EQ(statements[9], u"C_BLOB(ob_TQ_Variable_1)");
  EXPECT_EQ(statements[10], u"C_TIME(h_TQ_Variable_1)");
  EXPECT_EQ(statements[308], u"C_POINTER(p_TQ_Variable_100)");
  EXPECT_EQ(statements[309], u"C_TEXT(tt_TQ_Text_Var)");
  EXPECT_EQ(statements[310], u"C_TEXT(TQHTML)");
  EXPECT_EQ(statements[314], u"ARRAY LONGINT(sxl_TQ_MethodFalse;0)");
  EXPECT_EQ(statements[315], u"stt_TQ_TextLocals{1}:=tt_TQ_Text_Var");
  EXPECT_EQ(statements[316], u"vOut:=stt_TQ_TextLocals{1}");
  EXPECT_EQ(Value(u"vOut"), u"a");

  ForgetCalls();  // declarations stand: the arrays keep growing
  EXPECT_EQ(Run(4, method, 1, {u"b"}), 0);
  EXPECT_EQ(statements, (std::vector<std::u16string>{u"stt_TQ_TextLocals{2}:=tt_TQ_Text_Var",
                                                     u"vOut:=stt_TQ_TextLocals{2}"}));
  EXPECT_EQ(Value(u"vOut"), u"b");

  ForgetCalls();  // flag 0: declared again, the arrays start empty
  EXPECT_EQ(Run(4, method, 0, {u"c"}), 0);
  EXPECT_EQ(statements.size(), 317u);
  EXPECT_EQ(Value(u"Size of array(stt_TQ_TextLocals)"), u"1");
  EXPECT_EQ(Value(u"vOut"), u"c");
}

// Declaring again (flag 0) starts the blob, time and pointer pools from their first variable, as
// it starts the arrays empty: the counters kept counting, so once a hundred pool locals had been
// handed out in all, every later run got a variable that was never declared, and a method that
// had run a hundred times answered 4 from then on. Here the counters stand where a hundred runs
// of one pool local each would leave them.
TEST_F(Tovik, DeclaringAgainStartsThePoolsFromTheirFirstVariable) {
  const std::u16string method = Lines({u"C_TIME($t)", u"C_BLOB($b)", u"C_POINTER($p)",
                                       u"If(String($t)=\"00:00:00\")", u"  vFresh:=1", u"End if"});
  EXPECT_EQ(Run(4, method, 0), 0);
  for (const char16_t* counter : {u"xl_TQ_BlobCount", u"xl_TQ_TimeCount", u"xl_TQ_PtrCount"}) {
    EXPECT_EQ(Value(counter), u"1") << Narrow(counter);
    language().Execute(counter + std::u16string(u":=100"));
  }
  language().Execute(u"vFresh:=0");
  EXPECT_EQ(Run(4, method, 0), 0);
  EXPECT_EQ(Value(u"vFresh"), u"1");
  for (const char16_t* counter : {u"xl_TQ_BlobCount", u"xl_TQ_TimeCount", u"xl_TQ_PtrCount"})
    EXPECT_EQ(Value(counter), u"1") << Narrow(counter);
  EXPECT_FALSE(Defined(host, u"h_TQ_Variable_101"));
}

// While the declarations stand (flag not 0) the pools go on past their hundredth variable, as the
// arrays grow: the 101st pool local of the process got a variable never declared, so a method
// with a time local answered 4 on its 101st run, its condition on the local failing.
TEST_F(Tovik, PoolsGoOnPastTheirLastDeclaredVariable) {
  const std::u16string method = Lines({u"C_TIME($t)", u"C_BLOB($b)", u"C_POINTER($p)",
                                       u"$b:=$b", u"If(String($t)=\"00:00:00\")", u"  vFresh:=1",
                                       u"End if", u"$t:=$t+60"});
  EXPECT_EQ(Run(4, method, 0), 0);
  for (const char16_t* counter : {u"xl_TQ_BlobCount", u"xl_TQ_TimeCount", u"xl_TQ_PtrCount"})
    language().Execute(counter + std::u16string(u":=99"));
  for (int run = 100; run <= 102; ++run) {
    language().Execute(u"vFresh:=0");
    EXPECT_EQ(Run(4, method, 1), 0) << run;
    EXPECT_EQ(Value(u"vFresh"), u"1") << run;
    EXPECT_EQ(Value(u"xl_TQ_TimeCount"), Wide(std::to_string(run)));
  }
  EXPECT_EQ(Value(u"String(h_TQ_Variable_102)"), u"00:01:00");
}

TEST_F(Tovik, ParametersReachTheDeclaredLocals) {
  std::vector<std::u16string> parameters;
  for (int k = 1; k <= 15; ++k) parameters.push_back(u"p" + std::u16string(1, u'a' + k - 1));
  EXPECT_EQ(Run(4,
                Lines({u"C_TEXT($1;$2;$3;$4;$5;$6;$7;$8)",
                       u"C_TEXT($9;$10;$11;$12;$13;$14;$15)",
                       u"vAll:=$1+$2+$3+$4+$5+$6+$7+$8+$9+$10+$11+$12+$13+$14+$15"}),
                0, parameters),
            0);
  EXPECT_EQ(Value(u"vAll"), u"papbpcpdpepfpgphpipjpkplpmpnpo");

  ForgetCalls();  // only $1 and $10 declared: parameters 3 and 12, nothing else assigned
  EXPECT_EQ(Run(4, Lines({u"C_TEXT($1;$10)", u"vTwo:=$1+\"/\"+$10"}), 1, parameters), 0);
  EXPECT_EQ(Value(u"vTwo"), u"pa/pj");
  EXPECT_EQ(statements.size(), 3u);
}

TEST_F(Tovik, AForLoopSendsWhatItsTableSays) {
  EXPECT_EQ(Run(4, u"vWarm:=1", 0), 0);
  ForgetCalls();
  EXPECT_EQ(Run(4, Lines({u"C_LONGINT($i)", u"For($i;1;3)", u"End for"}), 1), 0);
  const std::u16string i = u"sxl_TQ_LongLocals{1}";
  const std::u16string step = i + u":=" + i + u"+(1)";
  EXPECT_EQ(statements, (std::vector<std::u16string>{i + u":=1", u"", step, u"", u"", step, u"",
                                                     u"", step, u""}));
  EXPECT_EQ(conditions, std::vector<std::u16string>(4, u"(" + i + u"<=3)"));
  EXPECT_EQ(Value(i), u"4");
}

// For loops as a programmer writes them: values that are calls of several arguments, steps with
// blanks before their sign, and a loop left without its End for. Each ran another loop than the
// one written (cut inside a call, counting up, or losing its last line).
TEST_F(Tovik, ForLoopsWithCallsSpacedStepsAndNoEnd) {
  host.FindModel<hostsim::LanguageModel>()->AddCommand(u"Larger", [](hostsim::LangCall& call) {
    return hostsim::Value::Whole(std::max(call.args.at(0).number, call.args.at(1).number));
  });
  const struct {
    const char* name;
    std::u16string method;
    const char16_t* result;
  } cases[] = {
      {"end value a call of two arguments",
       Lines({u"C_LONGINT($i)", u"For($i;Larger(0;1);Larger(3;2))", u"  vS:=vS+String($i)",
              u"End for"}),
       u"123"},
      {"step with a blank before its minus",
       Lines({u"C_LONGINT($i)", u"For($i;3;1; -1)", u"  vS:=vS+String($i)", u"End for"}), u"321"},
      {"blanks around every argument",
       Lines({u"C_LONGINT($i)", u"For ( $i ; 3 ; Larger(1;0) ; -1 )", u"  vS:=vS+String($i)",
              u"End for"}),
       u"321"},
      {"no End for: the body runs once",
       Lines({u"C_LONGINT($i)", u"For($i;1;3)", u"  vS:=vS+String($i)"}), u"1"},
  };
  for (const auto& c : cases) {
    language().Execute(u"vS:=\"\"");
    EXPECT_EQ(Run(4, c.method, 0), 0) << c.name;
    EXPECT_EQ(Value(u"vS"), c.result) << c.name;
  }
}

TEST_F(Tovik, AConditionWithoutABooleanStopsTheRun) {
  const struct {
    const char16_t* condition;
  } cases[] = {{u"If(1+1)"}, {u"If(vNoSuchVariable=1)"}, {u"While(\"text\")"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(4, Lines({u"vBefore:=1", c.condition, u"vInside:=1", u"End if", u"vAfter:=1"}),
                  1),
              4)
        << std::string(c.condition, c.condition + 6);
    EXPECT_TRUE(Defined(host, u"vBefore"));
    EXPECT_FALSE(Defined(host, u"vInside"));
    EXPECT_FALSE(Defined(host, u"vAfter"));
  }
}

// Every kind of structure, nested in turn, each level counting itself once: the run on a thread
// with a 1 MB stack counts every level and takes no wrong branch.
TEST_F(Tovik, DeeplyNestedStructuresRunOnASmallStack) {
  constexpr int kDepth = 1000;
  std::u16string opening, closing;
  for (int level = 0; level < kDepth; ++level) {
    const std::u16string n = Wide(std::to_string(level));
    std::u16string open, close;
    switch (level % 5) {
      case 0:
        open = u"If(vCount>=0)\r";
        close = u"Else\rvWrong:=1\rEnd if\r";
        break;
      case 1:
        open = u"Case of\r:(vCount<0)\rvWrong:=2\r:(vCount>=0)\r";
        close = u"Else\rvWrong:=3\rEnd Case\r";
        break;
      case 2:
        open = u"Repeat\r";
        close = u"Until(True)\r";
        break;
      case 3:
        open = u"vW" + n + u":=0\rWhile(vW" + n + u"<1)\rvW" + n + u":=1\r";
        close = u"End While\r";
        break;
      default:
        open = u"For(vF" + n + u";1;1)\r";
        close = u"End for\r";
        break;
    }
    opening += open + u"vCount:=vCount+1\r";
    closing = close + closing;
  }
  int32_t status = -1;
  RunOnSmallStack(1 << 20, [&] { status = Run(4, u"vCount:=0\r" + opening + closing, 1); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Value(u"vCount"), Wide(std::to_string(kDepth)));
  EXPECT_FALSE(Defined(host, u"vWrong"));
}

// A quoted text may hold an escaped quote (\") before a comment marker of its own, as a link
// written into HTML does: the text was cut at the marker, the host refused the statement and the
// run answered 0 with the variable never set. The comment after the text is still cut.
TEST_F(Tovik, EscapedQuotesKeepCommentMarkersInsideTheText) {
  EXPECT_EQ(Run(4,
                Lines({u"vLink:=\"<a href=\\\"http://example.com\\\">\"  // the link",
                       u"vInch:=\"5\\\" ` inch\""}),
                0),
            0);
  EXPECT_EQ(Value(u"vLink"), u"<a href=\"http://example.com\">");
  EXPECT_EQ(Value(u"vInch"), u"5\" ` inch");
}

// Variables whose names begin with a keyword that takes no code: their assignments were taken
// for that keyword, so Elsewhere:=2 became the If's Else and Repeater:=1 was lost.
TEST_F(Tovik, AssignmentsToVariablesNamedLikeKeywordsRun) {
  EXPECT_EQ(Run(4,
                Lines({u"vBranch:=\"\"", u"If (True)", u"  Elsewhere:=2", u"  vBranch:=\"true\"",
                       u"End if", u"Repeater:=1"}),
                0),
            0);
  EXPECT_EQ(Value(u"vBranch"), u"true");
  EXPECT_EQ(Value(u"Elsewhere+Repeater"), u"3");
}

// Statements whose first name begins with "C_" (a variable C_Total, an element of an array
// C_Items) were taken for declarations and dropped, so their assignments never ran and the run
// still answered 0. A declaration is a "C_" keyword followed by its parenthesised names.
TEST_F(Tovik, AssignmentsToVariablesNamedLikeDeclarationsRun) {
  language().Execute(u"ARRAY TEXT(C_Items;2)");
  EXPECT_EQ(Run(4,
                Lines({u"C_TEXT($1)", u"C_LONGINT($i)", u"$i:=4", u"C_Total:=$i+1",
                       u"C_Total:=C_Total*Length($1)", u"C_Items{2}:=$1+\"!\"", u"C_GRAPH($g)"}),
                0, {u"xyz"}),
            0);
  EXPECT_EQ(Value(u"C_Total"), u"15");
  EXPECT_EQ(Value(u"C_Items{2}"), u"xyz!");
  EXPECT_TRUE(host.FindModel<hostsim::LanguageModel>()->failures().empty());
}

// Assignments to a variable named like a declaration whose element number is a call: the
// parenthesis of the call stood before the ":=", so the line was taken for a declaration and
// dropped, and so was any assignment to a variable whose name begins with C_GRAPH. A ":=" inside
// a quoted text makes no assignment: that line is still a declaration.
TEST_F(Tovik, AssignmentsToElementsOfArraysNamedLikeDeclarationsRun) {
  language().Execute(u"ARRAY TEXT(C_Items;3)");
  const struct {
    const char16_t* line;
    const char16_t* variable;
    const char16_t* value;
  } cases[] = {
      {u"C_Items{Size of array(C_Items)}:=$1", u"C_Items{3}", u"xyz"},
      {u"C_Items{Length(\"ab\")} := $1+\"!\"  // second", u"C_Items{2}", u"xyz!"},
      {u"C_GRAPHIC_Mode:=Length($1)", u"C_GRAPHIC_Mode", u"3"},
      {u"C_GRAPH_Count := 4", u"C_GRAPH_Count", u"4"},
  };
  for (const auto& c : cases) {
    ForgetCalls();
    EXPECT_EQ(Run(4, Lines({u"C_TEXT($1)", c.line}), 0, {u"xyz"}), 0) << Narrow(c.line);
    EXPECT_EQ(Value(c.variable), c.value) << Narrow(c.line);
  }
  EXPECT_TRUE(host.FindModel<hostsim::LanguageModel>()->failures().empty());

  ForgetCalls();
  EXPECT_EQ(Run(4, Lines({u"C_TEXT($t;\"a:=b\")", u"C_GRAPH($g;\":=\")", u"$t:=\"x\""}), 0), 0);
  EXPECT_EQ(statements.back(), u"stt_TQ_TextLocals{1}:=\"x\"") << "both lines declare";
}

// Keywords written with more than one blank between their words or before their parenthesis
// are the same keywords: an If written so went to the host as a statement (which failed) and its
// body ran whatever its condition, and an End if written so left the If open, so every line
// after it was skipped; both runs answered 0.
TEST_F(Tovik, KeywordsWithSeveralBlanksKeepTheirStructure) {
  const struct {
    const char* name;
    std::u16string method;
    const char16_t* result;
  } cases[] = {
      {"If", Lines({u"If  (False)", u"  vS:=\"wrong\"", u"Else", u"  vS:=\"else\"", u"End if"}),
       u"else"},
      {"End if", Lines({u"If (False)", u"  vS:=\"wrong\"", u"End  if", u"vS:=vS+\"after\""}),
       u"after"},
      {"While and End While",
       Lines({u"vN:=0", u"While   (vN<3)", u"  vN:=vN+1", u"End  While", u"vS:=String(vN)"}), u"3"},
      {"Repeat and Until",
       Lines({u"vN:=0", u"Repeat", u"  vN:=vN+1", u"Until  (vN=2)", u"vS:=String(vN)"}), u"2"},
      {"For and End for",
       Lines({u"C_LONGINT($i)", u"For  ($i;1;3)", u"  vS:=vS+String($i)", u"End   for"}), u"123"},
      {"Case of, branches and End Case",
       Lines({u"Case   of", u":  (False)", u"  vS:=\"wrong\"", u":   (True)", u"  vS:=\"second\"",
              u"End  Case", u"vS:=vS+\"!\""}),
       u"second!"},
  };
  for (const auto& c : cases) {
    language().Execute(u"vS:=\"\"");
    EXPECT_EQ(Run(4, c.method, 0), 0) << c.name;
    EXPECT_EQ(Value(u"vS"), c.result) << c.name;
  }
  EXPECT_TRUE(host.FindModel<hostsim::LanguageModel>()->failures().empty());
}

// A tab inside a quoted text is a character of the text: it was removed with the tabs that
// indent the method, so the variable got another text than the one written.
TEST_F(Tovik, TabsInsideQuotedTextsAreKept) {
  EXPECT_EQ(
      Run(4, Lines({u"\tIf (True)", u"\t\tvTab:=\"a\tb\"+\"\t\"\t// two tabs", u"\tEnd if"}), 0),
      0);
  EXPECT_EQ(Value(u"vTab"), u"a\tb\t");
}

// A tab between the words of a keyword or a command is read as a blank. Removed with the
// indentation, "Case\tof" became a statement, so every branch ran as a condition of its own and
// each body after it ran too; "End\tif" left the If open, so a false condition skipped the rest of
// the method; "Size\tof\tarray" became a name the host could not run. All answered 0.
TEST_F(Tovik, TabsBetweenWordsSeparateThem) {
  language().Execute(u"ARRAY TEXT(aNames;4)");
  const struct {
    const char* name;
    std::u16string method;
    const char16_t* result;
  } cases[] = {
      {"Case of", Lines({u"Case\tof", u"\t:(True)", u"\t\tvS:=vS+\"first\"", u"\t:(True)",
                         u"\t\tvS:=vS+\"second\"", u"End\tCase"}),
       u"first"},
      {"End if", Lines({u"If (False)", u"\tvS:=\"wrong\"", u"End\tif", u"vS:=vS+\"after\""}),
       u"after"},
      {"For and End for",
       Lines({u"C_LONGINT($i)", u"For\t($i;1;3)", u"\tvS:=vS+String($i)", u"End\t\tfor",
              u"vS:=vS+\"!\""}),
       u"123!"},
      {"command", Lines({u"vS:=String(Size\tof\tarray(aNames))"}), u"4"},
  };
  for (const auto& c : cases) {
    language().Execute(u"vS:=\"\"");
    EXPECT_EQ(Run(4, c.method, 0), 0) << c.name;
    EXPECT_EQ(Value(u"vS"), c.result) << c.name;
  }
  EXPECT_TRUE(host.FindModel<hostsim::LanguageModel>()->failures().empty());
}

// Host code run by a statement or a condition of a method may run another method through the
// runner: the inner run has its own tables and locals, and the outer one goes on with its own.
TEST_F(Tovik, AMethodMayRunAnotherThroughTheRunner) {
  host.FindModel<hostsim::LanguageModel>()->AddCommand(u"RUN INNER", [this](hostsim::LangCall&) {
    return hostsim::Value::Whole(
        Run(4, Lines({u"C_TEXT($1)", u"C_LONGINT($i)", u"$i:=7", u"vInner:=vInner+$1"}), 1, {u"q"}));
  });
  language().Execute(u"vInner:=\"\"");
  EXPECT_EQ(Run(4,
                Lines({u"C_LONGINT($i)", u"C_TEXT($1)", u"$i:=5", u"vStatus:=RUN INNER",
                       u"If(RUN INNER=0)", u"  vOuter:=$1+String($i)", u"End if"}),
                1, {u"p"}),
            0);
  EXPECT_EQ(Value(u"vStatus"), u"0");
  EXPECT_EQ(Value(u"vInner"), u"qq");
  EXPECT_EQ(Value(u"vOuter"), u"p5");
}

// A method run from inside another run that asks for the declarations again (flag 0) emptied the
// arrays and started the pools again under the outer run: the inner method's locals took the
// outer's elements and variables, so the outer run went on with the inner's values. While a run
// goes on, its declarations stand for every run inside it.
TEST_F(Tovik, ARunInsideAnotherLeavesTheOuterLocalsAlone) {
  host.FindModel<hostsim::LanguageModel>()->AddCommand(u"RUN INNER", [this](hostsim::LangCall&) {
    return hostsim::Value::Whole(Run(
        4, Lines({u"C_LONGINT($j)", u"C_TIME($h)", u"C_TEXT($1)", u"$j:=99", u"$h:=?01:00:00?",
                  u"vInner:=$1+String($j)"}),
        0, {u"in"}));
  });
  EXPECT_EQ(Run(4,
                Lines({u"C_LONGINT($i)", u"C_TIME($t)", u"C_TEXT($1)", u"$i:=5", u"$t:=?00:00:07?",
                       u"vStatus:=RUN INNER", u"vOuter:=$1+String($i)+\"/\"+String($t)"}),
                0, {u"out"}),
            0);
  EXPECT_EQ(Value(u"vStatus"), u"0");
  EXPECT_EQ(Value(u"vInner"), u"in99");
  EXPECT_EQ(Value(u"vOuter"), u"out5/00:00:07");

  // Once no run goes on, flag 0 declares again.
  EXPECT_EQ(Run(4, Lines({u"C_LONGINT($n)", u"$n:=1"}), 0), 0);
  EXPECT_EQ(Value(u"Size of array(sxl_TQ_LongLocals)"), u"1");
}

// Host code that retyped the carrier of the parameters (C_REAL(tt_TQ_Text_Var)) left it defined,
// so every later run with flag 1 took the declarations as standing: its $1 to $15 never reached
// the locals and it answered 0. Inside another run the declarations still stand (the outer
// locals live in them): the inner run, which cannot pass its parameters, does not go ahead.
TEST_F(Tovik, ARetypedParameterCarrierDoesNotLoseParameters) {
  const std::u16string method = Lines({u"C_TEXT($1)", u"vA:=$1"});
  ASSERT_EQ(Run(4, method, 1, {u"p"}), 0);
  language().Execute(u"C_REAL(tt_TQ_Text_Var)");
  EXPECT_EQ(Run(4, method, 1, {u"q"}), 0);
  EXPECT_EQ(Value(u"vA"), u"q");

  host.FindModel<hostsim::LanguageModel>()->AddCommand(u"RUN INNER", [this](hostsim::LangCall&) {
    language().Execute(u"C_REAL(tt_TQ_Text_Var)");
    return hostsim::Value::Whole(Run(4, Lines({u"C_TEXT($1)", u"vInner:=$1"}), 1, {u"in"}));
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

TEST_F(Tovik, InitialisingWithMinus200AloneStillMakesTheRunnersData) {
  host.UnloadAll();
  host.journal().Clear();
  hostsim::LoadOptions options;
  options.initSelector = -200;
  Load(options);
  EXPECT_EQ(module->answeredVersion(), 5120);
  EXPECT_EQ(host.journal().Count(-434), 2u) << "a new handle, locked";
  EXPECT_EQ(Run(4, u"vRan:=1", 0), 0);
  EXPECT_EQ(Value(u"vRan"), u"1");
}  // teardown: the data handle is freed on -2

// The host refuses one memory request of a command, each request in turn (k = 1, 2, ... until k
// passes the last request the command makes). Whatever request is refused, the command either
// does all it does without a refusal, or answers 5 having done none of it, and releases what it
// made.
class TovikRefusals : public TovikOnHost {
 public:
  void SetUp() override {
    TovikOnHost::SetUp();
    CountRefusedMemory(host, &refused);
  }

  // What the module holds between commands (its own data), and no misuse so far.
  size_t Held() {
    const hostsim::TeardownReport report = host.Report();
    EXPECT_TRUE(report.problems.empty()) << report.Text();
    return report.leaks.size();
  }

  // Runs the command with the k-th memory request refused, for k = 1, 1 + stride, ...; check
  // judges each run by its status (the failures it finds name k). Answers the first k past the
  // command's last request.
  int Sweep(const std::function<int32_t()>& command, const std::function<void(int32_t)>& check,
            int stride = 1) {
    const size_t held = Held();
    int k = 1;
    for (; k < 100000; k += stride) {
      SCOPED_TRACE("k " + std::to_string(k));
      refused = 0;
      ForgetCalls();
      host.faults().FailMemoryOn(k);
      const int32_t status = command();
      host.faults().Clear();
      if (refused == 0) {  // k is past the last request: nothing was refused
        EXPECT_EQ(status, 0);
        break;
      }
      check(status);
      EXPECT_EQ(Held(), held) << "released what it made";
    }
    return k;
  }

  int refused = 0;
};

TEST_F(TovikRefusals, ARunGoesWholeOrAnswers5WithNothingOfTheMethodRun) {
  const std::u16string method = Lines({
      u"C_LONGINT($i;$n)", u"C_TEXT($1;$t)", u"C_BLOB($b)", u"$t:=$1",
      u"For($i;1;3)", u"If($i=2)", u"$n:=$n+10", u"Else", u"$n:=$n+1", u"End if", u"End for",
      u"vResult:=$t+String($n)",
  });
  const std::u16string sealed = Seal(method);
  const struct {
    const char* name;
    int routine;
    int32_t declareFlag;  // 1: the declarations stand from an earlier run
    int stride;
  } cases[] = {
      {"sealed, declared", 3, 1, 1},
      // The 315 declarations make about 1300 requests, four per statement: every 13th request
      // still refuses each of the four somewhere, at a tenth of the cost.
      {"raw, declaring", 4, 0, 13},
  };
  ASSERT_EQ(Run(4, u"vWarm:=1", 0), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string text = c.routine == 3 ? sealed : method;
    ForgetCalls();
    ASSERT_EQ(Run(c.routine, text, c.declareFlag, {u"p"}), 0);
    ASSERT_EQ(Value(u"vResult"), u"p12");
    const std::vector<std::u16string> reference = statements;
    const size_t referenceConditions = conditions.size();
    const std::vector<std::u16string> declarations(
        reference.begin(), reference.begin() + (c.declareFlag == 0 ? 315 : 0));
    const int past = Sweep(
        [&] {
          language().Execute(u"vResult:=\"\"");
          // Each run takes the next blob of the pool: past the pool's first variables a run
          // would declare one more before its statements.
          language().Execute(u"xl_TQ_BlobCount:=0");
          return Run(c.routine, text, c.declareFlag, {u"p"});
        },
        [&](int32_t status) {
          if (status == 0) {
            EXPECT_EQ(Value(u"vResult"), u"p12");
            EXPECT_EQ(statements.size(), reference.size());
            EXPECT_EQ(conditions.size(), referenceConditions);
            return;
          }
          EXPECT_EQ(status, 5);
          EXPECT_EQ(Value(u"vResult"), u"");
          EXPECT_TRUE(conditions.empty());
          // Only declarations, in their order, may have gone before the refusal.
          ASSERT_LE(statements.size(), declarations.size());
          EXPECT_TRUE(std::equal(statements.begin(), statements.end(), declarations.begin()));
        },
        c.stride);
    EXPECT_GT(past, c.declareFlag == 0 ? 1000 : 50) << "the sweep went over the whole command";
  }
}

TEST_F(TovikRefusals, SealCommandsLeaveTheTextAsItWasWhenRefused) {
  const std::u16string body = u"vA:=1\rvB:=2";
  const std::u16string sealed = Seal(body);
  const struct {
    int routine;
    std::u16string text;
    std::u16string done;
  } cases[] = {{1, body, sealed}, {2, sealed, body}};
  for (const auto& c : cases) {
    std::u16string text;
    const int past = Sweep([&] { return Command(c.routine, c.text, &text); },
                           [&](int32_t status) {
                             EXPECT_TRUE(status == 0 || status == 5) << c.routine << ": " << status;
                             EXPECT_EQ(text, status == 0 ? c.done : c.text) << c.routine;
                           });
    EXPECT_GT(past, 2) << c.routine << ": the seal's text and its buffer were refused in turn";
  }
}

// A host that answers no text replacement (the record comes back as sent) keeps every old text:
// no command waits for ever for a text to change, none answers success, and nothing runs.
TEST_F(TovikRefusals, AHostThatKeepsOldTextsGetsAnswer5) {
  const std::u16string method = Lines({u"  C_LONGINT($i;$j)  ", u"vX:=1"});
  const std::u16string sealed = Seal(method);
  ASSERT_EQ(Run(4, u"vWarm:=1", 0), 0);
  ForgetCalls();
  host.faults().NoAnswerOn(eHS_SetUnistring, 0);
  const struct {
    int routine;
    std::u16string text;
  } cases[] = {{1, method}, {2, sealed}, {3, sealed}, {4, method}};
  for (const auto& c : cases) {
    std::u16string text;
    const int32_t status = c.routine <= 2 ? Command(c.routine, c.text, &text)
                                          : Run(c.routine, c.text, 1, {}, &text);
    EXPECT_EQ(status, 5) << c.routine;
    EXPECT_EQ(text, c.text) << c.routine;
  }
  EXPECT_TRUE(statements.empty());
  EXPECT_FALSE(Defined(host, u"vX"));
}

class TovikStructures : public TovikOnHost,
                        public ::testing::WithParamInterface<ComparisonMode> {};

TEST_P(TovikStructures, SealedAndRawRunsGiveTheMethodsResults) {
  SetComparison(GetParam());
  const std::u16string method = Lines({
      u"C_LONGINT($i;$n;$k)", u"C_TEXT($s;$1)", u"  `  locals, loops and branches",
      u"$n:=0",
      u"For($i;1;3)", u"  If ($i=2)", u"    $n:=$n+10", u"  Else", u"    $n:=$n+1", u"  End if",
      u"End for",
      u"vFor:=$n", u"vAfter:=$i",
      u"$s:=$1",
      u"For($i;3;1;-1)", u"  $s:=$s+String($i)  // counting down", u"End for",
      u"vDown:=$s",
      u"vZero:=0", u"For($i;5;1)", u"  vZero:=vZero+1", u"End for", u"vZeroI:=$i",
      u"$k:=0", u"While($k<4)", u"  $k:=$k+1", u"End While", u"vWhile:=$k",
      u"Repeat", u"  $k:=$k-1", u"Until($k=0)", u"vRepeat:=$k",
      u"vOnce:=0", u"Repeat", u"  vOnce:=vOnce+1", u"Until(True)",
      u"Case of", u"  :($n=1)", u"    vCase:=\"one\"", u"  : ($n=12)", u"    vCase:=\"twelve\"",
      u"  :($n>10)", u"    vCase:=\"more\"", u"  Else", u"    vCase:=\"else\"", u"End Case",
      u"Case of", u"  :($n=0)", u"    vCase2:=\"zero\"", u"  Else", u"    vCase2:=\"none\"",
      u"End Case",
      u"vCase3:=\"untouched\"", u"Case of", u"  :($n=0)", u"    vCase3:=\"zero\"", u"End Case",
  });
  const struct {
    const char16_t* variable;
    const char16_t* value;
  } expected[] = {
      {u"vFor", u"12"},   {u"vAfter", u"4"},     {u"vDown", u">321"},  {u"vZero", u"0"},
      {u"vZeroI", u"5"},  {u"vWhile", u"4"},     {u"vRepeat", u"0"},   {u"vOnce", u"1"},
      {u"vCase", u"twelve"}, {u"vCase2", u"none"}, {u"vCase3", u"untouched"},
  };
  EXPECT_EQ(Run(3, Seal(method), 0, {u">"}), 0);
  for (const auto& e : expected) EXPECT_EQ(Value(e.variable), e.value) << Narrow(e.variable);

  language().Execute(u"vFor:=0");
  language().Execute(u"vCase:=\"\"");
  std::u16string text;
  EXPECT_EQ(Run(4, u"  " + method, 1, {u">"}, &text), 0);
  for (const auto& e : expected) EXPECT_EQ(Value(e.variable), e.value) << Narrow(e.variable);
  EXPECT_EQ(Value(u"Size of array(sxl_TQ_LongLocals)"), u"6") << "two runs, three locals each";
}

TEST_P(TovikStructures, LineFeedsOfARawTextBecomeCarriageReturns) {
  SetComparison(GetParam());
  std::u16string text;
  EXPECT_EQ(Run(4, u"vA:=1\r\nvB:=2\n", 0, {}, &text), 0);
  EXPECT_EQ(text, u"vA:=1\r\rvB:=2\r");
  EXPECT_EQ(Value(u"vA+vB"), u"3");
}

// A raw text whose lines end in line feeds has them replaced in one pass: replacing one at a time
// copied the whole text for each line, so a method of 20,000 such lines ran for minutes before
// its first line reached the host.
TEST_F(Tovik, LineFeedsAreReplacedInOnePass) {
  int replacements = 0;
  host.handlers().Override(-613, [&replacements](hostsim::CallContext& call) {
    ++replacements;
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
  });
  // Texts set for the same method with carriage returns, and with line feeds.
  int setTexts[2] = {};
  for (const char16_t lineEnd : {u'\r', u'\n'}) {
    language().Execute(u"vN:=0");
    std::u16string method;
    for (int line = 0; line < 1000; ++line) method += u"vN:=vN+1" + std::u16string(1, lineEnd);
    std::u16string text;
    replacements = 0;
    EXPECT_EQ(Run(4, method, 0, {}, &text), 0);
    EXPECT_EQ(Value(u"vN"), u"1000");
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\r'), 1000);
    setTexts[lineEnd == u'\n'] = replacements;
  }
  EXPECT_LE(setTexts[1], setTexts[0] + 1) << "the text is set again for each line feed";
}

INSTANTIATE_TEST_SUITE_P(BothModes, TovikStructures, ::testing::ValuesIn(std::vector<ComparisonMode>{
                             ComparisonMode::Exact, ComparisonMode::IgnoreCaseAndAccents}),
                         [](const auto& info) {
                           return info.param == ComparisonMode::Exact ? "Exact"
                                                                      : "IgnoreCaseAndAccents";
                         });

}  // namespace
