// Measuring and drawing strings. Both lay the text out the same way (TextBlock), so the box
// GdipMeasureString answers is the box GdipDrawString fills: the first baseline lies one cell
// ascent below the layout rectangle's top, and lines follow one line spacing apart.
#include "call_record_scope.h"
#include "gdip_internal.h"
#include "text_engine.h"

namespace {

bool AntialiasedText(TextRenderingHint hint) {
  return hint != TextRenderingHintSingleBitPerPixelGridFit && hint != TextRenderingHintSingleBitPerPixel;
}

}  // namespace

extern "C" {

GpStatus WINGDIPAPI GdipMeasureString(GpGraphics* g, const WCHAR* text, INT length, const GpFont* font,
                                      const GpRectF* layoutRect, const GpStringFormat* format, GpRectF* boundingBox,
                                      INT* codepointsFitted, INT* linesFilled) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::MeasureString);
  recorded.Objects({g, font, format}).Text(text, length).Rect(layoutRect);
  if (g == nullptr || text == nullptr || font == nullptr || layoutRect == nullptr || boundingBox == nullptr) {
    return InvalidParameter;
  }
  tkgdip::detail::TextBlock block;
  GpStatus status = block.Build(*g, text, length, *font, *layoutRect, format, true);
  if (status != Ok) return status;
  *boundingBox = block.box;
  if (codepointsFitted != nullptr) {
    *codepointsFitted = length == -1 ? static_cast<INT>(tkgdip::detail::Length16(text)) : length;
  }
  if (linesFilled != nullptr) *linesFilled = static_cast<INT>(block.lines.size());
  return Ok;
}

GpStatus WINGDIPAPI GdipDrawString(GpGraphics* g, const WCHAR* text, INT length, const GpFont* font,
                                   const GpRectF* layoutRect, const GpStringFormat* format, const GpBrush* brush) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DrawString);
  recorded.Objects({g, font, format, brush}).Text(text, length).Rect(layoutRect);
  auto* fill = dynamic_cast<const tkgdip::detail::SolidFill*>(brush);
  if (g == nullptr || text == nullptr || font == nullptr || layoutRect == nullptr || fill == nullptr) {
    return InvalidParameter;
  }
  tkgdip::detail::TextBlock block;
  GpStatus status = block.Build(*g, text, length, *font, *layoutRect, format, AntialiasedText(g->settings.textHint));
  if (status != Ok) return status;
  status = tkgdip::detail::BeginDraw(g);
  if (status != Ok) return status;
  cairo_t* cr = g->cr;
  if (block.clipToRect) {
    cairo_rectangle(cr, layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
    cairo_clip(cr);
  }
  tkgdip::detail::SetSourceColour(cr, fill->colour);
  for (const tkgdip::detail::TextLine& line : block.lines) {
    cairo_move_to(cr, layoutRect->X + line.x, layoutRect->Y + line.baseline);
    pango_cairo_show_layout_line(cr, line.line);
  }
  tkgdip::detail::EndDraw(g);

  tkgdip::DrawRecord record;
  record.op = tkgdip::DrawOp::String;
  record.shape = "string";
  record.graphics = g;
  record.rect = block.box;
  record.deviceRect = tkgdip::detail::DeviceBounds(*g, block.box.X, block.box.Y, block.box.Width, block.box.Height);
  record.colour = fill->colour;
  std::size_t count = length == -1 ? tkgdip::detail::Length16(text) : static_cast<std::size_t>(length);
  record.text.assign(text, count);
  record.fontFamily = font->family.name;
  record.fontSize = font->size;
  record.fontUnit = font->unit;
  record.fontStyle = font->style;
  for (const auto& line : block.lines) record.lines.push_back(line.text);
  tkgdip::detail::Log(std::move(record));
  return Ok;
}

}  // extern "C"
