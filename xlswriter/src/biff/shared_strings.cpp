#include "biff/shared_strings.h"

#include "xlswriter/workbook.h"

namespace xlswriter {
namespace biff {

namespace {
constexpr size_t kStringHeader = 3;  // character count (2) and flags (1), never split
struct Bucket { uint32_t stream_pos; uint16_t record_offset; };
constexpr uint32_t kUnused = 0xFFFFFFFF;
}  // namespace

void SharedStrings::Start(const workbook& book) {
  m_book = &book;
  m_sst_of_text.assign(book.TextCount(), kUnused);
}

void SharedStrings::AddCell(const cell_t& cell) {
  if (cell.GetKind() != cell_t::LABEL) return;
  const uint32_t id = static_cast<const label_t&>(cell).GetTextId();
  ++m_total;
  if (m_sst_of_text[id] == kUnused) {
    m_sst_of_text[id] = static_cast<uint32_t>(m_strings.size());
    m_strings.push_back(id);
  }
}

void SharedStrings::Write(RecordStream& out) const {
  const uint32_t unique = static_cast<uint32_t>(m_strings.size());
  // Strings per EXTSST bucket: at least 8, and at most 128 buckets.
  const uint32_t per_bucket = std::max<uint32_t>(8, (unique + 127) / 128);
  std::vector<Bucket> buckets;

  out.Begin(rec::kSst);
  out.U32(m_total);
  out.U32(unique);
  for (uint32_t i = 0; i < unique; ++i) {
    const std::u16string_view s = m_book->Text(m_strings[i]);
    const bool compressed = RecordStream::Compressible(s.data(), s.size());
    const size_t char_size = compressed ? 1 : 2;
    const uint8_t flags = compressed ? 0 : 1;
    // The header and the first character stay in one record.
    const size_t first_piece = kStringHeader + (s.empty() ? 0 : char_size);
    if (out.DataSize() + first_piece > kMaxRecordData) {
      out.End();
      out.Begin(rec::kContinue);
    }
    if (i % per_bucket == 0) {
      buckets.push_back({static_cast<uint32_t>(out.Position()),
                         static_cast<uint16_t>(out.DataSize() + 4)});
    }
    out.U16(static_cast<uint16_t>(s.size()));
    out.U8(flags);
    size_t done = 0;
    while (done < s.size()) {
      const size_t room = (kMaxRecordData - out.DataSize()) / char_size;
      const size_t count = std::min(room, s.size() - done);
      out.Chars(s.data() + done, count, compressed);
      done += count;
      if (done < s.size()) {
        // The rest continues in a CONTINUE record that starts with the flags byte again.
        out.End();
        out.Begin(rec::kContinue);
        out.U8(flags);
      }
    }
  }
  out.End();

  out.Begin(rec::kExtSst);
  out.U16(static_cast<uint16_t>(per_bucket));
  for (const Bucket& b : buckets) {
    out.U32(b.stream_pos);
    out.U16(b.record_offset);
    out.U16(0);
  }
  out.End();
}

}  // namespace biff
}  // namespace xlswriter
