// Matrices and the world transform. Elements are (m11, m12, m21, m22, dx, dy): a point (x, y)
// goes to (x m11 + y m21 + dx, x m12 + y m22 + dy), which is Cairo's (xx, yx, xy, yy, x0, y0).
// Prepending a matrix applies it before the current transform.
#include <cairo.h>

#include <cmath>

#include "call_record_scope.h"
#include "gdip_internal.h"

namespace tkgdip::detail {

bool Finite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool Invertible(const cairo_matrix_t& m) {
  if (!Finite({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})) return false;
  cairo_matrix_t copy = m;
  return cairo_matrix_invert(&copy) == CAIRO_STATUS_SUCCESS;
}

}  // namespace tkgdip::detail

namespace {

GpStatus Combine(GpGraphics* g, const cairo_matrix_t& m, GpMatrixOrder order) {
  if (order != MatrixOrderPrepend && order != MatrixOrderAppend) return InvalidParameter;
  cairo_matrix_t result;
  if (order == MatrixOrderPrepend) {
    cairo_matrix_multiply(&result, &m, &g->settings.world);
  } else {
    cairo_matrix_multiply(&result, &g->settings.world, &m);
  }
  if (!tkgdip::detail::Invertible(result)) return InvalidParameter;
  g->settings.world = result;
  return Ok;
}

}  // namespace

extern "C" {

GpStatus WINGDIPAPI GdipCreateMatrix(GpMatrix** matrix) {
  if (matrix == nullptr) return InvalidParameter;
  *matrix = new GpMatrix;
  cairo_matrix_init_identity(&(*matrix)->m);
  return Ok;
}

GpStatus WINGDIPAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreateMatrix2);
  recorded.Numbers({m11, m12, m21, m22, dx, dy}).Makes(matrix);
  if (matrix == nullptr) return InvalidParameter;
  *matrix = nullptr;
  if (!tkgdip::detail::Finite({m11, m12, m21, m22, dx, dy})) return InvalidParameter;
  *matrix = new GpMatrix;
  cairo_matrix_init(&(*matrix)->m, m11, m12, m21, m22, dx, dy);
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteMatrix(GpMatrix* matrix) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DeleteMatrix);
  recorded.Objects({matrix}).Deletes(matrix);
  if (matrix == nullptr) return InvalidParameter;
  delete matrix;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* e) {
  if (matrix == nullptr || e == nullptr) return InvalidParameter;
  const cairo_matrix_t& m = matrix->m;
  e[0] = REAL(m.xx);
  e[1] = REAL(m.yx);
  e[2] = REAL(m.xy);
  e[3] = REAL(m.yy);
  e[4] = REAL(m.x0);
  e[5] = REAL(m.y0);
  return Ok;
}

GpStatus WINGDIPAPI GdipMultiplyWorldTransform(GpGraphics* g, const GpMatrix* matrix, GpMatrixOrder order) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::MultiplyWorldTransform);
  recorded.Objects({g, matrix}).Numbers({double(order)});
  if (g == nullptr || matrix == nullptr) return InvalidParameter;
  return Combine(g, matrix->m, order);
}

GpStatus WINGDIPAPI GdipSetWorldTransform(GpGraphics* g, const GpMatrix* matrix) {
  if (g == nullptr || matrix == nullptr || !tkgdip::detail::Invertible(matrix->m)) return InvalidParameter;
  g->settings.world = matrix->m;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetWorldTransform(GpGraphics* g, GpMatrix* matrix) {
  if (g == nullptr || matrix == nullptr) return InvalidParameter;
  matrix->m = g->settings.world;
  return Ok;
}

GpStatus WINGDIPAPI GdipResetWorldTransform(GpGraphics* g) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::ResetWorldTransform);
  recorded.Objects({g});
  if (g == nullptr) return InvalidParameter;
  cairo_matrix_init_identity(&g->settings.world);
  return Ok;
}

GpStatus WINGDIPAPI GdipTranslateWorldTransform(GpGraphics* g, REAL dx, REAL dy, GpMatrixOrder order) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::TranslateWorldTransform);
  recorded.Objects({g}).Numbers({dx, dy, double(order)});
  if (g == nullptr || !tkgdip::detail::Finite({dx, dy})) return InvalidParameter;
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, dx, dy);
  return Combine(g, m, order);
}

GpStatus WINGDIPAPI GdipScaleWorldTransform(GpGraphics* g, REAL sx, REAL sy, GpMatrixOrder order) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::ScaleWorldTransform);
  recorded.Objects({g}).Numbers({sx, sy, double(order)});
  if (g == nullptr || !tkgdip::detail::Finite({sx, sy})) return InvalidParameter;
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, sx, sy);
  return Combine(g, m, order);
}

// Positive angles turn clockwise on the screen (y grows downwards).
GpStatus WINGDIPAPI GdipRotateWorldTransform(GpGraphics* g, REAL degrees, GpMatrixOrder order) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::RotateWorldTransform);
  recorded.Objects({g}).Numbers({degrees, double(order)});
  if (g == nullptr || !tkgdip::detail::Finite({degrees})) return InvalidParameter;
  cairo_matrix_t m;
  cairo_matrix_init_rotate(&m, degrees * M_PI / 180.0);
  return Combine(g, m, order);
}

}  // extern "C"
