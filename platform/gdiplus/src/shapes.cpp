// Lines, rectangles, ellipses, polygons and paths, stroked with pens or filled with brushes.
// Aliased (smoothing modes default, high speed and none): a pixel is painted when its centre
// (i + 0.5, j + 0.5) lies inside the shape; anti-aliased: painted in proportion to its coverage.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "call_record_scope.h"
#include "gdip_internal.h"
#include "gdip_path.h"

using tkgdip::DrawOp;
using tkgdip::detail::BeginDraw;
using tkgdip::detail::EndDraw;

namespace {

using PathBuilder = std::function<void(cairo_t*)>;

struct Box {
  double x, y, width, height;
};

GpStatus Stroke(GpGraphics* g, GpPen* pen, const char* shape, Box box, const PathBuilder& build) {
  if (g == nullptr || pen == nullptr) return InvalidParameter;
  if (!tkgdip::detail::Finite({box.x, box.y, box.width, box.height})) return InvalidParameter;
  GpStatus status = BeginDraw(g);
  if (status != Ok) return status;
  double pixels = tkgdip::detail::ApplyPen(g->cr, *pen, g->dpiX);
  build(g->cr);
  cairo_stroke(g->cr);
  EndDraw(g);
  tkgdip::detail::LogShape(g, DrawOp::Stroke, shape, box.x, box.y, box.width, box.height, pen->colour, pixels);
  return Ok;
}

GpStatus Fill(GpGraphics* g, GpBrush* brush, const char* shape, Box box, GpFillMode mode, const PathBuilder& build) {
  auto* fill = dynamic_cast<tkgdip::detail::SolidFill*>(brush);
  if (g == nullptr || fill == nullptr) return InvalidParameter;
  if (!tkgdip::detail::Finite({box.x, box.y, box.width, box.height})) return InvalidParameter;
  GpStatus status = BeginDraw(g);
  if (status != Ok) return status;
  tkgdip::detail::SetSourceColour(g->cr, fill->colour);
  cairo_set_fill_rule(g->cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  build(g->cr);
  cairo_fill(g->cr);
  EndDraw(g);
  tkgdip::detail::LogShape(g, DrawOp::Fill, shape, box.x, box.y, box.width, box.height, fill->colour, 0);
  return Ok;
}

void EllipsePath(cairo_t* cr, double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

bool PolygonBox(const GpPointF* points, INT count, Box& box) {
  if (points == nullptr || count < 2) return false;
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (INT i = 0; i < count; ++i) {
    if (!tkgdip::detail::Finite({points[i].X, points[i].Y})) return false;
    minX = std::min<double>(minX, points[i].X);
    maxX = std::max<double>(maxX, points[i].X);
    minY = std::min<double>(minY, points[i].Y);
    maxY = std::max<double>(maxY, points[i].Y);
  }
  box = Box{minX, minY, maxX - minX, maxY - minY};
  return true;
}

void PolygonPath(cairo_t* cr, const GpPointF* points, INT count) {
  cairo_move_to(cr, points[0].X, points[0].Y);
  for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
  cairo_close_path(cr);
}

Box PathBox(cairo_t* cr, const GpPath& path) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  tkgdip::detail::AddPathTo(cr, path);
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_new_path(cr);
  cairo_restore(cr);
  return Box{x1, y1, x2 - x1, y2 - y1};
}

}  // namespace

extern "C" {

GpStatus WINGDIPAPI GdipDrawLine(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DrawLine);
  recorded.Objects({g, pen}).Numbers({x1, y1, x2, y2});
  if (!tkgdip::detail::Finite({x1, y1, x2, y2})) return InvalidParameter;
  return Stroke(g, pen, "line", Box{x1, y1, x2 - x1, y2 - y1}, [=](cairo_t* cr) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  });
}

