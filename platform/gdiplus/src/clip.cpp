// Clipping by rectangles: replace, intersect and exclude. Each step is kept with the transform
// of its moment, so later transforms do not move an earlier clip.
#include <cairo.h>

#include <cmath>

#include "call_record_scope.h"
#include "gdip_internal.h"

using tkgdip::detail::ClipStep;

extern "C" {

GpStatus WINGDIPAPI GdipSetClipRect(GpGraphics* g, REAL x, REAL y, REAL width, REAL height, CombineMode mode) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetClipRect);
  recorded.Objects({g}).Numbers({x, y, width, height, double(mode)});
  if (g == nullptr || !tkgdip::detail::Finite({x, y, width, height})) return InvalidParameter;
  if (mode == CombineModeUnion || mode == CombineModeXor || mode == CombineModeComplement) return NotImplemented;
  if (mode != CombineModeReplace && mode != CombineModeIntersect && mode != CombineModeExclude) {
    return InvalidParameter;
  }
  ClipStep step{tkgdip::detail::UserToDevice(*g), x, y, width, height, mode};
  if (mode == CombineModeReplace) {
    g->settings.clip.clear();
    step.mode = CombineModeIntersect;
  }
  g->settings.clip.push_back(step);
  return Ok;
}

GpStatus WINGDIPAPI GdipResetClip(GpGraphics* g) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::ResetClip);
  recorded.Objects({g});
  if (g == nullptr) return InvalidParameter;
  g->settings.clip.clear();
  return Ok;
}

// The bounds of the clip in world coordinates, never beyond the target's pixels.
GpStatus WINGDIPAPI GdipGetClipBounds(GpGraphics* g, GpRectF* rect) {
  if (g == nullptr || rect == nullptr) return InvalidParameter;
  GpStatus status = tkgdip::detail::BeginDraw(g);
  if (status != Ok) return status;
  cairo_t* cr = g->cr;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, 0, 0, g->width, g->height);
  cairo_clip(cr);
  cairo_set_matrix(cr, &m);
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  tkgdip::detail::EndDraw(g);
  *rect = GpRectF{REAL(x1), REAL(y1), REAL(x2 - x1), REAL(y2 - y1)};
  return Ok;
}

}  // extern "C"
