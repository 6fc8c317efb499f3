#include "biff/notes.h"

#include <algorithm>

#include "xlswriter/workbook.h"

namespace xlswriter {
namespace biff {

namespace {

constexpr uint32_t kShapesPerCluster = 1024;
constexpr uint32_t kMaxNotesPerSheet = 65534;  // object ids are 16-bit, 0 unused
constexpr uint32_t kMaxDrawings = 4094;         // a drawing's id has 12 bits, 0xFFF unused

// OfficeArt record ids.
constexpr uint16_t kDggContainer = 0xF000, kDgg = 0xF006, kDgContainer = 0xF002, kDg = 0xF008,
                   kSpgrContainer = 0xF003, kSpContainer = 0xF004, kSpgr = 0xF009, kSp = 0xF00A,
                   kOpt = 0xF00B, kClientAnchor = 0xF010, kClientData = 0xF011,
                   kClientTextbox = 0xF00D;
constexpr uint16_t kTextBoxShape = 202;

struct Property { uint16_t id; uint32_t value; };
// A note's look: its text id, fit the shape to the text, the tooltip fill colour, a shadow,
// hidden until the cell is pointed at.
constexpr Property kNoteProperties[] = {
    {0x0080, 0x00000000}, {0x00BF, 0x00080008}, {0x0181, 0x08000050}, {0x0183, 0x08000050},
    {0x01BF, 0x00100010}, {0x0201, 0x00000000}, {0x023F, 0x00030003}, {0x03BF, 0x00020002},
};
constexpr uint32_t kPropertyCount = sizeof kNoteProperties / sizeof kNoteProperties[0];

constexpr uint32_t kSpLength = 16 + (8 + 6 * kPropertyCount) + 26 + 8 + 8;
constexpr uint32_t kPatriarchLength = 48;

void Header(RecordStream& out, uint16_t version, uint16_t instance, uint16_t type,
            uint32_t length) {
  out.U16(static_cast<uint16_t>(version | instance << 4));
  out.U16(type);
  out.U32(length);
}

void WriteShape(RecordStream& out, uint32_t shape_id, const note_t& note) {
  Header(out, 0xF, 0, kSpContainer, kSpLength);
  Header(out, 2, kTextBoxShape, kSp, 8);
  out.U32(shape_id);
  out.U32(0x0A00);  // has an anchor and a shape type
  Header(out, 3, kPropertyCount, kOpt, 6 * kPropertyCount);
  for (const Property& p : kNoteProperties) {
    out.U16(p.id);
    out.U32(p.value);
  }
  // Anchored right of the cell, three columns wide and five rows high, inside the sheet.
  const uint16_t col = static_cast<uint16_t>(std::min<uint32_t>(note.GetCol() + 1, 252));
  const uint16_t row = static_cast<uint16_t>(std::min<uint32_t>(note.GetRow(), 65530));
  Header(out, 0, 0, kClientAnchor, 18);
  out.U16(0x0003);
  out.U16(col);
  out.U16(0x000F);
  out.U16(row);
  out.U16(0x000F);
  out.U16(static_cast<uint16_t>(col + 2));
  out.U16(0x000F);
  out.U16(static_cast<uint16_t>(row + 4));
  out.U16(0x000F);
  Header(out, 0, 0, kClientData, 0);
}

void WriteObj(RecordStream& out, uint16_t object_id) {
  out.Begin(rec::kObj);
  out.U16(0x15);  // ftCmo
  out.U16(0x12);
  out.U16(0x19);  // a note
  out.U16(object_id);
  out.U16(0x0011);  // locked, printed
  out.Zeros(12);
  out.U16(0x0D);  // ftNts
  out.U16(0x16);
  for (int i = 0; i < 16; ++i) out.U8(static_cast<uint8_t>(object_id * 7 + i));  // note GUID
  out.U16(0);
  out.U32(0);
  out.U16(0);  // ftEnd
  out.U16(0);
  out.End();
}

void WriteTxo(RecordStream& out, const std::u16string& text) {
  out.Begin(rec::kTxo);
  out.U16(0x0212);  // left and top aligned, text locked
  out.U16(0);
  out.Zeros(6);
  out.U16(static_cast<uint16_t>(text.size()));
  out.U16(text.empty() ? 0 : 16);
  out.U16(0);
  out.U16(0);
  out.End();
  if (text.empty()) return;
  const bool compressed = RecordStream::Compressible(text.data(), text.size());
  const size_t char_size = compressed ? 1 : 2;
  size_t done = 0;
  while (done < text.size()) {
    const size_t count = std::min((kMaxRecordData - 1) / char_size, text.size() - done);
    out.Begin(rec::kContinue);
    out.U8(compressed ? 0 : 1);
    out.Chars(text.data() + done, count, compressed);
    out.End();
    done += count;
  }
  out.Begin(rec::kContinue);  // formatting runs: font 0 from the start, and the end mark
  out.U16(0);
  out.U16(0);
  out.U32(0);
  out.U16(static_cast<uint16_t>(text.size()));
  out.U16(0);
  out.U32(0);
  out.End();
}

}  // namespace

int Notes::Plan(const workbook& book) {
  int failed = 0;
  uint32_t next_cluster = 1;
  for (const auto& sheet : book.Sheets()) {
    SheetPlan plan;
    if (sheet->NoteCount() > 0) {
      for (const auto& [key, cell] : sheet->Cells()) {
        if (cell->GetKind() == cell_t::NOTE) plan.notes.push_back(static_cast<const note_t*>(cell));
      }
    }
    if (plan.notes.size() > kMaxNotesPerSheet) failed |= STEP_TOO_MANY_NOTES;
    if (!plan.notes.empty()) {
      // Each sheet with notes is a drawing of its own; past the last drawing id the drawing
      // would take another's id, and its notes would be shown on the wrong sheet or not at all.
      if (m_drawings >= kMaxDrawings) failed |= STEP_TOO_MANY_NOTES;
      plan.drawing_id = ++m_drawings;
      plan.first_shape_id = next_cluster * kShapesPerCluster;
      uint32_t shapes = static_cast<uint32_t>(plan.notes.size()) + 1;
      m_shapes += shapes;
      m_max_shape_id = plan.first_shape_id + shapes - 1;
      while (shapes > 0) {
        const uint32_t used = std::min(shapes, kShapesPerCluster);
        m_clusters.push_back({plan.drawing_id, used});
        shapes -= used;
        ++next_cluster;
      }
    }
    m_sheets.push_back(std::move(plan));
  }
  return failed;
}

void Notes::WriteDrawingGroup(RecordStream& out) const {
  if (m_drawings == 0) return;
  const uint32_t dgg_length = 16 + 8 * static_cast<uint32_t>(m_clusters.size());
  out.Begin(rec::kMsoDrawingGroup);
  Header(out, 0xF, 0, kDggContainer, 8 + dgg_length);
  Header(out, 0, 0, kDgg, dgg_length);
  out.U32(m_max_shape_id + 1);
  out.U32(static_cast<uint32_t>(m_clusters.size()) + 1);
  out.U32(m_shapes);
  out.U32(m_drawings);
  // Each drawing (each sheet with notes) has a cluster of its own, so a workbook of more than
  // about a thousand such sheets fills the record: the list goes on in CONTINUE records,
  // whose data readers join to the record's.
  for (const Cluster& c : m_clusters) {
    if (out.DataSize() + 8 > kMaxRecordData) {
      out.End();
      out.Begin(rec::kContinue);
    }
    out.U32(c.drawing_id);
    out.U32(c.used);
  }
  out.End();
}

void Notes::WriteSheet(RecordStream& out, size_t sheet_index) const {
  const SheetPlan& plan = m_sheets[sheet_index];
  if (plan.notes.empty()) return;
  const uint32_t count = static_cast<uint32_t>(plan.notes.size());
  const uint32_t group_length = kPatriarchLength + count * (8 + kSpLength);
  for (uint32_t i = 0; i < count; ++i) {
    const note_t& note = *plan.notes[i];
    out.Begin(rec::kMsoDrawing);
    if (i == 0) {
      Header(out, 0xF, 0, kDgContainer, 16 + 8 + group_length);
      Header(out, 0, static_cast<uint16_t>(plan.drawing_id), kDg, 8);
      out.U32(count + 1);
      out.U32(plan.first_shape_id + count);
      Header(out, 0xF, 0, kSpgrContainer, group_length);
      Header(out, 0xF, 0, kSpContainer, 40);
      Header(out, 1, 0, kSpgr, 16);
      out.Zeros(16);
      Header(out, 2, 0, kSp, 8);
      out.U32(plan.first_shape_id);
      out.U32(0x0005);  // the group's patriarch
    }
    WriteShape(out, plan.first_shape_id + 1 + i, note);
    out.End();
    WriteObj(out, static_cast<uint16_t>(i + 1));
    out.Begin(rec::kMsoDrawing);
    Header(out, 0, 0, kClientTextbox, 0);
    out.End();
    WriteTxo(out, note.GetText());
  }
  for (uint32_t i = 0; i < count; ++i) {
    const note_t& note = *plan.notes[i];
    out.Begin(rec::kNote);
    out.U16(static_cast<uint16_t>(note.GetRow()));
    out.U16(static_cast<uint16_t>(note.GetCol()));
    out.U16(0);  // shown only when the cell is pointed at
    out.U16(static_cast<uint16_t>(i + 1));
    out.String16(note.GetAuthor());
    out.U8(0);
    out.End();
  }
}

}  // namespace biff
}  // namespace xlswriter
