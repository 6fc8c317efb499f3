// Text through Pango: font lookup, design metrics and laid-out text, shared by measuring and
// drawing so that both use one set of metrics. Layouts are made in user (world) space with
// unhinted metrics, so a layout's widths do not depend on the transform it is drawn under.
#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "gdip_internal.h"

namespace tkgdip::detail {

// Font design units of a family and style, as the flat API reports them: the em height is
// 2048 units and the others are Pango's metrics of the resolved font scaled to it.
struct DesignMetrics {
  UINT16 emHeight = 2048;
  UINT16 ascent = 0;
  UINT16 descent = 0;
  UINT16 lineSpacing = 0;
};

// Whether a family name is answered by an installed font, directly or through an alias of the
// font configuration, rather than by the configuration's last-resort fallback.
bool FamilyKnown(const std::string& name);
const DesignMetrics& FamilyMetrics(const std::string& family, int style);

// The font's em size in the graphics' world units; 0 when it cannot be used.
double FontWorldSize(const GpGraphics& g, const GpFont& font);

struct TextLine {
  PangoLayoutLine* line = nullptr;  // borrowed from the block's layout
  double x = 0;                     // left edge, relative to the layout rectangle's X
  double baseline = 0;              // relative to the layout rectangle's Y
  double width = 0;                 // measured width (trailing spaces as the format says)
  std::u16string text;
};

// A text laid out in a font at a wrapping width, shared by every block that asks for the same:
// measuring and drawing the same word again (a calendar draws the same words over and over)
// costs a look-up instead of a new layout.
struct LaidOutText;

class TextBlock {
 public:
  TextBlock() = default;
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;
  ~TextBlock();

  // Lays out the text for a font, a layout rectangle and a format (null: the default format).
  GpStatus Build(const GpGraphics& g, const char16_t* text, INT length, const GpFont& font, const GpRectF& rect,
                 const GpStringFormat* format, bool antialias);

  std::vector<TextLine> lines;
  GpRectF box{0, 0, 0, 0};  // the measured bounding box in world coordinates
  bool clipToRect = false;

 private:
  std::shared_ptr<const LaidOutText> laidOut_;  // keeps the lines' layout alive
};

}  // namespace tkgdip::detail
