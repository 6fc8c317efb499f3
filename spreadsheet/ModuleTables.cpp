#include "ModuleTables.h"

namespace tabrel {

IdTable<xlswriter::workbook> gWorkbookTable;
IdTable<xlswriter::worksheet> gSheetTable;
IdTable<xlswriter::cell_t> gCellTable;
IdTable<xlswriter::range> gRangeTable;
IdTable<xlswriter::font_t> gFontTable;
IdTable<xlswriter::xf_t> gFormatTable;
IdTable<xlswriter::expression_node_t> gFormulaNodeTable;

void ForgetWorkbookIds(uint32_t workbookId) {
  const xlswriter::workbook* book = gWorkbookTable.Find(workbookId);
  if (book == nullptr) return;
  gSheetTable.ForgetOwnedBy(book);
  gCellTable.ForgetOwnedBy(book);
  gRangeTable.ForgetOwnedBy(book);
  gFontTable.ForgetOwnedBy(book);
  gFormatTable.ForgetOwnedBy(book);
  gFormulaNodeTable.ForgetOwnedBy(book);
  gWorkbookTable.ForgetObject(book);
}

}  // namespace tabrel
