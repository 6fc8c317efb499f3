// Boundaries read back by olefile and xlrd: the shared string table across CONTINUE records,
// streams around the compound document's small-stream cut-off and beyond 7 MB, the last row
// and column, the longest link, empty sheets and many sheets, notes on over a thousand sheets
// and on the most sheets a file holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "xlswriter/xlslib.h"

using namespace xlswriter;
using nlohmann::json;
using xlstest::CellAt;
using xlstest::ReadBack;
using xlstest::ScratchDir;

namespace {

std::string Repeat(const std::string& unit, size_t count) {
  std::string s;
  s.reserve(unit.size() * count);
  for (size_t i = 0; i < count; ++i) s += unit;
  return s;
}

// Expected text of a UTF-8 string for a JSON comparison.
json Text(const std::string& utf8) { return json(utf8); }

void ExpectRecordsFit(const json& book) {
  for (const auto& record : book["records"]) {
    ASSERT_LE(record[1].get<int>(), 8224) << "record " << record[0];
  }
}

TEST(Boundaries, SharedStringsAcrossContinueRecords) {
  ScratchDir dir;
  workbook wb;
  worksheet* s = wb.sheet("SST");
  std::vector<std::string> texts;
  // Strings of every length around one record's 8,224 bytes, in one-byte characters (ASCII and
  // é, which UTF-8 writes as two bytes) and two-byte characters (Ω), each after a short string
  // of a different length so that headers and characters meet the record ends at every offset.
  for (int delta = -6; delta <= 6; ++delta) {
    texts.push_back(std::string(static_cast<size_t>(delta + 7), 'p'));
    texts.push_back(std::string(static_cast<size_t>(8224 - 11 + delta), 'a'));
    texts.push_back(Repeat("\xC3\xA9", static_cast<size_t>(8224 - 9 + delta)));
    texts.push_back(Repeat("\xCE\xA9", static_cast<size_t>(4112 - 6 + delta)));
    texts.push_back("x" + Repeat("\xCE\xA9", static_cast<size_t>(4105 + delta)) + "y");
  }
  texts.push_back("");  // an empty label is a label of the library (the plug-in makes blanks)
  for (size_t i = 0; i < texts.size(); ++i) s->label(static_cast<uint32_t>(i), 0, texts[i]);
  const std::string path = dir.File("sst.xls");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  const json book = ReadBack(path, "", true);
  ExpectRecordsFit(book);
  int continues = 0;
  for (const auto& record : book["records"]) continues += record[0] == 0x3C;
  EXPECT_GT(continues, 40);
  EXPECT_EQ(book["extsst"]["ok"], true) << book["extsst"];
  const json& sheet = book["sheets"][0];
  for (size_t i = 0; i < texts.size(); ++i) {
    const json* cell = CellAt(sheet, static_cast<int>(i), 0);
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_EQ((*cell)["value"], Text(texts[i])) << "string " << i;
  }
}

// A workbook whose "Workbook" stream has exactly the given size.
void WriteStreamOfSize(const std::string& path, size_t size) {
  auto write = [&](size_t label_length) {
    workbook wb;
    wb.sheet("S")->label(0, 0, std::string(label_length, 'z'));
    EXPECT_EQ(wb.Dump(path), NO_ERRORS);
  };
  write(1000);
  const size_t base = ReadBack(path)["workbook_size"].get<size_t>() - 1000;
  ASSERT_GT(size, base);
  write(size - base);
}

TEST(Boundaries, StreamsAroundTheSmallStreamCutOff) {
  ScratchDir dir;
  for (size_t size : {4095u, 4096u, 4097u}) {
    const std::string path = dir.File("s" + std::to_string(size) + ".xls");
    WriteStreamOfSize(path, size);
    const json book = ReadBack(path, "", true);
    ExpectRecordsFit(book);
    EXPECT_EQ(book["workbook_size"], size);
    const json* cell = CellAt(book["sheets"][0], 0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ((*cell)["value"].get<std::string>().find_first_not_of('z'), std::string::npos);
  }
}

TEST(Boundaries, StreamOverSevenMegabytes) {
  ScratchDir dir;
  workbook wb;
  worksheet* s = wb.sheet("Big");
  for (uint32_t i = 0; i < 240; ++i) {
    std::string text(32767, static_cast<char>('a' + i % 26));
    text.replace(0, 3, std::to_string(100 + i));
    s->label(i, 0, text);
  }
  for (uint32_t i = 0; i < 2000; ++i) s->number(i, 1, i * 0.5);
  const std::string path = dir.File("big.xls");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  const json book = ReadBack(path, "239-239,1999-1999");
  EXPECT_GT(book["workbook_size"].get<size_t>(), 7u * 1024 * 1024 + 512 * 1024);
  const json& sheet = book["sheets"][0];
  EXPECT_EQ((*CellAt(sheet, 239, 0))["value"].get<std::string>().substr(0, 4), "339f");
  EXPECT_EQ((*CellAt(sheet, 1999, 1))["value"], 999.5);
}

TEST(Boundaries, LastRowAndLastColumn) {
  ScratchDir dir;
  workbook wb;
  worksheet* s = wb.sheet("Edges");
  for (uint32_t row = 0; row < kMaxRows; ++row) s->number(row, 0, row);
  for (uint32_t col = 0; col < kMaxCols; ++col) s->label(65535, col, "c" + std::to_string(col));
  s->rowheight(65535, 20);
  s->colwidth(255, 4000);
  s->merge(65534, 254, 65535, 255);
  s->note(65535, 255, "corner", "me");
  const std::string path = dir.File("edges.xls");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  const json book = ReadBack(path, "65534-65535");
  const json& sheet = book["sheets"][0];
  EXPECT_EQ(sheet["nrows"], 65536);
  EXPECT_EQ(sheet["ncols"], 256);
  EXPECT_EQ((*CellAt(sheet, 65535, 0))["value"], "c0");
  EXPECT_EQ((*CellAt(sheet, 65535, 255))["type"], "blank");  // the note's position
  EXPECT_EQ((*CellAt(sheet, 65534, 0))["value"], 65534);
  EXPECT_EQ((*CellAt(sheet, 65535, 254))["value"], "c254");
  EXPECT_EQ(sheet["rowinfo"]["65535"]["height"], 400);
  EXPECT_EQ(sheet["colinfo"]["255"]["width"], 4000);
  EXPECT_EQ(sheet["merged"], json({{65534, 65536, 254, 256}}));
  EXPECT_EQ(sheet["notes"][0]["row"], 65535);
  EXPECT_EQ(sheet["notes"][0]["col"], 255);
}

// One HLINK record holds a link's URL and text mark: 4,000 units together fit, in one-byte
// and two-byte characters alike; one unit more is refused, and LinkFits says so beforehand.
TEST(Boundaries, LinksUpToTheRecordLimit) {
  ScratchDir dir;
  workbook wb;
  worksheet* s = wb.sheet("Links");
  const std::string wide_url = "http://example.com/" + Repeat("\xCE\xA9", 3000 - 19);
  const std::string plain_mark(1000, 'm');
  EXPECT_TRUE(worksheet::LinkFits(wide_url, plain_mark));
  EXPECT_TRUE(s->hyperLink(s->label(0, 0, "wide"), wide_url, plain_mark));
  EXPECT_FALSE(worksheet::LinkFits(wide_url, plain_mark + "m"));
  EXPECT_FALSE(s->hyperLink(s->label(1, 0, "refused"), wide_url, plain_mark + "m"));
  const std::string plain_url = "http://example.com/" + std::string(3990 - 19, 'u');
  EXPECT_TRUE(s->hyperLink(s->label(2, 0, "plain"), plain_url, Repeat("\xC3\xA9", 10)));
  const std::string path = dir.File("links.xls");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  const json book = ReadBack(path, "", true);
  ExpectRecordsFit(book);
  const json& links = book["sheets"][0]["links"];
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]["row"], 0);
  EXPECT_EQ(links[0]["url"], Text(wide_url));
  EXPECT_EQ(links[0]["mark"], Text(plain_mark));
  EXPECT_EQ(links[1]["row"], 2);
  EXPECT_EQ(links[1]["url"], Text(plain_url));
  EXPECT_EQ(links[1]["mark"], Text(Repeat("\xC3\xA9", 10)));
}

