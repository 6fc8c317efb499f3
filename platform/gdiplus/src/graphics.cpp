// Graphics objects: made on a device context, a window or an image; device contexts lent out;
// quality settings, page units and saved states.
#include <cairo.h>

#include <algorithm>

#include "call_record_scope.h"
#include "gdip_internal.h"
#include "win32/gdi32.h"
#include "win32/gdi32_surface.h"

using tkgdip::detail::AsBitmap;
using tkgdip::detail::AsMetafile;

namespace {

GpGraphics* NewGraphics(cairo_surface_t* surface, int width, int height, double dpiX, double dpiY, bool metafile) {
  auto* g = new GpGraphics;
  g->surface = cairo_surface_reference(surface);
  g->cr = cairo_create(surface);
  g->width = width;
  g->height = height;
  g->dpiX = dpiX;
  g->dpiY = dpiY;
  g->metafile = metafile;
  cairo_matrix_init_identity(&g->settings.world);
  return g;
}

}  // namespace

extern "C" {

GpStatus WINGDIPAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreateFromHDC);
  recorded.Makes(graphics);
  if (graphics == nullptr) return InvalidParameter;
  *graphics = nullptr;
  if (!tkgdip::detail::Started()) return GdiplusNotInitialized;
  tkwin::DcTarget target;
  if (!tkwin::GetDcTarget(dc, target)) return OutOfMemory;  // what the platform answers for a bad DC
  *graphics = NewGraphics(target.surface, target.width, target.height, target.dpiX, target.dpiY, target.metafile);
  return Ok;
}

GpStatus WINGDIPAPI GdipCreateFromHWND(HWND window, GpGraphics** graphics) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreateFromHWND);
  recorded.Makes(graphics);
  if (graphics == nullptr) return InvalidParameter;
  *graphics = nullptr;
  HDC dc = GetDC(window);
  if (dc == nullptr) return window == nullptr ? InvalidParameter : Win32Error;
  GpStatus status = GdipCreateFromHDC(dc, graphics);  // the graphics keeps the window's pixels
  ReleaseDC(window, dc);
  return status;
}

GpStatus WINGDIPAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetImageGraphicsContext);
  recorded.Objects({image}).Makes(graphics);
  if (image == nullptr || graphics == nullptr) return InvalidParameter;
  *graphics = nullptr;
  if (!tkgdip::detail::Started()) return GdiplusNotInitialized;
  if (auto* bitmap = AsBitmap(image)) {
    // Bitmaps have 96 dots per inch, the screen's resolution.
    *graphics = NewGraphics(bitmap->surface, bitmap->width, bitmap->height, 96, 96, false);
    return Ok;
  }
  auto* metafile = AsMetafile(image);
  if (metafile == nullptr) return InvalidParameter;
  if (!metafile->recordable || metafile->handedOver) return WrongState;
  *graphics = NewGraphics(metafile->recording, static_cast<int>(metafile->frame[2]),
                          static_cast<int>(metafile->frame[3]), metafile->dpi, metafile->dpi, true);
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* g) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DeleteGraphics);
  recorded.Objects({g}).Deletes(g);
  if (g == nullptr) return InvalidParameter;
  for (HDC dc : g->dcs) DeleteDC(dc);
  cairo_destroy(g->cr);
  cairo_surface_flush(g->surface);
  cairo_surface_destroy(g->surface);
  delete g;
  return Ok;
}

GpStatus WINGDIPAPI GdipFlush(GpGraphics* g, GpFlushIntention /*intention*/) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::Flush);
  recorded.Objects({g});
  if (g == nullptr) return InvalidParameter;
  cairo_surface_flush(g->surface);  // drawing is synchronous: both intentions are the same
  return Ok;
}

GpStatus WINGDIPAPI GdipGetDC(GpGraphics* g, HDC* dc) {
  if (g == nullptr || dc == nullptr) return InvalidParameter;
  if (!g->dcs.empty()) return ObjectBusy;
  cairo_surface_flush(g->surface);
  *dc = tkwin::CreateSurfaceDC(g->surface, g->width, g->height, static_cast<int>(g->dpiX), g->metafile);
  if (*dc == nullptr) return OutOfMemory;
  g->dcs.push_back(*dc);
  return Ok;
}

GpStatus WINGDIPAPI GdipReleaseDC(GpGraphics* g, HDC dc) {
  if (g == nullptr) return InvalidParameter;
  auto it = std::find(g->dcs.begin(), g->dcs.end(), dc);
  if (it == g->dcs.end()) return InvalidParameter;
  DeleteDC(dc);
  g->dcs.erase(it);
  cairo_surface_mark_dirty(g->surface);
  return Ok;
}

