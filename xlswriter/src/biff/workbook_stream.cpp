#include "biff/workbook_stream.h"

#include "biff/notes.h"
#include "biff/record_stream.h"
#include "biff/shared_strings.h"
#include "biff/sheet_writer.h"
#include "biff/style_table.h"
#include "xlswriter/workbook.h"

namespace xlswriter {
namespace biff {

namespace {

void WriteBof(RecordStream& out) {
  out.Begin(rec::kBof);
  out.U16(0x0600);
  out.U16(0x0005);  // workbook globals
  out.U16(0x0DBB);
  out.U16(0x07CC);
  out.U32(0x00000041);
  out.U32(0x00000006);
  out.End();
}

void Simple16(RecordStream& out, uint16_t type, uint16_t value) {
  out.Begin(type);
  out.U16(value);
  out.End();
}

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

int BuildWorkbookStream(const workbook& book, ByteBuffer& stream) {
  StyleTable styles;
  Notes notes;
  int failed = styles.Build(book);
  failed |= notes.Plan(book);
  if (failed) return failed;
  SharedStrings strings;
  strings.Collect(book);

  // One allocation for the whole stream in the common case: about 24 bytes a cell record
  // (ROW records included) and the text of the shared strings.
  size_t estimate = 64 * 1024 + strings.CharacterBytes();
  for (const auto& sheet : book.Sheets()) estimate += sheet->Cells().size() * 24;
  RecordStream out;
  out.Bytes().reserve(estimate);
  WriteBof(out);
  Simple16(out, rec::kInterfaceHdr, 1200);
  out.Begin(rec::kMms);
  out.U16(0);
  out.End();
  out.Begin(rec::kInterfaceEnd);
  out.End();
  Simple16(out, rec::kCodepage, 1200);  // UTF-16 text
  Simple16(out, rec::kWindowProtect, 0);
  Simple16(out, rec::kProtect, 0);
  Simple16(out, rec::kPassword, 0);
  WriteWindow1(out);
  Simple16(out, rec::kBackup, 0);
  Simple16(out, rec::kHideObj, 0);
  Simple16(out, rec::kDateMode, 0);
  Simple16(out, rec::kPrecision, 1);
  Simple16(out, rec::kBookBool, 0);
  styles.WriteFonts(out);
  styles.WriteFormats(out);
  styles.WriteXfs(out);
  styles.WriteStyles(out);

  std::vector<size_t> position_fields;
  for (const auto& sheet : book.Sheets()) {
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
  notes.WriteDrawingGroup(out);
  strings.Write(out);
  out.Begin(rec::kEof);
  out.End();

  for (size_t i = 0; i < book.Sheets().size(); ++i) {
    out.Patch32(position_fields[i], static_cast<uint32_t>(out.Position()));
    WriteSheet(out, *book.Sheets()[i], i, styles, strings, notes);
  }
  stream.swap(out.Bytes());
  return 0;
}

}  // namespace biff
}  // namespace xlswriter
