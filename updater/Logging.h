// The updater's log: messages at level 6 (error), 4 (information) or 3 (debug) with the
// component 'TKUP', handed to the process's logger; dropped when there is none.
#pragma once

#include <cstdarg>

#include "qorn/VError.h"

constexpr unsigned long kLogLevelError = 6;
constexpr unsigned long kLogLevelInfo = 4;
constexpr unsigned long kLogLevelDebug = 3;

// Formats like qorn::VString::VPrintf ("%S" takes a const qorn::VString*).
void Log(unsigned long level, const char* format, va_list args);
void LogError(const char* format, ...);
void LogInfo(const char* format, ...);
void LogDebug(const char* format, ...);

// Logs every error of the context, the most recent first when mostRecentFirst is true.
void DumpErrorStack(const qorn::VErrorContext* context, bool mostRecentFirst);
// Logs one error at level 6: its description, or its error string when that is empty.
void _LogError(const qorn::VErrorBase& error);