TEST(Boundaries, EmptySheetsAndManySheets) {
  ScratchDir dir;
  workbook wb;
  const int count = 300;
  for (int i = 0; i < count; ++i) {
    worksheet* s = wb.sheet("Sheet " + std::to_string(i));
    ASSERT_NE(s, nullptr);
    if (i % 3 == 0) continue;  // every third sheet stays empty
    s->number(0, 0, i);
    if (i % 3 == 1) s->note(1, 1, "note " + std::to_string(i), "a");
  }
  const std::string path = dir.File("many.xls");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  const json book = ReadBack(path);
  ASSERT_EQ(book["nsheets"], count);
  for (int i = 0; i < count; ++i) {
    const json& sheet = book["sheets"][static_cast<size_t>(i)];
    EXPECT_EQ(sheet["name"], "Sheet " + std::to_string(i));
    if (i % 3 == 0) {
      EXPECT_EQ(sheet["nrows"], 0) << i;
    } else {
      EXPECT_EQ((*CellAt(sheet, 0, 0))["value"], i);
      EXPECT_EQ(sheet["notes"].size(), i % 3 == 1 ? 1u : 0u) << i;
    }
  }
}

// Each sheet with notes has a drawing with a cluster of shape ids, listed in the workbook's
// drawing group record; past 1,024 clusters the list went beyond the 8,224 bytes a record may
// hold. It goes on in CONTINUE records, whose data joined to the record's makes the whole group.
TEST(Boundaries, NotesOnMoreSheetsThanOneDrawingGroupRecordLists) {
  ScratchDir dir;
  workbook wb;
  const int count = 1030;
  for (int i = 0; i < count; ++i) wb.sheet("N" + std::to_string(i))->note(0, 0, "n" + std::to_string(i), "a");
  const std::string path = dir.File("notes.xls");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  const json book = ReadBack(path, "", true);
  ExpectRecordsFit(book);
  size_t group_bytes = 0;
  bool in_group = false;
  for (const auto& record : book["records"]) {
    if (record[0] == 0xEB) in_group = true;
    else if (record[0] != 0x3C) in_group = false;
    if (in_group) group_bytes += record[1].get<size_t>();
  }
  // Two OfficeArt headers, the group's 16 bytes and 8 for each sheet's cluster.
  EXPECT_EQ(group_bytes, 32u + 8u * count);
  ASSERT_EQ(book["nsheets"], count);
  for (int i : {0, 1024, count - 1}) {
    const json& notes = book["sheets"][static_cast<size_t>(i)]["notes"];
    ASSERT_EQ(notes.size(), 1u) << i;
    EXPECT_EQ(notes[0]["text"], "n" + std::to_string(i));
  }
}

