// The object model: option tables, shared formats and fonts copied on change, cells replaced
// at their position, ranges, formula trees, and what lies outside a BIFF8 sheet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SmallStack.h"
#include "xlswriter/xlslib.h"

using namespace xlswriter;

namespace {

TEST(FontOptions, NewFontHasTheDefaults) {
  workbook wb;
  font_t* f = wb.font("Times");
  EXPECT_EQ(f->GetName(), "Times");
  EXPECT_EQ(f->GetHeight(), 200);
  EXPECT_EQ(f->GetBoldStyle(), 400);
  EXPECT_EQ(f->GetUnderlineStyle(), 0);
  EXPECT_EQ(f->GetScriptStyle(), 0);
  EXPECT_EQ(f->GetColorIdx(), 32767);
  EXPECT_FALSE(f->GetItalic() || f->GetStrikeout() || f->GetShadow() || f->GetOutline());
}

TEST(FontOptions, OptionsStoreTheRecordValues) {
  struct Case { int option; uint16_t weight; int underline; int script; };
  const std::vector<Case> cases = {{0, 700, 0, 0}, {1, 550, 1, 1}, {2, 400, 2, 2}, {3, 800, 0x21, 2}};
  workbook wb;
  for (const Case& c : cases) {
    font_t* f = wb.font("x");
    f->SetBoldStyle(static_cast<boldness_option_t>(c.option));
    f->SetUnderlineStyle(static_cast<underline_option_t>(c.option));
    if (c.option < 3) f->SetScriptStyle(static_cast<script_option_t>(c.option));
    else f->SetScriptStyle(SCRIPT_SUB);
    EXPECT_EQ(f->GetBoldStyle(), c.weight) << c.option;
    EXPECT_EQ(f->GetUnderlineStyle(), c.underline) << c.option;
    EXPECT_EQ(f->GetScriptStyle(), c.script) << c.option;
  }
  font_t* f = wb.font("x");
  f->SetUnderlineStyle(UNDERLINE_DOUBLEACC);
  EXPECT_EQ(f->GetUnderlineStyle(), 0x22);
  f->SetBoldStyle(static_cast<boldness_option_t>(9));  // outside the table: unchanged
  EXPECT_EQ(f->GetBoldStyle(), 400);
}

TEST(ColourOptions, EveryOptionGivesItsPaletteIndex) {
  const uint16_t expected[59] = {0,  8,  60, 59, 58, 56, 18, 62, 63, 16, 53, 19, 17, 21, 12,
                                 54, 23, 10, 52, 50, 57, 49, 48, 20, 55, 14, 51, 13, 11, 15,
                                 40, 61, 22, 45, 47, 43, 42, 41, 44, 46, 9,  24, 25, 26, 27,
                                 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 64, 65};
  workbook wb;
  font_t* f = wb.font("x");
  xf_t* xf = wb.xformat();
  for (int option = 0; option < 59; ++option) {
    f->SetColor(static_cast<color_name_t>(option));
    xf->SetFillFGColor(static_cast<color_name_t>(option));
    xf->SetBorderColor(BORDER_LEFT, static_cast<color_name_t>(option));
    EXPECT_EQ(f->GetColorIdx(), expected[option]) << option;
    EXPECT_EQ(xf->GetFillFGColor(), expected[option]) << option;
    EXPECT_EQ(xf->GetBorderColor(BORDER_LEFT), expected[option]) << option;
  }
}

TEST(FormatOptions, OptionsStoreTheRecordValues) {
  workbook wb;
  xf_t* xf = wb.xformat();
  const uint8_t rotations[] = {0, 255, 90, 180};
  for (int o = 0; o < 4; ++o) {
    xf->SetTxtOrientation(static_cast<txtori_option_t>(o));
    EXPECT_EQ(xf->GetTxtOrientation(), rotations[o]);
  }
  const uint8_t patterns[] = {0, 1, 3, 2, 4, 17, 18, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int o = 0; o < 19; ++o) {
    xf->SetFillStyle(static_cast<fill_option_t>(o));
    EXPECT_EQ(xf->GetFillStyle(), patterns[o]);
  }
  struct NumberCase { int option; uint16_t index; };
  for (NumberCase c : std::vector<NumberCase>{{0, 0}, {14, 14}, {22, 22}, {23, 37}, {35, 49},
                                              {36, 0}, {50, 0}}) {
    xf->SetFormat(FMT_NUMBER2);
    xf->SetFormat(static_cast<format_number_t>(c.option));
    EXPECT_EQ(xf->GetFormat(), c.index) << c.option;
  }
  xf->SetBorderStyle(DIAGONALS, BORDER_HAIR);
  EXPECT_EQ(xf->GetBorderStyle(DIAGONALS), 7);
  xf->SetBorderStyle(static_cast<border_side_t>(5), BORDER_THIN);  // no such side
  xf->SetFillBGColor(CLR_WHITE);
  xf->SetFillFGColor(CLR_RED);
  EXPECT_EQ(xf->GetFillBGColor(), 9);
  EXPECT_EQ(xf->GetFillFGColor(), 10);
}

TEST(SharedFormats, CellAttributeCopiesAFormatUsedElsewhere) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  xf_t* shared = wb.xformat();
  cell_t* a = s->number(0, 0, 1, shared);
  cell_t* b = s->number(0, 1, 2, shared);
  a->fontbold(BOLDNESS_BOLD);
  EXPECT_NE(a->GetXF(), shared);
  EXPECT_EQ(b->GetXF(), shared);
  EXPECT_EQ(shared->GetFont(), nullptr);  // the registered format is unchanged
  ASSERT_NE(a->GetXF()->GetFont(), nullptr);
  EXPECT_EQ(a->GetXF()->GetFont()->GetBoldStyle(), 700);
  EXPECT_EQ(wb.DefaultFont()->GetBoldStyle(), 400);  // a copy of the default font changed

