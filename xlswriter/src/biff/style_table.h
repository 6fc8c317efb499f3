// The fonts and cell formats a file holds: those the cells, rows and columns use, identical
// ones merged, each given its index in the file.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "biff/record_stream.h"

namespace xlswriter {
class workbook;
class worksheet;
class cell_t;
class xf_t;
class font_t;

namespace biff {

class StyleTable {
 public:
  // Planning, in the order the file lists formats: Start, then for each sheet its cells
  // (AddCell) and its rows and columns (AddRowsAndColumns); Finish answers 0, or the dump step
  // bits for too many formats or fonts.
  void Start(const workbook& book);
  void AddCell(const cell_t& cell);
  void AddRowsAndColumns(const worksheet& sheet);
  int Finish() const;
  uint16_t XfIndex(const xf_t* xf) const;
  // The file index of the workbook's format with that number (cell_t::GetXFNumber).
  uint16_t XfIndexOfNumber(uint32_t number) const {
    return number < m_xf_index_by_number.size() && m_xf_index_by_number[number] != kNoIndex
               ? m_xf_index_by_number[number]
               : kDefaultXfIndex;
  }

  void WriteFonts(RecordStream& out) const;
  void WriteFormats(RecordStream& out) const;
  void WriteXfs(RecordStream& out) const;
  void WriteStyles(RecordStream& out) const;

  static constexpr uint16_t kDefaultXfIndex = 15;

 private:
  static constexpr uint16_t kNoIndex = 0;  // file indices of cell formats start at 15

  uint16_t AddFont(const font_t* font);
  uint16_t AddXf(const xf_t* xf);

  const workbook* m_book = nullptr;
  std::vector<const font_t*> m_fonts;  // user fonts, file index 5 onwards (index 4 is never used)
  std::unordered_map<std::string, uint16_t> m_font_keys;
  struct XfEntry { const xf_t* xf; uint16_t font_index; };
  std::vector<XfEntry> m_xfs;          // user cell formats, file index 16 onwards
  std::unordered_map<std::string, uint16_t> m_xf_keys;
  std::unordered_map<const xf_t*, uint16_t> m_xf_index;
  std::vector<uint16_t> m_xf_index_by_number;  // kNoIndex: no cell uses the format
  uint32_t m_last_number = 0xFFFFFFFF;          // the format number AddCell saw last
};

}  // namespace biff
}  // namespace xlswriter
