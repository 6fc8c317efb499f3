// The spreadsheet module's routines through the host simulator: the entry and dispatcher, the id
// rules, and each family's answers, including ids that name nothing or name something destroyed.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "TabrelFixture.h"

namespace tabrel_test {
namespace {

namespace fs = std::filesystem;

TEST_F(TabrelTest, AnswersVersion1632AndIgnoresSelectorsOutsideItsRoutines) {
  EXPECT_EQ(module_->answeredVersion(), 1632);
  for (int selector : {0, -2, -3, 115, 1000, -200}) {
    SCOPED_TRACE(selector);
    Run(selector, {1, 2, 3});
    EXPECT_TRUE(SlotUntouched());
  }
}

TEST_F(TabrelTest, IntegerAnswersFillOnlyTheLowHalfOfTheSlot) {
  EXPECT_EQ(NewBook(), 1);
  EXPECT_TRUE(HighHalfUntouched());
}

TEST_F(TabrelTest, EachTableNumbersOnItsOwnFromOne) {
  const int32_t book1 = NewBook();
  const int32_t book2 = NewBook();
  EXPECT_EQ(book1, 1);
  EXPECT_EQ(book2, 2);
  EXPECT_EQ(Run(6, {book1, std::u16string(u"One")}), 1);
  EXPECT_EQ(Run(2, {book1, std::u16string(u"Arial")}), 1);
  EXPECT_EQ(Run(2, {book2, std::u16string(u"Arial")}), 2);  // fonts of two workbooks share a numbering
  EXPECT_EQ(Run(1, {book1}), 1);
}

TEST_F(TabrelTest, ForgottenIdsAreReusedSmallestFirst) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  EXPECT_EQ(Run(18, {sheet, 0, 0}), 1);
  EXPECT_EQ(Run(18, {sheet, 0, 1}), 2);
  EXPECT_EQ(Run(18, {sheet, 0, 2}), 3);
  Run(48, {2});
  Run(48, {2});  // a second forget does nothing
  EXPECT_EQ(Run(18, {sheet, 1, 0}), 2);
  EXPECT_EQ(Run(18, {sheet, 1, 1}), 4);
}

TEST_F(TabrelTest, IdsThatNameNothingMakeNothingAndAnswerZero) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  struct Case {
    int routine;
    std::initializer_list<Arg> args;
  };
  const Case makers[] = {
      {1, {99}}, {2, {99, std::u16string(u"F")}}, {6, {0, std::u16string(u"X")}},
      {12, {sheet + 1, 0, 0, 0, 1.5, 0}}, {13, {0, 0, 0, 0, std::u16string(u"t")}},
      {17, {7, 0, 0, 1, 1}}, {18, {7, 0, 0}}, {19, {7, 0, 0, 0, 1}},
      {7, {9, 4}}, {9, {book, 77, 0, 0}}, {8, {book, 77, 78, 0, 0}}, {22, {sheet, 0, 0, 0, 55}},
      {26, {42}}, {27, {42}}, {29, {42}}, {79, {42}}, {89, {42}}, {109, {42, 1}}};
  for (const Case& c : makers) {
    SCOPED_TRACE(c.routine);
    EXPECT_EQ(Run(c.routine, c.args), 0);
    EXPECT_TRUE(HighHalfUntouched());
  }
  // Setters and forgets with unknown ids write no answer.
  for (int routine : {14, 15, 16, 23, 25, 48, 69, 114, 24, 30, 56, 70, 71, 88, 90, 94, 113}) {
    SCOPED_TRACE(routine);
    Run(routine, {42, 1, 1, 1, 1});
    EXPECT_TRUE(SlotUntouched());
  }
  EXPECT_EQ(RunFill(42), std::make_pair(0, 0));
  EXPECT_EQ(RunText(78, {42}), u"");
}

