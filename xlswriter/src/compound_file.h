// Writes the OLE compound document that holds a workbook: written to a temporary file in the
// target's folder and renamed over the target only when every step succeeded.
#pragma once
#include <cstdint>
#include <string>
#include <cstddef>

namespace xlswriter {

// Answers 0, FILE_ERROR, or minus the or of the failed steps' bits (dump_status_t).
int WriteCompoundFile(const std::string& path, const uint8_t* workbook_stream, size_t size);

}  // namespace xlswriter
