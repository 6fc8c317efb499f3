// What every drawing call shares: units, the user-to-device transform, clipping, antialiasing,
// colours and pens.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gdip_internal.h"

namespace tkgdip::detail {
namespace {

// Large enough to cover any surface, small enough for Cairo's fixed-point coordinates.
constexpr double kEverywhere = 1 << 20;

bool Aliased(SmoothingMode mode) {
  return mode == SmoothingModeDefault || mode == SmoothingModeHighSpeed || mode == SmoothingModeNone;
}

void ApplyClipStep(cairo_t* cr, const ClipStep& step) {
  if (step.mode == CombineModeExclude) {
    // Everything, minus the rectangle: an even-odd path of the two.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, -kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere);
  }
  cairo_set_matrix(cr, &step.userToDevice);
  cairo_rectangle(cr, step.x, step.y, step.width, step.height);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

bool SameClip(const std::vector<ClipStep>& a, const std::vector<ClipStep>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const ClipStep& x = a[i];
    const ClipStep& y = b[i];
    if (x.x != y.x || x.y != y.y || x.width != y.width || x.height != y.height || x.mode != y.mode ||
        std::memcmp(&x.userToDevice, &y.userToDevice, sizeof x.userToDevice) != 0)
      return false;
  }
  return true;
}

}  // namespace

double UnitToPixels(GpUnit unit, double dpi) {
  switch (unit) {
    case UnitWorld:
    case UnitDisplay:
    case UnitPixel:
      return 1;
    case UnitPoint:
      return dpi / 72;
    case UnitInch:
      return dpi;
    case UnitDocument:
      return dpi / 300;
    case UnitMillimeter:
      return dpi / 25.4;
  }
  return 0;
}

cairo_matrix_t UserToDevice(const GpGraphics& g) {
  cairo_matrix_t page;
  double sx = UnitToPixels(g.settings.pageUnit, g.dpiX) * g.settings.pageScale;
  double sy = UnitToPixels(g.settings.pageUnit, g.dpiY) * g.settings.pageScale;
  cairo_matrix_init_scale(&page, sx, sy);
  cairo_matrix_t result;
  cairo_matrix_multiply(&result, &g.settings.world, &page);  // world first, then page
  return result;
}

// Two conventions are fixed here. Pixels: Cairo's, where pixel (i, j) covers the square
// [i, i+1) x [j, j+1) and no offset is added to coordinates; the page composer moves a one-unit
// line half a pen width right (vertical) or down (horizontal), so that a line at x = 5 is
// stroked over [5, 6) and covers pixel column 5 exactly. Resolution: bitmaps, windows and the
// screen are 96 dots per inch (set where the graphics is made), so a point is 4/3 pixel.
//
// The clip is built in a saved level of the context that stays while the graphics' clip does
// not change; each call then saves and restores only its own settings above it.
GpStatus BeginDraw(GpGraphics* g) {
  if (!g->dcs.empty()) return ObjectBusy;
  if (cairo_status(g->cr) != CAIRO_STATUS_SUCCESS) {  // never let one bad call spoil the graphics
    cairo_destroy(g->cr);
    g->cr = cairo_create(g->surface);
    g->clipLevel = false;
  }
  cairo_t* cr = g->cr;
  if (!g->clipLevel || !SameClip(g->appliedClip, g->settings.clip)) {
    if (g->clipLevel) cairo_restore(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_reset_clip(cr);
    // Clip edges are whole pixels: a pixel is inside when its centre is.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const ClipStep& step : g->settings.clip) ApplyClipStep(cr, step);
    g->appliedClip = g->settings.clip;
    g->clipLevel = true;
  }
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_matrix_t m = UserToDevice(*g);
  cairo_set_matrix(cr, &m);
  cairo_set_antialias(cr, Aliased(g->settings.smoothing) ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  return Ok;
}

void EndDraw(GpGraphics* g) {
  cairo_new_path(g->cr);
  cairo_restore(g->cr);
}

void SetSourceColour(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        (c >> 24) / 255.0);
}

double ApplyPen(cairo_t* cr, const GpPen& pen, double dpi) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));  // device pixels per user unit
  if (!(scale > 0)) scale = 1;
  double userWidth = pen.unit == UnitWorld ? pen.width : pen.width * UnitToPixels(pen.unit, dpi) / scale;
  // A pen narrower than one device pixel draws one pixel wide.
  if (userWidth * scale < 1) userWidth = 1 / scale;
  cairo_set_line_width(cr, userWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, 10);
  if (pen.dashes.empty()) {
    cairo_set_dash(cr, nullptr, 0, 0);
  } else {
    // Dash and gap lengths are in pen widths (the width drawn).
    std::vector<double> lengths;
    for (REAL d : pen.dashes) lengths.push_back(d * userWidth);
    cairo_set_dash(cr, lengths.data(), static_cast<int>(lengths.size()), 0);
  }
  SetSourceColour(cr, pen.colour);
  return userWidth * scale;
}

GpRectF DeviceBounds(const GpGraphics& g, double x, double y, double width, double height) {
  cairo_matrix_t m = UserToDevice(g);
  double xs[4] = {x, x + width, x, x + width}, ys[4] = {y, y, y + height, y + height};
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (int i = 0; i < 4; ++i) {
    cairo_matrix_transform_point(&m, &xs[i], &ys[i]);
    minX = std::min(minX, xs[i]);
    maxX = std::max(maxX, xs[i]);
    minY = std::min(minY, ys[i]);
    maxY = std::max(maxY, ys[i]);
  }
  return GpRectF{REAL(minX), REAL(minY), REAL(maxX - minX), REAL(maxY - minY)};
}

}  // namespace tkgdip::detail