TEST_F(TabrelTest, SavingNeedsAKnownWorkbookWithASheet) {
  const fs::path dir = fs::temp_directory_path() / ("tabrel_save_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path target = dir / "book.xls";
  const std::u16string path(target.u16string());

  const int32_t book = NewBook();
  EXPECT_EQ(Run(3, {book, path}), -100);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(Run(3, {book + 5, path}), -1);  // unknown workbook: a failure, and nothing written
  EXPECT_FALSE(fs::exists(target));

  Run(6, {book, std::u16string(u"Data")});
  std::u16string withNul = path;
  withNul += u'\0';
  withNul += u"ignored";
  EXPECT_EQ(Run(3, {book, withNul}), 0);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(Run(3, {book, std::u16string(u"/no/such/folder/x.xls")}), -1);
  fs::remove_all(dir);
}

TEST_F(TabrelTest, CellMakersAndTheCellsTheyReplace) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  const int32_t format = Run(1, {book});

  const int32_t blank = Run(13, {sheet, 2, 3, format, std::u16string()});
  EXPECT_NE(blank, 0);
  EXPECT_EQ(Run(29, {blank}), format);  // an empty label is a blank cell that keeps the format
  EXPECT_EQ(Run(26, {blank}), 2);
  EXPECT_EQ(Run(27, {blank}), 3);

  const int32_t link = Run(21, {sheet, 4, 0, 0, std::u16string(u"http://x"), std::u16string()});
  EXPECT_NE(link, 0);  // no text mark: a blank cell, still a new id

  const int32_t blankAgain = Run(18, {sheet, 2, 3});  // a second id for the blank cell
  EXPECT_EQ(blankAgain, 3);
  const int32_t label = Run(13, {sheet, 2, 3, 0, std::u16string(u"over")});
  // Both ids of the replaced cell are free again: the label takes the smallest, and the other
  // names nothing any more.
  EXPECT_EQ(label, blank);
  EXPECT_EQ(Run(26, {blankAgain}), 0);
  EXPECT_EQ(Run(27, {label}), 3);

  const int32_t first = Run(18, {sheet, 2, 3});
  const int32_t second = Run(18, {sheet, 2, 3});
  EXPECT_NE(first, second);
  Run(48, {first});
  EXPECT_EQ(Run(26, {second}), 2);

  EXPECT_EQ(Run(12, {sheet, 70000, 0, 0, 1.0, 0}), 0);  // outside the sheet: refused
  EXPECT_EQ(Run(19, {sheet, 0, 256, 0, 1}), 0);
}

// One hyperlink record holds the URL and the text mark together, 4,000 UTF-16 units at most
// (characters beyond 7 bits count as one unit each, not by their UTF-8 bytes). A longer link
// used to make the label and drop the link, answering a new id as if the hyperlink cell had
// been made, and the label had already replaced the cell at the position. Such a link makes
// nothing: the answer is 0 and the cell that was there keeps its place and its id.
TEST_F(TabrelTest, HyperlinkLongerThanItsRecordMakesNothing) {
  struct Case {
    size_t urlUnits, markUnits;
    char16_t unit;
    bool made;
  };
  const Case kCases[] = {{3000, 1000, u'x', true},  {3000, 1001, u'x', false},
                         {2000, 2000, u'\u00E9', true}, {3999, 2, u'\u00E9', false},
                         {1, 3999, u'x', true},     {1, 4000, u'x', false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.urlUnits) + " + " + std::to_string(c.markUnits));
    const int32_t book = NewBook();
    const int32_t sheet = Run(6, {book, std::u16string(u"Links")});
    const int32_t before = Run(12, {sheet, 3, 2, 0, 1.0, 0});
    const int32_t link = Run(21, {sheet, 3, 2, 0, std::u16string(c.urlUnits, c.unit),
                                  std::u16string(c.markUnits, c.unit)});
    if (c.made) {
      EXPECT_EQ(link, before);  // the replaced number's id was freed, and the label took it
    } else {
      EXPECT_EQ(link, 0);
      EXPECT_NE(Run(18, {sheet, 9, 9}), before);  // the number keeps its id
      EXPECT_EQ(Run(26, {before}), 3);
    }
    Run(4, {book});
  }
}

