// A rectangle of one sheet. Its setters apply the cell setter to every position, making blank
// cells with the default format where there are none. It writes nothing by itself.
#pragma once
#include <cstdint>
#include <functional>

#include "xlswriter/attributes.h"

namespace xlswriter {

class worksheet;
class cell_t;

class range final : public xf_i {
 public:
  range(worksheet& sheet, uint32_t first_row, uint32_t first_col, uint32_t last_row,
        uint32_t last_col)
      : m_sheet(sheet), m_row1(first_row), m_col1(first_col), m_row2(last_row), m_col2(last_col) {}

  uint32_t GetFirstRow() const { return m_row1; }
  uint32_t GetFirstCol() const { return m_col1; }
  uint32_t GetLastRow() const { return m_row2; }
  uint32_t GetLastCol() const { return m_col2; }

  // xf_i
  void font(font_t* font) override;
  void format(format_number_t option) override;
  void halign(halign_option_t option) override;
  void valign(valign_option_t option) override;
  void orientation(txtori_option_t option) override;
  void fillfgcolor(color_name_t option) override;
  void fillbgcolor(color_name_t option) override;
  void fillstyle(fill_option_t option) override;
  void locked(bool on) override;
  void hidden(bool on) override;
  void wrap(bool on) override;
  void borderstyle(border_side_t side, border_style_t option) override;
  void bordercolor(border_side_t side, color_name_t option) override;
  // font_i
  void fontname(const std::string& utf8name) override;
  void fontheight(uint16_t twips) override;
  void fontbold(boldness_option_t option) override;
  void fontunderline(underline_option_t option) override;
  void fontscript(script_option_t option) override;
  void fontitalic(bool on) override;
  void fontstrikeout(bool on) override;
  void fontshadow(bool on) override;

 private:
  void ForEachCell(const std::function<void(cell_t&)>& apply);

  worksheet& m_sheet;
  uint32_t m_row1, m_col1, m_row2, m_col2;
};

}  // namespace xlswriter
