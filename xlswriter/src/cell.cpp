#include "xlswriter/cell.h"

#include "xlswriter/font.h"
#include "xlswriter/formula.h"
#include "xlswriter/workbook.h"
#include "xlswriter/worksheet.h"
#include "xlswriter/xformat.h"

namespace xlswriter {

static_assert(sizeof(label_t) <= 32 && sizeof(number_t) <= 32, "the cells of a big sheet stay small");

cell_t::cell_t(worksheet& sheet, uint32_t row, uint32_t col, xf_t* xf)
    : m_sheet(&sheet), m_xf(0), m_row(static_cast<uint16_t>(row)), m_col(static_cast<uint8_t>(col)) {
  workbook& book = sheet.GetWorkbook();
  if (!xf) xf = book.DefaultXF();
  m_xf = book.FormatNumber(xf);
  xf->MarkUsed();
}

cell_t::~cell_t() { GetXF()->UnMarkUsed(); }

xf_t* cell_t::GetXF() const { return m_sheet->GetWorkbook().FormatAt(m_xf); }

void cell_t::SetXF(xf_t* xf) {
  workbook& book = m_sheet->GetWorkbook();
  if (!xf) xf = book.DefaultXF();
  xf_t* current = GetXF();
  if (xf == current) return;
  xf->MarkUsed();
  current->UnMarkUsed();
  m_xf = book.FormatNumber(xf);
}

// The cell changes only a format of its own: a format used elsewhere (the workbook's default
// always counts as used elsewhere) is copied first.
void cell_t::ChangeFormat(const std::function<void(xf_t&)>& change) {
  workbook& book = m_sheet->GetWorkbook();
  xf_t* xf = GetXF();
  if (xf->Usage() > 1 || xf == book.DefaultXF()) {
    xf_t* copy = book.CopyXF(*xf);
    copy->MarkUsed();
    xf->UnMarkUsed();
    m_xf = book.FormatNumber(copy);
    xf = copy;
  }
  change(*xf);
}

void cell_t::ChangeFont(const std::function<void(font_t&)>& change) {
  ChangeFormat([&](xf_t& xf) {
    workbook& book = m_sheet->GetWorkbook();
    font_t* font = xf.GetFont();
    if (!font) {
      xf.SetFont(book.CopyFont(*book.DefaultFont()));
    } else if (font->Usage() > 1) {
      xf.SetFont(book.CopyFont(*font));
    }
    change(*xf.GetFont());
  });
}

void cell_t::font(font_t* f) {
  if (f) ChangeFormat([&](xf_t& xf) { xf.SetFont(f); });
}

// The setters below change nothing for an option outside its table (or a font name or height
// a record cannot hold), so they return before the cell is given a format or font of its own:
// a copy would cut the cell off from the format it shares, and from later changes to it.
using options::Known;

void cell_t::format(format_number_t o) {
  if (Known(o)) ChangeFormat([&](xf_t& xf) { xf.SetFormat(o); });
}
void cell_t::halign(halign_option_t o) {
  if (Known(o)) ChangeFormat([&](xf_t& xf) { xf.SetHAlign(o); });
}
void cell_t::valign(valign_option_t o) {
  if (Known(o)) ChangeFormat([&](xf_t& xf) { xf.SetVAlign(o); });
}
void cell_t::orientation(txtori_option_t o) {
  if (Known(o)) ChangeFormat([&](xf_t& xf) { xf.SetTxtOrientation(o); });
}
void cell_t::fillfgcolor(color_name_t o) {
  if (Known(o)) ChangeFormat([&](xf_t& xf) { xf.SetFillFGColor(o); });
}
void cell_t::fillbgcolor(color_name_t o) {
  if (Known(o)) ChangeFormat([&](xf_t& xf) { xf.SetFillBGColor(o); });
}
void cell_t::fillstyle(fill_option_t o) {
  if (Known(o)) ChangeFormat([&](xf_t& xf) { xf.SetFillStyle(o); });
}
void cell_t::locked(bool on) { ChangeFormat([&](xf_t& xf) { xf.SetLocked(on); }); }
void cell_t::hidden(bool on) { ChangeFormat([&](xf_t& xf) { xf.SetHidden(on); }); }
void cell_t::wrap(bool on) { ChangeFormat([&](xf_t& xf) { xf.SetWrap(on); }); }
void cell_t::borderstyle(border_side_t side, border_style_t o) {
  if (Known(side) && Known(o)) ChangeFormat([&](xf_t& xf) { xf.SetBorderStyle(side, o); });
}
void cell_t::bordercolor(border_side_t side, color_name_t o) {
  if (Known(side) && Known(o)) ChangeFormat([&](xf_t& xf) { xf.SetBorderColor(side, o); });
}

void cell_t::fontname(const std::string& n) {
  if (font_t::NameFits(n)) ChangeFont([&](font_t& f) { f.SetName(n); });
}
void cell_t::fontheight(uint16_t t) {
  if (font_t::HeightFits(t)) ChangeFont([&](font_t& f) { f.SetHeight(t); });
}
void cell_t::fontbold(boldness_option_t o) {
  if (Known(o)) ChangeFont([&](font_t& f) { f.SetBoldStyle(o); });
}
void cell_t::fontunderline(underline_option_t o) {
  if (Known(o)) ChangeFont([&](font_t& f) { f.SetUnderlineStyle(o); });
}
void cell_t::fontscript(script_option_t o) {
  if (Known(o)) ChangeFont([&](font_t& f) { f.SetScriptStyle(o); });
}
void cell_t::fontitalic(bool on) { ChangeFont([&](font_t& f) { f.SetItalic(on); }); }
void cell_t::fontstrikeout(bool on) { ChangeFont([&](font_t& f) { f.SetStrikeout(on); }); }
void cell_t::fontshadow(bool on) { ChangeFont([&](font_t& f) { f.SetShadow(on); }); }

std::u16string_view label_t::GetText() const { return GetSheet().GetWorkbook().Text(m_text); }

formula_t::~formula_t() {
  if (m_auto_destruct && m_ast) m_ast->DestroyAST();
}

}  // namespace xlswriter
