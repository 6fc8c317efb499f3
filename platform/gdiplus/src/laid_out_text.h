// A text laid out in a font at a wrapping width, shared by every text block that asks for the
// same: measuring and drawing the same word again (a calendar draws the same words over and
// over) costs a look-up instead of a new layout.
#pragma once

#include <pango/pango.h>

#include <memory>
#include <string>
#include <vector>

#include "text_cuts.h"
#include "text_engine.h"

namespace tkgdip::detail {

// What a layout depends on besides its text.
struct LayoutParams {
  const std::string& family;
  double size;  // world units
  INT style;
  bool antialias;
  double wrapWidth;  // 0: no wrapping
  bool trimSpaces;   // trailing spaces do not count in a line's width
};

struct LaidOutText {
  LaidOutText() = default;
  LaidOutText(const LaidOutText&) = delete;
  LaidOutText& operator=(const LaidOutText&) = delete;
  ~LaidOutText() {
    cuts.reset();  // borrows the layout
    if (layout != nullptr) g_object_unref(layout);
  }
  PangoLayout* layout = nullptr;
  std::vector<TextLine> lines;  // x and baseline are left 0: they depend on the rectangle
  // Set for a long one-line text measured as a whole, whose pieces may be measured next
  // (recent_texts.h).
  mutable std::unique_ptr<TextCuts> cuts;
};

}  // namespace tkgdip::detail
