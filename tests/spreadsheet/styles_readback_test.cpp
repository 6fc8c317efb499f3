// Cell attributes, fonts and cell formats as a host method building a report sets them, read back
// from the saved workbook by independent readers: xlrd (with its formatting information) and
// LibreOffice, which converts the workbook to xlsx, whose styles read_xlsx_styles.py resolves.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "TabrelFixture.h"
#include "style_model.h"
#include "test_support.h"

namespace tabrel_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using xlstest::CellAt;

class TabrelStyles : public TabrelTest {
 protected:
  void SetUp() override {
    TabrelTest::SetUp();
    dir_ = fs::temp_directory_path() / ("tabrel_styles_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    TabrelTest::TearDown();
  }

  // Saves the workbook under the name and answers xlrd's reading of it (of the rows given as
  // read_xls.py's --rows takes them, or of every row).
  json SaveAndRead(int32_t book, const std::string& name, const std::string& rows = "") {
    const fs::path path = dir_ / (name + ".xls");
    EXPECT_EQ(Run(3, {book, path.u16string()}), 0);
    return xlstest::ReadBack(path.string(), rows);
  }

  static bool HaveLibreOffice() {
    std::string out;
    return xlstest::Run("command -v soffice >/dev/null 2>&1", out) == 0;
  }

  // LibreOffice's reading of the saved workbook: converted to xlsx, its first sheet's styles.
  json ReadWithLibreOffice(const std::string& name) {
    std::string out;
    EXPECT_EQ(xlstest::Run("cd '" + dir_.string() + "' && HOME='" + dir_.string() +
                               "' timeout 180 soffice --headless --norestore -env:UserInstallation=file://" +
                               (dir_ / "profile").string() + " --convert-to xlsx '" + name + ".xls' >/dev/null 2>&1",
                           out),
              0);
    EXPECT_EQ(xlstest::Run("/usr/bin/python3 " TK_SOURCE_DIR "/tests/spreadsheet/read_xlsx_styles.py '" +
                               (dir_ / (name + ".xlsx")).string() + "'",
                           out),
              0)
        << out;
    return json::parse(out, nullptr, false);
  }

  fs::path dir_;
};

// A colour as a cell format's borders and fill hold it: the fixed colours 0 to 7 are written as
// the palette's first eight entries, which are the same colours.
int CellColour(int index) { return index < 8 ? index + 8 : index; }

// One attribute value: the commands that give a fresh number cell the attribute (the cell id goes
// first in each), where xlrd shows it and what it must read, and where LibreOffice's reading shows
// it (empty where LibreOffice has no such attribute for cells, and shows something near it).
struct AttributeCase {
  std::string name;
  std::vector<std::pair<int, std::vector<Arg>>> commands;
  std::string xlrd;
  json xlrdValue;
  std::string lo;
  json loValue;
};

std::vector<AttributeCase> AttributeCases(int32_t colouredFont) {
  std::vector<AttributeCase> cases;
  auto add = [&](std::string name, int routine, std::vector<Arg> more, std::string xlrd, json xlrdValue,
                 std::string lo = "", json loValue = nullptr) {
    cases.push_back({std::move(name), {{routine, std::move(more)}}, std::move(xlrd), std::move(xlrdValue),
                     std::move(lo), std::move(loValue)});
  };
  // Centre across selection and vertical justify: LibreOffice centres, and wraps at the bottom.
  const char* const kHAligns[] = {"general", "left", "center", "right", "fill", "justify", ""};
  for (int32_t o = 0; o <= 6; ++o)
    add("halign " + std::to_string(o), 42, {o}, "/format/halign", o, *kHAligns[o] ? "/halign" : "", kHAligns[o]);
  const char* const kVAligns[] = {"top", "center", "bottom", ""};
  for (int32_t o = 0; o <= 3; ++o)
    add("valign " + std::to_string(o), 43, {o}, "/format/valign", o, *kVAligns[o] ? "/valign" : "", kVAligns[o]);
  const int kRotation[] = {0, 255, 90, 180};
  for (int32_t o = 0; o <= 3; ++o)
    add("orientation " + std::to_string(o), 44, {o}, "/format/rotation", kRotation[o], "/rotation", kRotation[o]);
  add("wrap", 41, {1}, "/format/wrap", 1, "/wrap", true);
  const char* const kSides[] = {"bottom", "top", "left", "right", "diagonal"};
  const char* const kLines[] = {"", "thin", "medium", "dashed", "dotted", "thick", "double", "hair"};
  for (int32_t side = 0; side <= 4; ++side)
    for (int32_t style = 1; style <= 7; ++style)
      add(std::string(kSides[side]) + " border " + kLines[style], 40, {side, style},
          "/format/borders/" + std::to_string(side), style, std::string("/border/") + kSides[side] + "/style",
          kLines[style]);
  for (int32_t side = 0; side <= 4; ++side)
    cases.push_back({std::string(kSides[side]) + " border in red", {{40, {side, 1}}, {47, {side, 17}}},
                     "/format/border_colours/" + std::to_string(side), 10,
                     std::string("/border/") + kSides[side] + "/colour", "rgb:FFFF0000"});
  // LibreOffice mixes the patterned fills into one colour.
  const int kPatterns[] = {0, 1, 3, 2, 4, 17, 18, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int32_t o = 0; o <= 18; ++o)
    add("fill " + std::to_string(o), 46, {o}, "/format/fill", kPatterns[o], o <= 1 ? "/fill/pattern" : "",
        o == 0 ? "none" : "solid");
  cases.push_back({"solid red fill", {{46, {1}}, {45, {40, 17}}}, "/format/fill_fg", 10, "/fill/fg", "rgb:FFFF0000"});
  cases.push_back({"fill background white", {{46, {1}}, {45, {40, 17}}}, "/format/fill_bg", 9, "", nullptr});
  add("italic", 30, {1}, "/font/italic", 1, "/font/italic", true);
  add("strikeout", 31, {1}, "/font/strikeout", 1, "/font/strike", true);
  add("shadow", 32, {1}, "/font/shadow", 1, "/font/shadow", true);
  // LibreOffice's cells have no raised or lowered text, nor accounting underlines.
  add("superscript", 33, {1}, "/font/script", 1);
  add("subscript", 33, {2}, "/font/script", 2);
  const int kUnderlines[] = {0, 1, 2, 0x21, 0x22};
  const char* const kLoUnderlines[] = {"", "single", "double", "", ""};
  for (int32_t o = 1; o <= 4; ++o)
    add("underline " + std::to_string(o), 34, {o}, "/font/underline", kUnderlines[o],
        *kLoUnderlines[o] ? "/font/underline" : "", kLoUnderlines[o]);
  const int kWeights[] = {700, 550, 400, 800};
  for (int32_t o = 0; o <= 3; ++o)
    add("boldness " + std::to_string(o), 35, {o}, "/font/weight", kWeights[o], o == 1 ? "" : "/font/bold", o != 2);
  for (int16_t twips : {int16_t{20}, int16_t{240}, int16_t{8191}})
    add("height " + std::to_string(twips), 36, {Word{twips}}, "/font/height", twips, "/font/size", twips / 20.0);
  const std::pair<std::u16string, const char*> kNames[] = {
      {u"Times New Roman", "Times New Roman"}, {u"\u5FAE\u8F6F\u96C5\u9ED1", "\u5FAE\u8F6F\u96C5\u9ED1"},
      {u"Z\u00E9 \u00DCn\u00EF", "Z\u00E9 \u00DCn\u00EF"}};
  for (const auto& [units, name] : kNames)
    add(std::string("font ") + name, 37, {units}, "/font/name", name, "/font/name", name);
  add("hidden", 38, {1}, "/format/hidden", 1, "/hidden", true);
  add("unlocked", 39, {0}, "/format/locked", 0, "/locked", false);
  add("registered font in white", 24, {colouredFont}, "/font/colour", 9, "/font/colour", "rgb:FFFFFFFF");
  // Number formats: the built-in ones, by their index and text.
  const std::map<int, std::string> kLoFormats{{0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"},
      {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/??"},
      {31, "mm:ss"}, {32, "[h]:mm:ss"}, {33, "mm:ss.0"}, {34, "##0.0E+0"}, {35, "@"}, {36, "General"}};
  for (int32_t o = 0; o <= 36; ++o) {
    const int index = o > 35 ? 0 : o <= 22 ? o : o + 14;
    const auto lo = kLoFormats.find(o);
    add("number format " + std::to_string(o), 28, {o}, "/format/format_key", index,
        lo == kLoFormats.end() ? "" : "/format", lo == kLoFormats.end() ? json() : json(lo->second));
  }
  const char* const kCurrency[] = {"\"$\"#,##0_);\\(\"$\"#,##0\\)", "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)",
                                   "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)", "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"};
  for (int32_t o = 5; o <= 8; ++o)
    add("currency format text " + std::to_string(o), 28, {o}, "/format/format_str", kCurrency[o - 5]);
  return cases;
}

// Every value of every cell attribute, each on a cell of its own, as xlrd and LibreOffice read it.
TEST_F(TabrelStyles, EveryAttributeValueReadsBackAsAsked) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"Attributes")});
  const int32_t font = Run(2, {book, std::u16string(u"Arial")});
  Run(75, {font, 40});  // white
  const std::vector<AttributeCase> cases = AttributeCases(font);
  int32_t row = 0;
  for (const AttributeCase& c : cases) {
    const int32_t cell = Run(12, {sheet, row++, 0, 0, 1234.5678, 0});
    for (const auto& [routine, more] : c.commands) {
      std::vector<Arg> args{cell};
      args.insert(args.end(), more.begin(), more.end());
      Run(routine, args);
    }
  }
  const json read = SaveAndRead(book, "attributes");
  ASSERT_FALSE(read.is_discarded());
  row = 0;
  for (const AttributeCase& c : cases) {
    const json* cell = CellAt(read["sheets"][0], row++, 0);
    ASSERT_NE(cell, nullptr) << c.name;
    EXPECT_EQ(cell->at(json::json_pointer(c.xlrd)), c.xlrdValue) << c.name;
  }

  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const json lo = ReadWithLibreOffice("attributes");
  ASSERT_FALSE(lo.is_discarded());
  row = 0;
  for (const AttributeCase& c : cases) {
    const std::string at = std::to_string(row++) + ",0";
    if (c.lo.empty()) continue;
    ASSERT_TRUE(lo["cells"].contains(at)) << c.name;
    EXPECT_EQ(lo["cells"][at]["style"].at(json::json_pointer(c.lo)), c.loValue) << c.name;
  }
}

