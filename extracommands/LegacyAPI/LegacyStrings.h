// The older layer's 8-bit strings: host strings are length-prefixed in the host's Mac character
// set; plug-in strings take the form and set of the module switches. Texts live in host handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "PluginRecords.h"

// Module switches.
extern int16_t sCharSet;            // 0 Mac, 1 ANSI
extern int16_t sStringKind;         // 0 zero-terminated, 1 length-prefixed
extern bool sZeroTerminatedText;    // a 0 byte appended (and counted) to texts copied out

enum : int16_t { kFormZeroTerminated = 0, kFormLengthPrefixed = 1 };
enum : int16_t { kSetMac = 0, kSetAnsi = 1 };

void PA_UseAnsiCharSet();
void PA_UseMacCharSet();
void PA_UsePascalStrings();
void PA_UseCStrings();
int16_t PA_GetCharSet();
int16_t PA_GetStringKind();
void PA_SetZeroTerminatedText(uint8_t on);  // any non-zero byte sets the switch
uint8_t PA_GetZeroTerminatedText();

// Source and destination are 256-byte buffers.
void PA_ConvertStrings(const char* source, int16_t sourceForm, int16_t sourceSet,
                       char* destination, int16_t destinationForm, int16_t destinationSet);
void ToUserString(const unsigned char* hostString, char* buffer);
// After a conversion of hostString into a buffer cleared before it: a host string that was not
// empty and came back empty with no error was not converted (the host left the request
// unanswered), and the caller must not take it for an empty string: sErrorCode := -108.
void NoteUnconvertedString(const unsigned char* hostString, const char* buffer);
void FromUserString(const char* string, unsigned char* hostString);
// FromUserString into a host string of at most max characters (a fixed field of the block or a
// record smaller than 256 bytes). Answers whether the host converted the string: a conversion it
// refused, or left unanswered, leaves the host string empty, and an empty name or text sent on
// in its place would be taken for the caller's. Conversions keep one character for one, so a
// string that was not empty comes back empty only when nothing was converted; sErrorCode then
// holds the host's error, or the memory error (-108) when it reported none.
bool FromUserStringCut(const char* string, unsigned char* hostString, size_t max);
// A plug-in string into a zero-terminated Mac string (dialog object names); 256-byte buffers.
void FromUserObjectName(const char* string, char* objectName);

// A host text into the buffer (null: the byte count alone); answers the byte count.
int32_t ToUserText(HostHandle text, char* buffer);
// Counts (ToUserText without a buffer) the text that `held` answers is in its place, again until
// the place still holds the handle counted: host code run during the count may store another
// text there and free the one counted. Answers the count and puts the handle counted into
// *counted; -1 and null when the place never keeps it (a few tries suffice for any host that
// answers) or when the host answered the count with an error.
int32_t CountHeldText(const std::function<HostHandle()>& held, HostHandle* counted);
// The text that CountHeldText counted into a buffer of at least `count` bytes: ToUserText, except
// that a text counted empty is not copied (the buffer gets only the 0 byte the switch asks for).
int32_t ReadCountedText(HostHandle text, int32_t count, char* buffer);
// The buffer into a new host text; *size goes in and comes back as the host's count.
HostHandle FromUserText(const char* buffer, int32_t* size);

// Raw bytes: a handle into a buffer (null: the size alone), a buffer into a new handle.
int32_t ToUserData(HostHandle handle, void* buffer);
HostHandle FromUserData(const void* buffer, int32_t size);
