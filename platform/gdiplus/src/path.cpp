// Paths: figures of lines and elliptical arcs, replayed onto Cairo when drawn. Within a figure
// each new segment joins the end of the previous one with a straight line; closing a figure
// makes the next segment start a new one.
#include "gdip_path.h"

#include <cmath>

#include "call_record_scope.h"

namespace tkgdip::detail {

void AddPathTo(cairo_t* cr, const GpPath& path) {
  bool newFigure = true;
  for (const PathStep& step : path.steps) {
    switch (step.kind) {
      case PathStep::Kind::Line:
        if (newFigure) {
          cairo_new_sub_path(cr);
          cairo_move_to(cr, step.a[0], step.a[1]);
        } else {
          cairo_line_to(cr, step.a[0], step.a[1]);
        }
        cairo_line_to(cr, step.a[2], step.a[3]);
        newFigure = false;
        break;
      case PathStep::Kind::Arc: {
        double x = step.a[0], y = step.a[1], w = step.a[2], h = step.a[3];
        if (w <= 0 || h <= 0) break;
        if (newFigure) cairo_new_sub_path(cr);
        double start = step.a[4] * M_PI / 180, sweep = step.a[5] * M_PI / 180;
        cairo_save(cr);  // the path survives: it is not part of the saved state
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        if (sweep >= 0) {
          cairo_arc(cr, 0, 0, 1, start, start + sweep);
        } else {
          cairo_arc_negative(cr, 0, 0, 1, start, start + sweep);
        }
        cairo_restore(cr);
        newFigure = false;
        break;
      }
      case PathStep::Kind::Close:
        if (!newFigure) cairo_close_path(cr);
        newFigure = true;
        break;
      case PathStep::Kind::StartFigure:
        newFigure = true;
        break;
    }
  }
}

}  // namespace tkgdip::detail

using tkgdip::detail::PathStep;

namespace {

GpStatus AddStep(GpPath* path, PathStep::Kind kind, std::initializer_list<double> values) {
  if (path == nullptr || !tkgdip::detail::Finite(values)) return InvalidParameter;
  PathStep step{kind, {0, 0, 0, 0, 0, 0}};
  int i = 0;
  for (double v : values) step.a[i++] = v;
  path->steps.push_back(step);
  return Ok;
}

}  // namespace

extern "C" {

GpStatus WINGDIPAPI GdipCreatePath(GpFillMode mode, GpPath** path) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreatePath);
  recorded.Numbers({double(mode)}).Makes(path);
  if (path == nullptr || (mode != FillModeAlternate && mode != FillModeWinding)) return InvalidParameter;
  *path = new GpPath;
  (*path)->fillMode = mode;
  return Ok;
}

GpStatus WINGDIPAPI GdipDeletePath(GpPath* path) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DeletePath);
  recorded.Objects({path}).Deletes(path);
  if (path == nullptr) return InvalidParameter;
  delete path;
  return Ok;
}

GpStatus WINGDIPAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                                   REAL sweepAngle) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::AddPathArc);
  recorded.Objects({path}).Numbers({x, y, width, height, startAngle, sweepAngle});
  return AddStep(path, PathStep::Kind::Arc, {x, y, width, height, startAngle, sweepAngle});
}

GpStatus WINGDIPAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::AddPathLine);
  recorded.Objects({path}).Numbers({x1, y1, x2, y2});
  return AddStep(path, PathStep::Kind::Line, {x1, y1, x2, y2});
}

GpStatus WINGDIPAPI GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::AddPathRectangle);
  recorded.Objects({path}).Numbers({x, y, width, height});
  if (path == nullptr || !tkgdip::detail::Finite({x, y, width, height})) return InvalidParameter;
  GdipStartPathFigure(path);
  AddStep(path, PathStep::Kind::Line, {x, y, x + width, y});
  AddStep(path, PathStep::Kind::Line, {x + width, y + height, x, y + height});
  return GdipClosePathFigure(path);
}

GpStatus WINGDIPAPI GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::AddPathEllipse);
  recorded.Objects({path}).Numbers({x, y, width, height});
  if (path == nullptr || !tkgdip::detail::Finite({x, y, width, height})) return InvalidParameter;
  GdipStartPathFigure(path);
  AddStep(path, PathStep::Kind::Arc, {x, y, width, height, 0, 360});
  return GdipClosePathFigure(path);
}

GpStatus WINGDIPAPI GdipStartPathFigure(GpPath* path) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::StartPathFigure);
  recorded.Objects({path});
  return AddStep(path, PathStep::Kind::StartFigure, {});
}

GpStatus WINGDIPAPI GdipClosePathFigure(GpPath* path) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::ClosePathFigure);
  recorded.Objects({path});
  return AddStep(path, PathStep::Kind::Close, {});
}

}  // extern "C"
