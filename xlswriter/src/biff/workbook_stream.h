// The "Workbook" stream: the globals substream, then one substream per sheet. Planned first (the
// formats, fonts, notes and shared strings a file holds, and the limits they must keep), then
// written record by record into a sink.
#pragma once
#include <cstdint>

#include "biff/notes.h"
#include "biff/shared_strings.h"
#include "biff/style_table.h"
#include "byte_sink.h"

namespace xlswriter {
class workbook;
namespace biff {

class WorkbookStream {
 public:
  explicit WorkbookStream(const workbook& book) : m_book(book) {}

  // Answers 0, or the dump step bits of the limits the workbook exceeds (then nothing may be
  // written).
  int Plan();
  // Writes the planned stream; false when the sink refused any of it.
  [[nodiscard]] bool Write(ByteSink& sink) const;

 private:
  const workbook& m_book;
  StyleTable m_styles;
  Notes m_notes;
  SharedStrings m_strings;
};

}  // namespace biff
}  // namespace xlswriter
