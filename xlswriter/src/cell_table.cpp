#include "xlswriter/cell_table.h"

#include <algorithm>
#include <cstring>

#include "xlswriter/cell.h"

namespace xlswriter {

cell_table::~cell_table() {
  for (row_t& row : m_rows) {
    if (row.cells) m_pool.abandon(row.cells, row.capacity * sizeof(cell_t*));
  }
}

namespace {
uint32_t ColumnOf(const cell_t* cell) { return cell->GetCol(); }
}  // namespace

cell_t* cell_table::find(uint32_t row, uint32_t col) const {
  if (row >= m_rows.size()) return nullptr;
  const row_t& r = m_rows[row];
  cell_t* const* first = r.cells;
  cell_t* const* end = r.cells + r.count;
  cell_t* const* it = std::lower_bound(first, end, col, [](const cell_t* c, uint32_t column) {
    return ColumnOf(c) < column;
  });
  return it != end && ColumnOf(*it) == col ? *it : nullptr;
}

// 4, 8, 12, 18, 27, ... slots: a row of ten cells leaves two unused.
void cell_table::Grow(row_t& row) {
  const uint16_t capacity = row.capacity < 8 ? static_cast<uint16_t>(row.capacity + 4)
                                             : static_cast<uint16_t>(row.capacity + row.capacity / 2);
  auto** cells = static_cast<cell_t**>(m_pool.allocate(capacity * sizeof(cell_t*)));
  if (row.count) std::memcpy(cells, row.cells, row.count * sizeof(cell_t*));
  if (row.cells) m_pool.deallocate(row.cells, row.capacity * sizeof(cell_t*));
  row.cells = cells;
  row.capacity = capacity;
}

cell_t* cell_table::put(uint32_t row, uint32_t col, cell_t* cell) {
  if (row >= m_rows.size()) m_rows.resize(row + 1);
  row_t& r = m_rows[row];
  // Cells mostly arrive left to right: append without a search.
  size_t at = r.count;
  if (r.count && ColumnOf(r.cells[r.count - 1]) >= col) {
    cell_t** it = std::lower_bound(r.cells, r.cells + r.count, col,
                                   [](const cell_t* c, uint32_t column) { return ColumnOf(c) < column; });
    at = static_cast<size_t>(it - r.cells);
    if (ColumnOf(*it) == col) {
      cell_t* old = *it;
      *it = cell;
      return old;
    }
  }
  if (r.count == r.capacity) Grow(r);
  std::memmove(r.cells + at + 1, r.cells + at, (r.count - at) * sizeof(cell_t*));
  r.cells[at] = cell;
  ++r.count;
  ++m_size;
  return nullptr;
}

uint32_t cell_table::first_row() const {
  for (size_t row = 0; row < m_rows.size(); ++row) {
    if (m_rows[row].count) return static_cast<uint32_t>(row);
  }
  return 0;
}

cell_table::const_iterator cell_table::begin() const {
  const_iterator it(this, 0, 0);
  it.SkipEmptyRows();
  return it;
}

}  // namespace xlswriter