GpStatus WINGDIPAPI GdipGetDpiX(GpGraphics* g, REAL* dpi) {
  if (g == nullptr || dpi == nullptr) return InvalidParameter;
  *dpi = static_cast<REAL>(g->dpiX);
  return Ok;
}

GpStatus WINGDIPAPI GdipGetDpiY(GpGraphics* g, REAL* dpi) {
  if (g == nullptr || dpi == nullptr) return InvalidParameter;
  *dpi = static_cast<REAL>(g->dpiY);
  return Ok;
}

GpStatus WINGDIPAPI GdipSetPageUnit(GpGraphics* g, GpUnit unit) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetPageUnit);
  recorded.Objects({g}).Numbers({double(unit)});
  if (g == nullptr || unit < UnitDisplay || unit > UnitMillimeter) return InvalidParameter;
  g->settings.pageUnit = unit;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetPageUnit(GpGraphics* g, GpUnit* unit) {
  if (g == nullptr || unit == nullptr) return InvalidParameter;
  *unit = g->settings.pageUnit;
  return Ok;
}

GpStatus WINGDIPAPI GdipSetPageScale(GpGraphics* g, REAL scale) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetPageScale);
  recorded.Objects({g}).Numbers({scale});
  if (g == nullptr || !(scale > 0) || scale > 1e6f) return InvalidParameter;
  g->settings.pageScale = scale;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetPageScale(GpGraphics* g, REAL* scale) {
  if (g == nullptr || scale == nullptr) return InvalidParameter;
  *scale = g->settings.pageScale;
  return Ok;
}

GpStatus WINGDIPAPI GdipSetSmoothingMode(GpGraphics* g, SmoothingMode mode) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetSmoothingMode);
  recorded.Objects({g}).Numbers({double(mode)});
  if (g == nullptr || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
  g->settings.smoothing = mode;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetSmoothingMode(GpGraphics* g, SmoothingMode* mode) {
  if (g == nullptr || mode == nullptr) return InvalidParameter;
  *mode = g->settings.smoothing;
  return Ok;
}

GpStatus WINGDIPAPI GdipSetTextRenderingHint(GpGraphics* g, TextRenderingHint hint) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetTextRenderingHint);
  recorded.Objects({g}).Numbers({double(hint)});
  if (g == nullptr || hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit) {
    return InvalidParameter;
  }
  g->settings.textHint = hint;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetTextRenderingHint(GpGraphics* g, TextRenderingHint* hint) {
  if (g == nullptr || hint == nullptr) return InvalidParameter;
  *hint = g->settings.textHint;
  return Ok;
}

// Compositing quality is kept but changes nothing: Cairo composites in one way.
GpStatus WINGDIPAPI GdipSetCompositingQuality(GpGraphics* g, CompositingQuality quality) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetCompositingQuality);
  recorded.Objects({g}).Numbers({double(quality)});
  if (g == nullptr || quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear) {
    return InvalidParameter;
  }
  g->settings.compositing = quality;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetCompositingQuality(GpGraphics* g, CompositingQuality* quality) {
  if (g == nullptr || quality == nullptr) return InvalidParameter;
  *quality = g->settings.compositing;
  return Ok;
}

// Text contrast (0 to 12) is kept but changes nothing: glyphs are drawn with plain coverage.
GpStatus WINGDIPAPI GdipSetTextContrast(GpGraphics* g, UINT contrast) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetTextContrast);
  recorded.Objects({g}).Numbers({double(contrast)});
  if (g == nullptr || contrast > 12) return InvalidParameter;
  g->settings.textContrast = contrast;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetTextContrast(GpGraphics* g, UINT* contrast) {
  if (g == nullptr || contrast == nullptr) return InvalidParameter;
  *contrast = g->settings.textContrast;
  return Ok;
}

GpStatus WINGDIPAPI GdipSaveGraphics(GpGraphics* g, GraphicsState* state) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SaveGraphics);
  recorded.Objects({g}).MakesState(state);
  if (g == nullptr || state == nullptr) return InvalidParameter;
  *state = g->nextState++;
  g->saved.emplace_back(*state, g->settings);
  return Ok;
}

// Restoring a state drops it and every state saved after it; a state already dropped (or never
// saved) changes nothing.
GpStatus WINGDIPAPI GdipRestoreGraphics(GpGraphics* g, GraphicsState state) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::RestoreGraphics);
  recorded.Objects({g}).Numbers({double(state)});
  if (g == nullptr) return InvalidParameter;
  auto it = std::find_if(g->saved.begin(), g->saved.end(), [state](const auto& s) { return s.first == state; });
  if (it == g->saved.end()) return Ok;
  g->settings = it->second;
  g->saved.erase(it, g->saved.end());
  return Ok;
}

}  // extern "C"
