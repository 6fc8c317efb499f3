// The host's own conversions: formatting a value as text with a host format (-47), evaluating a
// text as a number, date or time (-61), comparing 8-bit texts (-60), converting texts between
// string forms and character sets (-424, -675), packed records (-26, -27) and the current import
// and export filters (-24, -25).
//
// Texts go in and come back through the block's text buffers, at most 255 units and a 0: every
// output buffer must hold 256 units (a null output receives nothing).
#pragma once

#include <cstdint>

#include "PluginRecords.h"

// Formatting, cleared rule. The result text is copied from text buffer 2.
void PA_FormatString(const char16_t* value, const char16_t* format, char16_t* output);
void PA_FormatReal(double value, const char16_t* format, char16_t* output);
void PA_FormatLongint(int32_t value, const char16_t* format, char16_t* output);
void PA_FormatDate(int16_t day, int16_t month, int16_t year, int16_t format, char16_t* output);
void PA_FormatTime(int32_t seconds, int16_t format, char16_t* output);

// Evaluation, cleared rule. A text the host cannot evaluate gives the preset 0.
double PA_EvalReal(const char16_t* text);
int32_t PA_EvalLongint(const char16_t* text);
void PA_EvalDate(const char16_t* text, int16_t* day, int16_t* month, int16_t* year);
int32_t PA_EvalTime(const char16_t* text);

// 0 when the texts are equal; flag non-zero sends the first length negated. Cleared rule. A
// failed or unanswered comparison answers 1 ("not equal"), never a match.
int8_t PA_CompareMacStrings(const char* text1, int32_t length1, const char* text2, int32_t length2,
                            uint8_t flag);
// Forms: 0 zero-terminated, 1 length-prefixed. Sets: 0 the host's Mac set, 1 ANSI. The host
// writes the destination. Host-error rule.
void PA_ConvertStrings(const void* source, int32_t sourceForm, int32_t sourceSet, void* destination,
                       int32_t destinationForm, int32_t destinationSet);
// The four values pass through to the host; answers the low 32 bits of param3. Host-error rule.
int32_t PA_ConvertCharsetToCharset(const void* source, int32_t a, int32_t b, void* destination,
                                   int32_t c, int32_t d);

// Filters, cleared rule: the handle the host answers.
HostHandle PA_GetExportFilter();
HostHandle PA_GetImportFilter();
// Copies the table's packed current record into buffer (never more than bufferSize bytes) and
// answers the count (with a null buffer, the record's byte count); 0 when the host gives no
// record. Host-error rule, the error of the -26 call; when the record's bytes cannot be copied
// out, the answer is 0 and that error stays in the error word.
int32_t PA_GetPackedRecord(int16_t table, void* buffer, int32_t bufferSize);
// Host-error rule, the error of the -27 call. When the record cannot be copied into a handle
// (no memory, a negative size) nothing is sent and the copy's error stays in the error word.
void PA_SetPackedRecord(int16_t table, const void* buffer, int32_t size);