// A report as a host method builds it: ranges styled where they overlap, a whole column and a
// whole row, a cell written over a styled position (it takes the format it was made with, as a
// new cell does), row and column formats, and a registered font changed after cells took it.
TEST_F(TabrelStyles, AReportsStylesReadBackWhereTheyWereSet) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"Report")});
  const int32_t first = Run(17, {sheet, 0, 0, 2, 2});
  const int32_t second = Run(17, {sheet, 3, 3, 1, 1});  // given from its far corner: touches nothing
  const int32_t overlap = Run(17, {sheet, 1, 1, 3, 3});
  Run(56, {first, 0});        // bold
  Run(51, {overlap, 1});      // italic
  Run(67, {first, 1});        // solid fill
  Run(66, {first, 40, 17});   // red
  Run(61, {second, 0, 6});    // no cell is made
  const int32_t right = Run(1, {book});
  Run(94, {right, 3});
  Run(13, {sheet, 1, 1, 0, std::u16string(u"written after")});
  Run(13, {sheet, 2, 2, right, std::u16string(u"with a format")});

  const int32_t column = Run(17, {sheet, 0, 6, 65535, 6});
  Run(67, {column, 1});
  Run(66, {column, 40, 11});  // green
  const int32_t wholeRow = Run(17, {sheet, 20, 0, 20, 255});
  Run(61, {wholeRow, 0, 2});  // medium bottom border

  const int32_t rowFormat = Run(1, {book});
  Run(98, {rowFormat, 1});
  Run(97, {rowFormat, 40, 13});
  Run(14, {sheet, 10, Word{20}, rowFormat});
  const int32_t columnFormat = Run(1, {book});
  const int32_t courier = Run(2, {book, std::u16string(u"Courier New")});
  Run(72, {courier, 0});
  Run(90, {columnFormat, courier});
  Run(15, {sheet, 8, Word{3000}, columnFormat});

  const int32_t georgia = Run(2, {book, std::u16string(u"Georgia")});
  const int32_t a = Run(13, {sheet, 30, 0, 0, std::u16string(u"a")});
  const int32_t b = Run(13, {sheet, 30, 1, 0, std::u16string(u"b")});
  Run(24, {a, georgia});
  Run(24, {b, georgia});
  Run(71, {georgia, Word{360}});  // both cells show it
  Run(35, {b, 0});                // b alone turns bold, on a copy of the font
  EXPECT_EQ(Run(80, {georgia}), 400);

  const json read = SaveAndRead(book, "report", "0-40,65535-65535");
  ASSERT_FALSE(read.is_discarded());
  const json& s = read["sheets"][0];
  struct Expected { int row, col; bool made; int weight, italic, fill, fg; };
  const Expected kCells[] = {
      {0, 0, true, 700, 0, 1, 10}, {0, 3, false, 0, 0, 0, 0},   {1, 1, true, 400, 0, 0, 64},
      {1, 2, true, 700, 1, 1, 10}, {2, 1, true, 700, 1, 1, 10}, {2, 2, true, 400, 0, 0, 64},
      {3, 3, true, 400, 1, 0, 64}, {3, 0, false, 0, 0, 0, 0},   {0, 6, true, 400, 0, 1, 19},
      {65535, 6, true, 400, 0, 1, 19}};
  for (const Expected& e : kCells) {
    SCOPED_TRACE(testing::Message() << e.row << "," << e.col);
    const json* cell = CellAt(s, e.row, e.col);
    ASSERT_EQ(cell != nullptr, e.made);
    if (!e.made) continue;
    EXPECT_EQ((*cell)["font"]["weight"], e.weight);
    EXPECT_EQ((*cell)["font"]["italic"], e.italic);
    EXPECT_EQ((*cell)["format"]["fill"], e.fill);
    EXPECT_EQ((*cell)["format"]["fill_fg"], e.fg);
  }
  EXPECT_EQ((*CellAt(s, 2, 2))["format"]["halign"], 3);
  for (int col : {0, 128, 255}) EXPECT_EQ((*CellAt(s, 20, col))["format"]["borders"][0], 2) << col;
  EXPECT_EQ(s["ncols"], 256);
  EXPECT_EQ(s["nrows"], 65536);
  EXPECT_EQ(s["colinfo"]["8"]["width"], 3000);
  EXPECT_EQ(s["colinfo"]["8"]["format"]["fill"], 0);
  EXPECT_EQ(s["rowinfo"]["10"]["height"], 400);
  for (int col : {0, 1}) {
    const json& font = (*CellAt(s, 30, col))["font"];
    EXPECT_EQ(font["name"], "Georgia");
    EXPECT_EQ(font["height"], 360);
    EXPECT_EQ(font["weight"], col == 0 ? 400 : 700);
  }

  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const json lo = ReadWithLibreOffice("report");
  ASSERT_FALSE(lo.is_discarded());
  const json& cells = lo["cells"];
  EXPECT_EQ(cells["0,0"]["style"]["font"]["bold"], true);
  EXPECT_EQ(cells["0,0"]["style"]["fill"]["fg"], "rgb:FFFF0000");
  EXPECT_EQ(cells["1,2"]["style"]["font"]["italic"], true);
  EXPECT_EQ(cells["1,1"]["style"]["font"]["bold"], false);
  EXPECT_EQ(cells["1,1"]["style"]["fill"]["pattern"], "none");
  EXPECT_EQ(cells["2,2"]["style"]["halign"], "right");
  EXPECT_EQ(cells["0,6"]["style"]["fill"]["fg"], "rgb:FF808000");
  EXPECT_EQ(cells["20,255"]["style"]["border"]["bottom"]["style"], "medium");
  EXPECT_EQ(cells["30,0"]["style"]["font"]["size"], 18.0);
  EXPECT_EQ(cells["30,1"]["style"]["font"]["bold"], true);
  ASSERT_TRUE(lo["rows"]["10"]["style"].is_object());
  EXPECT_EQ(lo["rows"]["10"]["style"]["fill"]["fg"], "rgb:FF008080");
  EXPECT_EQ(lo["rows"]["10"]["height"], 20.0);
  bool columnFound = false;
  for (const json& col : lo["cols"]) {
    if (col["min"] > 8 || col["max"] < 8) continue;
    columnFound = true;
    EXPECT_EQ(col["style"]["font"]["name"], "Courier New");
    EXPECT_EQ(col["style"]["font"]["bold"], true);
  }
  EXPECT_TRUE(columnFound);
}