  // A format used by one cell only is changed in place.
  xf_t* own = wb.xformat();
  cell_t* c = s->number(1, 0, 3, own);
  c->halign(HALIGN_RIGHT);
  EXPECT_EQ(c->GetXF(), own);
  EXPECT_EQ(own->GetHAlign(), 3);

  // The workbook's default format is never changed through a cell.
  cell_t* d = s->number(2, 0, 4, nullptr);
  EXPECT_EQ(d->GetXF(), wb.DefaultXF());
  d->wrap(true);
  EXPECT_NE(d->GetXF(), wb.DefaultXF());
  EXPECT_FALSE(wb.DefaultXF()->IsWrap());
}

TEST(SharedFormats, FontUsedByOneFormatChangesInPlace) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  font_t* font = wb.font("Arial");
  xf_t* one = wb.xformat();
  one->SetFont(font);
  cell_t* c = s->number(0, 0, 1, one);
  c->fontheight(300);
  EXPECT_EQ(c->GetXF(), one);
  EXPECT_EQ(one->GetFont(), font);
  EXPECT_EQ(font->GetHeight(), 300);

  xf_t* two = wb.xformat();
  two->SetFont(font);  // now two formats use the font
  c->fontitalic(true);
  EXPECT_NE(one->GetFont(), font);
  EXPECT_FALSE(font->GetItalic());
  EXPECT_TRUE(one->GetFont()->GetItalic());
  EXPECT_EQ(one->GetFont()->GetHeight(), 300);
}

