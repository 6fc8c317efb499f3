// Reports a routine error to the user: compiled host code shows an alert naming the error code,
// the routine and the running method; interpreted code runs the host's own error command (157).
#pragma once

#include <cstdint>

// The routine's name is item routine of 'STR#' list 15255, cut before its first "(" (else its
// first ":"). Command 684's answer (the running method's name) is appended only when it is text.
void ReportPluginError(int32_t code, int32_t routine);