// Column widths and row heights at the edges of what their records hold: a width of 0 hides its
// column and 65535 is 256 characters less 1/256; a row of 409 points is the tallest (a taller one
// is refused and the row keeps its height), and a height of 0 hides the row.
TEST_F(TabrelStyles, WidthsAndHeightsAtTheirLimits) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"Sizes")});
  Run(15, {sheet, 0, Word{0}, 0});
  Run(15, {sheet, 1, Word{-1}, 0});       // 65535
  Run(15, {sheet, 2, Word{-256}, 0});     // 65280: 255 characters
  Run(15, {sheet, 255, Word{512}, 0});
  Run(15, {sheet, 256, Word{512}, 0});    // no such column
  Run(14, {sheet, 0, Word{409}, 0});
  Run(14, {sheet, 1, Word{30}, 0});
  Run(14, {sheet, 1, Word{410}, 0});      // refused: row 1 keeps 30 points
  Run(14, {sheet, 2, Word{0}, 0});
  Run(14, {sheet, 65535, Word{1}, 0});
  Run(14, {sheet, 65536, Word{1}, 0});    // no such row
  Run(13, {sheet, 3, 0, 0, std::u16string(u"x")});
  const json read = SaveAndRead(book, "sizes");
  ASSERT_FALSE(read.is_discarded());
  const json& s = read["sheets"][0];
  EXPECT_EQ(s["colinfo"]["0"]["width"], 0);
  EXPECT_EQ(s["colinfo"]["1"]["width"], 65535);
  EXPECT_EQ(s["colinfo"]["2"]["width"], 65280);
  EXPECT_EQ(s["colinfo"]["255"]["width"], 512);
  EXPECT_EQ(s["colinfo"].size(), 4u);
  EXPECT_EQ(s["rowinfo"]["0"]["height"], 8180);
  EXPECT_EQ(s["rowinfo"]["1"]["height"], 600);
  EXPECT_EQ(s["rowinfo"]["2"]["hidden"], true);
  EXPECT_EQ(s["rowinfo"]["65535"]["height"], 20);
  EXPECT_FALSE(s["rowinfo"].contains("65536"));

  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const json lo = ReadWithLibreOffice("sizes");
  ASSERT_FALSE(lo.is_discarded());
  EXPECT_EQ(lo["rows"]["0"]["height"], 409.0);
  EXPECT_EQ(lo["rows"]["1"]["height"], 30.0);
  EXPECT_EQ(lo["rows"]["2"]["hidden"], true);
  std::map<int, json> cols;
  for (const json& col : lo["cols"])
    for (int c = col["min"]; c <= col["max"].get<int>(); ++c) cols[c] = col;
  EXPECT_EQ(cols[0]["hidden"], true);
  EXPECT_GT(cols[1]["width"].get<double>(), 255.0);
  EXPECT_GT(cols[2]["width"].get<double>(), 254.0);
  EXPECT_LT(cols[2]["width"].get<double>(), 255.5);
}