// A drawing's id has 12 bits and 0xFFF is not an id: 4,094 sheets with notes are the most a
// file holds. One more sheet with a note took the id 0 (4096 wraps round), and a reader would
// show its notes with another drawing or not at all: such a workbook is refused, and the file
// written before stays as it was.
TEST(Boundaries, NotesOnAtMost4094Sheets) {
  ScratchDir dir;
  workbook wb;
  const int count = 4094;
  for (int i = 0; i < count; ++i) wb.sheet("N" + std::to_string(i))->note(0, 0, "n" + std::to_string(i), "a");
  worksheet* last = wb.sheet("Last");
  const std::string path = dir.File("notes.xls");
  ASSERT_EQ(wb.Dump(path), NO_ERRORS);
  const json book = ReadBack(path, "0-0");
  ASSERT_EQ(book["nsheets"], count + 1);
  const json& notes = book["sheets"][count - 1]["notes"];
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]["text"], "n" + std::to_string(count - 1));

  const std::string written = xlstest::FileBytes(path);
  last->note(0, 0, "one sheet too many", "a");
  EXPECT_EQ(wb.Dump(path), -STEP_TOO_MANY_NOTES);
  EXPECT_TRUE(xlstest::FileBytes(path) == written) << "the file written before changed";
}

}  // namespace
