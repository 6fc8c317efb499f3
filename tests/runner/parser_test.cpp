// Text cleaning and line types, local declarations with their storage in process variables, and
// the replacement of local names, in both comparison modes of the host.
#include <utility>

#include "RunnerOnHost.h"

namespace {

using hostsim::ComparisonMode;

class Parsing : public RunnerOnHost, public ::testing::WithParamInterface<ComparisonMode> {
 public:
  void SetUp() override {
    RunnerOnHost::SetUp();
    SetComparison(GetParam());
    InitTKVariables(0);
  }
  bool IgnoringCase() const { return GetParam() == ComparisonMode::IgnoreCaseAndAccents; }

  // Parses the declaration lines and answers the local table as (name, replacement) pairs.
  std::vector<std::pair<std::u16string, std::u16string>> Declare(const std::u16string& text) {
    HostText source(text);
    TQMethodArray lines = METH_CreateCodeLineArray();
    TQLocalVarArray locals = VAR_CreateLocalArray();
    ParseMethodText(source.get(), &lines, &locals);
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    for (TQLong i = 0; i < VAR_GetSizeOfArray(locals); ++i) {
      const char16_t* name = VAR_GetLocalVarName(locals, i)->text;
      const char16_t* replacement = VAR_GetLocalVarToUse(locals, i)->text;
      entries.emplace_back(name, replacement != nullptr ? replacement : u"");
    }
    declarationLines_ = METH_GetSizeOfArray(lines);
    METH_ReleaseCodeLineArray(&lines);
    VAR_ReleaseLocalArray(&locals);
    return entries;
  }

