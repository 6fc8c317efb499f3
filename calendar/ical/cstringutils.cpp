#include "cstringutils.h"

#include <cctype>
#include <cstring>

char* strduplicate(const char* s) {
  if (s == nullptr || *s == 0) return nullptr;
  const size_t n = std::strlen(s);
  char* copy = new char[n + 1];
  std::memcpy(copy, s, n + 1);
  return copy;
}

char* strquotedtoken(char** cursor, const char* delimiters) {
  char* start = nullptr;
  size_t length = 0;
  if (!strquotedspan(cursor, delimiters, &start, &length)) return nullptr;
  char* token = new char[length + 1];
  std::memcpy(token, start, length);
  token[length] = 0;
  return token;
}

bool strquotedspan(char** cursor, const char* delimiters, char** start, size_t* length) {
  if (delimiters == nullptr || cursor == nullptr || *cursor == nullptr) return false;
  char* p = *cursor;
  while (*p == ' ') ++p;
  if (*p == '"') {
    // A quoted token runs to the next double quote: as in RFC 5545, nothing inside is an
    // escape (a backslash is a character like any other).
    char* close = p + 1;
    while (*close != 0 && *close != '"') ++close;
    if (*close == 0) return false;  // no closing quote; the cursor stays
    *close = 0;
    *cursor = close + 1;
    *start = p + 1;
    *length = static_cast<size_t>(close - (p + 1));
    return *length != 0;
  }
  // An unquoted token runs to the first delimiter, where the cursor stops.
  const size_t len = std::strcspn(p, delimiters);
  *cursor = p + len;
  *start = p;
  *length = len;
  return len != 0;
}

namespace {

// Keywords are ASCII: letters fold as in the "C" locale whatever locale the process has set (a
// Turkish one folds the capital I to no ASCII letter).
int LowerASCII(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

bool EqualIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const int ca = LowerASCII(a[i]);
    const int cb = LowerASCII(b[i]);
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
  return true;
}

}  // namespace

int32_t strlistindex(const char* s, const char* const* list) {
  if (s == nullptr || list == nullptr) return -1;
  const size_t n = std::strlen(s);
  for (int32_t i = 0; list[i] != nullptr; ++i)
    if (std::strlen(list[i]) == n && EqualIgnoringCase(s, list[i], n)) return i;
  return -1;
}

int32_t strlistprefixindex(const char* s, const char* const* list) {
  if (s == nullptr || list == nullptr) return -1;
  const size_t n = std::strlen(s);
  for (int32_t i = 0; list[i] != nullptr; ++i) {
    const size_t len = std::strlen(list[i]);
    if (len <= n && EqualIgnoringCase(s, list[i], len)) return i;
  }
  return -1;
}
