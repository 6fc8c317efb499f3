// The small HTML-like markup of box texts: tags (b, i, u/ins, del, s, c, f, br and SPAN with a
// STYLE list) and the character entities. StripMarkup gives the plain text and where each tag
// stood; ParseTag reads one tag; the layout applies tags to the words they cover.
#pragma once

#include <cstdint>

#include "Framework/UString.h"

// int32 array: [0] = number of int32 (2 + 2 x tags), [1] = plain length, then per tag the markup
// position of the character after '<' and the plain position where the tag stood. malloc'd.
using TagMap = int32_t;

// Tag codes answered by ParseTag.
enum TFTagCode : int {
  kTagNone = 0,
  kTagBold = 66,
  kTagItalic = 73,
  kTagUnderline = 85,
  kTagStrike = 68,
  kTagSize = 83,
  kTagColour = 67,
  kTagFont = 70,
  kTagStyleList = 0x100  // with the bits below
};
enum TFStyleListBits : int {
  kListFamily = 0x1,
  kListSize = 0x2,
  kListWeight = 0x4,
  kListStyle = 0x8,
  kListDecoration = 0x10,
  kListColour = 0x20
};

// The plain text as a new malloc'd string (null for a null or empty input); when map is given,
// *map receives the new tag map (the one it held is freed).
char16_t* StripMarkup(const char16_t* markup, TagMap** map);
int ParseTag(double* size, int* sign, int* styleBits, uint32_t* colour, XF::UString* fontName,
             const char16_t* name);
// Pointer after a letter or '_' followed by letters, '_' and '-'; null when none starts here.
const char16_t* ReadIdentifier(const char16_t* p, XF::UString& out);
// First character that is not markup white space; null for a null or empty input.
const char16_t* SkipMarkupSpace(const char16_t* p);
// Appends up to the closing quote; answers the pointer after it (at the terminator when missing).
const char16_t* ReadQuoted(const char16_t* afterQuote, XF::UString& value, char16_t quote);
// Decodes an entity at '&' into *out; answers the pointer after what was consumed.
const char16_t* DecodeEntity(const char16_t* atAmpersand, char16_t* out);
// LF, CR, space, U+00A0, U+2028, U+2029.
bool IsMarkupSpace(char16_t c);
