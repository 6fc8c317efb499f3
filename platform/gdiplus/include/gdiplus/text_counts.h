// Counts of the text the GDI+ stand-in shaped, so that tests and benchmarks can check how often
// text is laid out (process-wide, since the process started; not thread-safe, as the rest).
#pragma once

#include <cstdint>

namespace tkgdip {

struct TextLayoutCounts {
  uint64_t layouts = 0;          // texts laid out (shaped) with Pango
  uint64_t fromLongerTexts = 0;  // texts measured from the layout of a longer text holding them
};

TextLayoutCounts GetTextLayoutCounts();

}  // namespace tkgdip
