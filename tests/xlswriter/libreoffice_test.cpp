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
  s->label(0, 3, "Gr\xC3\xBC\xC3\x9F" "e");
  s->formula(1, 0, f.f(FUNC_SUM, f.area(*a1, *c1, CELL_RELATIVE_A1, CELLOP_AS_REFERENCE)), true);
  s->formula(1, 1, f.f(FUNC_ABS, f.cell(*c1, CELL_ABSOLUTE_A1, CELLOP_AS_VALUE)), true);
  s->formula(1, 2, f.f(FUNC_MAX, f.cell(*a1, CELL_RELATIVE_A1, CELLOP_AS_VALUE),
                       f.cell(*b1, CELL_RELATIVE_A1, CELLOP_AS_VALUE)), true);
  s->formula(1, 3, f.f(FUNC_ROUND, f.f(FUNC_PI), f.cell(*b1, CELL_RELATIVE_A1, CELLOP_AS_VALUE)),
             true);
  s->formula(2, 0, f.f(FUNC_LEN, f.cell(*s->FindCell(0, 3), CELL_RELATIVE_A1, CELLOP_AS_VALUE)),
             true);
  ASSERT_EQ(wb.Dump(dir.File("calc.xls")), NO_ERRORS);

  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() +
                              "' timeout 180 soffice --headless --norestore"
                              " -env:UserInstallation=file://" + dir.Path() + "/profile"
                              " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76'"
                              " --outdir '" + dir.Path() + "' calc.xls >/dev/null 2>&1";
  ASSERT_EQ(xlstest::Run(command, out), 0);
  EXPECT_EQ(FileBytes(dir.File("calc.csv")),
            "1.5,2.5,-4,Grüße\n"
            "0,4,2.5,3.14\n"
            "5,,,\n");
}

}  // namespace
