// Writes the OLE compound document that holds a workbook: written to a temporary file in the
// target's folder and renamed over the target only when every step succeeded. A target that is a
// symbolic link stands for the file it leads to, which is the one replaced.
#pragma once
#include <functional>
#include <string>

#include "byte_sink.h"

namespace xlswriter {

// write_workbook writes the "Workbook" stream into the sink it is given, straight into the file,
// and answers false when the sink refused any of it. Answers 0, FILE_ERROR, or minus the or of
// the failed steps' bits (dump_status_t).
int WriteCompoundFile(const std::string& path, const std::function<bool(ByteSink&)>& write_workbook);

}  // namespace xlswriter