// The most distinct cell formats and fonts a file holds (4000 formats, 15 of them the file's
// own; 500 fonts, 4 of them the default font's). Identical ones count once. One more is refused
// with the save status of its step, and the file already at the path stays as it was.
TEST_F(TabrelStyles, TooManyFormatsOrFontsAreRefusedWhenSaving) {
  const fs::path path = dir_ / "many.xls";
  struct Case { bool fonts; int distinct; int32_t status; };
  for (const Case c : {Case{false, 3984, 0}, Case{false, 3985, -64}, Case{true, 496, 0}, Case{true, 497, -128}}) {
    SCOPED_TRACE(testing::Message() << (c.fonts ? "fonts " : "formats ") << c.distinct);
    const int32_t book = NewBook();
    const int32_t sheet = Run(6, {book, std::u16string(u"Many")});
    for (int i = 0; i < c.distinct; ++i) {
      const int32_t cell = Run(12, {sheet, i, 0, 0, 1.0, 0});
      // Twice each: the copies are identical and count once.
      const int32_t again = Run(12, {sheet, i, 1, 0, 1.0, 0});
      for (int32_t target : {cell, again}) {
        if (c.fonts) {
          Run(36, {target, Word{static_cast<int16_t>(201 + i)}});  // 200 would be the default font's
        } else {
          // Fill colours 0 to 56 (never the default 64 and 65) and an alignment.
          Run(45, {target, i % 57, i / 57 % 57});
          Run(42, {target, i / (57 * 57)});
        }
      }
    }
    if (c.status != 0) {
      FILE* f = fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      fputs("kept", f);
      fclose(f);
    }
    EXPECT_EQ(Run(3, {book, path.u16string()}), c.status);
    if (c.status != 0) {
      EXPECT_EQ(xlstest::FileBytes(path.string()), "kept");
    } else {
      std::string out;
      xlstest::Run("/usr/bin/python3 -c \"import xlrd; b = xlrd.open_workbook('" + path.string() +
                       "', formatting_info=True); print(len(b.xf_list), len(b.font_list))\"",
                   out);
      EXPECT_EQ(out, c.fonts ? "512 501\n" : "4000 4\n");  // xlrd counts the unused font 4
    }
    Run(4, {book});
  }
}