TEST_F(TabrelTest, AttributeCommandsGiveASharedFormatAPrivateCopy) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  Run(1, {book});
  Run(1, {book});
  const int32_t shared = Run(1, {book});
  ASSERT_EQ(shared, 3);
  const int32_t a = Run(12, {sheet, 0, 0, shared, 1.0, 0});
  const int32_t b = Run(12, {sheet, 0, 1, shared, 2.0, 0});
  EXPECT_EQ(Run(29, {a}), 3);
  EXPECT_EQ(Run(29, {b}), 3);
  Run(35, {a, 0});
  EXPECT_EQ(Run(29, {a}), 0);
  EXPECT_EQ(Run(29, {b}), 3);

  // A format used by one cell only is changed in place.
  const int32_t own = Run(1, {book});
  const int32_t c = Run(13, {sheet, 1, 0, own, std::u16string(u"x")});
  Run(42, {c, 3});
  EXPECT_EQ(Run(103, {own}), 3);
  Run(24, {c, 99});  // unknown font: nothing changes
  EXPECT_EQ(Run(29, {c}), own);
}

// An attribute command whose option lies outside its table changes nothing. It used to give the
// cell a private copy of its format (and of the format's font) before the option was refused:
// the cell no longer answered its format's id, a format used by that cell alone lost its
// registered font, and later changes to the format or font no longer reached the cell.
TEST_F(TabrelTest, OptionsOutsideTheirTablesLeaveFormatsAndFontsShared) {
  struct Case {
    int cellRoutine;
    int rangeRoutine;
    std::vector<Arg> more;  // the parameters after the cell or range id
  };
  const Case kCases[] = {
      {28, 50, {-1}},     {33, 54, {3}},      {34, 55, {5}},       {35, 56, {-4}},
      {36, 57, {Word{19}}}, {36, 57, {Word{8192}}}, {37, 58, {std::u16string(256, u'n')}},
      {37, 58, {std::u16string(32, u'n')}},
      {40, 61, {1, 8}},   {40, 61, {5, 1}},   {42, 63, {7}},       {43, 64, {4}},
      {44, 65, {4}},      {45, 66, {59, -1}}, {46, 67, {19}},      {47, 68, {0, 59}},
      {47, 68, {-1, 17}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cellRoutine);
    const int32_t book = NewBook();
    const int32_t sheet = Run(6, {book, std::u16string(u"S")});
    const int32_t font = Run(2, {book, std::u16string(u"Arial")});
    const int32_t shared = Run(1, {book});
    const int32_t own = Run(1, {book});
    Run(90, {shared, font});
    Run(90, {own, font});  // the font is used by two formats
    const int32_t a = Run(13, {sheet, 0, 0, shared, std::u16string(u"a")});
    Run(13, {sheet, 0, 1, shared, std::u16string(u"b")});
    const int32_t alone = Run(13, {sheet, 1, 0, own, std::u16string(u"c")});
    for (int32_t cell : {a, alone}) {
      std::vector<Arg> args{cell};
      args.insert(args.end(), c.more.begin(), c.more.end());
      Run(c.cellRoutine, args);
    }
    std::vector<Arg> args{Run(17, {sheet, 0, 0, 1, 1})};
    args.insert(args.end(), c.more.begin(), c.more.end());
    Run(c.rangeRoutine, args);
    EXPECT_EQ(Run(29, {a}), shared);
    EXPECT_EQ(Run(29, {alone}), own);
    EXPECT_EQ(Run(91, {own}), font);
    Run(4, {book});
  }
}

