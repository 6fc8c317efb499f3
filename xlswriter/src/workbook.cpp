#include "xlswriter/workbook.h"

#include "biff/workbook_stream.h"
#include "compound_file.h"
#include "portable/WideText.h"
#include "text_pool.h"
#include "utf/Codec.h"
#include "win32/kernel32_text.h"
#include "xlswriter/global_records.h"

namespace xlswriter {

namespace {

// Sheet names are told apart without regard to case, in every script (Äpfel and äpfel name one
// sheet), as the readers do: a reader that meets two such names renames one of them.
bool SameSheetName(const std::u16string& a, const std::u16string& b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, tkport::AsWCHAR(a.data()),
                        static_cast<int>(a.size()), tkport::AsWCHAR(b.data()),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

// Units a sheet name may not hold: the file format keeps 0 and 3 out of it (3 separates the parts
// of a path in a reference to another file), and references cannot name a sheet with the others.
// The view has its size, so the zero unit in it is one of them and ends nothing.
constexpr std::u16string_view kForbiddenInSheetNames(u":\\/?*[]\u0000\u0003", 9);

// A name that starts or ends with an apostrophe cannot be written in a reference to the sheet;
// readers replace it.
bool QuotedAtAnEnd(const std::u16string& name) {
  return name.front() == u'\'' || name.back() == u'\'';
}

}  // namespace

workbook::workbook() : m_texts(std::make_unique<text_pool>()) {
  m_fonts.push_back(std::make_unique<font_t>());
  m_default_font = m_fonts.back().get();
  m_default_xf = xformat();
}

workbook::~workbook() {
  // Cells release their formats and destroy their formula trees before the formats go.
  m_sheets.clear();
}

worksheet* workbook::sheet(const std::string& utf8name) {
  std::u16string name = CGlobalRecords::char2str16(utf8name);
  if (name.empty() || name.size() > kMaxSheetNameUnits) return nullptr;
  if (name.find_first_of(kForbiddenInSheetNames) != std::u16string::npos || QuotedAtAnEnd(name))
    return nullptr;
  for (const auto& sheet : m_sheets) {
    if (SameSheetName(sheet->GetName(), name)) return nullptr;
  }
  std::unique_ptr<worksheet> made(new worksheet(*this, std::move(name)));
  m_sheets.push_back(std::move(made));
  return m_sheets.back().get();
}

font_t* workbook::font(const std::string& utf8name) {
  // A name the record cannot hold would leave the font under the default name.
  if (!font_t::NameFits(utf8name)) return nullptr;
  m_fonts.push_back(std::make_unique<font_t>(utf8name));
  return m_fonts.back().get();
}

xf_t* workbook::xformat() { return Own(std::make_unique<xf_t>()); }

xf_t* workbook::CopyXF(const xf_t& from) { return Own(std::make_unique<xf_t>(from)); }

xf_t* workbook::Own(std::unique_ptr<xf_t> xf) {
  xf->m_book = this;
  xf->m_number = static_cast<uint32_t>(m_formats.size());
  m_formats.push_back(xf.get());
  try {
    m_xfs.push_back(std::move(xf));
  } catch (...) {
    m_formats.pop_back();
    throw;
  }
  return m_formats.back();
}

uint32_t workbook::FormatNumber(xf_t* xf) {
  if (xf->m_book == this) return xf->m_number;
  auto [it, added] = m_adopted.try_emplace(xf, static_cast<uint32_t>(m_formats.size()));
  if (added) m_formats.push_back(xf);
  return it->second;
}

font_t* workbook::CopyFont(const font_t& from) {
  m_fonts.push_back(std::make_unique<font_t>(from));
  return m_fonts.back().get();
}

uint32_t workbook::InternText(const std::string& utf8, size_t max_units) {
  CGlobalRecords::char2str16(utf8, m_scratch);  // reuses the scratch buffer's memory
  if (m_scratch.size() > max_units) return kNoText;
  return m_texts->Intern(m_scratch);
}

std::u16string_view workbook::Text(uint32_t id) const { return m_texts->At(id); }
size_t workbook::TextCount() const { return m_texts->Size(); }

int workbook::Dump(const std::string& filename) {
  if (m_sheets.empty()) return NO_SHEETS;
  biff::WorkbookStream stream(*this);
  const int failed = stream.Plan();
  if (failed) return -failed;
  return WriteCompoundFile(filename, [&stream](ByteSink& sink) { return stream.Write(sink); });
}

int workbook::Dump(const std::u16string& filename) {
  if (m_sheets.empty()) return NO_SHEETS;
  std::string path;
  // Strict: a U+FFFD in place of a lone surrogate would name another file.
  if (!tkutf::ToUtf8Strict(filename, path)) return FILE_ERROR;
  return Dump(path);
}

}  // namespace xlswriter
