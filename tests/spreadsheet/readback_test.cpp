// A host-style script builds a workbook with every feature through the module's routines and
// saves it; independent readers (xlrd and olefile under Debian's Python) read back what it holds.
// Their whole reading is also kept in every_feature.xlrd.json: the Windows module's workbook,
// written by this program under Wine (which cannot start Debian's Python), must read the same
// (the tier's step spreadsheet_readback_test.xlrd, on Linux).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TabrelFixture.h"

#ifndef _WIN32
#include <nlohmann/json.hpp>
#endif

namespace tabrel_test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

#ifndef _WIN32
using nlohmann::json;

std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  *status = pclose(pipe);
  return output;
}
#endif

class TabrelReadback : public TabrelTest {
 protected:
  void SetUp() override {
    TabrelTest::SetUp();
    dir_ = fs::temp_directory_path() / ("tabrel_readback_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    TabrelTest::TearDown();
  }

  // Builds the workbook of every feature in the folder and answers its path.
  fs::path BuildWorkbook(const fs::path& folder) {
    const int32_t book = NewBook();
    const int32_t sheet = Run(6, {book, std::u16string(u"Données")});
    const int32_t second = Run(6, {book, std::u16string(u"Second")});

    // Texts with a zero unit inside reach the workbook cut there.
    const int32_t font = Run(2, {book, u"Courier New\0 Bold"s});
    Run(72, {font, 0});          // bold
    Run(71, {font, Word{240}});  // 12 points
    Run(86, {font, 1});          // italic
    const int32_t format = Run(1, {book});
    Run(90, {format, font});
    Run(92, {format, 2});      // "0.00"
    Run(100, {format, 0, 1});  // thin bottom border
    Run(98, {format, 1});      // solid fill
    Run(97, {format, 40, 17});

    Run(12, {sheet, 0, 0, format, 3.14159, 0});
    Run(13, {sheet, 0, 1, 0, u"Grüße €\0 and more"s});
    Run(19, {sheet, 0, 2, 0, 1});
    Run(20, {sheet, 1, 0, 0, u"A note\0 and more"s, u"Author\0 and more"s});
    Run(21, {sheet, 2, 0, 0, std::u16string(u"http://example.com/"), std::u16string(u"top")});
    Run(14, {sheet, 0, Word{15}, 0});
    Run(15, {sheet, 1, Word{5000}, 0});
    Run(16, {sheet, 3, 0, 3, 2});
    const int32_t range = Run(17, {sheet, 5, 0, 6, 2});
    Run(56, {range, 0});  // six blank cells in bold

    const int32_t a = Run(12, {second, 0, 0, 0, 2.0, 0});
    const int32_t b = Run(12, {second, 1, 0, 0, 3.0, 0});
    const int32_t area = Run(8, {book, a, b, 0xC000, 0x20});
    const int32_t sum = Run(10, {book, 4, area});
    EXPECT_NE(Run(22, {second, 2, 0, 0, sum}), 0);
    const int32_t ref = Run(9, {book, b, 0xC000, 0x20});
    const int32_t abs = Run(10, {book, 24, ref});
    EXPECT_NE(Run(22, {second, 3, 0, 0, abs}), 0);

    const fs::path path = folder / "every feature.xls";
    EXPECT_EQ(Run(3, {book, std::u16string(path.u16string())}), 0);
    return path;
  }

#ifndef _WIN32
  json Read(const fs::path& path) {
    int status = -1;
    const std::string out = RunCommand(
        "/usr/bin/python3 " TK_SOURCE_DIR "/tests/xlswriter/read_xls.py '" + path.string() + "'", &status);
    EXPECT_EQ(status, 0) << out;
    return json::parse(out, nullptr, false);
  }
#endif

  fs::path dir_;
};

#ifdef _WIN32

// The folder of the build tree where the tier's step on Linux finds the workbook.
const char kWindowsWorkbookFolder[] = TK_BINARY_DIR "/test-output/spreadsheet_readback";

TEST_F(TabrelReadback, TheWorkbookIsLeftForTheReadersOnLinux) {
  const fs::path folder(kWindowsWorkbookFolder);
  fs::create_directories(folder);
  fs::remove(folder / "every feature.xls");  // no workbook of an earlier run is read back
  const fs::path path = BuildWorkbook(folder);
  EXPECT_EQ(fs::file_size(path) % 512, 0u);  // a compound document is made of 512-byte sectors
}

#else

// The readers' whole reading of the workbook of every feature.
const char kEveryFeatureReading[] = TK_SOURCE_DIR "/tests/spreadsheet/every_feature.xlrd.json";

const json* CellAt(const json& sheet, int row, int col) {
  for (const json& cell : sheet["cells"])
    if (cell["row"] == row && cell["col"] == col) return &cell;
  return nullptr;
}

TEST_F(TabrelReadback, XlrdReadsBackWhatTheScriptBuilt) {
  const json book = Read(BuildWorkbook(dir_));
  ASSERT_FALSE(book.is_discarded());
  ASSERT_EQ(book["nsheets"], 2);
  const json& sheet = book["sheets"][0];
  EXPECT_EQ(sheet["name"], "Données");

  const json* number = CellAt(sheet, 0, 0);
  ASSERT_NE(number, nullptr);
  EXPECT_DOUBLE_EQ((*number)["value"].get<double>(), 3.14159);
  EXPECT_EQ((*number)["font"]["name"], "Courier New");
  EXPECT_EQ((*number)["font"]["weight"], 700);
  EXPECT_EQ((*number)["font"]["height"], 240);
  EXPECT_EQ((*number)["font"]["italic"], 1);
  EXPECT_EQ((*number)["format"]["format_str"], "0.00");
  EXPECT_EQ((*number)["format"]["borders"][0], 1);
  EXPECT_EQ((*number)["format"]["fill"], 1);
  EXPECT_EQ((*number)["format"]["fill_fg"], 10);
  EXPECT_EQ((*number)["format"]["fill_bg"], 9);

  const json* label = CellAt(sheet, 0, 1);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ((*label)["value"], "Grüße €");
  const json* flag = CellAt(sheet, 0, 2);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ((*flag)["type"], "bool");

  ASSERT_EQ(sheet["notes"].size(), 1u);
  EXPECT_EQ(sheet["notes"][0]["text"], "A note");
  EXPECT_EQ(sheet["notes"][0]["author"], "Author");
  ASSERT_EQ(sheet["links"].size(), 1u);
  EXPECT_EQ(sheet["links"][0]["url"], "http://example.com/");
  EXPECT_EQ(sheet["links"][0]["mark"], "top");
  EXPECT_EQ(sheet["rowinfo"]["0"]["height"], 300);
  EXPECT_EQ(sheet["colinfo"]["1"]["width"], 5000);
  EXPECT_EQ(sheet["defcolwidth"], 8);
  ASSERT_EQ(sheet["merged"].size(), 1u);
  EXPECT_EQ(sheet["merged"][0], json::array({3, 4, 0, 3}));
  for (int row = 5; row <= 6; ++row)
    for (int col = 0; col <= 2; ++col) {
      const json* cell = CellAt(sheet, row, col);
      ASSERT_NE(cell, nullptr) << row << "," << col;
      EXPECT_EQ((*cell)["type"], "blank");
      EXPECT_EQ((*cell)["font"]["weight"], 700);
    }

  const json& formulas = book["sheets"][1]["formulas"];
  ASSERT_EQ(formulas.size(), 2u);
  EXPECT_EQ(formulas[0]["text"], "SUM(A1:A2)");
  EXPECT_EQ(formulas[1]["text"], "ABS(A2)");

  // The reading that the Windows module's workbook is compared with.
  std::ifstream kept(kEveryFeatureReading);
  const json expected = json::parse(kept, nullptr, false);
  EXPECT_EQ(book, expected) << "the reading differs from " << kEveryFeatureReading
                            << "; when the writer changed on purpose, it is now:\n"
                            << book.dump();
}

// Rows and columns are signed longints. A host method that formats rows 0 to n - 1 of an empty
// list asks for a range whose last row (-1) lies above its first: such a range touches no
// position. Taken as unsigned, -1 named the sheet's last row or column, and a range setter
// filled the sheet with formatted blank cells down to row 65535 (or across to column 255). A
// range that starts before row or column 0 reaches the positions of the sheet it covers.
TEST_F(TabrelReadback, RangesAreSignedRectangles) {
  struct Case {
    int32_t firstRow, firstCol, lastRow, lastCol;
    int rows, cols;  // what the reader finds: the cells the range setters made
  };
  const Case kCases[] = {
      {0, 0, -1, 2, 0, 0}, {1, 0, 2, -1, 0, 0}, {4, 1, -7, 3, 0, 0}, {-3, -2, 1, 1, 2, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.firstRow) + "," + std::to_string(c.firstCol) + " to " +
                 std::to_string(c.lastRow) + "," + std::to_string(c.lastCol));
    const int32_t book = NewBook();
    const int32_t sheet = Run(6, {book, std::u16string(u"Empty list")});
    const int32_t range = Run(17, {sheet, c.firstRow, c.firstCol, c.lastRow, c.lastCol});
    ASSERT_NE(range, 0);
    Run(56, {range, 0});  // bold
    Run(67, {range, 1});  // solid fill
    const fs::path path = dir_ / "empty list.xls";
    ASSERT_EQ(Run(3, {book, path.u16string()}), 0);
    Run(4, {book});
    int status = -1;
    const std::string out = RunCommand("/usr/bin/python3 " TK_SOURCE_DIR "/tests/xlswriter/read_xls.py '" +
                                           path.string() + "' --rows=0-1", &status);
    ASSERT_EQ(status, 0) << out;
    const json read = json::parse(out, nullptr, false);
    ASSERT_FALSE(read.is_discarded());
    const json& sheetRead = read["sheets"][0];
    EXPECT_EQ(sheetRead["nrows"], c.rows);
    EXPECT_EQ(sheetRead["ncols"], c.cols);
    for (const json& cell : sheetRead["cells"]) {
      EXPECT_EQ(cell["font"]["weight"], 700);
      EXPECT_EQ(cell["format"]["fill"], 1);
    }
  }
}

