// A font of a workbook. Shared between cell formats; the workbook owns it.
#pragma once
#include <cstdint>
#include <string>

#include "xlswriter/options.h"

namespace xlswriter {

class font_t {
 public:
  static constexpr uint16_t kDefaultHeight = 200;   // twentieths of a point: 10 pt
  static constexpr uint16_t kAutoColor = 0x7FFF;    // the automatic window text colour

  explicit font_t(std::string name = "Arial");
  // Same attributes; used by no format yet.
  font_t(const font_t& other);
  font_t& operator=(const font_t&) = delete;

  // Setters take the option numbers of options.h; an option outside its table changes nothing.
  // A name a font record cannot hold (empty, or longer than 31 UTF-16 units) is refused, and so
  // is a height outside what it holds (0, or 20 to 8191 twentieths of a point).
  void SetName(const std::string& utf8name);
  void SetHeight(uint16_t twips);
  // Whether a name or a height is one a font record holds (what SetName and SetHeight take).
  static bool NameFits(const std::string& utf8name);
  static bool HeightFits(uint16_t twips);
  void SetBoldStyle(boldness_option_t option);
  void SetUnderlineStyle(underline_option_t option);
  void SetScriptStyle(script_option_t option);
  void SetColor(color_name_t option);
  void SetItalic(bool on) { m_italic = on; }
  void SetStrikeout(bool on) { m_strikeout = on; }
  void SetShadow(bool on) { m_shadow = on; }

  // Getters answer the stored values.
  const std::string& GetName() const { return m_name; }
  uint16_t GetHeight() const { return m_height; }
  uint16_t GetBoldStyle() const { return m_weight; }
  uint8_t GetUnderlineStyle() const { return m_underline; }
  uint16_t GetScriptStyle() const { return m_script; }
  uint16_t GetColorIdx() const { return m_color; }
  bool GetItalic() const { return m_italic; }
  bool GetStrikeout() const { return m_strikeout; }
  bool GetOutline() const { return m_outline; }
  bool GetShadow() const { return m_shadow; }

  // How many cell formats use this font (private copies are made when it is shared).
  uint32_t Usage() const { return m_usage; }
  void MarkUsed() { ++m_usage; }
  void UnMarkUsed() { if (m_usage) --m_usage; }

 private:
  std::string m_name;
  uint16_t m_height = kDefaultHeight;
  uint16_t m_weight = 400;
  uint8_t m_underline = 0;
  uint16_t m_script = 0;
  uint16_t m_color = kAutoColor;
  bool m_italic = false;
  bool m_strikeout = false;
  bool m_outline = false;
  bool m_shadow = false;
  uint32_t m_usage = 0;
};

}  // namespace xlswriter