GpStatus WINGDIPAPI GdipDrawRectangle(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DrawRectangle);
  recorded.Objects({g, pen}).Numbers({x, y, width, height});
  return Stroke(g, pen, "rectangle", Box{x, y, width, height},
                [=](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
}

GpStatus WINGDIPAPI GdipFillRectangle(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::FillRectangle);
  recorded.Objects({g, brush}).Numbers({x, y, width, height});
  return Fill(g, brush, "rectangle", Box{x, y, width, height}, FillModeAlternate,
              [=](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
}

GpStatus WINGDIPAPI GdipDrawEllipse(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DrawEllipse);
  recorded.Objects({g, pen}).Numbers({x, y, width, height});
  return Stroke(g, pen, "ellipse", Box{x, y, width, height},
                [=](cairo_t* cr) { EllipsePath(cr, x, y, width, height); });
}

GpStatus WINGDIPAPI GdipFillEllipse(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::FillEllipse);
  recorded.Objects({g, brush}).Numbers({x, y, width, height});
  return Fill(g, brush, "ellipse", Box{x, y, width, height}, FillModeAlternate,
              [=](cairo_t* cr) { EllipsePath(cr, x, y, width, height); });
}

GpStatus WINGDIPAPI GdipDrawPolygon(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DrawPolygon);
  recorded.Objects({g, pen}).Points(points, count);
  Box box{};
  if (!PolygonBox(points, count, box)) return InvalidParameter;
  return Stroke(g, pen, "polygon", box, [=](cairo_t* cr) { PolygonPath(cr, points, count); });
}

GpStatus WINGDIPAPI GdipFillPolygon(GpGraphics* g, GpBrush* brush, const GpPointF* points, INT count,
                                    GpFillMode mode) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::FillPolygon);
  recorded.Objects({g, brush}).Numbers({double(mode)}).Points(points, count);
  Box box{};
  if (!PolygonBox(points, count, box) || (mode != FillModeAlternate && mode != FillModeWinding)) {
    return InvalidParameter;
  }
  return Fill(g, brush, "polygon", box, mode, [=](cairo_t* cr) { PolygonPath(cr, points, count); });
}

GpStatus WINGDIPAPI GdipDrawPath(GpGraphics* g, GpPen* pen, GpPath* path) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DrawPath);
  recorded.Objects({g, pen, path});
  if (g == nullptr || path == nullptr) return InvalidParameter;
  return Stroke(g, pen, "path", PathBox(g->cr, *path), [=](cairo_t* cr) { tkgdip::detail::AddPathTo(cr, *path); });
}

GpStatus WINGDIPAPI GdipFillPath(GpGraphics* g, GpBrush* brush, GpPath* path) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::FillPath);
  recorded.Objects({g, brush, path});
  if (g == nullptr || path == nullptr) return InvalidParameter;
  return Fill(g, brush, "path", PathBox(g->cr, *path), path->fillMode,
              [=](cairo_t* cr) { tkgdip::detail::AddPathTo(cr, *path); });
}

// Sets every pixel inside the clip to the colour (no blending).
GpStatus WINGDIPAPI GdipGraphicsClear(GpGraphics* g, ARGB colour) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GraphicsClear);
  recorded.Objects({g}).Numbers({double(colour)});
  if (g == nullptr) return InvalidParameter;
  GpStatus status = BeginDraw(g);
  if (status != Ok) return status;
  cairo_set_operator(g->cr, CAIRO_OPERATOR_SOURCE);
  tkgdip::detail::SetSourceColour(g->cr, colour);
  cairo_paint(g->cr);
  EndDraw(g);
  tkgdip::DrawRecord record;  // clearing ignores the transform: the record is in device pixels
  record.op = DrawOp::Fill;
  record.shape = "clear";
  record.graphics = g;
  record.rect = record.deviceRect = GpRectF{0, 0, REAL(g->width), REAL(g->height)};
  record.colour = colour;
  tkgdip::detail::Log(std::move(record));
  return Ok;
}

}  // extern "C"
