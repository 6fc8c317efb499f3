// The substream of one worksheet, from its BOF to its EOF.
#pragma once
#include <cstddef>

#include "biff/record_stream.h"

namespace xlswriter {
class worksheet;
namespace biff {

class StyleTable;
class SharedStrings;
class Notes;

void WriteSheet(RecordStream& out, const worksheet& sheet, size_t sheet_index,
                const StyleTable& styles, const SharedStrings& strings, const Notes& notes);

}  // namespace biff
}  // namespace xlswriter
