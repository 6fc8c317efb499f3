// Small C-string helpers of the content-line and recurrence-rule readers.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first of the given bytes among the n bytes at p, or p + n: the readers' one search for
// where a token ends or what needs a closer look. Sixteen bytes at a time where the processor
// allows; nothing beyond the n bytes is read. Meant for long spans: short ones are read a byte
// at a time.
template <typename... Bytes>
const char* strfindany(const char* p, size_t n, Bytes... bytes) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = (_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(bytes))) | ...);
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + i + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; i < n; ++i)
    if (((p[i] == static_cast<char>(bytes)) || ...)) return p + i;
  return p + n;
}
template <typename... Bytes>
char* strfindany(char* p, size_t n, Bytes... bytes) {
  return const_cast<char*>(strfindany(static_cast<const char*>(p), n, bytes...));
}