std::string Repeat(const std::string& utf8, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += utf8;
  return out;
}

// Host texts of the lengths and forms a label takes, and a sheet name with blanks, quotes and
// characters beyond Latin-1, as xlrd reads them from the file.
TEST_F(TabrelReadback, HostTextsReachTheFileAsTheHostGaveThem) {
  struct Case {
    const char* name;
    std::u16string text;
    bool made;         // whether routine 13 makes a cell
    std::string read;  // what the reader finds, in UTF-8
  };
  const Case kCases[] = {
      {"255 units", std::u16string(255, u'x'), true, std::string(255, 'x')},
      {"256 units", std::u16string(256, u'y'), true, std::string(256, 'y')},
      {"32767 units beyond Latin-1", std::u16string(32767, u'\u20AC'), true, Repeat("\u20AC", 32767)},
      {"32768 units", std::u16string(32768, u'z'), false, ""},
      {"quotes and blanks", u"  \"a\" 'b'  ", true, "  \"a\" 'b'  "},
      {"surrogate pair", u"a\U0001F600b", true, "a\U0001F600b"},
      {"lone high surrogate", u"a\xD800" u"b", true, "a\uFFFDb"},
      {"lone low surrogate at the end", u"ab\xDC00", true, "ab\uFFFD"},
      {"NUL unit", u"ab\0cd"s, true, "ab"},
  };
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"Texte 'x' \u00E9\u4E2D")});
  ASSERT_NE(sheet, 0);
  int32_t row = 0;
  for (const Case& c : kCases) EXPECT_EQ(Run(13, {sheet, row++, 0, 0, c.text}) != 0, c.made) << c.name;
  const fs::path path = dir_ / "texts.xls";
  ASSERT_EQ(Run(3, {book, path.u16string()}), 0);
  const json read = Read(path);
  ASSERT_FALSE(read.is_discarded());
  const json& s = read["sheets"][0];
  EXPECT_EQ(s["name"], "Texte 'x' \u00E9\u4E2D");
  row = 0;
  for (const Case& c : kCases) {
    const json* cell = CellAt(s, row++, 0);
    if (!c.made) {
      EXPECT_EQ(cell, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(cell, nullptr) << c.name;
    EXPECT_TRUE((*cell)["value"] == c.read) << c.name;
  }
}

// Sheet names, note texts and authors, link targets and font names take the same way as labels:
// text beyond Latin-1 and characters above U+FFFF reach the file intact, a lone surrogate arrives
// as U+FFFD, and a NUL unit ends the text.
TEST_F(TabrelReadback, EveryTextCommandHandsItsTextToTheFile) {
  struct SheetCase { std::u16string name; bool made; std::string read; };
  const SheetCase kSheets[] = {
      {std::u16string(31, u'\u4E2D'), true, Repeat("\u4E2D", 31)},
      {std::u16string(32, u'\u00E9'), false, ""},
      {u"a\xD800" u"b", true, "a\uFFFDb"},
      {u"\uFFFE\uFFFF", true, "\uFFFE\uFFFF"},
      {u"\u05E9\u05DC\u05D5\u05DD", true, "\u05E9\u05DC\u05D5\u05DD"},
      {u"x\U0001F600", true, "x\U0001F600"},
      {u"x\U0001F601", true, "x\U0001F601"},  // another name, not a clash with the one before
      {u"ab\0cd"s, true, "ab"},
  };
  const int32_t book = NewBook();
  std::vector<std::string> names;
  int32_t sheet = 0;
  for (const SheetCase& c : kSheets) {
    const int32_t made = Run(6, {book, c.name});
    EXPECT_EQ(made != 0, c.made) << c.read;
    if (made == 0) continue;
    names.push_back(c.read);
    if (sheet == 0) sheet = made;
  }
  ASSERT_NE(sheet, 0);

  ASSERT_NE(Run(20, {sheet, 0, 0, 0, std::u16string(32767, u'\u4E2D'), std::u16string(u"\u00C4\xDC00")}), 0);
  ASSERT_NE(Run(20, {sheet, 1, 0, 0, std::u16string(u"Notiz\n\u20AC \U0001F600"), std::u16string(u"ok")}), 0);
  ASSERT_NE(Run(21, {sheet, 2, 0, 0, std::u16string(u"http://\u4F8B\u3048.jp/\u00E9"), std::u16string(u"Marke\u20AC")}), 0);

  // Routine 78 answers the name the font keeps (in UTF-8): the host's own text, or U+FFFD in
  // place of a lone surrogate.
  struct FontCase { std::u16string name; std::u16string answered; std::string read; };
  const FontCase kFonts[] = {
      {u"\u5FAE\u8F6F\u96C5\u9ED1", u"\u5FAE\u8F6F\u96C5\u9ED1", "\u5FAE\u8F6F\u96C5\u9ED1"},
      {std::u16string(29, u'a') + u"\U0001F600", std::u16string(29, u'a') + u"\U0001F600",
       std::string(29, 'a') + "\U0001F600"},
      {u"Z\xD800", u"Z\uFFFD", "Z\uFFFD"},
  };
  int32_t row = 3;
  for (const FontCase& c : kFonts) {
    const int32_t font = Run(2, {book, c.name});
    ASSERT_NE(font, 0) << c.read;
    EXPECT_TRUE(RunText(78, {font}) == c.answered) << c.read;
    const int32_t format = Run(1, {book});
    Run(90, {format, font});
    ASSERT_NE(Run(13, {sheet, row++, 0, format, std::u16string(u"f")}), 0);
  }

  const fs::path path = dir_ / "every text.xls";
  ASSERT_EQ(Run(3, {book, path.u16string()}), 0);
  const json read = Read(path);
  ASSERT_FALSE(read.is_discarded());
  ASSERT_EQ(read["sheets"].size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(read["sheets"][i]["name"] == names[i]) << i;
  const json& s = read["sheets"][0];
  ASSERT_EQ(s["notes"].size(), 2u) << s["notes"];
  EXPECT_TRUE(s["notes"][0]["text"] == Repeat("\u4E2D", 32767));
  EXPECT_TRUE(s["notes"][0]["author"] == "\u00C4\uFFFD");
  EXPECT_TRUE(s["notes"][1]["text"] == "Notiz\n\u20AC \U0001F600");
  ASSERT_EQ(s["links"].size(), 1u);
  EXPECT_TRUE(s["links"][0]["url"] == "http://\u4F8B\u3048.jp/\u00E9");
  EXPECT_TRUE(s["links"][0]["mark"] == "Marke\u20AC");
  row = 3;
  for (const FontCase& c : kFonts) {
    const json* cell = CellAt(s, row++, 0);
    ASSERT_NE(cell, nullptr) << c.read;
    EXPECT_TRUE((*cell)["font"]["name"] == c.read) << c.read;
  }
}

// A method refilling a report makes its hyperlink cells again where they stood. Each cell leads
// to its newest target only: the sheet kept every earlier link record of the cell too, so the
// file held targets the method had replaced (and a loop refilling one cell piled up records).
TEST_F(TabrelReadback, AHyperlinkCellMadeAgainLeadsOnlyToItsNewTarget) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"Links")});
  for (int32_t i = 0; i < 3; ++i) {
    const std::u16string n(1, static_cast<char16_t>(u'0' + i));
    ASSERT_NE(Run(21, {sheet, 0, 0, 0, u"http://example.com/" + n, u"mark" + n}), 0);
  }
  ASSERT_NE(Run(21, {sheet, 1, 0, 0, std::u16string(u"http://example.com/b"), std::u16string(u"b")}), 0);
  const fs::path path = dir_ / "links.xls";
  ASSERT_EQ(Run(3, {book, path.u16string()}), 0);
  const json read = Read(path);
  ASSERT_FALSE(read.is_discarded());
  const json& links = read["sheets"][0]["links"];
  ASSERT_EQ(links.size(), 2u) << links;
  const json expected[] = {{{"row", 0}, {"col", 0}, {"url", "http://example.com/2"}, {"mark", "mark2"}},
                           {{"row", 1}, {"col", 0}, {"url", "http://example.com/b"}, {"mark", "b"}}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    for (const auto& [key, value] : expected[i].items()) EXPECT_EQ(links[i][key], value) << links[i];
  }
}

