// The draw log of the GDI+ stand-in: every string drawn, with its rectangle and font, and every
// shape filled, stroked or image drawn, so that tests can check geometry without reading glyph
// pixels. Process-wide, on from the start, bounded (later records are counted, not kept).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gdiplus/gdiplus_types.h"

namespace tkgdip {

enum class DrawOp { String, Fill, Stroke, Image };

struct DrawRecord {
  DrawOp op = DrawOp::Fill;
  // "string", "rectangle", "ellipse", "polygon", "path", "line", "image", "clear".
  std::string shape;
  const GpGraphics* graphics = nullptr;
  // World coordinates: for a string its measured box (what GdipMeasureString answers for the
  // same arguments); for a shape its bounding box as given; for a line x, y of the two ends in
  // X, Y and Width, Height as the extent.
  GpRectF rect{0, 0, 0, 0};
  // The same box transformed to device pixels (bounding box of the transformed corners).
  GpRectF deviceRect{0, 0, 0, 0};
  ARGB colour = 0;    // brush or pen colour
  REAL penWidth = 0;  // strokes: the width drawn, in device pixels
  // Strings.
  std::u16string text;
  std::string fontFamily;  // as the family was asked for
  REAL fontSize = 0;       // in the font's unit
  GpUnit fontUnit = UnitPixel;
  INT fontStyle = 0;
  std::vector<std::u16string> lines;  // the text of each laid-out line
};

std::vector<DrawRecord> GetDrawLog();
void ClearDrawLog();
void SetDrawLogEnabled(bool enabled);
// Records dropped because the log was full since it was last cleared.
std::size_t DroppedDrawRecords();

}  // namespace tkgdip
