// The bytes of a BIFF8 stream, written record by record in little-endian order. Records are
// built in a small buffer that goes to the sink whenever a new record starts and the buffer
// holds 64 KB: a workbook of any size costs that much memory while it is written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "byte_sink.h"

namespace xlswriter {
namespace biff {

// Grows without zero-filling: every byte is written right after it is made.
template <typename T>
struct uninitialized_allocator : std::allocator<T> {
  template <typename U>
  struct rebind { using other = uninitialized_allocator<U>; };
  uninitialized_allocator() = default;
  template <typename U>
  uninitialized_allocator(const uninitialized_allocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
};
using ByteBuffer = std::vector<uint8_t, uninitialized_allocator<uint8_t>>;

constexpr size_t kMaxRecordData = 8224;  // bytes of data one record (or CONTINUE) may hold

namespace rec {
constexpr uint16_t kFormula = 0x0006, kEof = 0x000A, kCalcCount = 0x000C, kCalcMode = 0x000D,
                   kRefMode = 0x000F, kIteration = 0x0011, kDelta = 0x0010, kWindowProtect = 0x0019,
                   kProtect = 0x0012, kPassword = 0x0013, kNote = 0x001C, kSelection = 0x001D,
                   kDateMode = 0x0022, kFont = 0x0031, kWindow1 = 0x003D, kBackup = 0x0040,
                   kCodepage = 0x0042, kDefColWidth = 0x0055, kContinue = 0x003C,
                   kObj = 0x005D, kColInfo = 0x007D, kGuts = 0x0080, kWsBool = 0x0081,
                   kBoundSheet = 0x0085, kCountry = 0x008C, kHideObj = 0x008D,
                   kPalette = 0x0092, kFnGroupCount = 0x009C, kPrecision = 0x000E,
                   kMsoDrawingGroup = 0x00EB, kMsoDrawing = 0x00EC, kSst = 0x00FC,
                   kLabelSst = 0x00FD, kExtSst = 0x00FF, kMergeCells = 0x00E5,
                   kBookBool = 0x00DA, kXf = 0x00E0, kInterfaceHdr = 0x00E1,
                   kInterfaceEnd = 0x00E2, kMms = 0x00C1, kTxo = 0x01B6, kHlink = 0x01B8,
                   kDimensions = 0x0200, kBlank = 0x0201, kNumber = 0x0203, kBoolErr = 0x0205,
                   kRow = 0x0208, kWindow2 = 0x023E, kStyle = 0x0293, kFormat = 0x041E,
                   kDefaultRowHeight = 0x0225, kBof = 0x0809;
}  // namespace rec

// Fields of the beginning-of-stream record (BOF) that opens each substream.
namespace bof {
constexpr uint16_t kBiff8 = 0x0600;            // format version
constexpr uint16_t kWorkbookGlobals = 0x0005;  // substream types
constexpr uint16_t kWorksheet = 0x0010;
constexpr uint16_t kBuild = 0x0DBB;            // build and year of the writing application
constexpr uint16_t kBuildYear = 0x07CC;
constexpr uint32_t kFileHistory = 0x00000041;  // file-history flags
constexpr uint32_t kLowestVersion = 0x00000006;  // lowest BIFF version that reads every record
}  // namespace bof

class RecordStream {
 public:
  explicit RecordStream(ByteSink& sink) : m_sink(sink) { m_bytes.reserve(kFlushBytes + 2 * kMaxRecordData); }
  RecordStream(const RecordStream&) = delete;
  RecordStream& operator=(const RecordStream&) = delete;

  // Bytes written so far, handed over or not.
  size_t Position() const { return m_handed_over + m_bytes.size(); }
  // Hands the rest to the sink; false when the sink refused any of the stream.
  [[nodiscard]] bool Finish() {
    HandOver();
    return m_sink_ok;
  }

  // Starts a record; End fills in its length.
  void Begin(uint16_t type) {
    HandOverWhenFull();
    U16(type);
    m_length_at = m_bytes.size();
    U16(0);
  }
  void End() {
    const size_t length = m_bytes.size() - m_length_at - 2;
    m_bytes[m_length_at] = static_cast<uint8_t>(length);
    m_bytes[m_length_at + 1] = static_cast<uint8_t>(length >> 8);
  }
  // Bytes of data in the record begun last.
  size_t DataSize() const { return m_bytes.size() - m_length_at - 2; }

