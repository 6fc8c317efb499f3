// The seven id tables of the module, and the bookkeeping that keeps their ids from naming
// destroyed objects: a deleted workbook takes its objects' ids with it, a replaced cell its ids,
// and a formula node given to a parent its ids. The tables are module globals, made when the
// module is loaded and emptied when it is unloaded; the host calls one routine at a time, so
// they take no lock.
#pragma once

#include "IdTable.h"
#include "xlswriter/xlslib.h"

namespace tabrel {

extern IdTable<xlswriter::workbook> gWorkbookTable;
extern IdTable<xlswriter::worksheet> gSheetTable;
extern IdTable<xlswriter::cell_t> gCellTable;
extern IdTable<xlswriter::range> gRangeTable;
extern IdTable<xlswriter::font_t> gFontTable;
extern IdTable<xlswriter::xf_t> gFormatTable;
extern IdTable<xlswriter::expression_node_t> gFormulaNodeTable;

// Forgets every id of the workbook's objects; the caller destroys the workbook afterwards.
void ForgetWorkbookIds(uint32_t workbookId);

}  // namespace tabrel