TEST_F(TabrelTest, FontDefaultsAndStoredValues) {
  const int32_t book = NewBook();
  const int32_t font = Run(2, {book, std::u16string(u"Calibri")});
  struct Read {
    int routine;
    int32_t expected;
  };
  for (const Read& r : {Read{79, 200}, {80, 400}, {81, 0}, {82, 0}, {83, 32767}, {84, 0}, {85, 0}, {87, 0}}) {
    SCOPED_TRACE(r.routine);
    EXPECT_EQ(Run(r.routine, {font}), r.expected);
  }
  struct SetGet {
    int setter;
    int32_t option;
    int getter;
    int32_t expected;
  };
  const SetGet cases[] = {
      {72, 0, 80, 700}, {72, 1, 80, 550}, {72, 3, 80, 800}, {73, 3, 81, 33}, {73, 4, 81, 34},
      {74, 2, 82, 2},   {75, 40, 83, 9},  {75, 0, 83, 0},   {76, 1, 84, 1},  {77, 5, 85, 1},
      {86, 1, 87, 1},   {72, 9, 80, 800}, {75, -1, 83, 0},  {73, 77, 81, 34}};  // outside tables: unchanged
  for (const SetGet& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setter << " " << c.option);
    Run(c.setter, {font, c.option});
    EXPECT_EQ(Run(c.getter, {font}), c.expected);
  }
  Run(71, {font, Word{240}});
  EXPECT_EQ(Run(79, {font}), 240);
  // Heights a font record cannot hold (below 1 point, above 409.55 points) change nothing.
  for (int16_t height : {int16_t{19}, int16_t{8192}, int16_t{-1}}) {
    Run(71, {font, Word{height}});
    EXPECT_EQ(Run(79, {font}), 240) << height;
  }
  Run(70, {font, std::u16string(u"Zé Ünï")});
  EXPECT_EQ(RunText(78, {font}), u"Zé Ünï");
}

// A font record holds a name of 1 to 31 units; readers that check it refuse a workbook with a
// longer font name. A longer name makes no font: names of 32 to 255 units made a font that spoilt the saved
// workbook (and a name too long for the record's length byte made the font under the default name
// "Arial", answered as the font asked for). An empty name (also one that starts with a NUL unit)
// made a font record without a face name, which the application the format comes from refuses.
// Given to an existing font, such a name leaves its name as it was.
TEST_F(TabrelTest, FontNameItsRecordCannotHoldMakesNoFont) {
  struct Case {
    std::u16string name;
    bool made;
  };
  const Case kCases[] = {{std::u16string(31, u'x'), true},
                         {std::u16string(31, u'\u00E9'), true},
                         {std::u16string(u"x"), true},
                         {std::u16string(32, u'x'), false},
                         {std::u16string(32, u'\u00E9'), false},
                         {std::u16string(255, u'x'), false},
                         {std::u16string(256, u'x'), false},
                         {std::u16string(1000, u'\u4E2D'), false},
                         {std::u16string(), false},
                         {std::u16string(u"\0Arial", 6), false}};
  const int32_t book = NewBook();
  const int32_t kept = Run(2, {book, std::u16string(u"Kept")});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name.size());
    const int32_t font = Run(2, {book, c.name});
    EXPECT_EQ(font != 0, c.made);
    if (font != 0) {
      EXPECT_EQ(RunText(78, {font}), c.name);
    }
    Run(70, {kept, c.name});
    EXPECT_EQ(RunText(78, {kept}), c.made ? c.name : std::u16string(u"Kept"));
    Run(70, {kept, std::u16string(u"Kept")});
  }
}