  void U8(uint8_t v) { m_bytes.push_back(v); }
  void U16(uint16_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
  }
  void Raw(const uint8_t* data, size_t size) { m_bytes.insert(m_bytes.end(), data, data + size); }
  void Raw(const std::vector<uint8_t>& data) { Raw(data.data(), data.size()); }
  // A whole small record at once: its type, length and data.
  template <size_t N>
  void Record(uint16_t type, const uint8_t (&data)[N]) {
    static_assert(N <= kMaxRecordData, "record too long");
    HandOverWhenFull();
    const size_t at = m_bytes.size();
    m_bytes.resize(at + 4 + N);
    uint8_t* p = m_bytes.data() + at;
    p[0] = static_cast<uint8_t>(type);
    p[1] = static_cast<uint8_t>(type >> 8);
    p[2] = static_cast<uint8_t>(N);
    p[3] = static_cast<uint8_t>(N >> 8);
    std::memcpy(p + 4, data, N);
  }
  // A record whose data is one 16-bit value.
  void Record16(uint16_t type, uint16_t value) {
    uint8_t data[2];
    Put16(data, value);
    Record(type, data);
  }
  // The BOF record that opens a substream of the type (bof::kWorkbookGlobals, bof::kWorksheet).
  void Bof(uint16_t substream) {
    Begin(rec::kBof);
    U16(bof::kBiff8);
    U16(substream);
    U16(bof::kBuild);
    U16(bof::kBuildYear);
    U32(bof::kFileHistory);
    U32(bof::kLowestVersion);
    End();
  }
  static void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
  static void Put32(uint8_t* p, uint32_t v) {
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
  }
  void Zeros(size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
  // Fills in a 32-bit field written earlier at a stream position.
  void Patch32(size_t at, uint32_t v) {
    uint8_t bytes[4];
    Put32(bytes, v);
    if (at >= m_handed_over) {
      std::memcpy(m_bytes.data() + (at - m_handed_over), bytes, sizeof bytes);
    } else if (m_sink_ok && !m_sink.Overwrite(at, bytes, sizeof bytes)) {
      m_sink_ok = false;
    }
  }

  // Characters of a BIFF8 string: one byte each when every unit fits (flag 0), else two.
  static bool Compressible(const char16_t* text, size_t units) {
    for (size_t i = 0; i < units; ++i) if (text[i] > 0xFF) return false;
    return true;
  }
  void Chars(const char16_t* text, size_t units, bool compressed) {
    if (compressed) {
      for (size_t i = 0; i < units; ++i) U8(static_cast<uint8_t>(text[i]));
    } else {
      for (size_t i = 0; i < units; ++i) U16(text[i]);
    }
  }
  // ShortXLUnicodeString (8-bit length) and XLUnicodeString (16-bit length).
  void ShortString(const std::u16string& s) {
    const bool c = Compressible(s.data(), s.size());
    U8(static_cast<uint8_t>(s.size()));
    U8(c ? 0 : 1);
    Chars(s.data(), s.size(), c);
  }
  void String16(const std::u16string& s) {
    const bool c = Compressible(s.data(), s.size());
    U16(static_cast<uint16_t>(s.size()));
    U8(c ? 0 : 1);
    Chars(s.data(), s.size(), c);
  }

 private:
  static constexpr size_t kFlushBytes = 64 * 1024;

  void HandOverWhenFull() {
    if (m_bytes.size() >= kFlushBytes) HandOver();
  }
  void HandOver() {
    if (m_bytes.empty()) return;
    // After a refusal the rest is dropped: the save has failed.
    if (m_sink_ok && !m_sink.Append(m_bytes.data(), m_bytes.size())) m_sink_ok = false;
    m_handed_over += m_bytes.size();
    m_bytes.clear();
  }

  ByteSink& m_sink;
  bool m_sink_ok = true;
  size_t m_handed_over = 0;  // stream position of m_bytes[0]
  ByteBuffer m_bytes;
  size_t m_length_at = 0;    // in m_bytes
};

}  // namespace biff
}  // namespace xlswriter