// Formulas a reporting tool builds through routines 7 to 11: references to the sheet's last row
// and column, relative and absolute, areas given from either corner, and fixed-argument
// functions numbered above 200. xlrd decodes the tokens; LibreOffice calculates them.
TEST_F(TabrelReadback, FormulasAtTheSheetsEdgesReadAndCalculate) {
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"Edges 'x' \u00E9")});
  const int32_t last = Run(12, {sheet, 65535, 255, 0, 7.0, 0});   // IV65536
  const int32_t before = Run(12, {sheet, 65534, 254, 0, 3.0, 0}); // IU65535
  const int32_t a1 = Run(12, {sheet, 0, 0, 0, 4.0, 0});
  const int32_t a2 = Run(12, {sheet, 1, 0, 0, 9.0, 0});
  const int32_t a3 = Run(12, {sheet, 2, 0, 0, 4.0, 0});
  constexpr int32_t kRelative = 0xC000, kAbsolute = 0, kReference = 0, kValue = 0x20;
  constexpr int32_t kSum = 4, kRow = 8, kColumn = 9, kCombin = 276, kCountIf = 346;
  const int32_t roots[] = {
      Run(11, {book, kSum, Run(9, {book, last, kRelative, kValue}), Run(9, {book, last, kAbsolute, kValue})}),
      Run(10, {book, kSum, Run(8, {book, before, last, kRelative, kReference})}),
      Run(10, {book, kSum, Run(8, {book, last, before, kAbsolute, kReference})}),
      Run(11, {book, kCountIf, Run(8, {book, a1, a3, kRelative, kReference}), Run(9, {book, a1, kRelative, kValue})}),
      Run(11, {book, kCombin, Run(9, {book, a2, kRelative, kValue}), Run(9, {book, a1, kRelative, kValue})}),
      Run(10, {book, kColumn, Run(9, {book, last, kRelative, kReference})}),
      Run(10, {book, kRow, Run(9, {book, last, kRelative, kReference})}),
  };
  const char* const kTexts[] = {"SUM(IV65536,$IV$65536)", "SUM(IU65535:IV65536)", "SUM($IV$65536:$IU$65535)",
                                "COUNTIF(A1:A3,A1)", "COMBIN(A2,A1)", "COLUMN(IV65536)", "ROW(IV65536)"};
  const char* const kValues[] = {"14", "10", "10", "2", "126", "256", "65536"};
  int32_t col = 1;
  for (int32_t root : roots) {
    ASSERT_NE(root, 0);
    ASSERT_NE(Run(22, {sheet, 0, col++, 0, root}), 0);
  }
  const fs::path path = dir_ / "edges.xls";
  ASSERT_EQ(Run(3, {book, path.u16string()}), 0);

  const json read = Read(path);
  ASSERT_FALSE(read.is_discarded());
  const json& formulas = read["sheets"][0]["formulas"];
  ASSERT_EQ(formulas.size(), std::size(kTexts));
  for (size_t i = 0; i < std::size(kTexts); ++i) EXPECT_EQ(formulas[i]["text"], kTexts[i]);

  int status = -1;
  RunCommand("command -v soffice >/dev/null 2>&1 && command -v unzip >/dev/null 2>&1", &status);
  if (status != 0) GTEST_SKIP() << "LibreOffice (soffice) or unzip is not installed";
  RunCommand("cd '" + dir_.string() + "' && HOME='" + dir_.string() +
                 "' timeout 180 soffice --headless --norestore -env:UserInstallation=file://" +
                 (dir_ / "profile").string() + " --convert-to xlsx edges.xls >/dev/null 2>&1",
             &status);
  ASSERT_EQ(status, 0);
  const std::string xml =
      RunCommand("unzip -p '" + (dir_ / "edges.xlsx").string() + "' xl/worksheets/sheet1.xml", &status);
  for (size_t i = 0; i < std::size(kValues); ++i) {
    const std::string ref = std::string(1, static_cast<char>('B' + i)) + "1";
    const size_t at = xml.find("<c r=\"" + ref + "\"");
    ASSERT_NE(at, std::string::npos) << ref;
    const size_t value = xml.find("<v>", at);
    ASSERT_NE(value, std::string::npos) << ref;
    EXPECT_EQ(xml.substr(value + 3, xml.find("</v>", value) - value - 3), kValues[i]) << ref;
  }
}

