// The seven id tables of the module, and the bookkeeping that keeps their ids from naming
// destroyed objects: a deleted workbook takes its objects' ids with it, a replaced cell its ids,
// and a formula node given to a parent its ids.
#pragma once

#include "IdTable.h"
#include "xlswriter/xlslib.h"

namespace tabrel {

struct ModuleTables {
  IdTable<xlswriter::workbook> workbooks;
  IdTable<xlswriter::worksheet> sheets;
  IdTable<xlswriter::cell_t> cells;
  IdTable<xlswriter::range> ranges;
  IdTable<xlswriter::font_t> fonts;
  IdTable<xlswriter::xf_t> formats;
  IdTable<xlswriter::expression_node_t> formulaNodes;

  // Forgets every id of the workbook's objects; the caller destroys the workbook afterwards.
  void ForgetWorkbook(uint32_t workbookId);
  // Empties all tables without destroying any object (module unload).
  void Clear();
};

ModuleTables& Tables();

}  // namespace tabrel
