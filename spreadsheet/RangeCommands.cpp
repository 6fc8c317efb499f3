// Ranges: make a range of a sheet, and forget its id.
#include <algorithm>

#include "Handlers.h"
#include "ModuleTables.h"

namespace tabrel {

namespace {

// One side of a range's rectangle, as the sheet's positions count it.
struct Span {
  uint32_t first;
  uint32_t last;
};

// Rows and columns come as signed longints. Positions before 0 hold no cell, so a span that
// begins before 0 begins at 0; a span whose last lies before its first touches nothing, also
// when the last is negative (-1 taken as unsigned would name the far edge of the sheet).
Span Covered(int32_t first, int32_t last) {
  if (last < 0 || last < first) return {1, 0};
  return {static_cast<uint32_t>(std::max(first, 0)), static_cast<uint32_t>(last)};
}

}  // namespace

void NewRange(const CommandArgs& args) {
  const uint32_t sheetId = args.Id(1);
  xlswriter::worksheet* sheet = gSheetTable.Find(sheetId);
  if (sheet == nullptr) {
    args.AnswerLong(0);
    return;
  }
  const Span rows = Covered(args.Long(2), args.Long(4));
  const Span cols = Covered(args.Long(3), args.Long(5));
  xlswriter::range* range = sheet->rangegroup(rows.first, cols.first, rows.last, cols.last);
  args.AnswerLong(static_cast<int32_t>(gRangeTable.Add(range, gSheetTable.OwnerOf(sheetId))));
}

void ForgetRange(const CommandArgs& args) { gRangeTable.Forget(args.Id(1)); }

}  // namespace tabrel