// A host method nesting a function on its own answer until the module refuses: the deepest
// formula it could build (about 600 levels of ABS) showed LibreOffice's error 514 in place of its
// value; the module now stops where readers still calculate.
TEST_F(TabrelReadback, TheDeepestFormulaAHostCanBuildIsCalculated) {
  int status = -1;
  RunCommand("command -v soffice >/dev/null 2>&1", &status);
  if (status != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"Deep")});
  const int32_t a1 = Run(12, {sheet, 0, 0, 0, -2.0, 0});
  constexpr int32_t kAbs = 24, kRelative = 0xC000, kValue = 0x20;
  int32_t node = Run(9, {book, a1, kRelative, kValue});
  for (int32_t up = node; up != 0; up = Run(10, {book, kAbs, node})) node = up;
  ASSERT_NE(Run(22, {sheet, 1, 0, 0, node}), 0);
  const fs::path path = dir_ / "deep.xls";
  ASSERT_EQ(Run(3, {book, path.u16string()}), 0);
  RunCommand("cd '" + dir_.string() + "' && HOME='" + dir_.string() +
                 "' timeout 180 soffice --headless --norestore -env:UserInstallation=file://" +
                 (dir_ / "profile").string() + " --convert-to csv deep.xls >/dev/null 2>&1",
             &status);
  int readStatus = -1;
  EXPECT_EQ(RunCommand("cat '" + (dir_ / "deep.csv").string() + "'", &readStatus), "-2\n2\n");
}

