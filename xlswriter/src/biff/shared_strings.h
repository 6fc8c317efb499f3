// The shared string table (SST with its CONTINUE records) and its index (EXTSST).
#pragma once
#include <cstdint>
#include <vector>

#include "biff/record_stream.h"

namespace xlswriter {
class workbook;
class cell_t;
namespace biff {

class SharedStrings {
 public:
  // Numbers every distinct label text in the order the cells are written: Start, then every
  // cell of every sheet in that order.
  void Start(const workbook& book);
  void AddCell(const cell_t& cell);
  uint32_t Index(uint32_t text_id) const { return m_sst_of_text[text_id]; }
  void Write(RecordStream& out) const;

 private:
  const workbook* m_book = nullptr;
  std::vector<uint32_t> m_strings;      // the workbook's text numbers, in table order
  std::vector<uint32_t> m_sst_of_text;  // by the workbook's text number
  uint32_t m_total = 0;
};

}  // namespace biff
}  // namespace xlswriter
