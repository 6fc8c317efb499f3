#include "xlswriter/xformat.h"

#include "xlswriter/font.h"

namespace xlswriter {

xf_t::xf_t(const xf_t& o)
    : m_font(o.m_font),
      m_format(o.m_format),
      m_halign(o.m_halign),
      m_valign(o.m_valign),
      m_rotation(o.m_rotation),
      m_fill_pattern(o.m_fill_pattern),
      m_fill_fg(o.m_fill_fg),
      m_fill_bg(o.m_fill_bg),
      m_wrap(o.m_wrap),
      m_locked(o.m_locked),
      m_hidden(o.m_hidden),
      m_border_style(o.m_border_style),
      m_border_color(o.m_border_color),
      m_usage(0) {
  if (m_font) m_font->MarkUsed();
}

void xf_t::SetFont(font_t* font) {
  if (font == m_font) return;
  if (m_font) m_font->UnMarkUsed();
  m_font = font;
  if (m_font) m_font->MarkUsed();
}

void xf_t::SetFormat(format_number_t option) { options::NumberFormat(option, m_format); }
void xf_t::SetHAlign(halign_option_t option) { options::HAlign(option, m_halign); }
void xf_t::SetVAlign(valign_option_t option) { options::VAlign(option, m_valign); }
void xf_t::SetTxtOrientation(txtori_option_t option) { options::Rotation(option, m_rotation); }
void xf_t::SetFillFGColor(color_name_t option) { options::PaletteIndex(option, m_fill_fg); }
void xf_t::SetFillBGColor(color_name_t option) { options::PaletteIndex(option, m_fill_bg); }
void xf_t::SetFillStyle(fill_option_t option) { options::FillPattern(option, m_fill_pattern); }

void xf_t::SetBorderStyle(border_side_t side, border_style_t option) {
  if (!options::BorderSide(side)) return;
  options::BorderStyle(option, m_border_style[static_cast<size_t>(side)]);
}

void xf_t::SetBorderColor(border_side_t side, color_name_t option) {
  if (!options::BorderSide(side)) return;
  options::PaletteIndex(option, m_border_color[static_cast<size_t>(side)]);
}

uint8_t xf_t::GetBorderStyle(border_side_t side) const {
  return options::BorderSide(side) ? m_border_style[static_cast<size_t>(side)] : 0;
}

uint16_t xf_t::GetBorderColor(border_side_t side) const {
  return options::BorderSide(side) ? m_border_color[static_cast<size_t>(side)] : 0;
}

}  // namespace xlswriter
