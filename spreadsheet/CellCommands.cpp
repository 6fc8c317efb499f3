// Cells: make cells of each kind at a position, find or make the cell at a position, and
// answer a cell's position and format. A cell made where one stood replaces it; the ids of
// the replaced cell are forgotten so that they never name a destroyed object.
#include "Handlers.h"
#include "Lookup.h"
#include "TextConversion.h"

namespace tabrel {

using xlswriter::cell_t;
using xlswriter::worksheet;
using xlswriter::xf_t;

namespace {

struct CellPlace {
  worksheet* sheet = nullptr;
  const xlswriter::workbook* book = nullptr;
  uint32_t row = 0;
  uint32_t col = 0;
  xf_t* format = nullptr;
};

// Parameters 1 to 4 of every cell maker: sheet id, row, column, format id.
CellPlace ReadPlace(const CommandArgs& args) {
  CellPlace place;
  const uint32_t sheetId = args.Id(1);
  place.sheet = gSheetTable.Find(sheetId);
  place.book = gSheetTable.OwnerOf(sheetId);
  place.row = static_cast<uint32_t>(args.Long(2));
  place.col = static_cast<uint32_t>(args.Long(3));
  place.format = FindIn(gFormatTable, args.Id(4), place.book);
  return place;
}

// Makes a cell with `make`, forgets the ids of the cell it replaced, registers the new one and
// answers its id (0 when nothing was made). Forgetting cannot fail, so when registering runs out
// of memory no id names the replaced cell.
template <typename Make>
cell_t* MakeCell(const CommandArgs& args, const CellPlace& place, Make make) {
  if (place.sheet == nullptr) {
    args.AnswerLong(0);
    return nullptr;
  }
  const cell_t* replaced = place.sheet->FindCell(place.row, place.col);
  cell_t* cell = nullptr;
  try {
    cell = make();
  } catch (...) {
    // Memory ran out after the new cell had replaced the old one (while its number format or
    // link was added): the old cell's ids must not go on naming freed memory.
    if (replaced != nullptr && place.sheet->FindCell(place.row, place.col) != replaced)
      gCellTable.ForgetObject(replaced);
    throw;
  }
  if (cell != nullptr && replaced != nullptr) gCellTable.ForgetObject(replaced);
  args.AnswerLong(static_cast<int32_t>(gCellTable.Add(cell, place.book)));
  return cell;
}

// A cell maker whose text parameter could not be read: the cell at the place stays as it was.
void MakeNothing(const CommandArgs& args) { args.AnswerLong(0); }

}  // namespace

void NewNumberCell(const CommandArgs& args) {
  const CellPlace place = ReadPlace(args);
  const double value = args.Real(5);
  const int32_t numberFormat = args.Long(6);
  MakeCell(args, place, [&]() -> cell_t* {
    cell_t* cell = place.sheet->number(place.row, place.col, value, place.format);
    if (cell != nullptr && numberFormat > 0)
      cell->format(static_cast<xlswriter::format_number_t>(numberFormat));
    return cell;
  });
}

void NewLabelCell(const CommandArgs& args) {
  const CellPlace place = ReadPlace(args);
  const std::optional<std::u16string> text = args.Text(5);
  if (!text) return MakeNothing(args);
  MakeCell(args, place, [&]() -> cell_t* {
    if (text->empty()) return place.sheet->blank(place.row, place.col, place.format);
    return place.sheet->label(place.row, place.col, Utf16ToUtf8(*text), place.format);
  });
}

void NewBooleanCell(const CommandArgs& args) {
  const CellPlace place = ReadPlace(args);
  const bool value = args.Flag(5);
  MakeCell(args, place,
           [&] { return place.sheet->boolean(place.row, place.col, value, place.format); });
}

void NewNoteCell(const CommandArgs& args) {
  const CellPlace place = ReadPlace(args);
  const std::optional<std::u16string> noteText = args.Text(5);
  const std::optional<std::u16string> authorText = args.Text(6);
  if (!noteText || !authorText) return MakeNothing(args);
  const std::string note = Utf16ToUtf8(*noteText);
  const std::string author = Utf16ToUtf8(*authorText);
  MakeCell(args, place,
           [&] { return place.sheet->note(place.row, place.col, note, author, place.format); });
}

void NewHyperlinkCell(const CommandArgs& args) {
  const CellPlace place = ReadPlace(args);
  const std::optional<std::u16string> url = args.Text(5);
  const std::optional<std::u16string> mark = args.Text(6);
  if (!url || !mark) return MakeNothing(args);
  MakeCell(args, place, [&]() -> cell_t* {
    if (url->empty() || mark->empty()) return place.sheet->blank(place.row, place.col, place.format);
    const std::string utf8url = Utf16ToUtf8(*url);
    const std::string utf8mark = Utf16ToUtf8(*mark);
    // A link the sheet cannot keep makes nothing: a label without its link would be answered
    // as a hyperlink cell, and would already have replaced the cell at the position.
    if (!worksheet::LinkFits(utf8url, utf8mark)) return nullptr;
    cell_t* cell = place.sheet->label(place.row, place.col, utf8url, place.format);
    if (cell != nullptr) place.sheet->hyperLink(cell, utf8url, utf8mark);
    return cell;
  });
}

void NewFormulaCell(const CommandArgs& args) {
  const CellPlace place = ReadPlace(args);
  xlswriter::expression_node_t* root = FindIn(gFormulaNodeTable, args.Id(5), place.book);
  if (root == nullptr) {
    args.AnswerLong(0);
    return;
  }
  MakeCell(args, place, [&] {
    cell_t* cell = place.sheet->formula(place.row, place.col, root, true, place.format);
    // The cell now owns the tree: the root's ids stop naming it before anything else can fail.
    if (cell != nullptr) gFormulaNodeTable.RetireObject(root);
    return cell;
  });
}

void FindOrMakeCell(const CommandArgs& args) {
  const uint32_t sheetId = args.Id(1);
  worksheet* sheet = gSheetTable.Find(sheetId);
  if (sheet == nullptr) {
    args.AnswerLong(0);
    return;
  }
  cell_t* cell = sheet->FindCellOrMakeBlank(static_cast<uint32_t>(args.Long(2)),
                                           static_cast<uint32_t>(args.Long(3)));
  args.AnswerLong(static_cast<int32_t>(gCellTable.Add(cell, gSheetTable.OwnerOf(sheetId))));
}

void SetCellFormat(const CommandArgs& args) {
  const uint32_t cellId = args.Id(1);
  cell_t* cell = gCellTable.Find(cellId);
  xf_t* format = FindIn(gFormatTable, args.Id(2), gCellTable.OwnerOf(cellId));
  if (cell != nullptr && format != nullptr) cell->SetXF(format);
}

void GetCellRow(const CommandArgs& args) {
  const cell_t* cell = gCellTable.Find(args.Id(1));
  args.AnswerLong(cell == nullptr ? 0 : static_cast<int32_t>(cell->GetRow()));
}

void GetCellColumn(const CommandArgs& args) {
  const cell_t* cell = gCellTable.Find(args.Id(1));
  args.AnswerLong(cell == nullptr ? 0 : static_cast<int32_t>(cell->GetCol()));
}

void GetCellFormatId(const CommandArgs& args) {
  const cell_t* cell = gCellTable.Find(args.Id(1));
  args.AnswerLong(cell == nullptr ? 0 : static_cast<int32_t>(gFormatTable.FirstIdOf(cell->GetXF())));
}

void ForgetCell(const CommandArgs& args) { gCellTable.Forget(args.Id(1)); }

}  // namespace tabrel