// A seeded host method making fonts, formats and cells in random order, changing registered fonts
// and formats, styling single cells and rectangles (reversed ones too) and giving rows and columns
// formats. Each cell's font and format as xlrd reads them must be what the sharing model says.
class StylingScript {
 public:
  using Runner = std::function<int32_t(int routine, const std::vector<Arg>& args)>;
  StylingScript(Runner run, unsigned seed, int32_t book, int32_t sheet)
      : t_{std::move(run)}, rng_(seed), book_(book), sheet_(sheet) {}

  void Step() {
    switch (Pick(0, 11)) {
      case 0: NewFont(); break;
      case 1: NewFormat(); break;
      case 2: case 3: ChangeFont(); break;
      case 4: case 5: ChangeFormat(); break;
      case 6: MakeCell(); break;
      case 7: GiveCellAFormat(); break;
      case 8: case 9: CellAttribute(); break;
      case 10: RangeAttribute(); break;
      case 11: RowOrColumn(); break;
    }
  }

  const StyleModel& Model() const { return m_; }

 private:
  using Pos = std::pair<int, int>;
  static constexpr int kRows = 7, kCols = 5;

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  template <typename T>
  const T& PickOf(const std::vector<T>& v) { return v[static_cast<size_t>(Pick(0, static_cast<int>(v.size()) - 1))]; }

