// One sheet of a workbook: its cells, ranges, row heights, column widths, merged areas and
// hyperlinks. Rows 0 to 65535 and columns 0 to 255; anything outside is refused (null/false).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "xlswriter/block_pool.h"
#include "xlswriter/cell.h"
#include "xlswriter/cell_table.h"
#include "xlswriter/range.h"

namespace xlswriter {

class workbook;
class xf_t;
class expression_node_t;

constexpr uint32_t kMaxRows = 65536;
constexpr uint32_t kMaxCols = 256;
constexpr size_t kMaxCellTextUnits = 32767;
constexpr size_t kMaxLinkUnits = 4000;  // URL and text mark of one link together

class worksheet {
 public:
  struct row_info_t { uint16_t height_twips; xf_t* xf; };
  struct col_info_t { uint16_t width; xf_t* xf; };
  struct merge_t { uint16_t row1, row2; uint8_t col1, col2; };
  struct hyperlink_t { uint16_t row; uint8_t col; std::u16string url; std::u16string mark; };
  using cell_map_t = cell_table;

  // Made by workbook::sheet only, and destroyed with the workbook: its cells live in the
  // workbook's block pool.
  ~worksheet();
  worksheet(const worksheet&) = delete;
  worksheet& operator=(const worksheet&) = delete;

  // Cell makers: a cell made at an occupied position destroys the old cell. A null format
  // gives the workbook's default format. They answer null for a position outside the sheet or
  // a text longer than a cell holds.
  cell_t* label(uint32_t row, uint32_t col, const std::string& utf8text, xf_t* xf = nullptr);
  cell_t* number(uint32_t row, uint32_t col, double value, xf_t* xf = nullptr);
  cell_t* boolean(uint32_t row, uint32_t col, bool value, xf_t* xf = nullptr);
  cell_t* blank(uint32_t row, uint32_t col, xf_t* xf = nullptr);
  cell_t* note(uint32_t row, uint32_t col, const std::string& utf8text,
               const std::string& utf8author, xf_t* xf = nullptr);
  // With auto_destruct the cell owns the tree. A tree whose tokens exceed what a BIFF8
  // formula holds is refused (null) and stays with the caller.
  cell_t* formula(uint32_t row, uint32_t col, expression_node_t* ast, bool auto_destruct,
                  xf_t* xf = nullptr);
  // A link from the cell's position to the URL, with the text mark (location in the target). It
  // replaces the link the position already has, as each cell leads to one target. Refused
  // (false) for no cell, or for texts that LinkFits refuses.
  bool hyperLink(const cell_t* cell, const std::string& utf8url, const std::string& utf8mark);
  // Whether one hyperlink record holds the URL and the text mark together: at most
  // kMaxLinkUnits UTF-16 units. Lets a caller find out before it changes anything.
  static bool LinkFits(const std::string& utf8url, const std::string& utf8mark);

  cell_t* FindCell(uint32_t row, uint32_t col) const;
  // The cell at the position, or a new blank cell with the default format.
  cell_t* FindCellOrMakeBlank(uint32_t row, uint32_t col);

  // Height in points (stored as twentieths); a second call for the row replaces the first.
  // Heights above 409 points, more than a row record holds, are refused.
  bool rowheight(uint32_t row, uint16_t height_points, xf_t* xf = nullptr);
  // Width in 1/256 of the width of the character zero; replaces an earlier width.
  bool colwidth(uint32_t col, uint16_t width, xf_t* xf = nullptr);
  // Default column width in characters.
  void defaultColwidth(uint16_t chars) { m_default_colwidth = chars; }
  // Refused when the area overlaps one merged before: a cell belongs to one merged area.
  bool merge(uint32_t first_row, uint32_t first_col, uint32_t last_row, uint32_t last_col);
  // A range object owned by the sheet.
  range* rangegroup(uint32_t first_row, uint32_t first_col, uint32_t last_row,
                    uint32_t last_col);

  workbook& GetWorkbook() const { return m_book; }
  const std::u16string& GetName() const { return m_name; }
  uint16_t GetDefaultColwidth() const { return m_default_colwidth; }

  // What the writer reads.
  const cell_map_t& Cells() const { return m_cells; }
  size_t NoteCount() const { return m_notes; }
  const std::map<uint32_t, row_info_t>& RowInfo() const { return m_rows; }
  const std::map<uint32_t, col_info_t>& ColInfo() const { return m_cols; }
  const std::vector<merge_t>& Merges() const { return m_merges; }
  const std::vector<hyperlink_t>& Hyperlinks() const { return m_links; }

 private:
  friend class workbook;
  worksheet(workbook& book, std::u16string name);

  template <typename T, typename... Args>
  cell_t* Make(uint32_t row, uint32_t col, Args&&... args);
  void Destroy(cell_t* cell);
  static size_t SizeOf(cell_t::kind_t kind);
  static bool InSheet(uint32_t row, uint32_t col) { return row < kMaxRows && col < kMaxCols; }

  workbook& m_book;
  std::u16string m_name;
  uint16_t m_default_colwidth = 8;
  block_pool& m_pool;
  cell_map_t m_cells;
  size_t m_notes = 0;
  size_t m_owning_cells = 0;  // notes and formulas: cells that own more than their block
  std::map<uint32_t, row_info_t> m_rows;
  std::map<uint32_t, col_info_t> m_cols;
  std::vector<merge_t> m_merges;
  std::vector<hyperlink_t> m_links;
  std::unordered_map<uint32_t, size_t> m_link_at;  // row * kMaxCols + column -> index in m_links
  std::vector<std::unique_ptr<range>> m_ranges;
};

}  // namespace xlswriter
