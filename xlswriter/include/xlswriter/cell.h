// Cells of a worksheet: label, number, boolean, blank, note and formula. A sheet may hold a million
// of them, so a cell keeps only its sheet, the workbook's number of its format and its position:
// a label or number cell takes 32 bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "xlswriter/attributes.h"

namespace xlswriter {

class worksheet;
class xf_t;
class expression_node_t;

class cell_t : public xf_i {
 public:
  enum kind_t { LABEL, NUMBER, BOOLEAN, BLANK, NOTE, FORMULA };

  ~cell_t() override;
  cell_t(const cell_t&) = delete;
  cell_t& operator=(const cell_t&) = delete;

  virtual kind_t GetKind() const = 0;
  uint32_t GetRow() const { return m_row; }
  uint32_t GetCol() const { return m_col; }
  worksheet& GetSheet() const { return *m_sheet; }

  // The format object the cell uses (the workbook's default format when none was given).
  xf_t* GetXF() const;
  // The workbook's number of that format (workbook::FormatAt).
  uint32_t GetXFNumber() const { return m_xf; }
  // The cell takes that very format object; null gives it the workbook's default format.
  void SetXF(xf_t* xf);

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

 protected:
  cell_t(worksheet& sheet, uint32_t row, uint32_t col, xf_t* xf);

 private:
  void ChangeFormat(const std::function<void(xf_t&)>& change);
  void ChangeFont(const std::function<void(font_t&)>& change);

  worksheet* m_sheet;
  uint32_t m_xf;  // the workbook's number of the format (workbook::FormatNumber)
  uint16_t m_row;
  uint8_t m_col;
};

class label_t final : public cell_t {
 public:
  // text is the number of the workbook's stored copy of the UTF-16 text.
  label_t(worksheet& sheet, uint32_t row, uint32_t col, uint32_t text, xf_t* xf)
      : cell_t(sheet, row, col, xf), m_text(text) {}
  kind_t GetKind() const override { return LABEL; }
  uint32_t GetTextId() const { return m_text; }
  // The workbook's stored copy: valid while the workbook lives.
  std::u16string_view GetText() const;

 private:
  uint32_t m_text;
};

class number_t final : public cell_t {
 public:
  number_t(worksheet& sheet, uint32_t row, uint32_t col, double value, xf_t* xf)
      : cell_t(sheet, row, col, xf), m_value(value) {}
  kind_t GetKind() const override { return NUMBER; }
  double GetNumber() const { return m_value; }

 private:
  double m_value;
};

class boolean_t final : public cell_t {
 public:
  boolean_t(worksheet& sheet, uint32_t row, uint32_t col, bool value, xf_t* xf)
      : cell_t(sheet, row, col, xf), m_value(value) {}
  kind_t GetKind() const override { return BOOLEAN; }
  bool GetBoolean() const { return m_value; }

 private:
  bool m_value;
};

class blank_t final : public cell_t {
 public:
  blank_t(worksheet& sheet, uint32_t row, uint32_t col, xf_t* xf) : cell_t(sheet, row, col, xf) {}
  kind_t GetKind() const override { return BLANK; }
};

class note_t final : public cell_t {
 public:
  note_t(worksheet& sheet, uint32_t row, uint32_t col, std::u16string text, std::u16string author,
         xf_t* xf)
      : cell_t(sheet, row, col, xf), m_text(std::move(text)), m_author(std::move(author)) {}
  kind_t GetKind() const override { return NOTE; }
  const std::u16string& GetText() const { return m_text; }
  const std::u16string& GetAuthor() const { return m_author; }

 private:
  std::u16string m_text;
  std::u16string m_author;
};

class formula_t final : public cell_t {
 public:
  // With auto_destruct the cell owns the tree and destroys it with DestroyAST.
  formula_t(worksheet& sheet, uint32_t row, uint32_t col, expression_node_t* ast,
            bool auto_destruct, xf_t* xf)
      : cell_t(sheet, row, col, xf), m_ast(ast), m_auto_destruct(auto_destruct) {}
  ~formula_t() override;
  kind_t GetKind() const override { return FORMULA; }
  const expression_node_t* GetAST() const { return m_ast; }
  // Gives the tree back to whoever handed it over: the cell will not destroy it (a cell that
  // could not take its place in the sheet is destroyed, the caller's tree is not).
  void ReleaseAST() { m_ast = nullptr; }

 private:
  expression_node_t* m_ast;
  bool m_auto_destruct;
};

}  // namespace xlswriter