TEST_F(TabrelTest, FormatSettersAndGetters) {
  const int32_t book = NewBook();
  const int32_t format = Run(1, {book});
  struct SetGet {
    int setter;
    std::initializer_list<Arg> more;
    int getter;
    std::initializer_list<Arg> getterMore;
    int32_t expected;
  };
  const SetGet cases[] = {
      {96, {1}, 104, {}, 255},   {96, {3}, 104, {}, 180},  {98, {2}, 106, {}, 3},
      {98, {18}, 106, {}, 16},   {92, {23}, 93, {}, 23},   {92, {50}, 93, {}, 0},
      {94, {6}, 103, {}, 6},     {95, {3}, 89, {}, 3},     {99, {1}, 107, {}, 1},
      {101, {0}, 111, {}, 0},    {102, {1}, 112, {}, 1},   {100, {4, 7}, 109, {4}, 7},
      {108, {2, 40}, 110, {2}, 9}, {100, {5, 3}, 109, {5}, 0}, {94, {7}, 103, {}, 6}};
  for (const SetGet& c : cases) {
    SCOPED_TRACE(c.setter);
    std::vector<Arg> set{format};
    set.insert(set.end(), c.more.begin(), c.more.end());
    hostsim::RoutineCall call(host_);
    for (const Arg& arg : set) call.AddLong(std::get<int32_t>(arg));
    module_->Call(c.setter, call);
    std::vector<Arg> get{format};
    get.insert(get.end(), c.getterMore.begin(), c.getterMore.end());
    hostsim::RoutineCall query(host_);
    for (const Arg& arg : get) query.AddLong(std::get<int32_t>(arg));
    module_->Call(c.getter, query);
    EXPECT_EQ(static_cast<int32_t>(query.Slot()), c.expected);
  }
  Run(97, {format, 40, 17});
  EXPECT_EQ(RunFill(format), std::make_pair(9, 10));
}

TEST_F(TabrelTest, FontIdOfAFormat) {
  const int32_t book = NewBook();
  const int32_t format = Run(1, {book});
  EXPECT_EQ(Run(91, {format}), 0);
  for (int i = 0; i < 4; ++i) Run(2, {book, std::u16string(u"F")});
  Run(90, {format, 4});
  EXPECT_EQ(Run(91, {format}), 4);
  Run(88, {4});
  EXPECT_EQ(Run(91, {format}), 0);
}

TEST_F(TabrelTest, RoutinesSixtyNineAndOneFourteenBothForgetARange) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  for (int forget : {69, 114}) {
    SCOPED_TRACE(forget);
    const int32_t range = Run(17, {sheet, 0, 0, 1, 1});
    EXPECT_EQ(range, 1);
    Run(forget, {range});
    EXPECT_EQ(Run(17, {sheet, 0, 0, 1, 1}), 1);
    Run(forget, {1});
  }
}

TEST_F(TabrelTest, IdsOfADeletedWorkbookNameNothing) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  const int32_t cell = Run(12, {sheet, 1, 1, 0, 3.0, 0});
  const int32_t font = Run(2, {book, std::u16string(u"F")});
  const int32_t format = Run(1, {book});
  const int32_t range = Run(17, {sheet, 0, 0, 2, 2});
  const int32_t node = Run(9, {book, cell, 0xC000, 0x20});
  Run(7, {book, 4});  // a node never given to a formula goes with its workbook
  Run(4, {book});
  EXPECT_EQ(Run(26, {cell}), 0);
  EXPECT_EQ(Run(79, {font}), 0);
  EXPECT_EQ(Run(89, {format}), 0);
  EXPECT_EQ(Run(12, {sheet, 0, 0, 0, 1.0, 0}), 0);
  Run(56, {range, 0});
  EXPECT_EQ(Run(10, {book, 4, node}), 0);
}

