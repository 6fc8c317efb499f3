// Cell notes: the drawing group of the workbook and, in each sheet, the drawing shapes, OBJ and
// TXO records of its notes followed by their NOTE records.
#pragma once
#include <cstdint>
#include <vector>

#include "biff/record_stream.h"

namespace xlswriter {
class workbook;
class worksheet;
class note_t;
namespace biff {

class Notes {
 public:
  // Answers 0, or STEP bits when a sheet holds more notes than object ids allow.
  int Plan(const workbook& book);
  // The globals' MSODRAWINGGROUP record, when any sheet has notes.
  void WriteDrawingGroup(RecordStream& out) const;
  // The note objects of the sheet with this index, then its NOTE records.
  void WriteSheet(RecordStream& out, size_t sheet_index) const;

 private:
  struct SheetPlan {
    std::vector<const note_t*> notes;
    uint32_t drawing_id = 0;
    uint32_t first_shape_id = 0;
  };
  struct Cluster { uint32_t drawing_id; uint32_t used; };
  std::vector<SheetPlan> m_sheets;
  std::vector<Cluster> m_clusters;
  uint32_t m_max_shape_id = 0;
  uint32_t m_shapes = 0;
  uint32_t m_drawings = 0;
};

}  // namespace biff
}  // namespace xlswriter