  TQLong declarationLines_ = 0;
};

TEST_P(Parsing, CleaningGivesTheLineTypeAndTheCodeKept) {
  const struct {
    std::u16string line;
    TQLong type;
    std::u16string code;
    TQLong typeIgnoringCase = -1;  // when the case-blind host classifies it otherwise
    std::u16string codeIgnoringCase = u"";
  } cases[] = {
      {u"", 0, u""},
      {u"   ", 12, u""},
      {u"\t a:=1  \t", 0, u"a:=1"},
      {u"a:=1 // note", 0, u"a:=1"},
      {u"a:=1 ` note", 0, u"a:=1"},
      {u"` only a comment", 12, u""},
      {u"a:=\"x//y\" // c", 0, u"a:=\"x//y\""},   // a marker inside quotes stays
      {u"a:=\"x`y\"", 0, u"a:=\"x`y\""},
      // Tabs go outside quoted texts only: inside one, a tab is a character of the text, and
      // removing it changed the value the method works with.
      {u"a:=\"t\tb\"", 0, u"a:=\"t\tb\""},
      {u"\t\tIf (\ta=\"\\\"\t\")\t", 1, u"(a=\"\\\"\t\")"},
      // A tab between two words is read as a blank: removed, "End\tif" became "Endif" and left the
      // If open, and "Size\tof\tarray" became a name the host does not know.
      {u"End\tif", 2, u""},
      {u"Case\t\tof", 7, u""},
      {u"\tEnd\tfor\t", 4, u""},
      {u"n:=Size\tof\tarray(a)\t+\t1", 0, u"n:=Size of array(a)+1"},
      {u"\u00e9t\u00e9\t:=\t\"x\ty\"", 0, u"\u00e9t\u00e9:=\"x\ty\""},
      // A backslash escapes the unit after it inside a quoted text only: \" does not end the text.
      {u"a:=\"<a href=\\\"http://x\\\">\" // link", 0, u"a:=\"<a href=\\\"http://x\\\">\""},
      {u"a:=\"5\\\" `inch\"", 0, u"a:=\"5\\\" `inch\""},
      {u"a:=\"C:\\\\\" // folder", 0, u"a:=\"C:\\\\\""},
      {u"a:=7\\2 // half", 0, u"a:=7\\2"},          // integer division outside quotes
      {u"If ($a=1)", 1, u"($a=1)"},
      {u"If($a=1)  ", 1, u"($a=1)"},
      {u"End if", 2, u""},
      {u"While (x<3)", 3, u"(x<3)"},
      {u"While(x<3)", 3, u"(x<3)"},
      {u"End While", 4, u""},
      {u"End for", 4, u""},
      {u"Repeat", 5, u""},
      {u"Until (x=3)", 6, u"(x=3)"},
      {u"Until(x=3)", 6, u"(x=3)"},
      {u"Case of", 7, u""},
      {u"End Case", 8, u""},
      {u"Else", 9, u""},
      {u"For ($i;1;3)", 10, u"($i;1;3)"},
      {u"For($i;1;3)", 10, u"($i;1;3)"},
      {u":(x=1)", 11, u"(x=1)"},
      {u": (x=1)", 11, u"(x=1)"},
      // A keyword that takes no code is the whole line: a variable whose name began with one
      // (Repeater, Elsewhere) made its assignment a Repeat or an Else and lost it.
      {u"Repeater:=1", 0, u"Repeater:=1"},
      {u"Elsewhere:=2", 0, u"Elsewhere:=2"},
      {u"End for each", 0, u"End for each"},
      {u"  Else  // otherwise", 9, u""},
      // Blanks between a keyword's words, or before its parenthesis, may be more than one: such
      // an If was sent to the host as a statement, which ran its body whatever its condition, and
      // such an End if left the If open over the rest of the method.
      {u"If  ($a=1)", 1, u"($a=1)"},
      {u"While   (x<3)", 3, u"(x<3)"},
      {u"Until  (x=3)", 6, u"(x=3)"},
      {u"For   ($i;1;3)", 10, u"($i;1;3)"},
      {u":   (x=1)", 11, u"(x=1)"},
      {u"End  if", 2, u""},
      {u"Case   of", 7, u""},
      {u"End  While", 4, u""},
      {u"End   Case", 8, u""},
      {u"End  for", 4, u""},
      {u"Endif", 0, u"Endif"},
      {u"If  x", 0, u"If  x"},
      {u"Format(x)", 0, u"Format(x)"},
      {u"End  for  each", 0, u"End  for  each"},
      {u"end if", 0, u"end if", 2, u""},
      {u"else", 0, u"else", 9, u""},
      {u"if (a=1)", 0, u"if (a=1)", 1, u"(a=1)"},
  };
  for (const auto& c : cases) {
    HostText line(c.line);
    const TQLong type = CleanCodeLine(line.get());
    const bool other = IgnoringCase() && c.typeIgnoringCase >= 0;
    EXPECT_EQ(type, other ? c.typeIgnoringCase : c.type) << Narrow(c.line);
    EXPECT_EQ(line.str(), other ? c.codeIgnoringCase : c.code) << Narrow(c.line);
  }
}

// A long line whose quoted text holds many comment markers (a text of links) was read again from
// its start for each marker: k markers in a line of n units cost about k * n host comparisons,
// seconds for one line of a few thousand links. Read once, the comparisons stay linear in n.
TEST_P(Parsing, ALineOfQuotedMarkersIsReadOnce) {
  std::u16string text;
  for (int i = 0; i < 100; ++i) text += u"<a href=\\\"http://x.org\\\">` x</a> ";
  const std::u16string code = u"a:=\"" + text + u"\"";
  HostText line(code + u"  // the links");
  size_t comparisons = 0;
  host.journal().SetCapacity(100);
  host.handlers().Override(eHS_CompareUnicode, [&comparisons](hostsim::CallContext& call) {
    ++comparisons;
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
  });
  EXPECT_EQ(CleanCodeLine(line.get()), eTQ_Statement);
  EXPECT_EQ(line.str(), code);
  EXPECT_LT(comparisons, 20 * code.size());
}

TEST_P(Parsing, DeclarationsGiveEachLocalItsStorage) {
  using Entries = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(Declare(u"C_LONGINT($i;$j)"),
            (Entries{{u"$i", u"sxl_TQ_LongLocals{1}"}, {u"$j", u"sxl_TQ_LongLocals{2}"}}));
  EXPECT_EQ(Declare(u"C_INTEGER( $k ; $kk )"),
            (Entries{{u"$kk", u"sxl_TQ_LongLocals{4}"}, {u"$k", u"sxl_TQ_LongLocals{3}"}}));
  EXPECT_EQ(Declare(u"C_TEXT($t)\rC_STRING($s)"),
            (Entries{{u"$t", u"stt_TQ_TextLocals{1}"}, {u"$s", u"stt_TQ_TextLocals{2}"}}));
  EXPECT_EQ(Declare(u"C_REAL($r)"), (Entries{{u"$r", u"str_TQ_RealLocals{1}"}}));
  EXPECT_EQ(Declare(u"C_BOOLEAN($f)"), (Entries{{u"$f", u"sf_TQ_BooleanLocals{1}"}}));
  EXPECT_EQ(Declare(u"C_DATE($d)"), (Entries{{u"$d", u"sd_TQ_DateLocals{1}"}}));
  EXPECT_EQ(Declare(u"C_PICTURE($p)"), (Entries{{u"$p", u"si_TQ_PictLocals{1}"}}));
  EXPECT_EQ(Declare(u"C_BLOB($b1;$b2)"),
            (Entries{{u"$b1", u"ob_TQ_Variable_1"}, {u"$b2", u"ob_TQ_Variable_2"}}));
  EXPECT_EQ(Declare(u"C_TIME($h)"), (Entries{{u"$h", u"h_TQ_Variable_1"}}));
  EXPECT_EQ(Declare(u"C_POINTER($ptr)"), (Entries{{u"$ptr", u"p_TQ_Variable_1"}}));
  EXPECT_EQ(Declare(u"C_OBJECT($o)"), (Entries{{u"$o", u""}}));  // unknown keyword: no storage
  EXPECT_EQ(Declare(u"C_GRAPH($g)"), Entries{});                  // dropped whole
  EXPECT_EQ(Declare(u"C_LONGINT(vProcess;<>vShared)"), Entries{});
  EXPECT_EQ(Declare(u"C_LONGINT"), Entries{});
  EXPECT_EQ(declarationLines_, 0);  // declarations never become code lines

  // The storage they took, in the host.
  EXPECT_EQ(ValueText(u"Size of array(sxl_TQ_LongLocals)"), u"4");
  EXPECT_EQ(ValueText(u"Size of array(stt_TQ_TextLocals)"), u"2");
  EXPECT_EQ(ValueText(u"stt_TQ_TextLocals{2}"), u"");
  EXPECT_EQ(ValueText(u"Size of array(sd_TQ_DateLocals)"), u"1");
  EXPECT_EQ(ValueText(u"Size of array(si_TQ_PictLocals)"), u"1");
  EXPECT_EQ(ValueText(u"xl_TQ_BlobCount"), u"2");
  EXPECT_EQ(ValueText(u"xl_TQ_TimeCount"), u"1");
  EXPECT_EQ(ValueText(u"xl_TQ_PtrCount"), u"1");
  EXPECT_EQ(ValueText(u"h_TQ_Variable_1"), u"00:00:00");

  // A lower-case keyword is a declaration only for a host that ignores case.
  const Entries lower = Declare(u"c_longint($x)");
  EXPECT_EQ(lower, (IgnoringCase() ? Entries{{u"$x", u"sxl_TQ_LongLocals{5}"}} : Entries{}));
  EXPECT_EQ(declarationLines_, IgnoringCase() ? 0 : 1);
}

TEST_P(Parsing, ArraysOfAnotherKindGiveEmptyReplacements) {
  language().Execute(u"C_TEXT(sxl_TQ_LongLocals)");
  language().Execute(u"C_TEXT(xl_TQ_BlobCount)");
  EXPECT_EQ(Declare(u"C_LONGINT($n)\rC_BLOB($b)"),
            (std::vector<std::pair<std::u16string, std::u16string>>{{u"$n", u""}, {u"$b", u""}}));
}

TEST_P(Parsing, LocalNamesAreReplacedLongestFirst) {
  const std::vector<Row> rows = Compile(
      {u"$ab:=$a+1  // before the declaration", u"C_LONGINT($a;$ab)", u"C_LONGINT($i)", u"$index:=\"$a\"",
       u"C_TEXT($t)", u"$t:=$t+$ab"},
      false);
  EXPECT_EQ(rows, (std::vector<Row>{
                      {0, u"sxl_TQ_LongLocals{2}:=sxl_TQ_LongLocals{1}+1", 0, 0},
                      {0, u"sxl_TQ_LongLocals{3}ndex:=\"sxl_TQ_LongLocals{1}\"", 0, 0},
                      {0, u"stt_TQ_TextLocals{1}:=stt_TQ_TextLocals{1}+sxl_TQ_LongLocals{2}", 0, 0},
                  }));
}

TEST_P(Parsing, SplittingInsertsEmptyLinesAroundKeywords) {
  const std::vector<Row> rows =
      Compile({u"Case of", u":(a=1)", u"Else", u"End Case", u"", u"For(i;1;2)", u"End for",
               u"C_GRAPH(g)", u"` gone"},
              false);
  std::vector<TQLong> types;
  for (const Row& row : rows) types.push_back(row.type);
  EXPECT_EQ(types, (std::vector<TQLong>{7, 12, 11, 12, 12, 9, 8, 12, 10, 12, 12, 4}));
}

TEST_P(Parsing, CarriageReturnAndLineFeedLeaveNoExtraLines) {
  HostText text(u"a:=1\r\nb:=2\n");
  ReplaceUnistring(text.get(), u"\n", u"\r");
  TQMethodArray lines = METH_CreateCodeLineArray();
  TQLocalVarArray locals = VAR_CreateLocalArray();
  ParseMethodText(text.get(), &lines, &locals);
  EXPECT_EQ(RowsOf(lines), (std::vector<Row>{{0, u"a:=1", 0, 0}, {0, u"b:=2", 0, 0}}));
  METH_ReleaseCodeLineArray(&lines);
  VAR_ReleaseLocalArray(&locals);
}

INSTANTIATE_TEST_SUITE_P(BothModes, Parsing, ::testing::ValuesIn(kComparisonModes), ModeName);

}  // namespace
