// Ranges: make a range of a sheet, and forget its id.
#include "Handlers.h"
#include "ModuleTables.h"

namespace tabrel {

void NewRange(const CommandArgs& args) {
  const uint32_t sheetId = args.Id(1);
  xlswriter::worksheet* sheet = gSheetTable.Find(sheetId);
  if (sheet == nullptr) {
    args.AnswerLong(0);
    return;
  }
  xlswriter::range* range =
      sheet->rangegroup(static_cast<uint32_t>(args.Long(2)), static_cast<uint32_t>(args.Long(3)),
                        static_cast<uint32_t>(args.Long(4)), static_cast<uint32_t>(args.Long(5)));
  args.AnswerLong(static_cast<int32_t>(gRangeTable.Add(range, gSheetTable.OwnerOf(sheetId))));
}

void ForgetRange(const CommandArgs& args) { gRangeTable.Forget(args.Id(1)); }

}  // namespace tabrel
