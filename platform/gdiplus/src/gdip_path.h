// The path object of the GDI+ stand-in and its replay onto a Cairo context.
#pragma once

#include <cairo.h>

#include <vector>

#include "gdip_internal.h"

namespace tkgdip::detail {

struct PathStep {
  enum class Kind { Line, Arc, Close, StartFigure };
  Kind kind;
  double a[6];  // Line: x1 y1 x2 y2; Arc: x y width height start sweep (degrees)
};

// Appends the path's figures to the context's current path (in the current user space).
void AddPathTo(cairo_t* cr, const GpPath& path);

}  // namespace tkgdip::detail

struct GpPath {
  GpFillMode fillMode = FillModeAlternate;
  std::vector<tkgdip::detail::PathStep> steps;
};
