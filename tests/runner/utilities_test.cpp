// Text utilities over host strings and text handles, the line tables' ordering and accessors.
#include "RunnerOnHost.h"

namespace {

using Utilities = RunnerOnHost;

TEST_F(Utilities, SearchAndCount) {
  HostText text(u"abcabc\"x\"\"");
  HostText bc(u"bc");
  HostText quote(u"\"");
  HostText empty(u"");
  EXPECT_EQ(UnistringPosition(text.get(), 0, bc.get()), 1);
  EXPECT_EQ(UnistringPosition(text.get(), 2, bc.get()), 4);
  EXPECT_EQ(UnistringPosition(text.get(), 9, bc.get()), -1);   // beyond length - pattern length
  EXPECT_EQ(UnistringPosition(text.get(), 0, empty.get()), -1);
  EXPECT_EQ(CountUnistrings(text.get(), 0, 10, quote.get()), 3);
  EXPECT_EQ(CountUnistrings(text.get(), 0, 8, quote.get()), 1);  // only quotes before position 8
  EXPECT_EQ(CountUnistrings(text.get(), 7, 10, quote.get()), 2);
}

// Positions and ends anywhere in a long's range: a start far past the end reads as past it,
// rather than overflowing when the pattern's length is added to it.
TEST_F(Utilities, SearchAndCountAtTheEndsOfTheRange) {
  HostText text(u"abab");
  HostText ab(u"ab");
  const struct {
    TQLong start;
    TQLong end;
    TQLong position;
    TQLong count;
  } cases[] = {
      {INT64_MAX, INT64_MAX, -1, 0}, {INT64_MAX - 1, 4, -1, 0}, {INT64_MIN, INT64_MAX, 0, 2},
      {0, INT64_MIN, 0, 0},          {2, 4, 2, 1},              {3, INT64_MAX, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnistringPosition(text.get(), c.start, ab.get()), c.position) << c.start;
    EXPECT_EQ(UnicharsPosition(text.get(), c.start, u"ab"), c.position) << c.start;
    EXPECT_EQ(CountUnistrings(text.get(), c.start, c.end, ab.get()), c.count)
        << c.start << " to " << c.end;
  }
}

TEST_F(Utilities, ChangesInPlace) {
  const struct {
    const char* name;
    std::u16string input;
    void (*change)(PA_Unistring*);
    std::u16string expected;
  } cases[] = {
      {"strip blanks", u"   word  ", [](PA_Unistring* t) { StripUnistringByChar(t, " "); }, u"word"},
      {"strip parentheses", u"((a(b)))", [](PA_Unistring* t) { StripUnistringByChar(t, "("); },
       u"a(b)))"},
      {"strip to nothing", u"xxxx", [](PA_Unistring* t) { StripUnistringByChar(t, "xx"); }, u""},
      {"strip empty pattern refused", u" a ", [](PA_Unistring* t) { StripUnistring(t, u""); },
       u" a "},
      {"replace grows", u"aaa", [](PA_Unistring* t) { ReplaceUnistringByChar(t, "a", "aa"); },
       u"aaaaaa"},
      {"replace removes", u"a)b))", [](PA_Unistring* t) { ReplaceUnistringByChar(t, ")", ""); },
       u"ab"},
      {"replace overlapping occurrences from the left", u"aaaaa",
       [](PA_Unistring* t) { ReplaceUnistringByChar(t, "aa", ""); }, u"a"},
      {"replace keeps the replacement's own pattern", u"xaay",
       [](PA_Unistring* t) { ReplaceUnistringByChar(t, "a", "ba"); }, u"xbabay"},
      {"replace empty pattern refused", u"abc",
       [](PA_Unistring* t) { ReplaceUnistring(t, u"", u"x"); }, u"abc"},
      {"substring", u"abcdef", [](PA_Unistring* t) { SubstringUnistring(t, 2, 3); }, u"cde"},
      {"substring past the end", u"abcdef", [](PA_Unistring* t) { SubstringUnistring(t, 4, 9); },
       u"ef"},
      {"substring start beyond", u"abc", [](PA_Unistring* t) { SubstringUnistring(t, 7, 2); }, u""},
  };
  for (const auto& c : cases) {
    HostText text(c.input);
    c.change(text.get());
    EXPECT_EQ(text.str(), c.expected) << c.name;
  }
}

// Stripping sets the text once, whatever the number of occurrences at its ends: setting it after
// each one copied the rest of the text again, so cleaning a line indented by some ten thousand
// blanks (or a method of one long line of blanks) took minutes.
TEST_F(Utilities, StrippingSetsTheTextOnce) {
  size_t changes = 0;
  host.handlers().Override(-613, [&changes](hostsim::CallContext& call) {
    ++changes;
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
  });
  const std::u16string blanks(20000, u' ');
  const struct {
    std::u16string input;
    const char16_t* pattern;
    std::u16string expected;
  } cases[] = {
      {blanks + u"vA:=1" + blanks, u" ", u"vA:=1"},
      {blanks, u" ", u""},
      {u"xxxxx", u"xx", u"x"},
      {u"abab-ab", u"ab", u"-"},
  };
  for (const auto& c : cases) {
    HostText text(c.input);
    changes = 0;
    StripUnistring(text.get(), c.pattern);
    EXPECT_EQ(text.str(), c.expected) << Narrow(c.input.substr(0, 8));
    EXPECT_EQ(changes, 1u) << Narrow(c.input.substr(0, 8));
  }
}

TEST_F(Utilities, GetNextFieldCutsAtTheSeparator) {
  HostText source(u"x;y;");
  HostText field;
  GetNextField(source.get(), field.get(), u';');
  EXPECT_EQ(field.str(), u"x");
  EXPECT_EQ(source.str(), u"y;");
  GetNextField(source.get(), field.get(), u';');
  EXPECT_EQ(field.str(), u"y");
  EXPECT_EQ(source.str(), u"");  // a text ending in the separator leaves an empty source

  HostText whole(u"z");
  GetNextField(whole.get(), field.get(), u';');
  EXPECT_EQ(field.str(), u"z");
  const char16_t* left = whole.get()->text;
  EXPECT_EQ(left, nullptr);  // disposed of
}

TEST_F(Utilities, NumbersAndHexadecimal) {
  const struct {
    TQLong n;
    std::u16string decimal;
  } numbers[] = {{100, u"100"}, {7, u"7"}, {0, u""}, {-5, u""}};
  for (const auto& c : numbers) {
    HostText text;
    NumToUnistring(c.n, text.get());
    EXPECT_EQ(text.str(), c.decimal) << c.n;
  }
  const struct {
    TQLong value;
    std::u16string hex;
  } hexes[] = {
      {0x1A2B3C4D, u"D4C3B2A1"},           // least significant digit first
      {0, u"00000000"},
      {-1, u"00000000"},                   // negative sums give zeros
      {0x123456789LL, u"98765430"},        // 16^8 and above: the last digit is 0, the rest kept
      {0xFFFFFFFFLL, u"FFFFFFFF"},
  };
  for (const auto& c : hexes) {
    HostText text;
    DecToHex(c.value, text.get(), 8);
    EXPECT_EQ(text.str(), c.hex) << c.value;
  }
  EXPECT_EQ(power(16, 0), 1.0);
  EXPECT_EQ(power(16, 7), 268435456.0);
}

TEST_F(Utilities, TextHandlesBuildAndExecuteStatements) {
  HostHandle statement = CharsToUnicharHandle("vName:=");
  HostText value(u"\"h\u00e9\"");
  AppendUnistringToUnicharHandle(&statement, value.get());
  EXPECT_EQ(UnicharHandleLength(statement), 11);
  EXPECT_EQ(std::u16string(UnicharHandleText(statement)), u"vName:=\"h\u00e9\"");
  ExecuteMethodByUnicharHandle(statement);
  FreeUnicharHandle(&statement);
  EXPECT_EQ(statement, nullptr);
  EXPECT_EQ(ValueText(u"vName"), u"h\u00e9");
  AppendCharsToUnicharHandle(&statement, "x");  // nothing for a null handle
}

TEST_F(Utilities, LocalTableKeepsLongestNamesFirst) {
  TQLocalVarArray table = VAR_CreateLocalArray();
  const std::pair<std::u16string, TQLong> appends[] = {
      {u"$b", 0}, {u"$abc", 0}, {u"$a", 2}, {u"$xy", 1}};
  for (const auto& [name, place] : appends) {
    HostText text(name);
    const TQLong index = VAR_AppendToLocalVarArray(&table, text.get());
    EXPECT_EQ(index, place) << Narrow(name);
    VAR_SetLocalVarToUse(table, index, (u"r" + name).c_str());
  }
  const std::u16string order[] = {u"$abc", u"$xy", u"$b", u"$a"};
  ASSERT_EQ(VAR_GetSizeOfArray(table), 4);
  for (TQLong i = 0; i < 4; ++i) {
    EXPECT_EQ(std::u16string(VAR_GetLocalVarName(table, i)->text), order[i]);
    EXPECT_EQ(std::u16string(VAR_GetLocalVarToUse(table, i)->text), u"r" + order[i]);
    EXPECT_EQ(VAR_GetLocalVarNameLength(table, i), static_cast<TQLong>(order[i].size()));
  }
  EXPECT_EQ(FindInLocalVarArray(table, u"$b"), 2);
  EXPECT_EQ(FindInLocalVarArray(table, u"$q"), -1);
  EXPECT_EQ(FindInLocalVarArray(nullptr, u"$b"), -1);
  // Out-of-range accessors read 0 and change nothing.
  for (TQLong bad : {TQLong{-1}, TQLong{4}}) {
    EXPECT_EQ(VAR_GetLocalVarName(table, bad), nullptr);
    EXPECT_EQ(VAR_GetLocalVarNameLength(table, bad), 0);
    VAR_SetLocalVarName(table, bad, u"$zz");
  }
  VAR_SetSizeOfArray(table, 1000);  // never beyond the room the entries handle has
  const TQLong room = VAR_GetSizeOfArray(table);
  EXPECT_GE(room, 4);
  EXPECT_LT(room, 1000);
  EXPECT_EQ(UnistringLength(VAR_GetLocalVarName(table, room - 1)), 0);
  VAR_SetSizeOfArray(table, 4);
  VAR_ReleaseLocalArray(&table);
}

// A name longer than those before it moves them up with their texts: each entry it passed got new
// copies of the texts of the entry below it, so a declaration of a few thousand locals whose
// names grow longer ($v9, $v10, $v100) made millions of host texts and took seconds.
TEST_F(Utilities, ALongerNameMovesTheEntriesItPasses) {
  TQLocalVarArray table = VAR_CreateLocalArray();
  constexpr TQLong kShort = 300;
  for (TQLong k = 0; k < kShort; ++k) {
    HostText name(k % 2 == 0 ? u"$a" : u"$bb");
    const TQLong index = VAR_AppendToLocalVarArray(&table, name.get());
    VAR_SetLocalVarToUse(table, index, (u"r" + name.str()).c_str());
  }
  size_t texts = 0;
  host.handlers().Override(eHS_CreateUnistring, [&texts](hostsim::CallContext& call) {
    ++texts;
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
  });
  HostText longest(u"$cccc");
  texts = 0;
  EXPECT_EQ(VAR_AppendToLocalVarArray(&table, longest.get()), 0);
  EXPECT_EQ(texts, 1u) << "only the new name is made";
  ASSERT_EQ(VAR_GetSizeOfArray(table), kShort + 1);
  EXPECT_EQ(std::u16string(VAR_GetLocalVarName(table, 0)->text), u"$cccc");
  EXPECT_EQ(UnistringLength(VAR_GetLocalVarToUse(table, 0)), 0);
  for (TQLong i = 1; i <= kShort; ++i) {
    const std::u16string name = i <= kShort / 2 ? u"$bb" : u"$a";
    EXPECT_EQ(std::u16string(VAR_GetLocalVarName(table, i)->text), name) << i;
    EXPECT_EQ(std::u16string(VAR_GetLocalVarToUse(table, i)->text), u"r" + name) << i;
    EXPECT_EQ(VAR_GetLocalVarNameLength(table, i), static_cast<TQLong>(name.size())) << i;
  }
  VAR_ReleaseLocalArray(&table);  // every text once: the teardown report finds none left over
}

TEST_F(Utilities, CodeTableAccessorsAndRelease) {
  TQMethodArray table = METH_CreateCodeLineArray();
  HostText code(u"a:=1");
  EXPECT_EQ(METH_AppendToCodeLineArray(&table, code.get(), eTQ_Statement), 0);
  EXPECT_EQ(METH_AppendToCodeLineArray(&table, code.get(), eTQ_If), 1);
  EXPECT_EQ(METH_AppendToCodeLineArray(nullptr, code.get(), eTQ_If), 0);
  METH_SetTrueLine(table, 1, 7);
  METH_SetFalseLine(table, 1, 9);
  METH_SetLineCode(table, 0, METH_GetLineCode(table, 0)->text);  // its own text
  for (TQLong bad : {TQLong{-1}, TQLong{2}}) {
    METH_SetTrueLine(table, bad, 5);
    EXPECT_EQ(METH_GetTrueLine(table, bad), 0);
    EXPECT_EQ(METH_GetLineCode(table, bad), nullptr);
  }
  EXPECT_EQ(RowsOf(table), (std::vector<Row>{{0, u"a:=1", 0, 0}, {1, u"a:=1", 7, 9}}));
  METH_ReleaseCodeLineArray(&table);
  EXPECT_EQ(METH_GetSizeOfArray(nullptr), 0);
}

// Lowering a table's count removes its last entries: their texts were left undisposed (release
// sees only the entries below count, and an append cleared the reused entry over its text), and
// raising the count again brought the removed entries back with their texts.
TEST_F(Utilities, RemovedEntriesDisposeOfTheirTexts) {
  TQMethodArray lines = METH_CreateCodeLineArray();
  TQLocalVarArray locals = VAR_CreateLocalArray();
  for (const char16_t* text : {u"a:=1", u"b:=2", u"c:=3"}) {
    HostText code(text);
    METH_AppendToCodeLineArray(&lines, code.get(), eTQ_Statement);
    HostText name(std::u16string(u"$") + text[0]);
    VAR_SetLocalVarToUse(locals, VAR_AppendToLocalVarArray(&locals, name.get()), text);
  }
  METH_SetSizeOfArray(lines, 1);
  VAR_SetSizeOfArray(locals, 1);
  HostText code(u"d:=4");
  EXPECT_EQ(METH_AppendToCodeLineArray(&lines, code.get(), eTQ_If), 1);
  METH_SetSizeOfArray(lines, 3);
  VAR_SetSizeOfArray(locals, 3);
  EXPECT_EQ(RowsOf(lines), (std::vector<Row>{{0, u"a:=1", 0, 0}, {1, u"d:=4", 0, 0}, {0, u"", 0, 0}}));
  for (TQLong i : {1, 2}) {
    EXPECT_EQ(UnistringLength(VAR_GetLocalVarName(locals, i)), 0) << i;
    EXPECT_EQ(UnistringLength(VAR_GetLocalVarToUse(locals, i)), 0) << i;
    EXPECT_EQ(VAR_GetLocalVarNameLength(locals, i), 0) << i;
  }
  METH_SetSizeOfArray(lines, -1);  // every line removed
  EXPECT_EQ(METH_GetSizeOfArray(lines), 0);
  METH_ReleaseCodeLineArray(&lines);
  VAR_ReleaseLocalArray(&locals);
}  // teardown: every text was disposed of once

}  // namespace