// A setter that changes nothing (an option outside its table, a font name or height a record
// cannot hold) gives no cell a format or font of its own, and a range makes no cells for it.
TEST(SharedFormats, SettersThatChangeNothingCopyNothingAndMakeNoCells) {
  struct Case {
    const char* name;
    std::function<void(xf_i&)> set;
  };
  const Case kCases[] = {
      {"number format", [](xf_i& t) { t.format(static_cast<format_number_t>(-1)); }},
      {"horizontal alignment", [](xf_i& t) { t.halign(static_cast<halign_option_t>(7)); }},
      {"vertical alignment", [](xf_i& t) { t.valign(static_cast<valign_option_t>(4)); }},
      {"orientation", [](xf_i& t) { t.orientation(static_cast<txtori_option_t>(4)); }},
      {"fill foreground", [](xf_i& t) { t.fillfgcolor(static_cast<color_name_t>(59)); }},
      {"fill background", [](xf_i& t) { t.fillbgcolor(static_cast<color_name_t>(-1)); }},
      {"fill pattern", [](xf_i& t) { t.fillstyle(static_cast<fill_option_t>(19)); }},
      {"border style", [](xf_i& t) { t.borderstyle(BORDER_TOP, static_cast<border_style_t>(8)); }},
      {"border side", [](xf_i& t) { t.borderstyle(static_cast<border_side_t>(5), BORDER_THIN); }},
      {"border colour", [](xf_i& t) { t.bordercolor(BORDER_LEFT, static_cast<color_name_t>(59)); }},
      {"border colour side", [](xf_i& t) { t.bordercolor(static_cast<border_side_t>(-1), CLR_RED); }},
      {"font name", [](xf_i& t) { t.fontname(std::string(256, 'n')); }},
      {"empty font name", [](xf_i& t) { t.fontname(""); }},
      {"font height", [](xf_i& t) { t.fontheight(8192); }},
      {"boldness", [](xf_i& t) { t.fontbold(static_cast<boldness_option_t>(4)); }},
      {"underline", [](xf_i& t) { t.fontunderline(static_cast<underline_option_t>(5)); }},
      {"script", [](xf_i& t) { t.fontscript(static_cast<script_option_t>(3)); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    workbook wb;
    worksheet* s = wb.sheet("S");
    font_t* font = wb.font("Arial");
    xf_t* shared = wb.xformat();
    xf_t* own = wb.xformat();
    shared->SetFont(font);
    own->SetFont(font);
    cell_t* a = s->number(0, 0, 1, shared);
    s->number(0, 1, 2, shared);
    cell_t* alone = s->number(1, 0, 3, own);
    c.set(*a);
    c.set(*alone);
    c.set(*s->rangegroup(5, 0, 9, 9));
    EXPECT_EQ(a->GetXF(), shared);
    EXPECT_EQ(alone->GetXF(), own);
    EXPECT_EQ(own->GetFont(), font);
    EXPECT_EQ(s->Cells().size(), 3u);
  }
}

TEST(SharedFormats, RowsAndColumnsCountAsUsers) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  xf_t* xf = wb.xformat();
  cell_t* c = s->number(0, 0, 1, xf);
  s->colwidth(3, 1000, xf);
  c->locked(false);
  EXPECT_NE(c->GetXF(), xf);
  EXPECT_TRUE(xf->IsLocked());
}

TEST(Cells, NewCellReplacesTheOneAtItsPosition) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  auto& f = wb.GetFormulaFactory();
  cell_t* ref = s->number(5, 5, 1);
  s->formula(0, 0, f.f(FUNC_ABS, f.cell(*ref, CELL_RELATIVE_A1, CELLOP_AS_VALUE)), true);
  cell_t* label = s->label(0, 0, "x");  // destroys the formula cell and its tree (ASan checks)
  EXPECT_EQ(s->FindCell(0, 0), label);
  EXPECT_EQ(label->GetKind(), cell_t::LABEL);
  EXPECT_EQ(s->Cells().size(), 2u);
  cell_t* note = s->note(0, 0, "n", "a");
  EXPECT_EQ(s->FindCell(0, 0), note);
  EXPECT_EQ(s->FindCellOrMakeBlank(0, 0), note);
  cell_t* blank = s->FindCellOrMakeBlank(7, 1);
  EXPECT_EQ(blank->GetKind(), cell_t::BLANK);
  EXPECT_EQ(blank->GetXF(), wb.DefaultXF());
  EXPECT_EQ(blank->GetRow(), 7u);
  EXPECT_EQ(blank->GetCol(), 1u);
}

TEST(Cells, PositionsAndSizesOutsideBiff8AreRefused) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  EXPECT_NE(s->number(65535, 255, 1), nullptr);
  EXPECT_EQ(s->number(65536, 0, 1), nullptr);
  EXPECT_EQ(s->label(0, 256, "x"), nullptr);
  EXPECT_EQ(s->blank(static_cast<uint32_t>(-1), 0), nullptr);
  EXPECT_EQ(s->FindCellOrMakeBlank(0, 300), nullptr);
  EXPECT_NE(s->label(1, 0, std::string(32767, 'a')), nullptr);
  EXPECT_EQ(s->label(1, 0, std::string(32768, 'a')), nullptr);
  EXPECT_EQ(s->FindCell(1, 0)->GetKind(), cell_t::LABEL);  // the refused label replaced nothing
  EXPECT_TRUE(s->rowheight(0, 409));
  EXPECT_FALSE(s->rowheight(0, 410));  // more twentieths than the row record holds
  EXPECT_FALSE(s->rowheight(65536, 10));
  EXPECT_FALSE(s->colwidth(256, 10));
  EXPECT_FALSE(s->merge(0, 0, 65536, 1));
  EXPECT_FALSE(s->merge(3, 0, 2, 1));
}

