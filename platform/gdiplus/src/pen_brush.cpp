// Pens and solid brushes.
#include "call_record_scope.h"
#include "gdip_internal.h"

extern "C" {

GpStatus WINGDIPAPI GdipCreatePen1(ARGB colour, REAL width, GpUnit unit, GpPen** pen) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreatePen1);
  recorded.Numbers({double(colour), width, double(unit)}).Makes(pen);
  if (pen == nullptr) return InvalidParameter;
  *pen = nullptr;
  if (!tkgdip::detail::Finite({width}) || width < 0 || unit < UnitWorld || unit > UnitMillimeter) {
    return InvalidParameter;
  }
  *pen = new GpPen{colour, width, unit, {}};
  return Ok;
}

GpStatus WINGDIPAPI GdipDeletePen(GpPen* pen) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DeletePen);
  recorded.Objects({pen}).Deletes(pen);
  if (pen == nullptr) return InvalidParameter;
  delete pen;
  return Ok;
}

// Every length must be above 0; a count of 0 makes the line solid again.
GpStatus WINGDIPAPI GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetPenDashArray);
  recorded.Objects({pen}).Values(dashes, count);
  if (pen == nullptr || count < 0 || (count > 0 && dashes == nullptr)) return InvalidParameter;
  for (INT i = 0; i < count; ++i) {
    if (!tkgdip::detail::Finite({dashes[i]}) || dashes[i] <= 0) return InvalidParameter;
  }
  pen->dashes.assign(dashes, dashes + count);
  return Ok;
}

GpStatus WINGDIPAPI GdipGetPenDashCount(GpPen* pen, INT* count) {
  if (pen == nullptr || count == nullptr) return InvalidParameter;
  *count = static_cast<INT>(pen->dashes.size());
  return Ok;
}

GpStatus WINGDIPAPI GdipGetPenWidth(GpPen* pen, REAL* width) {
  if (pen == nullptr || width == nullptr) return InvalidParameter;
  *width = pen->width;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetPenColor(GpPen* pen, ARGB* colour) {
  if (pen == nullptr || colour == nullptr) return InvalidParameter;
  *colour = pen->colour;
  return Ok;
}

GpStatus WINGDIPAPI GdipCreateSolidFill(ARGB colour, GpSolidFill** brush) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreateSolidFill);
  recorded.Numbers({double(colour)}).Makes(brush);
  if (brush == nullptr) return InvalidParameter;
  auto* fill = new tkgdip::detail::SolidFill;
  fill->colour = colour;
  *brush = fill;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* colour) {
  auto* fill = dynamic_cast<tkgdip::detail::SolidFill*>(brush);
  if (fill == nullptr || colour == nullptr) return InvalidParameter;
  *colour = fill->colour;
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteBrush(GpBrush* brush) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DeleteBrush);
  recorded.Objects({brush}).Deletes(brush);
  if (brush == nullptr) return InvalidParameter;
  delete brush;
  return Ok;
}

}  // extern "C"