namespace {

using Seal = RunnerOnHost;

TEST_F(Seal, SumAndSealTextArePinned) {
  // Sealed texts stored by hosts depend on these values: they must never change.
  EXPECT_EQ(TQSealSum(u"", 0), 0x13579BDF);
  EXPECT_EQ(TQSealSum(u"AB", 2), 0x13579BDF + 2 + 0x41 + 0x42);
  EXPECT_EQ(TQSealSum(u"\x8000\xFFFF", 2), 0x13579BDF + 2 - 32768 - 1);  // units read signed

  HostText empty(u"");
  EXPECT_EQ(TQAddSum(empty.get()), eTQ_OK);
  EXPECT_EQ(empty.str(), u"FDB97531");
  EXPECT_EQ(TQAddSum(nullptr), eTQ_NoText);
  EXPECT_EQ(TQDelSum(nullptr), eTQ_OK);
}

TEST_F(Seal, HighUnitsCanMakeTheSumNegative) {
  const std::u16string body(10000, u'\x8000');
  HostText text(body);
  EXPECT_LT(TQSealSum(text.get()->text, 10000), 0);
  EXPECT_EQ(TQAddSum(text.get()), eTQ_OK);
  EXPECT_EQ(text.str().substr(10000), u"00000000");
  EXPECT_EQ(TQDelSum(text.get()), eTQ_OK);
  EXPECT_EQ(text.str(), body);
}

TEST_F(Seal, RunnersOwnDataLivesFromInitialisationToShutDown) {
  PluginMain(-200, nullptr);  // a host that sends only -200
  EXPECT_TRUE(TQPluginDataAllocated());
  PluginMain(-1, nullptr);  // and then -1: the same data, nothing leaked
  EXPECT_TRUE(TQPluginDataAllocated());
  PluginMain(-2, nullptr);
  EXPECT_FALSE(TQPluginDataAllocated());
  PluginMain(-2, nullptr);
}

}  // namespace
