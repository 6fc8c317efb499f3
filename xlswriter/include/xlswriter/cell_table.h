// The cells of a sheet by position: one sorted array of cell pointers per row, kept in the
// workbook's block pool. Iterates row by row, each row by column, as the file wants them.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "xlswriter/block_pool.h"
#include "xlswriter/cell.h"

namespace xlswriter {

class cell_table {
 public:
  // What iteration yields: the key row * 256 + column, and the cell.
  using value_type = std::pair<uint32_t, cell_t*>;

  explicit cell_table(block_pool& pool) : m_pool(pool) {}
  ~cell_table();
  cell_table(const cell_table&) = delete;
  cell_table& operator=(const cell_table&) = delete;

  cell_t* find(uint32_t row, uint32_t col) const;
  // Puts the cell at its position; answers the cell it displaced, or null.
  cell_t* put(uint32_t row, uint32_t col, cell_t* cell);
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // Rows that hold cells; only meaningful when the table is not empty.
  uint32_t first_row() const;
  uint32_t last_row() const { return static_cast<uint32_t>(m_rows.size() - 1); }
  // Calls f(row, first cell, last cell) for each row that holds cells, in order.
  template <typename F>
  void for_each_row(F f) const {
    for (size_t row = 0; row < m_rows.size(); ++row) {
      const row_t& r = m_rows[row];
      if (r.count) f(static_cast<uint32_t>(row), *r.cells[0], *r.cells[r.count - 1]);
    }
  }

  class const_iterator {
   public:
    struct arrow {
      value_type value;
      const value_type* operator->() const { return &value; }
    };
    value_type operator*() const {
      cell_t* cell = m_table->m_rows[m_row].cells[m_index];
      return {static_cast<uint32_t>(m_row) * 256 + cell->GetCol(), cell};
    }
    arrow operator->() const { return {**this}; }
    const_iterator& operator++() {
      ++m_index;
      SkipEmptyRows();
      return *this;
    }
    bool operator==(const const_iterator& o) const { return m_row == o.m_row && m_index == o.m_index; }
    bool operator!=(const const_iterator& o) const { return !(*this == o); }

   private:
    friend class cell_table;
    const_iterator(const cell_table* table, size_t row, uint32_t index)
        : m_table(table), m_row(row), m_index(index) {}
    void SkipEmptyRows() {
      const auto& rows = m_table->m_rows;
      while (m_row < rows.size() && m_index >= rows[m_row].count) {
        ++m_row;
        m_index = 0;
      }
    }
    const cell_table* m_table;
    size_t m_row;
    uint32_t m_index;
  };
  const_iterator begin() const;
  const_iterator end() const { return const_iterator(this, m_rows.size(), 0); }

 private:
  struct row_t {
    cell_t** cells = nullptr;
    uint16_t count = 0;     // at most 256 columns
    uint16_t capacity = 0;
  };
  void Grow(row_t& row);

  block_pool& m_pool;
  std::vector<row_t> m_rows;  // up to the last row that ever held a cell
  size_t m_size = 0;
};

}  // namespace xlswriter
