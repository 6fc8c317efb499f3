// Workbooks written by the library and read back by olefile and xlrd: values, formats, fonts,
// merges, column widths, row heights, notes, hyperlinks and formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "test_support.h"
#include "xlswriter/xlslib.h"

using namespace xlswriter;
using nlohmann::json;
using xlstest::CellAt;
using xlstest::ReadBack;
using xlstest::ScratchDir;

namespace {

class ReadBackTest : public ::testing::Test {
 protected:
  json Save(workbook& wb) {
    const std::string path = m_dir.File("book.xls");
    EXPECT_EQ(wb.Dump(path), NO_ERRORS);
    return ReadBack(path);
  }
  ScratchDir m_dir;
};

TEST_F(ReadBackTest, ContainerHoldsTheThreeStreams) {
  workbook wb;
  wb.sheet("S")->number(0, 0, 1);
  const json book = Save(wb);
  EXPECT_EQ(book["streams"], json({"\x05" "DocumentSummaryInformation", "\x05" "SummaryInformation",
                                   "Workbook"}));
}

TEST_F(ReadBackTest, ValuesOfEveryCellKind) {
  workbook wb;
  worksheet* s = wb.sheet("Values");
  s->label(0, 0, "plain");
  s->label(0, 1, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xCE\xA9");  // Grüße € Ω
  s->label(0, 2, "\xF0\x9F\x98\x80");                              // above U+FFFF
  s->number(1, 0, -12.5);
  s->number(1, 1, 1e300);
  s->boolean(2, 0, true);
  s->boolean(2, 1, false);
  s->blank(3, 0, wb.xformat());
  s->label(4, 0, "plain");  // the same text again: one shared string
  const json sheet = Save(wb)["sheets"][0];
  struct Expect { int row, col; const char* type; json value; };
  const Expect expected[] = {
      {0, 0, "text", "plain"},  {0, 1, "text", "Grüße € Ω"}, {0, 2, "text", "\U0001F600"},
      {1, 0, "number", -12.5},  {1, 1, "number", 1e300},     {2, 0, "bool", 1},
      {2, 1, "bool", 0},        {3, 0, "blank", ""},          {4, 0, "text", "plain"},
  };
  for (const Expect& e : expected) {
    const json* cell = CellAt(sheet, e.row, e.col);
    ASSERT_NE(cell, nullptr) << e.row << "," << e.col;
    EXPECT_EQ((*cell)["type"], e.type) << e.row << "," << e.col;
    EXPECT_EQ((*cell)["value"], e.value) << e.row << "," << e.col;
  }
  EXPECT_EQ(sheet["name"], "Values");
  EXPECT_EQ(sheet["dimensions"], json({0, 5, 0, 3}));  // rows 0 to 4, columns 0 to 2, each end + 1
}

TEST_F(ReadBackTest, FontsAndFormats) {
  workbook wb;
  worksheet* s = wb.sheet("Formats");
  font_t* font = wb.font("Courier New");
  font->SetHeight(280);
  font->SetBoldStyle(BOLDNESS_DOUBLE);
  font->SetItalic(true);
  font->SetUnderlineStyle(UNDERLINE_SINGLEACC);
  font->SetScriptStyle(SCRIPT_SUPER);
  font->SetColor(CLR_RED);
  font->SetStrikeout(true);
  font->SetShadow(true);
  xf_t* xf = wb.xformat();
  xf->SetFont(font);
  xf->SetFormat(FMT_PERCENT2);
  xf->SetHAlign(HALIGN_CENTERACCROSS);
  xf->SetVAlign(VALIGN_TOP);
  xf->SetTxtOrientation(ORI_90_CLOCKWISE);
  xf->SetWrap(true);
  xf->SetFillStyle(FILL_ATEN50);
  xf->SetFillFGColor(CLR_BLUE);
  xf->SetFillBGColor(CLR_YELLOW);
  xf->SetBorderStyle(BORDER_BOTTOM, BORDER_DOUBLE);
  xf->SetBorderStyle(BORDER_TOP, BORDER_THIN);
  xf->SetBorderStyle(BORDER_LEFT, BORDER_DASHED);
  xf->SetBorderStyle(BORDER_RIGHT, BORDER_HAIR);
  xf->SetBorderStyle(DIAGONALS, BORDER_MEDIUM);
  xf->SetBorderColor(BORDER_BOTTOM, CLR_GREEN);
  xf->SetBorderColor(BORDER_TOP, CLR_WHITE);
  xf->SetBorderColor(BORDER_LEFT, CLR_SYS_WIND_FG);
  xf->SetBorderColor(BORDER_RIGHT, CLR_GOLD);
  xf->SetBorderColor(DIAGONALS, CLR_TEAL);
  xf->SetLocked(false);
  xf->SetHidden(true);
  s->number(0, 0, 0.25, xf);
  cell_t* c = s->number(1, 0, 2, xf);
  c->format(FMT_ACCOUNTING1);  // a private copy: format 37, the rest kept
  s->label(2, 0, "default");
  s->rangegroup(3, 0, 3, 1)->fontname("Times New Roman");

  const json sheet = Save(wb)["sheets"][0];
  const json& a = (*CellAt(sheet, 0, 0));
  EXPECT_EQ(a["font"], json({{"name", "Courier New"}, {"height", 280}, {"weight", 800},
                             {"italic", 1}, {"underline", 0x21}, {"script", 1}, {"colour", 10},
                             {"strikeout", 1}, {"shadow", 1}, {"bold", 1}, {"underlined", 1}}));
  const json& f = a["format"];
  EXPECT_EQ(f["format_key"], 10);
  EXPECT_EQ(f["format_str"], "0.00%");
  EXPECT_EQ(f["halign"], 6);
  EXPECT_EQ(f["valign"], 0);
  EXPECT_EQ(f["rotation"], 180);
  EXPECT_EQ(f["wrap"], 1);
  EXPECT_EQ(f["fill"], 2);
  EXPECT_EQ(f["fill_fg"], 12);
  EXPECT_EQ(f["fill_bg"], 13);
  EXPECT_EQ(f["borders"], json({6, 1, 3, 7, 2}));
  EXPECT_EQ(f["border_colours"], json({17, 9, 64, 51, 21}));
  EXPECT_EQ(f["locked"], 0);
  EXPECT_EQ(f["hidden"], 1);

  const json& b = (*CellAt(sheet, 1, 0));
  EXPECT_EQ(b["format"]["format_key"], 37);
  EXPECT_EQ(b["font"], a["font"]);
  EXPECT_EQ(b["format"]["halign"], 6);

  const json& d = (*CellAt(sheet, 2, 0));
  EXPECT_EQ(d["xf"], 15);
  EXPECT_EQ(d["font"]["name"], "Arial");
  EXPECT_EQ(d["font"]["height"], 200);
  EXPECT_EQ(d["format"]["locked"], 1);
  EXPECT_EQ((*CellAt(sheet, 3, 1))["font"]["name"], "Times New Roman");
}

// A font record repeats its weight and underline in two flags, and readers that look at the
// flags (xlrd's bold and underlined) took bold or underlined fonts without them for plain ones.
TEST_F(ReadBackTest, BoldAndUnderlinedFontsCarryTheirFlags) {
  struct Case {
    boldness_option_t weight;
    underline_option_t underline;
    int bold, underlined;
  };
  const Case kCases[] = {{BOLDNESS_NORMAL, UNDERLINE_NONE, 0, 0},
                         {BOLDNESS_BOLD, UNDERLINE_NONE, 1, 0},
                         {BOLDNESS_DOUBLE, UNDERLINE_NONE, 1, 0},
                         {BOLDNESS_HALF, UNDERLINE_SINGLE, 0, 1},
                         {BOLDNESS_NORMAL, UNDERLINE_DOUBLE, 0, 1},
                         {BOLDNESS_BOLD, UNDERLINE_DOUBLEACC, 1, 1}};
  workbook wb;
  worksheet* s = wb.sheet("Flags");
  for (uint32_t row = 0; row < std::size(kCases); ++row) {
    cell_t* cell = s->number(row, 0, row);
    cell->fontbold(kCases[row].weight);
    cell->fontunderline(kCases[row].underline);
  }
  const json sheet = Save(wb)["sheets"][0];
  for (uint32_t row = 0; row < std::size(kCases); ++row) {
    const json& font = (*CellAt(sheet, static_cast<int>(row), 0))["font"];
    EXPECT_EQ(font["bold"], kCases[row].bold) << row;
    EXPECT_EQ(font["underlined"], kCases[row].underlined) << row;
  }
}

TEST_F(ReadBackTest, IdenticalFormatsAndFontsAreMergedOnWrite) {
  workbook wb;
  worksheet* s = wb.sheet("S");
  for (uint32_t row = 0; row < 500; ++row) {
    cell_t* c = s->number(row, 0, row);
    c->fontbold(BOLDNESS_BOLD);  // each cell its own format and font copy
    c->halign(HALIGN_RIGHT);
  }
  const std::string path = m_dir.File("book.xls");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  const json book = ReadBack(path, "", true);
  const json& sheet = book["sheets"][0];
  EXPECT_EQ((*CellAt(sheet, 0, 0))["xf"], 16);
  EXPECT_EQ((*CellAt(sheet, 499, 0))["xf"], 16);
  int fonts = 0, xfs = 0;
  for (const auto& record : book["records"]) {
    fonts += record[0] == 0x31;
    xfs += record[0] == 0xE0;
  }
  EXPECT_EQ(fonts, 5);  // four default fonts and one bold font
  EXPECT_EQ(xfs, 17);   // 16 standard formats and one for all the cells
}

TEST_F(ReadBackTest, MergesWidthsHeightsNotesAndLinks) {
  workbook wb;
  worksheet* s = wb.sheet("Layout");
  worksheet* t = wb.sheet("Second");
  xf_t* col_xf = wb.xformat();
  col_xf->SetHAlign(HALIGN_RIGHT);
  s->merge(0, 0, 1, 2);
  s->merge(5, 3, 5, 7);
  s->colwidth(1, 5000);
  s->colwidth(4, 300, col_xf);
  s->colwidth(1, 6000);  // replaces the first width
  s->rowheight(2, 15);
  s->rowheight(3, 40);
  s->rowheight(3, 30);
  s->note(7, 1, "Remember this", "Ann");
  s->note(8, 2, "Zweite Notiz \xC3\xA4", "B\xC3\xA9la");
  s->note(9, 0, "", "Nobody");
  t->note(0, 0, std::string(9000, 'n'), "Long");
  t->defaultColwidth(12);
  cell_t* link = s->label(10, 0, "http://example.com/a");
  s->hyperLink(link, "http://example.com/a", "Sheet1!A1");
  cell_t* plain = s->label(11, 1, "https://example.org/\xC3\xBC");
  s->hyperLink(plain, "https://example.org/\xC3\xBC", "");

  const json book = Save(wb);
  const json& sheet = book["sheets"][0];
  EXPECT_EQ(sheet["merged"], json({{0, 2, 0, 3}, {5, 6, 3, 8}}));
  EXPECT_EQ(sheet["colinfo"]["1"]["width"], 6000);
  EXPECT_EQ(sheet["colinfo"]["4"]["width"], 300);
  EXPECT_EQ(sheet["colinfo"]["4"]["format"]["halign"], 3);
  EXPECT_EQ(sheet["rowinfo"]["2"]["height"], 300);
  EXPECT_EQ(sheet["rowinfo"]["3"]["height"], 600);
  EXPECT_EQ(sheet["defcolwidth"], 8);
  EXPECT_EQ(book["sheets"][1]["defcolwidth"], 12);
  EXPECT_EQ(sheet["notes"], json({{{"row", 7}, {"col", 1}, {"text", "Remember this"}, {"author", "Ann"}},
                                  {{"row", 8}, {"col", 2}, {"text", "Zweite Notiz ä"}, {"author", "Béla"}},
                                  {{"row", 9}, {"col", 0}, {"text", ""}, {"author", "Nobody"}}}));
  ASSERT_EQ(book["sheets"][1]["notes"].size(), 1u);
  EXPECT_EQ(book["sheets"][1]["notes"][0]["text"], std::string(9000, 'n'));
  EXPECT_EQ(sheet["links"], json({{{"row", 10}, {"col", 0}, {"url", "http://example.com/a"},
                                   {"mark", "Sheet1!A1"}, {"type", "url"}},
                                  {{"row", 11}, {"col", 1}, {"url", "https://example.org/ü"},
                                   {"mark", nullptr}, {"type", "url"}}}));
}

// The file's numbers are finite, normal or zero, and never negative zero: a value that is not a
// number or infinite is the error #NUM!, and one too small to be normal is 0.
TEST_F(ReadBackTest, NumbersTheFileCannotHold) {
  workbook wb;
  worksheet* s = wb.sheet("Numbers");
  const double values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 5e-324, -0.0, 2.2250738585072014e-308, -1.5};
  for (uint32_t row = 0; row < std::size(values); ++row) s->number(row, 0, values[row]);
  const json sheet = Save(wb)["sheets"][0];
  struct Expect { const char* type; json value; };
  const Expect expected[] = {{"error", 0x24}, {"error", 0x24}, {"error", 0x24}, {"number", 0.0},
                             {"number", 0.0}, {"number", 2.2250738585072014e-308}, {"number", -1.5}};
  for (uint32_t row = 0; row < std::size(expected); ++row) {
    const json* cell = CellAt(sheet, static_cast<int>(row), 0);
    ASSERT_NE(cell, nullptr) << row;
    EXPECT_EQ((*cell)["type"], expected[row].type) << row;
    EXPECT_EQ((*cell)["value"], expected[row].value) << row;
    if (row == 4) {
      EXPECT_FALSE(std::signbit((*cell)["value"].get<double>()));
    }
  }
}

// A row record's height is at least 2 twentieths of a point; a row set to height 0 is a hidden
// row, which keeps the default height to show when it is shown again.
TEST_F(ReadBackTest, RowOfHeightZeroIsHidden) {
  workbook wb;
  worksheet* s = wb.sheet("Rows");
  s->number(0, 0, 1);
  s->rowheight(0, 0);
  s->rowheight(1, 0);  // no cell in it
  s->rowheight(2, 1);
  const json rows = Save(wb)["sheets"][0]["rowinfo"];
  EXPECT_EQ(rows["0"], json({{"height", 255}, {"custom", true}, {"xf", nullptr}, {"hidden", true}}));
  EXPECT_EQ(rows["1"], rows["0"]);
  EXPECT_EQ(rows["2"], json({{"height", 20}, {"custom", true}, {"xf", nullptr}}));
}

// A row record holds heights up to 8192 twentieths of a point, a font record 20 to 8191 (or 0):
// a row of 1,638 points or a font of 3,276 points was written as asked, into a file that breaks
// those bounds. Such heights are refused and the earlier height stays.
TEST_F(ReadBackTest, HeightsBeyondTheRecordsAreRefused) {
  workbook wb;
  worksheet* s = wb.sheet("Heights");
  EXPECT_TRUE(s->rowheight(0, 409));
  EXPECT_FALSE(s->rowheight(0, 410));
  EXPECT_FALSE(s->rowheight(1, 1638));
  s->number(1, 0, 1);
  struct Case { uint16_t asked, kept; };
  const Case kFonts[] = {{0, 0}, {19, 200}, {20, 20}, {8191, 8191}, {8192, 200}, {65535, 200}};
  for (uint32_t row = 0; row < std::size(kFonts); ++row) {
    s->number(row, 1, row)->fontheight(kFonts[row].asked);
  }
  const json sheet = Save(wb)["sheets"][0];
  EXPECT_EQ(sheet["rowinfo"]["0"]["height"], 8180);
  EXPECT_EQ(sheet["rowinfo"]["1"]["height"], 255);  // the default height
  for (uint32_t row = 0; row < std::size(kFonts); ++row) {
    EXPECT_EQ((*CellAt(sheet, static_cast<int>(row), 1))["font"]["height"], kFonts[row].kept)
        << kFonts[row].asked;
  }
}

// A cell belongs to one merged area at most. Readers differ over a second area laid across the
// first: one converter kept both (a file the other office suite then repairs), another dropped
// the second one. A merge that overlaps an earlier one is refused.
TEST_F(ReadBackTest, OverlappingMergedAreasAreRefused) {
  workbook wb;
  worksheet* s = wb.sheet("Merges");
  struct Case { uint32_t row1, col1, row2, col2; bool made; };
  const Case kCases[] = {{0, 0, 2, 2, true},   {1, 1, 3, 3, false}, {0, 0, 2, 2, false},
                         {2, 2, 2, 2, false},  {3, 0, 3, 2, true},  {0, 3, 3, 3, true},
                         {4, 0, 4, 255, true}, {3, 2, 5, 2, false}};
  for (const Case& c : kCases) {
    EXPECT_EQ(s->merge(c.row1, c.col1, c.row2, c.col2), c.made)
        << c.row1 << "," << c.col1 << " to " << c.row2 << "," << c.col2;
  }
  s->number(0, 0, 1);
  EXPECT_EQ(Save(wb)["sheets"][0]["merged"],
            json({{0, 3, 0, 3}, {3, 4, 0, 3}, {0, 4, 3, 4}, {4, 5, 0, 256}}));
}

// The borders and fill of a cell format name colours of the palette (8 onwards) or the window
// colours (64, 65); the fixed colours 0 to 7 may not stand there, and the other office suite
// cannot open the format dialog of such a cell. Black (colour option 0, and the colour of a
// border whose colour was never set) is written as the palette's black, 8; a side without a
// line keeps 0.
TEST_F(ReadBackTest, FormatColoursAreTakenFromThePalette) {
  workbook wb;
  worksheet* s = wb.sheet("Colours");
  xf_t* xf = wb.xformat();
  xf->SetBorderStyle(BORDER_BOTTOM, BORDER_THIN);                 // colour never set
  xf->SetBorderStyle(BORDER_TOP, BORDER_THICK);
  xf->SetBorderColor(BORDER_TOP, CLR_BLACK_EGA);
  xf->SetBorderStyle(BORDER_LEFT, BORDER_DOTTED);
  xf->SetBorderColor(BORDER_LEFT, CLR_RED);
  xf->SetBorderColor(BORDER_RIGHT, CLR_BLACK_EGA);               // no line on that side
  xf->SetFillStyle(FILL_SOLID);
  xf->SetFillFGColor(CLR_BLACK_EGA);
  xf->SetFillBGColor(CLR_BLACK_EGA);
  s->number(0, 0, 1, xf);
  EXPECT_EQ(xf->GetFillFGColor(), 0);  // the format answers what was set
  const json format = (*CellAt(Save(wb)["sheets"][0], 0, 0))["format"];
  EXPECT_EQ(format["borders"], json({1, 5, 4, 0, 0}));
  EXPECT_EQ(format["border_colours"], json({8, 8, 10, 0, 0}));
  EXPECT_EQ(format["fill_fg"], 8);
  EXPECT_EQ(format["fill_bg"], 8);
}

TEST_F(ReadBackTest, FormulasDecodeToTheirExpressions) {
  workbook wb;
  worksheet* s = wb.sheet("Calc");
  worksheet* other = wb.sheet("Other");
  auto& f = wb.GetFormulaFactory();
  cell_t* a1 = s->number(0, 0, 1);
  cell_t* b2 = s->number(1, 1, 2);
  cell_t* far = other->number(4, 3, 9);  // D5 of another sheet
  s->formula(3, 0, f.f(FUNC_SUM, f.area(*a1, *b2, CELL_RELATIVE_A1, CELLOP_AS_REFERENCE)), true);
  s->formula(3, 1, f.f(FUNC_ABS, f.cell(*a1, CELL_ABSOLUTE_A1, CELLOP_AS_VALUE)), true);
  s->formula(3, 2, f.f(FUNC_PI), true);
  s->formula(3, 3, f.f(FUNC_MAX, f.cell(*a1, CELL_RELATIVE_ROW_A1, CELLOP_AS_VALUE),
                       f.cell(*b2, CELL_RELATIVE_COL_A1, CELLOP_AS_VALUE)), true);
  s->formula(3, 4, f.f(FUNC_ROUND, f.f(FUNC_PI), f.cell(*b2, CELL_RELATIVE_A1, CELLOP_AS_VALUE)),
             true);
  s->formula(3, 5, f.cell(*far, CELL_RELATIVE_A1, CELLOP_AS_VALUE), true);
  const json sheet = Save(wb)["sheets"][0];
  const json& formulas = sheet["formulas"];
  ASSERT_EQ(formulas.size(), 6u);
  EXPECT_EQ(formulas[0]["text"], "SUM(A1:B2)");
  EXPECT_EQ(formulas[1]["text"], "ABS($A$1)");
  EXPECT_EQ(formulas[2]["text"], "PI()");
  EXPECT_EQ(formulas[3]["text"], "MAX($A1,B$2)");
  EXPECT_EQ(formulas[4]["text"], "ROUND(PI(),B2)");
  EXPECT_EQ(formulas[5]["text"], "D5");  // the same position of the formula's own sheet
  EXPECT_EQ((*CellAt(sheet, 3, 0))["type"], "number");
}

}  // namespace

