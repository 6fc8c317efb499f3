// The long texts measured lately as a whole, so that pieces of them measured next (a line breaker
// trying how much of a long word fits) are answered from their layouts instead of each being
// shaped again; and the counts of layouts made and pieces answered (gdiplus/text_counts.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gdiplus/text_counts.h"
#include "laid_out_text.h"

namespace tkgdip::detail {

// Texts from this length on are kept: words that long are the ones a line breaker cuts, and
// without their layout every piece it tries would be shaped again.
constexpr std::size_t kMinRecentLength = 32;

// The width in Pango units of text[0, count) laid out alone, when a recent text of the same font
// holds it where it can be cut out (TextCuts); false otherwise. The caller's address only says
// where to look: the text is found inside a recent text at the offset its address has from where
// the caller held that text, and the characters are compared before its layout is used.
bool MeasureInsideRecentText(const LayoutParams& params, const char16_t* text, std::size_t count, int32_t* width);

// Keeps a long one-line text measured as a whole as a recent text (the least recently used of a
// few is let go), unless it is a piece of one already kept.
void RememberRecentText(const std::shared_ptr<const LaidOutText>& laidOut, const LayoutParams& params,
                        const char16_t* text, std::size_t count);

TextLayoutCounts& LayoutCounts();

}  // namespace tkgdip::detail
