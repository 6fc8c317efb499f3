#include "biff/workbook_stream.h"

#include <vector>

#include "biff/record_stream.h"
#include "biff/sheet_writer.h"
#include "xlswriter/workbook.h"

namespace xlswriter {
namespace biff {

namespace {

constexpr uint16_t kUtf16Codepage = 1200;

void WriteWindow1(RecordStream& out) {
  out.Begin(rec::kWindow1);
  out.U16(0x0168);
  out.U16(0x001E);
  out.U16(0x3A5C);
  out.U16(0x2328);
  out.U16(0x0038);  // horizontal and vertical scroll bars, sheet tabs
  out.U16(0);       // active sheet
  out.U16(0);       // first visible tab
  out.U16(1);       // selected sheets
  out.U16(0x0258);  // tab bar width ratio
  out.End();
}

}  // namespace

// One walk over the cells collects what the globals list: formats and shared strings.
int WorkbookStream::Plan() {
  m_styles.Start(m_book);
  m_strings.Start(m_book);
  for (const auto& sheet : m_book.Sheets()) {
    for (const auto& [key, cell] : sheet->Cells()) {
      m_styles.AddCell(*cell);
      m_strings.AddCell(*cell);
    }
    m_styles.AddRowsAndColumns(*sheet);
  }
  return m_styles.Finish() | m_notes.Plan(m_book);
}

bool WorkbookStream::Write(ByteSink& sink) const {
  RecordStream out(sink);
  out.Bof(bof::kWorkbookGlobals);
  out.Record16(rec::kInterfaceHdr, kUtf16Codepage);
  out.Record16(rec::kMms, 0);
  out.Begin(rec::kInterfaceEnd);
  out.End();
  out.Record16(rec::kCodepage, kUtf16Codepage);
  out.Record16(rec::kWindowProtect, 0);
  out.Record16(rec::kProtect, 0);
  out.Record16(rec::kPassword, 0);
  WriteWindow1(out);
  out.Record16(rec::kBackup, 0);
  out.Record16(rec::kHideObj, 0);
  out.Record16(rec::kDateMode, 0);
  out.Record16(rec::kPrecision, 1);
  out.Record16(rec::kBookBool, 0);
  m_styles.WriteFonts(out);
  m_styles.WriteFormats(out);
  m_styles.WriteXfs(out);
  m_styles.WriteStyles(out);

  std::vector<size_t> position_fields;
  for (const auto& sheet : m_book.Sheets()) {
    out.Begin(rec::kBoundSheet);
    position_fields.push_back(out.Position());
    out.U32(0);  // stream position of the sheet's BOF, filled in below
    out.U8(0);   // visible
    out.U8(0);   // worksheet
    out.ShortString(sheet->GetName());
    out.End();
  }
  out.Begin(rec::kCountry);
  out.U16(1);
  out.U16(1);
  out.End();
  m_notes.WriteDrawingGroup(out);
  m_strings.Write(out);
  out.Begin(rec::kEof);
  out.End();

  for (size_t i = 0; i < m_book.Sheets().size(); ++i) {
    out.Patch32(position_fields[i], static_cast<uint32_t>(out.Position()));
    WriteSheet(out, *m_book.Sheets()[i], i, m_styles, m_strings, m_notes);
  }
  return out.Finish();
}

}  // namespace biff
}  // namespace xlswriter
