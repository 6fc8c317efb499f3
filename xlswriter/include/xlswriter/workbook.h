// A workbook: owns its sheets, fonts, cell formats and formula node factory, and writes itself
// as an Excel 97-2003 (BIFF8) file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xlswriter/block_pool.h"
#include "xlswriter/font.h"
#include "xlswriter/formula.h"
#include "xlswriter/worksheet.h"
#include "xlswriter/xformat.h"

namespace xlswriter {

class text_pool;

// Answers of Dump. A failure after the file was opened answers minus the bitwise or of the
// failing steps' bits; the target file is then left as it was.
enum dump_status_t : int {
  NO_ERRORS = 0,
  FILE_ERROR = -1,           // the file cannot be created or opened for writing
  NO_SHEETS = -100,          // nothing is created or touched
  STEP_WORKBOOK_STREAM = 2,  // the "Workbook" stream
  STEP_SUMMARY = 4,          // the summary information stream
  STEP_DOC_SUMMARY = 8,      // the document summary information stream
  STEP_CONTAINER = 16,       // closing the compound document
  STEP_RENAME = 32,          // moving the finished file over the target
  STEP_TOO_MANY_FORMATS = 64,
  STEP_TOO_MANY_FONTS = 128,
  STEP_TOO_MANY_NOTES = 256       // more than 65534 notes in one sheet, or notes on more than 4094 sheets
};

// Most distinct cell formats and fonts a file may hold (readers refuse more).
constexpr size_t kMaxCellFormats = 4000;
constexpr size_t kMaxFonts = 500;
constexpr size_t kMaxSheetNameUnits = 31;

class workbook {
 public:
  workbook();
  ~workbook();
  workbook(const workbook&) = delete;
  workbook& operator=(const workbook&) = delete;

  // A new sheet; null for a name that is empty, longer than 31 units, holds one of : \ / ? * [ ]
  // or the units 0 and 3, starts or ends with an apostrophe, or is already used (compared without
  // regard to case).
  worksheet* sheet(const std::string& utf8name);
  // A new font with the defaults and the name; null for a name a font record cannot hold (empty,
  // or longer than 31 units).
  font_t* font(const std::string& utf8name);
  // A new cell format with the defaults and no font.
  xf_t* xformat();
  expression_node_factory_t& GetFormulaFactory() { return m_factory; }

  // Writes the workbook: a temporary file in the target's folder, renamed over the target.
  int Dump(const std::string& filename);
  int Dump(const std::u16string& filename);

  // Shared objects the cells use.
  xf_t* DefaultXF() const { return m_default_xf; }
  font_t* DefaultFont() const { return m_default_font; }
  xf_t* CopyXF(const xf_t& from);
  font_t* CopyFont(const font_t& from);
  // Cells keep their format as a number: the workbook's own formats are numbered as they are
  // made; a format made elsewhere gets a number when a cell first uses it.
  uint32_t FormatNumber(xf_t* xf);
  xf_t* FormatAt(uint32_t number) const { return m_formats[number]; }
  size_t FormatCount() const { return m_formats.size(); }
  // The number of the text converted with CGlobalRecords::char2str16, stored once per
  // workbook; kNoText when it is longer than max_units.
  static constexpr uint32_t kNoText = 0xFFFFFFFF;
  uint32_t InternText(const std::string& utf8, size_t max_units);
  // The stored text: valid while the workbook lives.
  std::u16string_view Text(uint32_t id) const;
  size_t TextCount() const;

  const std::vector<std::unique_ptr<worksheet>>& Sheets() const { return m_sheets; }
  block_pool& Pool() { return m_pool; }

 private:
  // Keeps a new format of this workbook and numbers it.
  xf_t* Own(std::unique_ptr<xf_t> xf);

  block_pool m_pool;  // first member: the cells in it go before it
  std::vector<std::unique_ptr<worksheet>> m_sheets;
  std::vector<std::unique_ptr<font_t>> m_fonts;
  std::vector<std::unique_ptr<xf_t>> m_xfs;
  std::vector<xf_t*> m_formats;  // by number: the own formats, then the adopted ones
  std::unordered_map<const xf_t*, uint32_t> m_adopted;
  std::unique_ptr<text_pool> m_texts;
  std::u16string m_scratch;
  font_t* m_default_font;
  xf_t* m_default_xf;
  expression_node_factory_t m_factory;
};

}  // namespace xlswriter
