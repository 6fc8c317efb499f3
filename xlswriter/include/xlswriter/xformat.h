// A cell format (extended format) of a workbook, shared between cells, rows and columns.
#pragma once
#include <array>
#include <cstdint>

#include "xlswriter/options.h"

namespace xlswriter {

class font_t;
class workbook;

class xf_t {
 public:
  xf_t() = default;
  // Same attributes and font (counted as one more user of it); used by nobody yet, and
  // belonging to no workbook until one adopts it.
  xf_t(const xf_t& other);
  xf_t& operator=(const xf_t&) = delete;

  void SetFont(font_t* font);            // the format uses that very font object (may be null)
  font_t* GetFont() const { return m_font; }

  // Setters take option numbers; an option outside its table changes nothing, except the
  // number format, where options 36 and above give the general format.
  void SetFormat(format_number_t option);
  void SetHAlign(halign_option_t option);
  void SetVAlign(valign_option_t option);
  void SetTxtOrientation(txtori_option_t option);
  void SetFillFGColor(color_name_t option);
  void SetFillBGColor(color_name_t option);
  void SetFillStyle(fill_option_t option);
  void SetBorderStyle(border_side_t side, border_style_t option);
  void SetBorderColor(border_side_t side, color_name_t option);
  void SetWrap(bool on) { m_wrap = on; }
  void SetLocked(bool on) { m_locked = on; }
  void SetHidden(bool on) { m_hidden = on; }

  // Getters answer the stored values (built-in format index, codes, palette indices).
  uint16_t GetFormat() const { return m_format; }
  uint8_t GetHAlign() const { return m_halign; }
  uint8_t GetVAlign() const { return m_valign; }
  uint8_t GetTxtOrientation() const { return m_rotation; }
  uint16_t GetFillFGColor() const { return m_fill_fg; }
  uint16_t GetFillBGColor() const { return m_fill_bg; }
  uint8_t GetFillStyle() const { return m_fill_pattern; }
  uint8_t GetBorderStyle(border_side_t side) const;
  uint16_t GetBorderColor(border_side_t side) const;
  bool IsWrap() const { return m_wrap; }
  bool IsLocked() const { return m_locked; }
  bool IsHidden() const { return m_hidden; }

  // How many cells, rows and columns use this format.
  uint32_t Usage() const { return m_usage; }
  void MarkUsed() { ++m_usage; }
  void UnMarkUsed() { if (m_usage) --m_usage; }

  static constexpr int kSides = 5;

 private:
  font_t* m_font = nullptr;
  uint16_t m_format = 0;
  uint8_t m_halign = 0;
  uint8_t m_valign = 2;  // bottom, as a new worksheet cell
  uint8_t m_rotation = 0;
  uint8_t m_fill_pattern = 0;
  uint16_t m_fill_fg = 64;
  uint16_t m_fill_bg = 65;
  bool m_wrap = false;
  bool m_locked = true;
  bool m_hidden = false;
  std::array<uint8_t, kSides> m_border_style{};
  std::array<uint16_t, kSides> m_border_color{};
  uint32_t m_usage = 0;
  // The workbook that made the format and its number there (workbook::FormatNumber).
  friend class workbook;
  const workbook* m_book = nullptr;
  uint32_t m_number = 0;
};

}  // namespace xlswriter