TEST_F(TabrelTest, FormulaNodesHaveOneParent) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  const int32_t a1 = Run(12, {sheet, 0, 0, 0, 1.0, 0});
  const int32_t a2 = Run(12, {sheet, 1, 0, 0, 2.0, 0});
  const int32_t area = Run(8, {book, a1, a2, 0xC000, 0x20});
  ASSERT_NE(area, 0);
  EXPECT_EQ(Run(11, {book, 4, area, area}), 0);  // the same node twice
  EXPECT_EQ(Run(11, {book, 4, area, 999}), 0);   // an unknown argument
  const int32_t pi = Run(7, {book, 19});
  const int32_t sum = Run(10, {book, 4, area});
  ASSERT_NE(sum, 0);
  EXPECT_EQ(sum, 3);  // the area keeps id 1 though the SUM node took it over
  EXPECT_EQ(Run(10, {book, 4, area}), 0);  // and it names nothing from then on
  EXPECT_EQ(Run(10, {book, 4, 4}), 0);  // no node holds id 4
  EXPECT_NE(Run(22, {sheet, 2, 0, 0, sum}), 0);
  EXPECT_EQ(Run(22, {sheet, 3, 0, 0, sum}), 0);  // already given to the formula cell
  EXPECT_NE(Run(22, {sheet, 4, 0, 0, pi}), 0);
  // A function number has 15 bits: the 16th would turn 32772 into a call of SUM (4).
  for (int32_t number : {70000, 0x8004, 0xFFFF, -1}) {
    const int32_t args = Run(7, {book, 19});
    EXPECT_EQ(Run(7, {book, number}), 0) << number;
    EXPECT_EQ(Run(10, {book, number, args}), 0) << number;
    EXPECT_EQ(Run(11, {book, number, args, Run(7, {book, 19})}), 0) << number;
  }
  EXPECT_NE(Run(7, {book, 0x7FFF}), 0);
  // Replacing a cell that a formula refers to leaves the formula writable.
  Run(13, {sheet, 0, 0, 0, std::u16string(u"replaced")});
  const fs::path target = fs::temp_directory_path() / ("tabrel_formula_" + std::to_string(getpid()) + ".xls");
  EXPECT_EQ(Run(3, {book, std::u16string(target.u16string())}), 0);
  fs::remove(target);
}

// A host method that gives a leaf to a second function by mistake: the leaf's id, freed when the
// first function took the leaf over, had gone to that very function, so the second call built
// ABS(SUM(A1)) where ABS(A1) was written, and took the SUM node from the formula cell it was
// meant for. The id of a node that a parent took stays held and names nothing, also once its
// tree is destroyed; a deleted workbook gives its node ids back.
TEST_F(TabrelTest, ANodeGivenToAParentKeepsItsIdAndNamesNothing) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  const int32_t a1 = Run(12, {sheet, 0, 0, 0, -1.0, 0});
  constexpr int32_t kSum = 4, kPi = 19, kAbs = 24;
  const int32_t leaf = Run(9, {book, a1, 0xC000, 0x20});
  const int32_t sum = Run(10, {book, kSum, leaf});
  EXPECT_EQ(leaf, 1);
  EXPECT_EQ(sum, 2);
  EXPECT_EQ(Run(10, {book, kAbs, leaf}), 0);
  const int32_t pi = Run(7, {book, kPi});
  EXPECT_EQ(pi, 3);
  EXPECT_EQ(Run(11, {book, kSum, leaf, pi}), 0);
  EXPECT_NE(Run(22, {sheet, 1, 0, 0, sum}), 0);
  EXPECT_EQ(Run(22, {sheet, 2, 0, 0, sum}), 0);
  EXPECT_EQ(Run(10, {book, kAbs, sum}), 0);
  Run(12, {sheet, 1, 0, 0, 5.0, 0});  // destroys the formula's tree
  EXPECT_EQ(Run(10, {book, kAbs, sum}), 0);
  EXPECT_EQ(Run(10, {book, kAbs, pi}), 4);
  Run(4, {book});
  EXPECT_EQ(Run(7, {NewBook(), kPi}), 1);
}

