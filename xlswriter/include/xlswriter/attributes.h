// The format and font setters that cells and ranges share.
#pragma once
#include <cstdint>
#include <string>

#include "xlswriter/options.h"

namespace xlswriter {

class font_t;

// Font setters of a cell or range: they change the font of the cell's own format, copying the
// format when other cells, rows or columns use it, and copying the font when other formats use
// it (or the workbook's default font when the format has none). An option outside its table, or
// a name or height a font record cannot hold, changes nothing: no copy is made, and a range
// makes no blank cells for it.
class font_i {
 public:
  virtual ~font_i() = default;
  virtual void fontname(const std::string& utf8name) = 0;
  virtual void fontheight(uint16_t twips) = 0;
  virtual void fontbold(boldness_option_t option) = 0;
  virtual void fontunderline(underline_option_t option) = 0;
  virtual void fontscript(script_option_t option) = 0;
  virtual void fontitalic(bool on) = 0;
  virtual void fontstrikeout(bool on) = 0;
  virtual void fontshadow(bool on) = 0;
};

// Format setters of a cell or range: they change the cell's own format, copying it first when
// other cells, rows or columns use it; an option or border side outside its table changes
// nothing, as with the font setters. The font setters come with them (a cell's font is part of
// its format), so that a cell carries one table pointer, not two.
class xf_i : public font_i {
 public:
  virtual void font(font_t* font) = 0;  // null changes nothing
  virtual void format(format_number_t option) = 0;
  virtual void halign(halign_option_t option) = 0;
  virtual void valign(valign_option_t option) = 0;
  virtual void orientation(txtori_option_t option) = 0;
  virtual void fillfgcolor(color_name_t option) = 0;
  virtual void fillbgcolor(color_name_t option) = 0;
  virtual void fillstyle(fill_option_t option) = 0;
  virtual void locked(bool on) = 0;
  virtual void hidden(bool on) = 0;
  virtual void wrap(bool on) = 0;
  virtual void borderstyle(border_side_t side, border_style_t option) = 0;
  virtual void bordercolor(border_side_t side, color_name_t option) = 0;
};

}  // namespace xlswriter
