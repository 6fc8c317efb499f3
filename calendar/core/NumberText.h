// Real numbers as text with a point as the decimal mark, whatever numeric locale the process has:
// what the calendar saves in XML, reads from colour text and converts from text values must not
// change meaning when the host sets a locale whose decimal mark is a comma ("10,5" would read
// back as 10 in any other process, and "1.0,0.5,0" would read as no colour at all).
#pragma once

#include <cstddef>

// sscanf in the "C" locale.
int ScanNumberText(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
// snprintf in the "C" locale.
int FormatNumberText(char* out, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
