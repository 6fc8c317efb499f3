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

// Whether each byte value is one of Bytes.
template <char... Bytes>
struct ByteSet {
  bool mHas[256] = {};
  constexpr ByteSet() {
    for (const char b : {Bytes...}) mHas[static_cast<unsigned char>(b)] = true;
  }
};

// The first of the bytes Bytes among the n bytes at p, or p + n: the readers' and writers' one
// search for where a token ends or what needs a closer look. Sixteen bytes at a time where the
// processor allows (the last sixteen overlapping those before); nothing beyond the n bytes is
// read.
template <char... Bytes>
__attribute__((always_inline)) inline const char* strfindany(const char* p, size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    const auto hits = [p](size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      return static_cast<unsigned>(_mm_movemask_epi8((_mm_cmpeq_epi8(v, _mm_set1_epi8(Bytes)) | ...)));
    };
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
      if (const unsigned mask = hits(i)) return p + i + __builtin_ctz(mask);
    if (i == n) return p + n;
    // The last sixteen bytes, without those already looked at.
    const unsigned mask = hits(n - 16) >> (16 - (n - i));
    return mask != 0 ? p + i + __builtin_ctz(mask) : p + n;
  }
#endif
  static constexpr ByteSet<Bytes...> kSet;
  for (size_t i = 0; i < n; ++i)
    if (kSet.mHas[static_cast<unsigned char>(p[i])]) return p + i;
  return p + n;
}
template <char... Bytes>
__attribute__((always_inline)) inline char* strfindany(char* p, size_t n) {
  return const_cast<char*>(strfindany<Bytes...>(static_cast<const char*>(p), n));
}
