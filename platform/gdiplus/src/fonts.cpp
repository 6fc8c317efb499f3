// Font families and fonts. A family keeps the name it was asked for; Pango and fontconfig
// resolve it to an installed font whenever text is laid out.
#include "call_record_scope.h"
#include "gdip_internal.h"
#include "text_engine.h"

using tkgdip::detail::FamilyMetrics;

namespace {

bool ValidStyle(INT style) { return style >= 0 && style <= 15; }

}  // namespace

extern "C" {

GpStatus WINGDIPAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* /*collection*/,
                                                 GpFontFamily** family) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreateFontFamilyFromName);
  recorded.Text(name, -1).Makes(family);
  if (name == nullptr || family == nullptr) return InvalidParameter;
  *family = nullptr;
  if (!tkgdip::detail::Started()) return GdiplusNotInitialized;
  std::size_t length = tkgdip::detail::Length16(name);
  if (length == 0 || length >= LF_FACESIZE) return FontFamilyNotFound;
  std::string utf8 = tkgdip::detail::ToUtf8(name, length);
  if (!tkgdip::detail::FamilyKnown(utf8)) return FontFamilyNotFound;
  *family = new GpFontFamily{utf8, std::u16string(name, length)};
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteFontFamily(GpFontFamily* family) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DeleteFontFamily);
  recorded.Objects({family}).Deletes(family);
  if (family == nullptr) return InvalidParameter;
  delete family;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetFamilyName(const GpFontFamily* family, WCHAR name[LF_FACESIZE], LANGID /*language*/) {
  if (family == nullptr || name == nullptr) return InvalidParameter;
  std::size_t n = std::min<std::size_t>(family->wideName.size(), LF_FACESIZE - 1);
  for (std::size_t i = 0; i < n; ++i) name[i] = family->wideName[i];
  name[n] = 0;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* emHeight) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetEmHeight);
  recorded.Objects({family}).Numbers({double(style)});
  if (family == nullptr || emHeight == nullptr || !ValidStyle(style)) return InvalidParameter;
  *emHeight = FamilyMetrics(family->name, style).emHeight;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* ascent) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetCellAscent);
  recorded.Objects({family}).Numbers({double(style)});
  if (family == nullptr || ascent == nullptr || !ValidStyle(style)) return InvalidParameter;
  *ascent = FamilyMetrics(family->name, style).ascent;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* descent) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetCellDescent);
  recorded.Objects({family}).Numbers({double(style)});
  if (family == nullptr || descent == nullptr || !ValidStyle(style)) return InvalidParameter;
  *descent = FamilyMetrics(family->name, style).descent;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetLineSpacing(const GpFontFamily* family, INT style, UINT16* spacing) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetLineSpacing);
  recorded.Objects({family}).Numbers({double(style)});
  if (family == nullptr || spacing == nullptr || !ValidStyle(style)) return InvalidParameter;
  *spacing = FamilyMetrics(family->name, style).lineSpacing;
  return Ok;
}

// unit: world, pixel, point, inch, document or millimetre (display is refused, as on the platform).
GpStatus WINGDIPAPI GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, INT unit, GpFont** font) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::CreateFont);
  recorded.Objects({family}).Numbers({emSize, double(style), double(unit)}).Makes(font);
  if (font == nullptr) return InvalidParameter;
  *font = nullptr;
  if (family == nullptr || !tkgdip::detail::Finite({emSize}) || emSize <= 0 || !ValidStyle(style) ||
      unit < UnitWorld || unit > UnitMillimeter || unit == UnitDisplay) {
    return InvalidParameter;
  }
  *font = new GpFont{*family, emSize, style, static_cast<GpUnit>(unit)};
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteFont(GpFont* font) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::DeleteFont);
  recorded.Objects({font}).Deletes(font);
  if (font == nullptr) return InvalidParameter;
  delete font;
  return Ok;
}

// A new family object, deleted by the caller.
GpStatus WINGDIPAPI GdipGetFamily(GpFont* font, GpFontFamily** family) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetFamily);
  recorded.Objects({font}).Makes(family);
  if (font == nullptr || family == nullptr) return InvalidParameter;
  *family = new GpFontFamily(font->family);
  return Ok;
}

GpStatus WINGDIPAPI GdipGetFontSize(GpFont* font, REAL* size) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetFontSize);
  recorded.Objects({font});
  if (font == nullptr || size == nullptr) return InvalidParameter;
  *size = font->size;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetFontStyle(GpFont* font, INT* style) {
  tkgdip::detail::RecordScope recorded(tkgdip::FlatCall::GetFontStyle);
  recorded.Objects({font});
  if (font == nullptr || style == nullptr) return InvalidParameter;
  *style = font->style;
  return Ok;
}

GpStatus WINGDIPAPI GdipGetFontUnit(GpFont* font, GpUnit* unit) {
  if (font == nullptr || unit == nullptr) return InvalidParameter;
  *unit = font->unit;
  return Ok;
}

}  // extern "C"
