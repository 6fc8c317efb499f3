// Workbooks and sheets: make, delete and save workbooks; add and forget sheets; row heights,
// column widths and merged areas.
#include "Handlers.h"
#include "Lookup.h"
#include "TextConversion.h"

namespace tabrel {

using xlswriter::workbook;

void NewWorkbook(const CommandArgs& args) {
  // The table owns a workbook: room for its id comes first, so that a workbook once made is
  // never left without one.
  gWorkbookTable.Reserve();
  auto* book = new workbook();
  args.AnswerLong(static_cast<int32_t>(gWorkbookTable.Add(book, book)));
}

void DeleteWorkbook(const CommandArgs& args) {
  const uint32_t id = args.Id(1);
  workbook* book = gWorkbookTable.Find(id);
  if (book == nullptr) return;
  // Formula nodes never given to a formula belong to nobody; they go with their workbook
  // instead of being lost once their ids are forgotten.
  gFormulaNodeTable.ForEachOwnedBy(book, [](xlswriter::expression_node_t* node) { node->DestroyAST(); });
  ForgetWorkbookIds(id);
  delete book;
}

// Failure status for a workbook id that names nothing, or a path that could not be read: no file
// is written.
constexpr int32_t kNoFileStatus = -1;

void SaveWorkbook(const CommandArgs& args) {
  const std::optional<std::u16string> text = args.Text(2);
  workbook* book = gWorkbookTable.Find(args.Id(1));
  // A path that could not be read names no file: the status of a file that cannot be created.
  if (book == nullptr || !text) {
    args.AnswerLong(kNoFileStatus);
    return;
  }
  std::u16string path = *text;
  const size_t nul = path.find(u'\0');
  if (nul != std::u16string::npos) path.resize(nul);
  args.AnswerLong(book->Dump(path));
}

void NewSheet(const CommandArgs& args) {
  workbook* book = gWorkbookTable.Find(args.Id(1));
  if (book == nullptr) {
    args.AnswerLong(0);
    return;
  }
  // A name that could not be read reads as empty, which names no sheet: nothing is made.
  xlswriter::worksheet* sheet = book->sheet(Utf16ToUtf8(args.Text(2).value_or(std::u16string())));
  if (sheet != nullptr) sheet->defaultColwidth(8);
  args.AnswerLong(static_cast<int32_t>(gSheetTable.Add(sheet, book)));
}

void ForgetSheet(const CommandArgs& args) { gSheetTable.Forget(args.Id(1)); }

void SetRowHeight(const CommandArgs& args) {
  const uint32_t sheetId = args.Id(1);
  xlswriter::worksheet* sheet = gSheetTable.Find(sheetId);
  if (sheet == nullptr) return;
  xlswriter::xf_t* format = FindIn(gFormatTable, args.Id(4), gSheetTable.OwnerOf(sheetId));
  sheet->rowheight(static_cast<uint32_t>(args.Long(2)), args.Word(3), format);
}

void SetColumnWidth(const CommandArgs& args) {
  const uint32_t sheetId = args.Id(1);
  xlswriter::worksheet* sheet = gSheetTable.Find(sheetId);
  if (sheet == nullptr) return;
  xlswriter::xf_t* format = FindIn(gFormatTable, args.Id(4), gSheetTable.OwnerOf(sheetId));
  sheet->colwidth(static_cast<uint32_t>(args.Long(2)), args.Word(3), format);
}

void MergeCells(const CommandArgs& args) {
  xlswriter::worksheet* sheet = gSheetTable.Find(args.Id(1));
  if (sheet == nullptr) return;
  sheet->merge(static_cast<uint32_t>(args.Long(2)), static_cast<uint32_t>(args.Long(3)),
               static_cast<uint32_t>(args.Long(4)), static_cast<uint32_t>(args.Long(5)));
}

}  // namespace tabrel
