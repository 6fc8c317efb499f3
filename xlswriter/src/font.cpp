#include "xlswriter/font.h"

#include "xlswriter/global_records.h"

namespace xlswriter {

namespace {
// A font record's name holds 1 to 31 UTF-16 units, as a face name of the system's fonts does;
// its length byte could count up to 255, but the format allows no more, and readers that check
// it refuse a workbook with a longer font name. An empty name names no face: the spreadsheet
// application the format comes from refuses it, and a reader that takes it carries the empty
// name on into the files it converts the workbook to.
constexpr size_t kMinFontNameUnits = 1;
constexpr size_t kMaxFontNameUnits = 31;
// Heights a font record may hold, in twentieths of a point (1 to 409.55 points); 0 is also one.
constexpr uint16_t kMinHeight = 20;
constexpr uint16_t kMaxHeight = 8191;
}

font_t::font_t(std::string name) : m_name(std::move(name)) {}

font_t::font_t(const font_t& o)
    : m_name(o.m_name),
      m_height(o.m_height),
      m_weight(o.m_weight),
      m_underline(o.m_underline),
      m_script(o.m_script),
      m_color(o.m_color),
      m_italic(o.m_italic),
      m_strikeout(o.m_strikeout),
      m_outline(o.m_outline),
      m_shadow(o.m_shadow),
      m_usage(0) {}

bool font_t::NameFits(const std::string& utf8name) {
  const size_t units = CGlobalRecords::char2str16(utf8name).size();
  return units >= kMinFontNameUnits && units <= kMaxFontNameUnits;
}

bool font_t::HeightFits(uint16_t twips) {
  return twips == 0 || (twips >= kMinHeight && twips <= kMaxHeight);
}

void font_t::SetName(const std::string& utf8name) {
  if (NameFits(utf8name)) m_name = utf8name;
}

void font_t::SetHeight(uint16_t twips) {
  if (HeightFits(twips)) m_height = twips;
}
void font_t::SetBoldStyle(boldness_option_t option) { options::Weight(option, m_weight); }
void font_t::SetUnderlineStyle(underline_option_t option) { options::Underline(option, m_underline); }
void font_t::SetScriptStyle(script_option_t option) { options::Script(option, m_script); }
void font_t::SetColor(color_name_t option) { options::PaletteIndex(option, m_color); }

}  // namespace xlswriter
