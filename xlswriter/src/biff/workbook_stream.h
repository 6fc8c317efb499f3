// The "Workbook" stream: the globals substream, then one substream per sheet.
#pragma once
#include <cstdint>
#include <vector>

#include "biff/record_stream.h"

namespace xlswriter {
class workbook;
namespace biff {

// Answers 0, or the dump step bits of the limits the workbook exceeds (nothing is written).
int BuildWorkbookStream(const workbook& book, ByteBuffer& stream);

}  // namespace biff
}  // namespace xlswriter
