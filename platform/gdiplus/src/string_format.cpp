// String formats. The two generic formats are process-wide objects that deleting leaves alone.
// Neither adds padding around the text: measured boxes are exactly the laid-out lines.
#include "call_record_scope.h"
#include "gdip_internal.h"

namespace {

GpStringFormat* Shared(INT flags) {
  auto* format = new GpStringFormat;  // lives as long as the process
  format->flags = flags;
  format->shared = true;
  return format;
}

}  // namespace

extern "C" {

GpStatus WINGDIPAPI GdipCreateStringFormat(INT flags, LANGID /*language*/, GpStringFormat** format) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreateStringFormat);
  recorded.Numbers({double(flags)}).Makes(format);
  if (format == nullptr) return InvalidParameter;
  *format = new GpStringFormat;
  (*format)->flags = flags;
  return Ok;
}

GpStatus WINGDIPAPI GdipStringFormatGetGenericDefault(GpStringFormat** format) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::StringFormatGetGenericDefault);
  recorded.Makes(format);
  if (format == nullptr) return InvalidParameter;
  static GpStringFormat* generic = Shared(0);
  *format = generic;
  return Ok;
}

GpStatus WINGDIPAPI GdipStringFormatGetGenericTypographic(GpStringFormat** format) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::StringFormatGetGenericTypographic);
  recorded.Makes(format);
  if (format == nullptr) return InvalidParameter;
  static GpStringFormat* typographic =
      Shared(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
  *format = typographic;
  return Ok;
}

GpStatus WINGDIPAPI GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CloneStringFormat);
  recorded.Objects({format}).Makes(clone);
  if (format == nullptr || clone == nullptr) return InvalidParameter;
  *clone = new GpStringFormat(*format);
  (*clone)->shared = false;
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteStringFormat(GpStringFormat* format) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DeleteStringFormat);
  recorded.Objects({format}).Deletes(format);
  if (format == nullptr) return InvalidParameter;
  if (!format->shared) delete format;
  return Ok;
}

GpStatus WINGDIPAPI GdipSetStringFormatFlags(GpStringFormat* format, INT flags) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetStringFormatFlags);
  recorded.Objects({format}).Numbers({double(flags)});
  if (format == nullptr) return InvalidParameter;
  format->flags = flags;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetStringFormatFlags);
  recorded.Objects({format});
  if (format == nullptr || flags == nullptr) return InvalidParameter;
  *flags = format->flags;
  return Ok;
}

GpStatus WINGDIPAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetStringFormatAlign);
  recorded.Objects({format}).Numbers({double(align)});
  if (format == nullptr || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  format->align = align;
  return Ok;
}

GpStatus WINGDIPAPI GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::SetStringFormatLineAlign);
  recorded.Objects({format}).Numbers({double(align)});
  if (format == nullptr || align < StringAlignmentNear || align > StringAlignmentFar) return InvalidParameter;
  format->lineAlign = align;
  return Ok;
}

}  // extern "C"
