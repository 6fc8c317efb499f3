#include "biff/style_table.h"

#include <cstring>

#include "xlswriter/font.h"
#include "xlswriter/global_records.h"
#include "xlswriter/workbook.h"
#include "xlswriter/xformat.h"

namespace xlswriter {
namespace biff {

namespace {

constexpr uint16_t kFirstUserFont = 5;
constexpr uint16_t kFirstUserXf = 16;
constexpr uint16_t kBoldWeight = 700;  // bold and heavier fonts carry the bold flag

template <typename T>
void AppendBytes(std::string& key, T value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string FontKey(const font_t& f) {
  std::string key = f.GetName();
  key.push_back('\0');
  AppendBytes(key, f.GetHeight());
  AppendBytes(key, f.GetBoldStyle());
  AppendBytes(key, f.GetUnderlineStyle());
  AppendBytes(key, f.GetScriptStyle());
  AppendBytes(key, f.GetColorIdx());
  AppendBytes(key, static_cast<uint8_t>(f.GetItalic() | f.GetStrikeout() << 1 |
                                        f.GetOutline() << 2 | f.GetShadow() << 3));
  return key;
}

std::string XfKey(const xf_t& xf, uint16_t font_index) {
  std::string key;
  AppendBytes(key, font_index);
  AppendBytes(key, xf.GetFormat());
  AppendBytes(key, xf.GetHAlign());
  AppendBytes(key, xf.GetVAlign());
  AppendBytes(key, xf.GetTxtOrientation());
  AppendBytes(key, xf.GetFillStyle());
  AppendBytes(key, xf.GetFillFGColor());
  AppendBytes(key, xf.GetFillBGColor());
  AppendBytes(key, static_cast<uint8_t>(xf.IsWrap() | xf.IsLocked() << 1 | xf.IsHidden() << 2));
  for (int side = 0; side < xf_t::kSides; ++side) {
    AppendBytes(key, xf.GetBorderStyle(static_cast<border_side_t>(side)));
    AppendBytes(key, xf.GetBorderColor(static_cast<border_side_t>(side)));
  }
  return key;
}

// The locale-dependent built-in number formats, written out as US English.
struct BuiltInFormat { uint16_t index; const char* text; };
constexpr BuiltInFormat kCurrencyFormats[] = {
    {5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
    {6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
    {7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
    {8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
};

void WriteFont(RecordStream& out, const font_t& f) {
  out.Begin(rec::kFont);
  out.U16(f.GetHeight());
  // Bits 0 (bold) and 2 (underlined) repeat what the weight and the underline code say; readers
  // that look only at the flags take a font without them for plain.
  const bool bold = f.GetBoldStyle() >= kBoldWeight;
  const bool underlined = f.GetUnderlineStyle() != 0;
  out.U16(static_cast<uint16_t>(bold | f.GetItalic() << 1 | underlined << 2 |
                                f.GetStrikeout() << 3 | f.GetOutline() << 4 | f.GetShadow() << 5));
  out.U16(f.GetColorIdx());
  out.U16(f.GetBoldStyle());
  out.U16(f.GetScriptStyle());
  out.U8(f.GetUnderlineStyle());
  out.U8(0);  // family
  out.U8(0);  // character set
  out.U8(0);
  out.ShortString(CGlobalRecords::char2str16(f.GetName()));
  out.End();
}

// A colour of a cell format's borders and fill, 7 bits in the record. The fixed colours 0 to 7
// (black, white, red, ...) may not stand there: a reader cannot show such a format in its cell
// format dialog. The palette's first eight entries are the same colours, so 8 is written for 0.
uint8_t CellColor(uint16_t index) {
  constexpr uint16_t kFirstPaletteColor = 8;
  if (index < kFirstPaletteColor) index = static_cast<uint16_t>(index + kFirstPaletteColor);
  return static_cast<uint8_t>(index & 0x7F);
}

// The 20 bytes of an XF record.
void WriteXf(RecordStream& out, uint16_t font, uint16_t format, uint16_t protection_and_parent,
             const xf_t* xf, uint8_t used_attributes) {
  out.Begin(rec::kXf);
  out.U16(font);
  out.U16(format);
  out.U16(protection_and_parent);
  if (!xf) {
    out.U8(0x20);  // bottom aligned
    out.U8(0);
    out.U8(0);
    out.U8(used_attributes);
    out.U32(0);
    out.U32(0);
    out.U16(64 | 65 << 7);
    out.End();
    return;
  }
  auto style = [&](border_side_t side) { return uint32_t{xf->GetBorderStyle(side)}; };
  // A side without a line keeps colour 0, as readers write it themselves.
  auto color = [&](border_side_t side) {
    return style(side) == 0 ? 0u : uint32_t{CellColor(xf->GetBorderColor(side))};
  };
  out.U8(static_cast<uint8_t>(xf->GetHAlign() | xf->IsWrap() << 3 | xf->GetVAlign() << 4));
  out.U8(xf->GetTxtOrientation());
  out.U8(0);
  out.U8(used_attributes);
  const uint32_t diagonal = style(DIAGONALS) ? 3u : 0u;
  out.U32(style(BORDER_LEFT) | style(BORDER_RIGHT) << 4 | style(BORDER_TOP) << 8 |
          style(BORDER_BOTTOM) << 12 | color(BORDER_LEFT) << 16 | color(BORDER_RIGHT) << 23 |
          diagonal << 30);
  out.U32(color(BORDER_TOP) | color(BORDER_BOTTOM) << 7 | color(DIAGONALS) << 14 |
          style(DIAGONALS) << 21 | uint32_t{xf->GetFillStyle()} << 26);
  out.U16(static_cast<uint16_t>(CellColor(xf->GetFillFGColor()) | CellColor(xf->GetFillBGColor()) << 7));
  out.End();
}

}  // namespace

uint16_t StyleTable::AddFont(const font_t* font) {
  if (!font) return 0;
  std::string key = FontKey(*font);
  if (key == FontKey(*m_book->DefaultFont())) return 0;
  auto [it, added] = m_font_keys.try_emplace(std::move(key), 0);
  if (added) {
    it->second = static_cast<uint16_t>(kFirstUserFont + m_fonts.size());
    m_fonts.push_back(font);
  }
  return it->second;
}

uint16_t StyleTable::AddXf(const xf_t* xf) {
  if (!xf) return kDefaultXfIndex;
  if (auto known = m_xf_index.find(xf); known != m_xf_index.end()) return known->second;
  const uint16_t font_index = AddFont(xf->GetFont());
  std::string key = XfKey(*xf, font_index);
  static const xf_t kDefaults;
  uint16_t index;
  if (key == XfKey(kDefaults, 0)) {
    index = kDefaultXfIndex;
  } else {
    auto [it, added] = m_xf_keys.try_emplace(std::move(key), 0);
    if (added) {
      it->second = static_cast<uint16_t>(kFirstUserXf + m_xfs.size());
      m_xfs.push_back({xf, font_index});
    }
    index = it->second;
  }
  m_xf_index.emplace(xf, index);
  return index;
}

void StyleTable::Start(const workbook& book) {
  m_book = &book;
  AddXf(book.DefaultXF());
  m_xf_index_by_number.assign(book.FormatCount(), kNoIndex);
}

void StyleTable::AddCell(const cell_t& cell) {
  const uint32_t number = cell.GetXFNumber();
  if (number == m_last_number) return;  // neighbouring cells mostly share their format
  m_last_number = number;
  uint16_t& index = m_xf_index_by_number[number];
  if (index == kNoIndex) index = AddXf(m_book->FormatAt(number));
}

void StyleTable::AddRowsAndColumns(const worksheet& sheet) {
  for (const auto& [row, info] : sheet.RowInfo()) AddXf(info.xf);
  for (const auto& [col, info] : sheet.ColInfo()) AddXf(info.xf);
}

int StyleTable::Finish() const {
  int failed = 0;
  if (kFirstUserXf + m_xfs.size() > kMaxCellFormats) failed |= STEP_TOO_MANY_FORMATS;
  if (kFirstUserFont - 1 + m_fonts.size() > kMaxFonts) failed |= STEP_TOO_MANY_FONTS;
  return failed;
}

uint16_t StyleTable::XfIndex(const xf_t* xf) const {
  if (!xf) return kDefaultXfIndex;
  auto it = m_xf_index.find(xf);
  return it == m_xf_index.end() ? kDefaultXfIndex : it->second;
}

void StyleTable::WriteFonts(RecordStream& out) const {
  for (int i = 0; i < 4; ++i) WriteFont(out, *m_book->DefaultFont());
  for (const font_t* font : m_fonts) WriteFont(out, *font);
}

void StyleTable::WriteFormats(RecordStream& out) const {
  for (const BuiltInFormat& format : kCurrencyFormats) {
    const std::u16string text(format.text, format.text + std::strlen(format.text));
    out.Begin(rec::kFormat);
    out.U16(format.index);
    out.String16(text);
    out.End();
  }
}

void StyleTable::WriteXfs(RecordStream& out) const {
  // Style formats 0 (Normal) to 14, then the default cell format 15.
  for (int i = 0; i < 15; ++i) WriteXf(out, 0, 0, 0xFFF5, nullptr, i == 0 ? 0x00 : 0xF4);
  WriteXf(out, 0, 0, 0x0001, nullptr, 0x00);
  for (const XfEntry& entry : m_xfs) {
    const xf_t& xf = *entry.xf;
    WriteXf(out, entry.font_index, xf.GetFormat(),
            static_cast<uint16_t>(xf.IsLocked() | xf.IsHidden() << 1), &xf, 0xFC);
  }
}

void StyleTable::WriteStyles(RecordStream& out) const {
  out.Begin(rec::kStyle);
  out.U16(0x8000);  // built-in style, XF 0
  out.U8(0);        // Normal
  out.U8(0xFF);
  out.End();
}

}  // namespace biff
}  // namespace xlswriter
