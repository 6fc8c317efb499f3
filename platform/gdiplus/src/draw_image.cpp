// Drawing bitmaps and metafiles: the image's pixels (or its frame) are stretched onto the
// destination rectangle with bilinear filtering.
#include <cairo.h>

#include "call_record_scope.h"
#include "gdip_internal.h"

extern "C" {

GpStatus WINGDIPAPI GdipDrawImageRect(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DrawImageRect);
  recorded.Objects({g, image}).Numbers({x, y, width, height});
  if (g == nullptr || image == nullptr || !tkgdip::detail::Finite({x, y, width, height})) return InvalidParameter;
  cairo_surface_t* source = nullptr;
  double sx = 0, sy = 0, sw = 0, sh = 0;
  if (auto* bitmap = tkgdip::detail::AsBitmap(image)) {
    source = bitmap->surface;
    sw = bitmap->width;
    sh = bitmap->height;
  } else if (auto* metafile = tkgdip::detail::AsMetafile(image)) {
    if (metafile->handedOver) return WrongState;
    source = metafile->recording;
    sx = metafile->frame[0];
    sy = metafile->frame[1];
    sw = metafile->frame[2];
    sh = metafile->frame[3];
  }
  if (source == nullptr) return InvalidParameter;
  if (sw <= 0 || sh <= 0 || width == 0 || height == 0) return Ok;
  if (source == g->surface) return InvalidParameter;  // drawing an image onto itself
  GpStatus status = tkgdip::detail::BeginDraw(g);
  if (status != Ok) return status;
  cairo_t* cr = g->cr;
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, width / sw, height / sh);
  cairo_set_source_surface(cr, source, -sx, -sy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  if (tkgdip::detail::AsBitmap(image) != nullptr) {
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // no fading at the edges
  }
  cairo_paint(cr);
  tkgdip::detail::EndDraw(g);
  tkgdip::detail::LogShape(g, tkgdip::DrawOp::Image, "image", x, y, width, height, 0, 0);
  return Ok;
}

// At the image's natural size: its pixels at 96 dots per inch (a metafile: its frame).
GpStatus WINGDIPAPI GdipDrawImage(GpGraphics* g, GpImage* image, REAL x, REAL y) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DrawImage);
  recorded.Objects({g, image}).Numbers({x, y});
  if (g == nullptr || image == nullptr) return InvalidParameter;
  UINT w = 0, h = 0;
  GdipGetImageWidth(image, &w);
  GdipGetImageHeight(image, &h);
  double pagePixels = tkgdip::detail::UnitToPixels(g->settings.pageUnit, g->dpiX) * g->settings.pageScale;
  double scale = g->dpiX / 96.0 / pagePixels;
  return GdipDrawImageRect(g, image, x, y, REAL(w * scale), REAL(h * scale));
}

}  // extern "C"
