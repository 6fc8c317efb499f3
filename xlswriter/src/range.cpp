#include "xlswriter/range.h"

#include <algorithm>

#include "xlswriter/font.h"
#include "xlswriter/worksheet.h"

namespace xlswriter {

void range::ForEachCell(const std::function<void(cell_t&)>& apply) {
  // Positions outside the sheet hold no cell; stop at its edges.
  const uint32_t last_row = std::min(m_row2, kMaxRows - 1);
  const uint32_t last_col = std::min(m_col2, kMaxCols - 1);
  for (uint64_t row = m_row1; row <= last_row; ++row) {
    for (uint64_t col = m_col1; col <= last_col; ++col) {
      cell_t* cell = m_sheet.FindCellOrMakeBlank(static_cast<uint32_t>(row),
                                                 static_cast<uint32_t>(col));
      if (cell) apply(*cell);
    }
  }
}

void range::font(font_t* f) {
  if (f) ForEachCell([&](cell_t& c) { c.font(f); });
}

// An option outside its table (or a font name or height a record cannot hold) changes no cell,
// so the range makes no blank cells for it either.
using options::Known;

void range::format(format_number_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.format(o); });
}
void range::halign(halign_option_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.halign(o); });
}
void range::valign(valign_option_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.valign(o); });
}
void range::orientation(txtori_option_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.orientation(o); });
}
void range::fillfgcolor(color_name_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.fillfgcolor(o); });
}
void range::fillbgcolor(color_name_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.fillbgcolor(o); });
}
void range::fillstyle(fill_option_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.fillstyle(o); });
}
void range::locked(bool on) { ForEachCell([&](cell_t& c) { c.locked(on); }); }
void range::hidden(bool on) { ForEachCell([&](cell_t& c) { c.hidden(on); }); }
void range::wrap(bool on) { ForEachCell([&](cell_t& c) { c.wrap(on); }); }
void range::borderstyle(border_side_t s, border_style_t o) {
  if (Known(s) && Known(o)) ForEachCell([&](cell_t& c) { c.borderstyle(s, o); });
}
void range::bordercolor(border_side_t s, color_name_t o) {
  if (Known(s) && Known(o)) ForEachCell([&](cell_t& c) { c.bordercolor(s, o); });
}
void range::fontname(const std::string& n) {
  if (font_t::NameFits(n)) ForEachCell([&](cell_t& c) { c.fontname(n); });
}
void range::fontheight(uint16_t t) {
  if (font_t::HeightFits(t)) ForEachCell([&](cell_t& c) { c.fontheight(t); });
}
void range::fontbold(boldness_option_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.fontbold(o); });
}
void range::fontunderline(underline_option_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.fontunderline(o); });
}
void range::fontscript(script_option_t o) {
  if (Known(o)) ForEachCell([&](cell_t& c) { c.fontscript(o); });
}
void range::fontitalic(bool on) { ForEachCell([&](cell_t& c) { c.fontitalic(on); }); }
void range::fontstrikeout(bool on) { ForEachCell([&](cell_t& c) { c.fontstrikeout(on); }); }
void range::fontshadow(bool on) { ForEachCell([&](cell_t& c) { c.fontshadow(on); }); }

}  // namespace xlswriter