  std::u16string FontName() {
    static const std::vector<std::u16string> kNames{u"Arial", u"Courier New", u"Times New Roman", u"Verdana",
                                                    u"\u5FAE\u8F6F\u96C5\u9ED1", std::u16string(31, u'n'),
                                                    std::u16string(32, u'x'), u""};
    return PickOf(kNames);
  }
  static bool NameFits(const std::u16string& name) { return !name.empty() && name.size() <= 31; }
  static std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t u : s) {
      if (u < 0x80) out += static_cast<char>(u);
      else if (u < 0x800) { out += static_cast<char>(0xC0 | u >> 6); out += static_cast<char>(0x80 | (u & 0x3F)); }
      else { out += static_cast<char>(0xE0 | u >> 12); out += static_cast<char>(0x80 | (u >> 6 & 0x3F)); out += static_cast<char>(0x80 | (u & 0x3F)); }
    }
    return out;
  }
  int16_t Height() {
    static const std::vector<int16_t> kHeights{0, 19, 20, 160, 240, 300, 8191, 8192, -1};
    return PickOf(kHeights);
  }
  static bool HeightFits(int16_t h) { return h == 0 || (h >= 20 && h <= 8191); }

  void NewFont() {
    const std::u16string name = FontName();
    const int32_t id = t_.Run(2, {book_, name});
    ASSERT_EQ(id != 0, NameFits(name));
    if (id == 0) return;
    ModelFont font;
    font.name = Utf8(name);
    m_.fonts.push_back(font);
    fontIds_[id] = static_cast<int>(m_.fonts.size() - 1);
  }

  void NewFormat() {
    const int32_t id = t_.Run(1, {book_});
    m_.formats.emplace_back();
    formatIds_[id] = static_cast<int>(m_.formats.size() - 1);
  }

  // A registered id, or now and then one that names nothing.
  template <typename Map>
  int32_t IdOf(const Map& ids) {
    if (ids.empty() || Pick(0, 9) == 0) return 999;
    auto it = ids.begin();
    std::advance(it, Pick(0, static_cast<int>(ids.size()) - 1));
    return it->first;
  }

  // The font setters of a font (70 to 86) or of a cell's font (30 to 37), on a model font.
  // Answers the routine's further parameters, having applied them to the model when valid.
  std::vector<Arg> FontChange(int which, ModelFont* font) {
    int v = 0;
    switch (which) {
      case 0: {
        const std::u16string name = FontName();
        if (font && NameFits(name)) font->name = Utf8(name);
        return {name};
      }
      case 1: {
        const int16_t h = Height();
        if (font && HeightFits(h)) font->height = static_cast<uint16_t>(h);
        return {Word{h}};
      }
      case 2: { const int o = Pick(-1, 4); if (font && Option(kWeights, o, v)) font->weight = v; return {o}; }
      case 3: { const int o = Pick(0, 5); if (font && Option(kUnderlines, o, v)) font->underline = v; return {o}; }
      case 4: { const int o = Pick(0, 3); if (font && o <= 2) font->script = o; return {o}; }
      case 5: { const int o = Pick(0, 59); if (font && Option(kPalette, o, v)) font->colour = v; return {o}; }
      case 6: { const int o = Pick(0, 2); if (font) font->strikeout = o != 0; return {o}; }
      case 7: { const int o = Pick(0, 2); if (font) font->shadow = o != 0; return {o}; }
      default: { const int o = Pick(0, 2); if (font) font->italic = o != 0; return {o}; }
    }
  }

  void ChangeFont() {
    static const int kFontRoutines[] = {70, 71, 72, 73, 74, 75, 76, 77, 86};
    const int which = Pick(0, 8);
    const int32_t id = IdOf(fontIds_);
    ModelFont* font = fontIds_.count(id) ? &m_.fonts[static_cast<size_t>(fontIds_[id])] : nullptr;
    std::vector<Arg> args{id};
    for (const Arg& a : FontChange(which, font)) args.push_back(a);
    t_.Run(kFontRoutines[which], args);
  }

  // One format attribute: what the cell routine (24, 28, 38 to 47) and the format routine (90 to
  // 108) take as further parameters, and its change to a model format. `apply` runs once per
  // part (the fill colours have two, each refused on its own).
  struct FormatChange {
    int cellRoutine;
    int formatRoutine;
    std::vector<Arg> more;
    std::vector<std::function<void(ModelFormat&)>> parts;
  };

  FormatChange MakeFormatChange() {
    int v = 0;
    FormatChange c;
    switch (Pick(0, 12)) {
      case 0: {
        const int32_t id = IdOf(fontIds_);
        c = {24, 90, {id}, {}};
        if (fontIds_.count(id)) { const int f = fontIds_[id]; c.parts.push_back([f](ModelFormat& m) { m.font = f; }); }
        break;
      }
      case 1: {
        const int o = Pick(-1, 40);
        c = {28, 92, {o}, {}};
        if (o >= 0) { const int n = o > 35 ? 0 : o <= 22 ? o : o + 14; c.parts.push_back([n](ModelFormat& m) { m.number = n; }); }
        break;
      }
      case 2: { const int o = Pick(0, 2); c = {38, 102, {o}, {[o](ModelFormat& m) { m.hidden = o != 0; }}}; break; }
      case 3: { const int o = Pick(0, 2); c = {39, 101, {o}, {[o](ModelFormat& m) { m.locked = o != 0; }}}; break; }
      case 4: {
        const int side = Pick(-1, 5), o = Pick(0, 8);
        c = {40, 100, {side, o}, {}};
        if (side >= 0 && side <= 4 && o <= 7) c.parts.push_back([side, o](ModelFormat& m) { m.borderStyle[static_cast<size_t>(side)] = o; });
        break;
      }
      case 5: { const int o = Pick(0, 2); c = {41, 99, {o}, {[o](ModelFormat& m) { m.wrap = o != 0; }}}; break; }
      case 6: {
        const int o = Pick(0, 7);
        c = {42, 94, {o}, {}};
        if (o <= 6) c.parts.push_back([o](ModelFormat& m) { m.halign = o; });
        break;
      }
      case 7: {
        const int o = Pick(0, 4);
        c = {43, 95, {o}, {}};
        if (o <= 3) c.parts.push_back([o](ModelFormat& m) { m.valign = o; });
        break;
      }
      case 8: {
        const int o = Pick(0, 4);
        c = {44, 96, {o}, {}};
        if (Option(kRotations, o, v)) c.parts.push_back([v](ModelFormat& m) { m.rotation = v; });
        break;
      }
      case 9: {
        const int bg = Pick(0, 59), fg = Pick(0, 59);
        c = {45, 97, {bg, fg}, {}};
        if (Option(kPalette, bg, v)) c.parts.push_back([v](ModelFormat& m) { m.bg = v; });
        if (Option(kPalette, fg, v)) c.parts.push_back([v](ModelFormat& m) { m.fg = v; });
        break;
      }
      case 10: {
        const int o = Pick(0, 19);
        c = {46, 98, {o}, {}};
        if (Option(kPatterns, o, v)) c.parts.push_back([v](ModelFormat& m) { m.pattern = v; });
        break;
      }
      default: {
        const int side = Pick(-1, 5), o = Pick(0, 59);
        c = {47, 108, {side, o}, {}};
        if (side >= 0 && side <= 4 && Option(kPalette, o, v))
          c.parts.push_back([side, v](ModelFormat& m) { m.borderColour[static_cast<size_t>(side)] = v; });
        break;
      }
    }
    return c;
  }

  void ChangeFormat() {
    const FormatChange c = MakeFormatChange();
    const int32_t id = IdOf(formatIds_);
    std::vector<Arg> args{id};
    args.insert(args.end(), c.more.begin(), c.more.end());
    t_.Run(c.formatRoutine, args);
    if (!formatIds_.count(id)) return;
    for (const auto& part : c.parts) part(m_.formats[static_cast<size_t>(formatIds_[id])]);
  }

  int32_t FormatArg(int* model) {
    const int32_t id = Pick(0, 2) == 0 ? 0 : IdOf(formatIds_);
    *model = formatIds_.count(id) ? formatIds_[id] : 0;
    return id;
  }

  void MakeCell() {
    const Pos pos{Pick(0, kRows - 1), Pick(0, kCols - 1)};
    int format = 0;
    const int32_t id = FormatArg(&format);
    int32_t cell = 0;
    int numberOption = 0;
    switch (Pick(0, 3)) {
      case 0:
        numberOption = Pick(0, 3) == 0 ? Pick(1, 40) : 0;
        cell = t_.Run(12, {sheet_, pos.first, pos.second, id, 1.5, numberOption});
        break;
      case 1: cell = t_.Run(13, {sheet_, pos.first, pos.second, id, std::u16string(u"text")}); break;
      case 2: cell = t_.Run(13, {sheet_, pos.first, pos.second, id, std::u16string()}); break;  // blank
      default: cell = t_.Run(19, {sheet_, pos.first, pos.second, id, 1}); break;
    }
    ASSERT_NE(cell, 0);
    m_.cells[pos] = format;
    if (numberOption > 0)
      m_.OwnFormat(pos).number = numberOption > 35 ? 0 : numberOption <= 22 ? numberOption : numberOption + 14;
    t_.Run(48, {cell});
  }

  // The id of a cell the model holds (routine 18), or 0 when there is none.
  int32_t SomeCell(Pos* pos) {
    if (m_.cells.empty()) return 0;
    auto it = m_.cells.begin();
    std::advance(it, Pick(0, static_cast<int>(m_.cells.size()) - 1));
    *pos = it->first;
    return t_.Run(18, {sheet_, pos->first, pos->second});
  }

  void GiveCellAFormat() {
    Pos pos;
    const int32_t cell = SomeCell(&pos);
    if (cell == 0) return;
    const int32_t id = IdOf(formatIds_);
    t_.Run(25, {cell, id});
    if (formatIds_.count(id)) m_.cells[pos] = formatIds_[id];
    t_.Run(48, {cell});
  }

  // A cell attribute: a font attribute (30 to 37) or a format attribute (24, 28, 38 to 47).
  struct Attribute {
    int cellRoutine;
    std::vector<Arg> more;
    std::vector<std::function<void(Pos)>> parts;
  };

  Attribute MakeAttribute() {
    Attribute a;
    if (Pick(0, 1) == 0) {
      static const int kCellFontRoutines[] = {37, 36, 35, 34, 33, 0, 31, 32, 30};
      int which = Pick(0, 8);
      if (which == 5) which = 8;  // a cell's font colour has no command
      a.cellRoutine = kCellFontRoutines[which];
      a.more = FontChange(which, nullptr);
      ModelFont probe;
      if (ApplyFontWhich(which, a.more, &probe)) a.parts.push_back([this, which, more = a.more](Pos p) { ApplyFontWhich(which, more, &m_.OwnFont(p)); });
      return a;
    }
    const FormatChange c = MakeFormatChange();
    a.cellRoutine = c.cellRoutine;
    a.more = c.more;
    for (const auto& part : c.parts) a.parts.push_back([this, part](Pos p) { part(m_.OwnFormat(p)); });
    return a;
  }

  // Applies the further parameters of a font setter to the font; false when it takes none.
  static bool ApplyFontWhich(int which, const std::vector<Arg>& more, ModelFont* font) {
    int v = 0;
    auto l = [&] { return std::get<int32_t>(more[0]); };
    switch (which) {
      case 0: { const auto& n = std::get<std::u16string>(more[0]); if (!NameFits(n)) return false; font->name = Utf8(n); return true; }
      case 1: { const int16_t h = std::get<Word>(more[0]).value; if (!HeightFits(h)) return false; font->height = static_cast<uint16_t>(h); return true; }
      case 2: if (!Option(kWeights, l(), v)) return false; font->weight = v; return true;
      case 3: if (!Option(kUnderlines, l(), v)) return false; font->underline = v; return true;
      case 4: if (l() < 0 || l() > 2) return false; font->script = l(); return true;
      case 6: font->strikeout = l() != 0; return true;
      case 7: font->shadow = l() != 0; return true;
      case 8: font->italic = l() != 0; return true;
      default: return false;
    }
  }

  void CellAttribute() {
    Pos pos;
    const int32_t cell = SomeCell(&pos);
    if (cell == 0) return;
    const Attribute a = MakeAttribute();
    std::vector<Arg> args{cell};
    args.insert(args.end(), a.more.begin(), a.more.end());
    t_.Run(a.cellRoutine, args);
    for (const auto& part : a.parts) part(pos);
    t_.Run(48, {cell});
  }

  static int RangeRoutine(int cellRoutine) {
    return cellRoutine == 24 ? 49 : cellRoutine == 28 ? 50 : cellRoutine + 21;
  }

  void RangeAttribute() {
    const int r1 = Pick(-1, kRows), c1 = Pick(-1, kCols), r2 = Pick(-1, kRows), c2 = Pick(-1, kCols);
    const int32_t range = t_.Run(17, {sheet_, r1, c1, r2, c2});
    ASSERT_NE(range, 0);
    const Attribute a = MakeAttribute();
    std::vector<Arg> args{range};
    args.insert(args.end(), a.more.begin(), a.more.end());
    t_.Run(RangeRoutine(a.cellRoutine), args);
    for (const auto& part : a.parts) {
      for (int r = std::max(r1, 0); r <= r2; ++r)
        for (int c = std::max(c1, 0); c <= c2; ++c) {
          m_.cells.try_emplace({r, c}, 0);  // a blank cell with the default format
          part({r, c});
        }
    }
    t_.Run(69, {range});
  }

  void RowOrColumn() {
    int format = 0;
    const int32_t id = FormatArg(&format);
    const bool row = Pick(0, 1) == 0;
    const int at = row ? Pick(0, kRows + 1) : Pick(0, kCols + 1);
    t_.Run(row ? 14 : 15, {sheet_, at, Word{row ? int16_t{20} : int16_t{3000}}, id});
    (row ? m_.rows : m_.cols)[at] = formatIds_.count(id) ? format : -1;
  }

  struct {
    Runner run;
    int32_t Run(int routine, const std::vector<Arg>& args) { return run(routine, args); }
  } t_;
  std::mt19937 rng_;
  int32_t book_, sheet_;
  StyleModel m_;
  std::map<int32_t, int> fontIds_, formatIds_;
};