namespace {

// Every function number of the BIFF8 table (and a few beyond it) with no, one and two arguments:
// the token is tFunc exactly when the function takes that fixed number of arguments, by xlrd's
// table. COUNTIF, COMBIN, LARGE and the other fixed-argument functions above 200 were written as
// tFuncVar, which only a function with a variable number of arguments may use.
TEST(FunctionTokens, FixedArgumentFunctionsUseTheFixedToken) {
  ScratchDir dir;
  workbook wb;
  worksheet* s = wb.sheet("Functions");
  auto& f = wb.GetFormulaFactory();
  constexpr uint32_t kLastFunction = 400;
  for (uint32_t n = 0; n <= kLastFunction; ++n) {
    const auto func = static_cast<expr_function_code_t>(n);
    ASSERT_NE(s->formula(n, 0, f.f(func), true), nullptr);
    ASSERT_NE(s->formula(n, 1, f.f(func, f.f(FUNC_PI)), true), nullptr);
    ASSERT_NE(s->formula(n, 2, f.f(func, f.f(FUNC_PI), f.f(FUNC_PI)), true), nullptr);
  }
  const std::string path = dir.File("functions.xls");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  std::string out;
  ASSERT_EQ(xlstest::Run(std::string("/usr/bin/python3 ") + TK_SOURCE_DIR +
                             "/tests/xlswriter/function_tokens.py '" + path + "'", out), 0);
  const json result = json::parse(out);
  EXPECT_EQ(result["checked"], 3 * (kLastFunction + 1));
  EXPECT_EQ(result["wrong"], json::array()) << "[function, arguments, token] written wrongly";
}

}  // namespace