TEST(Sheets, NamesExcelCannotHoldAreRefused) {
  workbook wb;
  EXPECT_NE(wb.sheet("Data"), nullptr);
  EXPECT_EQ(wb.sheet("data"), nullptr);
  EXPECT_EQ(wb.sheet(""), nullptr);
  EXPECT_EQ(wb.sheet(std::string(32, 'x')), nullptr);
  EXPECT_NE(wb.sheet(std::string(31, 'x')), nullptr);
  EXPECT_EQ(wb.sheet("a/b"), nullptr);
  EXPECT_EQ(wb.sheet("a[1]"), nullptr);
  // The file format keeps the units 0 and 3 out of sheet names; other control units may stand.
  EXPECT_EQ(wb.sheet(std::string("a\0b", 3)), nullptr);
  EXPECT_EQ(wb.sheet("e\x03" "f"), nullptr);
  EXPECT_NE(wb.sheet("c\x01" "d"), nullptr);
  // Names that readers would replace: an apostrophe at either end, and a name used already in
  // another case of a letter beyond ASCII.
  EXPECT_EQ(wb.sheet("'Quoted"), nullptr);
  EXPECT_EQ(wb.sheet("Quoted'"), nullptr);
  EXPECT_NE(wb.sheet("Bob's"), nullptr);
  EXPECT_NE(wb.sheet("\xC3\x84pfel"), nullptr);              // Äpfel
  EXPECT_EQ(wb.sheet("\xC3\xA4pfel"), nullptr);              // äpfel
  EXPECT_NE(wb.sheet("\xCE\xA3\xCE\xBF\xCF\x86"), nullptr);  // Σοφ
  EXPECT_EQ(wb.sheet("\xCF\x83\xCE\x9F\xCE\xA6"), nullptr);  // σΟΦ
  EXPECT_NE(wb.sheet("apfel"), nullptr);                     // other letters stay apart
  worksheet* s = wb.sheet("Résumé");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetName(), u"Résumé");
  EXPECT_EQ(s->GetDefaultColwidth(), 8);
}

TEST(Ranges, SetterMakesBlankCellsAndSkipsEmptyRectangles) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  s->rangegroup(2, 0, 1, 3)->fontbold(BOLDNESS_BOLD);  // first row below last row
  EXPECT_TRUE(s->Cells().empty());
  s->rangegroup(0, 0, 1, 2)->fontbold(BOLDNESS_BOLD);
  ASSERT_EQ(s->Cells().size(), 6u);
  for (const auto& [key, cell] : s->Cells()) {
    EXPECT_EQ(cell->GetKind(), cell_t::BLANK);
    EXPECT_EQ(cell->GetXF()->GetFont()->GetBoldStyle(), 700);
  }
  s->rangegroup(65535, 255, 70000, 300)->wrap(true);  // stops at the sheet's edges
  EXPECT_EQ(s->Cells().size(), 7u);
}

TEST(Formulas, TokensOfReferencesAndFunctions) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  auto& f = wb.GetFormulaFactory();
  cell_t* b3 = s->number(2, 1, 1);
  cell_t* c4 = s->number(3, 2, 1);
  struct Case { expression_node_t* node; std::vector<uint8_t> tokens; };
  std::vector<Case> cases = {
      {f.cell(*b3, CELL_RELATIVE_A1, CELLOP_AS_VALUE), {0x44, 2, 0, 1, 0xC0}},
      {f.cell(*b3, CELL_ABSOLUTE_A1, CELLOP_AS_REFERENCE), {0x24, 2, 0, 1, 0}},
      {f.area(*b3, *c4, CELL_RELATIVE_A1, CELLOP_AS_ARRAY), {0x65, 2, 0, 3, 0, 1, 0xC0, 2, 0xC0}},
      {f.f(FUNC_PI), {0x41, 19, 0}},
      {f.f(FUNC_SUM, f.cell(*b3, CELL_ABSOLUTE_A1, CELLOP_AS_REFERENCE)),
       {0x24, 2, 0, 1, 0, 0x42, 1, 4, 0}},
      {f.f(FUNC_ABS), {0x42, 0, 24, 0}},  // a fixed-argument function given the wrong count
  };
  for (Case& c : cases) {
    std::vector<uint8_t> tokens;
    c.node->AppendTokens(tokens);
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(c.node->TokenSize(), tokens.size());
    c.node->DestroyAST();
  }
}

