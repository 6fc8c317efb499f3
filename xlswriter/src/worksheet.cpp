#include "xlswriter/worksheet.h"

#include <algorithm>

#include "xlswriter/formula.h"
#include "xlswriter/global_records.h"
#include "xlswriter/workbook.h"
#include "xlswriter/xformat.h"

namespace xlswriter {

namespace {
uint32_t Key(uint32_t row, uint32_t col) { return row * kMaxCols + col; }
constexpr uint32_t kMaxRowTwips = 0x7FFF;  // the row record keeps the height in 15 bits
}  // namespace

worksheet::worksheet(workbook& book, std::u16string name) : m_book(book), m_name(std::move(name)) {}

worksheet::~worksheet() {
  m_cells.clear();
  for (auto& [row, info] : m_rows) if (info.xf) info.xf->UnMarkUsed();
  for (auto& [col, info] : m_cols) if (info.xf) info.xf->UnMarkUsed();
}

cell_t* worksheet::Place(std::unique_ptr<cell_t> cell) {
  cell_t* raw = cell.get();
  auto& slot = m_cells[Key(cell->GetRow(), cell->GetCol())];
  slot = std::move(cell);  // destroys the cell that held the position
  return raw;
}

cell_t* worksheet::label(uint32_t row, uint32_t col, const std::string& utf8text, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  std::u16string text = CGlobalRecords::char2str16(utf8text);
  if (text.size() > kMaxCellTextUnits) return nullptr;
  const std::u16string* interned = m_book.InternText(std::move(text));
  return Place(std::make_unique<label_t>(*this, row, col, interned, xf));
}

cell_t* worksheet::number(uint32_t row, uint32_t col, double value, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  return Place(std::make_unique<number_t>(*this, row, col, value, xf));
}

cell_t* worksheet::boolean(uint32_t row, uint32_t col, bool value, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  return Place(std::make_unique<boolean_t>(*this, row, col, value, xf));
}

cell_t* worksheet::blank(uint32_t row, uint32_t col, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  return Place(std::make_unique<blank_t>(*this, row, col, xf));
}

cell_t* worksheet::note(uint32_t row, uint32_t col, const std::string& utf8text,
                        const std::string& utf8author, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  std::u16string text = CGlobalRecords::char2str16(utf8text);
  std::u16string author = CGlobalRecords::char2str16(utf8author);
  // The author goes into one NOTE record with the cell's position and object id.
  if (text.size() > kMaxCellTextUnits || author.size() > 4000) return nullptr;
  return Place(std::make_unique<note_t>(*this, row, col, std::move(text), std::move(author), xf));
}

cell_t* worksheet::formula(uint32_t row, uint32_t col, expression_node_t* ast,
                           bool auto_destruct, xf_t* xf) {
  if (!InSheet(row, col) || !ast) return nullptr;
  if (ast->TokenSize() > kMaxFormulaTokenBytes) return nullptr;
  return Place(std::make_unique<formula_t>(*this, row, col, ast, auto_destruct, xf));
}

bool worksheet::hyperLink(const cell_t* cell, const std::string& utf8url,
                          const std::string& utf8mark) {
  if (!cell) return false;
  std::u16string url = CGlobalRecords::char2str16(utf8url);
  std::u16string mark = CGlobalRecords::char2str16(utf8mark);
  if (url.size() + mark.size() > 4000) return false;  // one HLINK record holds both
  m_links.push_back({static_cast<uint16_t>(cell->GetRow()), static_cast<uint8_t>(cell->GetCol()),
                     std::move(url), std::move(mark)});
  return true;
}

cell_t* worksheet::FindCell(uint32_t row, uint32_t col) const {
  if (!InSheet(row, col)) return nullptr;
  auto it = m_cells.find(Key(row, col));
  return it == m_cells.end() ? nullptr : it->second.get();
}

cell_t* worksheet::FindCellOrMakeBlank(uint32_t row, uint32_t col) {
  if (cell_t* cell = FindCell(row, col)) return cell;
  return blank(row, col, nullptr);
}

bool worksheet::rowheight(uint32_t row, uint16_t height_points, xf_t* xf) {
  if (row >= kMaxRows || uint32_t{height_points} * 20 > kMaxRowTwips) return false;
  if (xf) xf->MarkUsed();
  auto [it, added] = m_rows.try_emplace(row, row_info_t{0, nullptr});
  if (!added && it->second.xf) it->second.xf->UnMarkUsed();
  it->second = {static_cast<uint16_t>(height_points * 20), xf};
  return true;
}

bool worksheet::colwidth(uint32_t col, uint16_t width, xf_t* xf) {
  if (col >= kMaxCols) return false;
  if (xf) xf->MarkUsed();
  auto [it, added] = m_cols.try_emplace(col, col_info_t{0, nullptr});
  if (!added && it->second.xf) it->second.xf->UnMarkUsed();
  it->second = {width, xf};
  return true;
}

bool worksheet::merge(uint32_t first_row, uint32_t first_col, uint32_t last_row,
                      uint32_t last_col) {
  if (!InSheet(first_row, first_col) || !InSheet(last_row, last_col)) return false;
  if (first_row > last_row || first_col > last_col) return false;
  m_merges.push_back({static_cast<uint16_t>(first_row), static_cast<uint16_t>(last_row),
                      static_cast<uint8_t>(first_col), static_cast<uint8_t>(last_col)});
  return true;
}

range* worksheet::rangegroup(uint32_t first_row, uint32_t first_col, uint32_t last_row,
                             uint32_t last_col) {
  m_ranges.push_back(std::make_unique<range>(*this, first_row, first_col, last_row, last_col));
  return m_ranges.back().get();
}

}  // namespace xlswriter
