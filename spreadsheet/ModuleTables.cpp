#include "ModuleTables.h"

namespace tabrel {

ModuleTables& Tables() {
  static ModuleTables tables;
  return tables;
}

void ModuleTables::ForgetWorkbook(uint32_t workbookId) {
  const xlswriter::workbook* book = workbooks.Find(workbookId);
  if (book == nullptr) return;
  sheets.ForgetOwnedBy(book);
  cells.ForgetOwnedBy(book);
  ranges.ForgetOwnedBy(book);
  fonts.ForgetOwnedBy(book);
  formats.ForgetOwnedBy(book);
  formulaNodes.ForgetOwnedBy(book);
  workbooks.ForgetObject(book);
}

void ModuleTables::Clear() {
  workbooks.Clear();
  sheets.Clear();
  cells.Clear();
  ranges.Clear();
  fonts.Clear();
  formats.Clear();
  formulaNodes.Clear();
}

}  // namespace tabrel