void ExpectFont(const json& read, const ModelFont& f) {
  EXPECT_EQ(read["name"], f.name);
  EXPECT_EQ(read["height"], f.height);
  EXPECT_EQ(read["weight"], f.weight);
  EXPECT_EQ(read["underline"], f.underline);
  EXPECT_EQ(read["script"], f.script);
  EXPECT_EQ(read["colour"], f.colour);
  EXPECT_EQ(read["italic"], f.italic ? 1 : 0);
  EXPECT_EQ(read["strikeout"], f.strikeout ? 1 : 0);
  EXPECT_EQ(read["shadow"], f.shadow ? 1 : 0);
}

void ExpectFormat(const json& read, const ModelFormat& f) {
  EXPECT_EQ(read["format_key"], f.number);
  EXPECT_EQ(read["halign"], f.halign);
  EXPECT_EQ(read["valign"], f.valign);
  EXPECT_EQ(read["rotation"], f.rotation);
  EXPECT_EQ(read["wrap"], f.wrap ? 1 : 0);
  EXPECT_EQ(read["locked"], f.locked ? 1 : 0);
  EXPECT_EQ(read["hidden"], f.hidden ? 1 : 0);
  EXPECT_EQ(read["fill"], f.pattern);
  EXPECT_EQ(read["fill_fg"], CellColour(f.fg));
  EXPECT_EQ(read["fill_bg"], CellColour(f.bg));
  for (size_t side = 0; side < 5; ++side) {
    SCOPED_TRACE(side);
    EXPECT_EQ(read["borders"][side], f.borderStyle[side]);
    EXPECT_EQ(read["border_colours"][side], f.borderStyle[side] ? CellColour(f.borderColour[side]) : 0);
  }
}

