#include "xlswriter/worksheet.h"

#include <algorithm>
#include <type_traits>

#include "xlswriter/formula.h"
#include "xlswriter/global_records.h"
#include "xlswriter/workbook.h"
#include "xlswriter/xformat.h"

namespace xlswriter {

namespace {
constexpr uint32_t kMaxRowTwips = 8192;  // the highest row a row record may hold (409.6 points)
}  // namespace

worksheet::worksheet(workbook& book, std::u16string name)
    : m_book(book),
      m_name(std::move(name)),
      m_pool(book.Pool()),
      m_cells(m_pool) {}

// Sheets go only with their workbook, and the workbook's pool with them: a cell that owns
// nothing but its block needs no destructor (format usage counts no longer matter).
worksheet::~worksheet() {
  if (m_owning_cells > 0 || !block_pool::keeps_small_blocks()) {
    for (const auto& [key, cell] : m_cells) {
      const cell_t::kind_t kind = cell->GetKind();
      if (kind == cell_t::NOTE || kind == cell_t::FORMULA) {
        Destroy(cell);
      } else {
        m_pool.abandon(cell, SizeOf(kind));
      }
    }
  }
  for (auto& [row, info] : m_rows) if (info.xf) info.xf->UnMarkUsed();
  for (auto& [col, info] : m_cols) if (info.xf) info.xf->UnMarkUsed();
}

// Cells live in the workbook's block pool; a new cell destroys the one at its position.
template <typename T, typename... Args>
cell_t* worksheet::Make(uint32_t row, uint32_t col, Args&&... args) {
  void* memory = m_pool.allocate(sizeof(T));
  cell_t* cell;
  try {
    cell = new (memory) T(*this, row, col, std::forward<Args>(args)...);
  } catch (...) {
    m_pool.deallocate(memory, sizeof(T));
    throw;
  }
  cell_t* old;
  try {
    old = m_cells.put(row, col, cell);
  } catch (...) {
    // No room for the cell in its row: it is not made, and a formula's tree stays its caller's.
    if constexpr (std::is_same_v<T, formula_t>) static_cast<formula_t*>(cell)->ReleaseAST();
    cell->~cell_t();
    m_pool.deallocate(memory, sizeof(T));
    throw;
  }
  if constexpr (std::is_same_v<T, note_t>) ++m_notes;
  if constexpr (std::is_same_v<T, note_t> || std::is_same_v<T, formula_t>) ++m_owning_cells;
  if (old) Destroy(old);
  return cell;
}

size_t worksheet::SizeOf(cell_t::kind_t kind) {
  switch (kind) {
    case cell_t::LABEL: return sizeof(label_t);
    case cell_t::NUMBER: return sizeof(number_t);
    case cell_t::BOOLEAN: return sizeof(boolean_t);
    case cell_t::BLANK: return sizeof(blank_t);
    case cell_t::NOTE: return sizeof(note_t);
    case cell_t::FORMULA: return sizeof(formula_t);
  }
  return 0;
}

void worksheet::Destroy(cell_t* cell) {
  const cell_t::kind_t kind = cell->GetKind();
  if (kind == cell_t::NOTE) --m_notes;
  if (kind == cell_t::NOTE || kind == cell_t::FORMULA) --m_owning_cells;
  const size_t size = SizeOf(kind);
  cell->~cell_t();
  m_pool.deallocate(cell, size);
}

cell_t* worksheet::label(uint32_t row, uint32_t col, const std::string& utf8text, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  const uint32_t text = m_book.InternText(utf8text, kMaxCellTextUnits);
  if (text == workbook::kNoText) return nullptr;
  return Make<label_t>(row, col, text, xf);
}

cell_t* worksheet::number(uint32_t row, uint32_t col, double value, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  return Make<number_t>(row, col, value, xf);
}

cell_t* worksheet::boolean(uint32_t row, uint32_t col, bool value, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  return Make<boolean_t>(row, col, value, xf);
}

cell_t* worksheet::blank(uint32_t row, uint32_t col, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  return Make<blank_t>(row, col, xf);
}

cell_t* worksheet::note(uint32_t row, uint32_t col, const std::string& utf8text,
                        const std::string& utf8author, xf_t* xf) {
  if (!InSheet(row, col)) return nullptr;
  std::u16string text = CGlobalRecords::char2str16(utf8text);
  std::u16string author = CGlobalRecords::char2str16(utf8author);
  // The author goes into one NOTE record with the cell's position and object id.
  if (text.size() > kMaxCellTextUnits || author.size() > 4000) return nullptr;
  return Make<note_t>(row, col, std::move(text), std::move(author), xf);
}

cell_t* worksheet::formula(uint32_t row, uint32_t col, expression_node_t* ast,
                           bool auto_destruct, xf_t* xf) {
  if (!InSheet(row, col) || !ast) return nullptr;
  if (ast->TokenSize() > kMaxFormulaTokenBytes) return nullptr;
  return Make<formula_t>(row, col, ast, auto_destruct, xf);
}

bool worksheet::hyperLink(const cell_t* cell, const std::string& utf8url,
                          const std::string& utf8mark) {
  if (!cell) return false;
  std::u16string url = CGlobalRecords::char2str16(utf8url);
  std::u16string mark = CGlobalRecords::char2str16(utf8mark);
  if (url.size() + mark.size() > kMaxLinkUnits) return false;
  hyperlink_t link{static_cast<uint16_t>(cell->GetRow()), static_cast<uint8_t>(cell->GetCol()),
                   std::move(url), std::move(mark)};
  // A second link record for the same cell would leave the earlier target in the file, and a
  // loop refilling one cell would pile up records past what a sheet may hold.
  const uint32_t position = link.row * kMaxCols + link.col;
  const auto [at, added] = m_link_at.try_emplace(position, m_links.size());
  if (!added) {
    m_links[at->second] = std::move(link);
    return true;
  }
  try {
    m_links.push_back(std::move(link));
  } catch (...) {
    m_link_at.erase(at);
    throw;
  }
  return true;
}

// One HLINK record holds both texts, and a record holds at most 8,224 bytes.
bool worksheet::LinkFits(const std::string& utf8url, const std::string& utf8mark) {
  return CGlobalRecords::char2str16(utf8url).size() + CGlobalRecords::char2str16(utf8mark).size() <=
         kMaxLinkUnits;
}

cell_t* worksheet::FindCell(uint32_t row, uint32_t col) const {
  if (!InSheet(row, col)) return nullptr;
  return m_cells.find(row, col);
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
  for (const merge_t& m : m_merges) {
    const bool rows_meet = first_row <= m.row2 && m.row1 <= last_row;
    const bool cols_meet = first_col <= m.col2 && m.col1 <= last_col;
    if (rows_meet && cols_meet) return false;
  }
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