// A host method nesting routine 10 on its own answer a million times. Readers calculate at most
// 64 levels of function calls (a deeper formula had 600 levels, as many as its 1,800 bytes of
// tokens hold, and showed an error in place of its value), so the node that would pass them is
// refused (0) and its argument kept: the tree stays shallow, its deepest node still becomes a
// formula, and deleting the workbook frees the rest.
TEST_F(TabrelTest, NestingOnItsOwnAnswerStopsWhereNoFormulaCouldHoldIt) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  constexpr int32_t kPi = 19, kAbs = 24, kSum = 4;  // PI(): 3 bytes; ABS(x): x and 3 bytes
  int32_t node = Run(7, {book, kPi});
  int32_t deepest = node;
  int depth = 0;
  for (int i = 1; i <= 1000000; ++i) {
    node = Run(10, {book, kAbs, node});
    if (node == 0) break;  // every later turn would name no node
    deepest = node;
    depth = i;
  }
  EXPECT_EQ(depth, 63);  // PI() is the first level
  // Refused with their argument left as it was, for one or two arguments.
  EXPECT_EQ(Run(10, {book, kAbs, deepest}), 0);
  const int32_t pi = Run(7, {book, kPi});
  EXPECT_EQ(Run(11, {book, kSum, deepest, pi}), 0);
  EXPECT_NE(Run(22, {sheet, 0, 0, 0, deepest}), 0);
  EXPECT_NE(Run(22, {sheet, 1, 0, 0, pi}), 0);
  const fs::path target = fs::temp_directory_path() / ("tabrel_deep_" + std::to_string(getpid()) + ".xls");
  EXPECT_EQ(Run(3, {book, std::u16string(target.u16string())}), 0);
  fs::remove(target);
  Run(4, {book});
}

// A formula cell holds at most 1,800 bytes of tokens: a tree wide enough to pass them is refused
// at the node that would pass them, however shallow. Two sums of 256 PI() calls each (9 levels,
// 1,788 bytes) are made; their sum is not.
TEST_F(TabrelTest, ANodeWhoseFormulaWouldBeTooLongIsNotMade) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"S")});
  constexpr int32_t kPi = 19, kSum = 4;  // PI(): 3 bytes; SUM(x, y): x, y and 4 bytes
  std::function<int32_t(int)> sumOfPis = [&](int levels) {
    if (levels == 0) return Run(7, {book, kPi});
    const int32_t left = sumOfPis(levels - 1);
    return Run(11, {book, kSum, left, sumOfPis(levels - 1)});
  };
  const int32_t first = sumOfPis(8);
  const int32_t second = sumOfPis(8);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_EQ(Run(11, {book, kSum, first, second}), 0);
  EXPECT_NE(Run(22, {sheet, 0, 0, 0, first}), 0);
  EXPECT_NE(Run(22, {sheet, 1, 0, 0, second}), 0);
}

TEST_F(TabrelTest, ObjectsOfAnotherWorkbookAreNotUsed) {
  const int32_t bookA = NewBook();
  const int32_t bookB = NewBook();
  const int32_t sheetB = Run(6, {bookB, std::u16string(u"S")});
  const int32_t formatA = Run(1, {bookA});
  const int32_t fontA = Run(2, {bookA, std::u16string(u"F")});
  const int32_t formatB = Run(1, {bookB});
  const int32_t cell = Run(12, {sheetB, 0, 0, formatA, 1.0, 0});
  EXPECT_EQ(Run(29, {cell}), 0);  // formatA names nothing in workbook B
  Run(25, {cell, formatA});
  EXPECT_EQ(Run(29, {cell}), 0);
  Run(90, {formatB, fontA});
  EXPECT_EQ(Run(91, {formatB}), 0);
  Run(4, {bookA});
  const fs::path target = fs::temp_directory_path() / ("tabrel_cross_" + std::to_string(getpid()) + ".xls");
  EXPECT_EQ(Run(3, {bookB, std::u16string(target.u16string())}), 0);
  fs::remove(target);
}

}  // namespace
}  // namespace tabrel_test
