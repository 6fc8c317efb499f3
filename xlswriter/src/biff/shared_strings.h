// The shared string table (SST with its CONTINUE records) and its index (EXTSST).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "biff/record_stream.h"

namespace xlswriter {
class workbook;
namespace biff {

class SharedStrings {
 public:
  // Numbers every distinct label text in the order the cells are written.
  void Collect(const workbook& book);
  uint32_t Index(const std::u16string* text) const { return m_index.at(text); }
  void Write(RecordStream& out) const;

 private:
  std::vector<const std::u16string*> m_strings;
  std::unordered_map<const std::u16string*, uint32_t> m_index;
  uint32_t m_total = 0;
};

}  // namespace biff
}  // namespace xlswriter