TEST_F(TabrelReadback, LibreOfficeRecalculatesTheFormulas) {
  int status = -1;
  RunCommand("command -v soffice >/dev/null 2>&1", &status);
  if (status != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const int32_t book = NewBook();
  const int32_t sheet = Run(6, {book, std::u16string(u"Only")});
  const int32_t a = Run(12, {sheet, 0, 0, 0, 2.5, 0});
  const int32_t b = Run(12, {sheet, 1, 0, 0, 4.0, 0});
  const int32_t sum = Run(10, {book, 4, Run(8, {book, a, b, 0xC000, 0x20})});
  Run(22, {sheet, 2, 0, 0, sum});
  const fs::path path = dir_ / "sum.xls";
  ASSERT_EQ(Run(3, {book, std::u16string(path.u16string())}), 0);
  const std::string profile = (dir_ / "profile").string();
  RunCommand("cd '" + dir_.string() + "' && HOME='" + dir_.string() +
                 "' timeout 180 soffice --headless --norestore -env:UserInstallation=file://" + profile +
                 " --convert-to csv sum.xls >/dev/null 2>&1",
             &status);
  int readStatus = -1;
  const std::string csv = RunCommand("cat '" + (dir_ / "sum.csv").string() + "'", &readStatus);
  EXPECT_EQ(csv, "2.5\n4\n6.5\n");
}

#endif

}  // namespace
}  // namespace tabrel_test
