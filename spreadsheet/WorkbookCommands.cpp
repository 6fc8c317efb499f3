// Workbooks and sheets: make, delete and save workbooks; add and forget sheets; row heights,
// column widths and merged areas.
#include "Handlers.h"
#include "Lookup.h"
#include "TextConversion.h"

namespace tabrel {

using xlswriter::workbook;

void NewWorkbook(const CommandArgs& args) {
  auto* book = new workbook();
  args.AnswerLong(static_cast<int32_t>(Tables().workbooks.Add(book, book)));
}

void DeleteWorkbook(const CommandArgs& args) {
  ModuleTables& tables = Tables();
  const uint32_t id = args.Id(1);
  workbook* book = tables.workbooks.Find(id);
  if (book == nullptr) return;
  // Formula nodes never given to a formula belong to nobody; they go with their workbook
  // instead of being lost once their ids are forgotten.
  tables.formulaNodes.ForEachOwnedBy(book, [](xlswriter::expression_node_t* node) { node->DestroyAST(); });
  tables.ForgetWorkbook(id);
  delete book;
}

// Failure status for a workbook id that names nothing: no file is written.
constexpr int32_t kUnknownWorkbookStatus = -1;

void SaveWorkbook(const CommandArgs& args) {
  std::u16string path = args.Text(2);
  const size_t nul = path.find(u'\0');
  if (nul != std::u16string::npos) path.resize(nul);
  workbook* book = Tables().workbooks.Find(args.Id(1));
  if (book == nullptr) {
    args.AnswerLong(kUnknownWorkbookStatus);
    return;
  }
  args.AnswerLong(book->Dump(path));
}

void NewSheet(const CommandArgs& args) {
  workbook* book = Tables().workbooks.Find(args.Id(1));
  if (book == nullptr) {
    args.AnswerLong(0);
    return;
  }
  xlswriter::worksheet* sheet = book->sheet(Utf16ToUtf8(args.Text(2)));
  if (sheet != nullptr) sheet->defaultColwidth(8);
  args.AnswerLong(static_cast<int32_t>(Tables().sheets.Add(sheet, book)));
}

void ForgetSheet(const CommandArgs& args) { Tables().sheets.Forget(args.Id(1)); }

void SetRowHeight(const CommandArgs& args) {
  ModuleTables& tables = Tables();
  const uint32_t sheetId = args.Id(1);
  xlswriter::worksheet* sheet = tables.sheets.Find(sheetId);
  if (sheet == nullptr) return;
  xlswriter::xf_t* format = FindIn(tables.formats, args.Id(4), tables.sheets.OwnerOf(sheetId));
  sheet->rowheight(static_cast<uint32_t>(args.Long(2)), args.Word(3), format);
}

void SetColumnWidth(const CommandArgs& args) {
  ModuleTables& tables = Tables();
  const uint32_t sheetId = args.Id(1);
  xlswriter::worksheet* sheet = tables.sheets.Find(sheetId);
  if (sheet == nullptr) return;
  xlswriter::xf_t* format = FindIn(tables.formats, args.Id(4), tables.sheets.OwnerOf(sheetId));
  sheet->colwidth(static_cast<uint32_t>(args.Long(2)), args.Word(3), format);
}

void MergeCells(const CommandArgs& args) {
  xlswriter::worksheet* sheet = Tables().sheets.Find(args.Id(1));
  if (sheet == nullptr) return;
  sheet->merge(static_cast<uint32_t>(args.Long(2)), static_cast<uint32_t>(args.Long(3)),
               static_cast<uint32_t>(args.Long(4)), static_cast<uint32_t>(args.Long(5)));
}

}  // namespace tabrel
