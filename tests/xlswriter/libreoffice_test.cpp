// LibreOffice opens a workbook with formulas, calculates them and converts the sheet to CSV.
#include <gtest/gtest.h>

#include "test_support.h"
#include "xlswriter/xlslib.h"

using namespace xlswriter;
using xlstest::FileBytes;
using xlstest::ScratchDir;

namespace {

TEST(LibreOffice, RecalculatesFormulasWhenConvertingToCsv) {
  std::string out;
  // The conversion needs an installed soffice, so a machine without it skips the test instead of
  // failing it.
  if (xlstest::Run("command -v soffice >/dev/null 2>&1", out) != 0) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  ScratchDir dir;
  workbook wb;
  worksheet* s = wb.sheet("Calc");
  auto& f = wb.GetFormulaFactory();
  cell_t* a1 = s->number(0, 0, 1.5);
  cell_t* b1 = s->number(0, 1, 2.5);
  cell_t* c1 = s->number(0, 2, -4);
  // The literal is split before the last letter because e is a hex digit and would otherwise be
  // read as part of the escape \x9F.
  s->label(0, 3, "Gr\xC3\xBC\xC3\x9F" "e");
  // Passing true hands the tree to the new cell, which frees it. The sum over A1:C1 is 1.5 + 2.5 -
  // 4 = 0.
  s->formula(1, 0, f.f(FUNC_SUM, f.area(*a1, *c1, CELL_RELATIVE_A1, CELLOP_AS_REFERENCE)), true);
  s->formula(1, 1, f.f(FUNC_ABS, f.cell(*c1, CELL_ABSOLUTE_A1, CELLOP_AS_VALUE)), true);
  s->formula(1, 2, f.f(FUNC_MAX, f.cell(*a1, CELL_RELATIVE_A1, CELLOP_AS_VALUE),
                       f.cell(*b1, CELL_RELATIVE_A1, CELLOP_AS_VALUE)), true);
  // The second argument is B1, 2.5; the digit count drops its fraction, so pi is rounded to 2
  // places: 3.14.
  s->formula(1, 3, f.f(FUNC_ROUND, f.f(FUNC_PI), f.cell(*b1, CELL_RELATIVE_A1, CELLOP_AS_VALUE)),
             true);
  // FindCell gives the label made above at D1. LEN counts characters, so the answer is 5 although
  // the UTF-8 text has 7 bytes.
  s->formula(2, 0, f.f(FUNC_LEN, f.cell(*s->FindCell(0, 3), CELL_RELATIVE_A1, CELLOP_AS_VALUE)),
             true);
  // Fixed-argument functions numbered above 200 (COUNTIF, COMBIN) are written as such.
  const auto countif = static_cast<expr_function_code_t>(346);
  const auto combin = static_cast<expr_function_code_t>(276);
  // Of 1.5, 2.5 and -4 only one equals B1, so the count is 1.
  s->formula(2, 1, f.f(countif, f.area(*a1, *c1, CELL_RELATIVE_A1, CELLOP_AS_REFERENCE),
                       f.cell(*b1, CELL_RELATIVE_A1, CELLOP_AS_VALUE)), true);
  // COMBIN drops the fractions of 2.5 and 1.5, and choosing 1 of 2 gives 2.
  s->formula(2, 2, f.f(combin, f.cell(*b1, CELL_RELATIVE_A1, CELLOP_AS_VALUE),
                       f.cell(*a1, CELL_RELATIVE_A1, CELLOP_AS_VALUE)), true);
  ASSERT_EQ(wb.Dump(dir.File("calc.xls")), NO_ERRORS);

  // HOME and the user profile lie in the scratch folder, so the run neither reads nor changes the
  // user's own settings. The timeout turns a hanging conversion into a non-zero status.
  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() +
                              "' timeout 180 soffice --headless --norestore"
                              " -env:UserInstallation=file://" + dir.Path() + "/profile"
                              " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76'"
                              " --outdir '" + dir.Path() + "' calc.xls >/dev/null 2>&1";
  ASSERT_EQ(xlstest::Run(command, out), 0);
  // The last row has three formulas under a four-column sheet, hence its trailing comma.
  EXPECT_EQ(FileBytes(dir.File("calc.csv")),
            "1.5,2.5,-4,Grüße\n"
            "0,4,2.5,3.14\n"
            "5,1,2,\n");
}

}  // namespace

namespace {

// LibreOffice places notes through their drawing records (MSODRAWING, OBJ, TXO): converting to
// xlsx keeps a note only when those were understood.
TEST(LibreOffice, ImportsNotesAndHyperlinks) {
  std::string out;
  if (xlstest::Run("command -v soffice >/dev/null 2>&1 && command -v unzip >/dev/null 2>&1", out) != 0) {
    GTEST_SKIP() << "LibreOffice (soffice) or unzip is not installed";
  }
  ScratchDir dir;
  workbook wb;
  worksheet* s = wb.sheet("Notes");
  // Rows and columns count from 0, so (4, 0) is A5 and (1, 2) below is C2, the references looked
  // for in the XML.
  s->note(4, 0, "first note", "Ann");
  s->note(1, 2, "zweite Notiz \xC3\xA4", "Bob");
  cell_t* link = s->label(6, 1, "http://example.com/x");
  s->hyperLink(link, "http://example.com/x", "");
  ASSERT_EQ(wb.Dump(dir.File("notes.xls")), NO_ERRORS);
  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() +
                              "' timeout 180 soffice --headless --norestore"
                              " -env:UserInstallation=file://" + dir.Path() + "/profile"
                              " --convert-to xlsx --outdir '" + dir.Path() +
                              "' notes.xls >/dev/null 2>&1";
  ASSERT_EQ(xlstest::Run(command, out), 0);
  // An xlsx file is a zip archive; unzip -p prints one member, which lands in out.
  ASSERT_EQ(xlstest::Run("unzip -p '" + dir.File("notes.xlsx") + "' xl/comments1.xml", out), 0);
  EXPECT_NE(out.find("ref=\"A5\""), std::string::npos) << out;
  EXPECT_NE(out.find("first note"), std::string::npos) << out;
  EXPECT_NE(out.find("ref=\"C2\""), std::string::npos) << out;
  EXPECT_NE(out.find("zweite Notiz ä"), std::string::npos) << out;
  // The target of an external link is kept in the sheet's relationships part, so the label's
  // identical text cannot satisfy this check.
  ASSERT_EQ(xlstest::Run("unzip -p '" + dir.File("notes.xlsx") +
                             "' xl/worksheets/_rels/sheet1.xml.rels", out), 0);
  EXPECT_NE(out.find("http://example.com/x"), std::string::npos) << out;
}

}  // namespace
