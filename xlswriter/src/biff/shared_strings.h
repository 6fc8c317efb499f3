// The shared string table (SST with its CONTINUE records) and its index (EXTSST).
#pragma once
#include <cstdint>
#include <vector>

#include "biff/record_stream.h"

namespace xlswriter {
class workbook;
namespace biff {

class SharedStrings {
 public:
  // Numbers every distinct label text in the order the cells are written.
  void Collect(const workbook& book);
  uint32_t Index(uint32_t text_id) const { return m_sst_of_text[text_id]; }
  void Write(RecordStream& out) const;
  // About the bytes the strings take in the table.
  size_t CharacterBytes() const { return m_bytes; }

 private:
  const workbook* m_book = nullptr;
  std::vector<uint32_t> m_strings;      // the workbook's text numbers, in table order
  std::vector<uint32_t> m_sst_of_text;  // by the workbook's text number
  uint32_t m_total = 0;
  size_t m_bytes = 0;
};

}  // namespace biff
}  // namespace xlswriter