TEST_F(TabrelStyles, RandomStylingReadsAsTheSharingModelSays) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const int32_t book = NewBook();
    const int32_t sheet = Run(6, {book, std::u16string(u"Report")});
    StylingScript script([this](int routine, const std::vector<Arg>& args) { return Run(routine, args); },
                         seed, book, sheet);
    for (int step = 0; step < 400 && !HasFatalFailure(); ++step) script.Step();
    const json read = SaveAndRead(book, "random" + std::to_string(seed));
    ASSERT_FALSE(read.is_discarded());
    const json& s = read["sheets"][0];
    const StyleModel& m = script.Model();
    for (const auto& [pos, format] : m.cells) {
      SCOPED_TRACE(testing::Message() << "cell " << pos.first << "," << pos.second);
      const json* cell = CellAt(s, pos.first, pos.second);
      ASSERT_NE(cell, nullptr);
      ExpectFont((*cell)["font"], m.FontOf(format));
      ExpectFormat((*cell)["format"], m.formats[static_cast<size_t>(format)]);
    }
    EXPECT_EQ(s["cells"].size(), m.cells.size());
    for (const auto& [col, format] : m.cols) {
      SCOPED_TRACE(testing::Message() << "column " << col);
      ExpectFormat(s["colinfo"][std::to_string(col)]["format"], m.formats[static_cast<size_t>(format < 0 ? 0 : format)]);
    }
    Run(4, {book});
  }
}

}  // namespace
}  // namespace tabrel_test