TEST(Formulas, ReferenceKeepsItsPositionWhenTheCellIsReplaced) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  auto& f = wb.GetFormulaFactory();
  expression_node_t* ref = f.cell(*s->number(4, 3, 1), CELL_RELATIVE_A1, CELLOP_AS_VALUE);
  expression_node_t* area = f.area(*s->number(0, 0, 1), *s->label(1, 1, "x"), CELL_ABSOLUTE_A1,
                                   CELLOP_AS_REFERENCE);
  s->label(4, 3, "replaced");
  s->blank(0, 0);
  std::vector<uint8_t> tokens;
  ref->AppendTokens(tokens);
  area->AppendTokens(tokens);
  EXPECT_EQ(tokens, (std::vector<uint8_t>{0x44, 4, 0, 3, 0xC0, 0x25, 0, 0, 1, 0, 0, 0, 1, 0}));
  ref->DestroyAST();
  area->DestroyAST();
}

// Levels of function calls, known from the moment a node is made: references are none.
TEST(Formulas, NestingCountsTheLevelsOfFunctionCalls) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  auto& f = wb.GetFormulaFactory();
  cell_t* a1 = s->number(0, 0, 1);
  expression_node_t* ref = f.cell(*a1, CELL_RELATIVE_A1, CELLOP_AS_VALUE);
  EXPECT_EQ(ref->Nesting(), 0u);
  expression_node_t* abs = f.f(FUNC_ABS, ref);
  EXPECT_EQ(abs->Nesting(), 1u);
  expression_node_t* pi = f.f(FUNC_PI);
  EXPECT_EQ(pi->Nesting(), 1u);
  expression_node_t* abs_of_pi = f.f(FUNC_ABS, pi);
  EXPECT_EQ(function_node_t::NestingOf({abs, abs_of_pi}), 3u);  // measured before it is made
  abs_of_pi->DestroyAST();
  expression_node_t* sum = f.f(FUNC_SUM, f.f(FUNC_ABS, abs), f.area(*a1, *a1, CELL_RELATIVE_A1,
                                                                   CELLOP_AS_REFERENCE));
  EXPECT_EQ(sum->Nesting(), 3u);
  sum->DestroyAST();
}

TEST(Formulas, TooLongTreeIsRefusedAndStaysWithTheCaller) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  auto& f = wb.GetFormulaFactory();
  cell_t* a1 = s->number(0, 0, 1);
  expression_node_t* node = f.cell(*a1, CELL_RELATIVE_A1, CELLOP_AS_VALUE);
  for (int i = 0; i < 400; ++i) node = f.f(FUNC_ABS, node);  // 5 + 400 * 3 bytes
  EXPECT_NE(s->formula(1, 0, node, false), nullptr);
  for (int i = 0; i < 300; ++i) node = f.f(FUNC_ABS, node);
  EXPECT_EQ(s->formula(2, 0, node, true), nullptr);
  s->blank(1, 0);  // the first formula cell did not own the tree
  node->DestroyAST();
}

// A loop nesting a function on its own previous node makes a tree as deep as it runs. Its size is
// known without walking it, and freeing it does not recurse, so both work on a thread whose stack
// is as small as a host's may be.
TEST(Formulas, AMillionLevelTreeIsMeasuredAndFreedOnASmallStack) {
  constexpr int kLevels = 1000000;
  RunOnSmallStack(256 * 1024, [] {
    workbook wb;
    worksheet* s = wb.sheet("S");
    auto& f = wb.GetFormulaFactory();
    expression_node_t* node = f.f(FUNC_PI);
    for (int i = 0; i < kLevels; ++i) node = f.f(FUNC_ABS, node);
    EXPECT_EQ(node->TokenSize(), 3u + 3u * kLevels);
    EXPECT_EQ(s->formula(0, 0, node, true), nullptr);  // too long: stays with the caller
    node->DestroyAST();
    // A tree just short enough becomes a formula and goes with its cell.
    node = f.f(FUNC_PI);
    while (node->TokenSize() + 3 <= kMaxFormulaTokenBytes) node = f.f(FUNC_ABS, node);
    EXPECT_NE(s->formula(0, 0, node, true), nullptr);
  });
}

}  // namespace
