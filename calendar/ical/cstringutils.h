// Small C-string helpers of the content-line and recurrence-rule readers.
#pragma once

#include <cstddef>
#include <cstdint>

// A new heap copy (delete[]) of s; null when s is null or empty.
char* strduplicate(const char* s);

// Reads the next token at *cursor, after blanks: a double-quoted token (everything up to the
// next double quote, without escapes; its closing quote is overwritten with a 0) or the text
// up to the first delimiter. Returns a new heap copy (delete[]) or null for an empty token; see
// the comments in the source for where the cursor is left.
char* strquotedtoken(char** cursor, const char* delimiters);

// The same reading without the copy: the token is answered where it lies (*start, *length)
// and false stands for null. An unquoted token is followed by its delimiter, not by a 0.
bool strquotedspan(char** cursor, const char* delimiters, char** start, size_t* length);

// Index of the first list entry equal to s ignoring ASCII case; the list ends at a null entry.
int32_t strlistindex(const char* s, const char* const* list);

// Index of the first list entry that starts s, ignoring ASCII case.
int32_t strlistprefixindex(const char* s, const char* const* list);
