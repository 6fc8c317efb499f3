#include "biff/sheet_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "biff/notes.h"
#include "biff/shared_strings.h"
#include "biff/style_table.h"
#include "xlswriter/workbook.h"

namespace xlswriter {
namespace biff {

namespace {

constexpr uint32_t kRowsPerBlock = 32;
constexpr size_t kMergesPerRecord = 1026;
constexpr uint16_t kDefaultRowTwips = 255;
constexpr uint8_t kErrorNum = 0x24;  // the error value #NUM!
// Values of the sheet's one-value settings records.
constexpr uint16_t kCalcAutomatic = 1;      // CALCMODE
constexpr uint16_t kCalcIterations = 100;   // CALCCOUNT: most iterations of a circular reference
constexpr uint16_t kA1References = 1;       // REFMODE
constexpr uint16_t kIterationOff = 0;       // ITERATION
// WSBOOL: automatic page breaks shown, outline symbols shown, summary rows below and summary
// columns to the right of their details.
constexpr uint16_t kSheetFlags = 0x04C1;

using CellMap = worksheet::cell_map_t;

// Row, column and format index: the first six bytes of every cell record.
template <size_t N>
void PutPosition(uint8_t (&data)[N], uint16_t row, uint16_t col, uint16_t xf) {
  RecordStream::Put16(data, row);
  RecordStream::Put16(data + 2, col);
  RecordStream::Put16(data + 4, xf);
}

void WriteCell(RecordStream& out, const cell_t& cell, uint16_t xf, const SharedStrings& strings) {
  const uint16_t row = static_cast<uint16_t>(cell.GetRow());
  const uint16_t col = static_cast<uint16_t>(cell.GetCol());
  switch (cell.GetKind()) {
    case cell_t::LABEL: {
      uint8_t data[10];
      PutPosition(data, row, col, xf);
      RecordStream::Put32(data + 6, strings.Index(static_cast<const label_t&>(cell).GetTextId()));
      out.Record(rec::kLabelSst, data);
      break;
    }
    case cell_t::NUMBER: {
      const double value = static_cast<const number_t&>(cell).GetNumber();
      if (!std::isfinite(value)) {
        // A number of the file is never NaN or infinite: such a value is the error #NUM!, as a
        // formula that made it would show.
        uint8_t data[8];
        PutPosition(data, row, col, xf);
        data[6] = kErrorNum;
        data[7] = 1;  // an error, not a boolean
        out.Record(rec::kBoolErr, data);
        break;
      }
      // Nor subnormal or negative zero: both are 0.
      const double stored = std::fpclassify(value) == FP_SUBNORMAL || value == 0 ? 0.0 : value;
      uint8_t data[14];
      PutPosition(data, row, col, xf);
      std::memcpy(data + 6, &stored, 8);  // IEEE 754, little-endian like the file
      out.Record(rec::kNumber, data);
      break;
    }
    case cell_t::BOOLEAN: {
      uint8_t data[8];
      PutPosition(data, row, col, xf);
      data[6] = static_cast<const boolean_t&>(cell).GetBoolean() ? 1 : 0;
      data[7] = 0;
      out.Record(rec::kBoolErr, data);
      break;
    }
    case cell_t::FORMULA: {
      std::vector<uint8_t> tokens;
      static_cast<const formula_t&>(cell).GetAST()->AppendTokens(tokens);
      out.Begin(rec::kFormula);
      out.U16(row); out.U16(col); out.U16(xf);
      out.F64(0.0);      // no cached result: readers calculate it
      out.U16(0x0003);   // always calculate, calculate on load
      out.U32(0);
      out.U16(static_cast<uint16_t>(tokens.size()));
      out.Raw(tokens);
      out.End();
      break;
    }
    case cell_t::BLANK:
    case cell_t::NOTE: {  // a note's position keeps its format
      uint8_t data[6];
      PutPosition(data, row, col, xf);
      out.Record(rec::kBlank, data);
      break;
    }
  }
}

void WriteRow(RecordStream& out, uint32_t row, uint16_t first_col, uint16_t last_col_plus1,
              const worksheet::row_info_t* info, const StyleTable& styles) {
  out.Begin(rec::kRow);
  out.U16(static_cast<uint16_t>(row));
  out.U16(first_col);
  out.U16(last_col_plus1);
  // A height of 0 hides the row: the record holds at least 2 twentieths of a point, so the row
  // keeps the default height for when it is shown again.
  const bool hidden = info && info->height_twips == 0;
  out.U16(info && !hidden ? info->height_twips : kDefaultRowTwips);
  out.U16(0);
  out.U16(0);
  uint16_t flags = 0x0100;
  if (hidden) flags |= 0x0020;
  if (info) flags |= 0x0040;              // height set by hand
  if (info && info->xf) flags |= 0x0080;  // the row has a format
  out.U16(flags);
  out.U16(info && info->xf ? styles.XfIndex(info->xf) : StyleTable::kDefaultXfIndex);
  out.End();
}

// A row that gets a ROW record: one that holds cells (first and last column plus one) or has a
// height or format of its own (0, 0 when it holds no cells).
struct RowSpan {
  uint32_t row;
  uint16_t first_col;
  uint16_t last_col_plus1;
};

std::vector<RowSpan> RowSpans(const worksheet& sheet) {
  std::vector<RowSpan> with_cells;
  sheet.Cells().for_each_row([&](uint32_t row, const cell_t& first, const cell_t& last) {
    with_cells.push_back({row, static_cast<uint16_t>(first.GetCol()), static_cast<uint16_t>(last.GetCol() + 1)});
  });
  const auto& infos = sheet.RowInfo();
  std::vector<RowSpan> spans;
  spans.reserve(with_cells.size() + infos.size());
  auto info = infos.begin();
  for (const RowSpan& span : with_cells) {
    for (; info != infos.end() && info->first < span.row; ++info) spans.push_back({info->first, 0, 0});
    if (info != infos.end() && info->first == span.row) ++info;
    spans.push_back(span);
  }
  for (; info != infos.end(); ++info) spans.push_back({info->first, 0, 0});
  return spans;
}

// Rows in blocks of 32: the block's ROW records, then its cells.
void WriteCellTable(RecordStream& out, const worksheet& sheet, const StyleTable& styles,
                    const SharedStrings& strings) {
  const CellMap& cells = sheet.Cells();
  const auto& rows = sheet.RowInfo();
  const std::vector<RowSpan> spans = RowSpans(sheet);

  auto cell_it = cells.begin();
  uint32_t last_xf = 0xFFFFFFFF;
  uint16_t last_index = StyleTable::kDefaultXfIndex;
  for (size_t block = 0; block < spans.size(); block += kRowsPerBlock) {
    const size_t block_end = std::min(spans.size(), block + kRowsPerBlock);
    for (size_t i = block; i < block_end; ++i) {
      const RowSpan& span = spans[i];
      const auto info = rows.empty() ? rows.end() : rows.find(span.row);
      WriteRow(out, span.row, span.first_col, span.last_col_plus1,
               info == rows.end() ? nullptr : &info->second, styles);
    }
    const uint32_t block_last_row = spans[block_end - 1].row;
    for (; cell_it != cells.end() && cell_it->second->GetRow() <= block_last_row; ++cell_it) {
      const cell_t& cell = *cell_it->second;
      if (cell.GetXFNumber() != last_xf) {
        last_xf = cell.GetXFNumber();
        last_index = styles.XfIndexOfNumber(last_xf);
      }
      WriteCell(out, cell, last_index, strings);
    }
  }
}

void WriteDimensions(RecordStream& out, const worksheet& sheet) {
  uint32_t first_row = 0, last_row_plus1 = 0;
  uint16_t first_col = 0, last_col_plus1 = 0;
  const CellMap& cells = sheet.Cells();
  if (!cells.empty()) {
    first_row = cells.first_row();
    last_row_plus1 = cells.last_row() + 1;
    uint32_t min_col = kMaxCols, max_col = 0;
    cells.for_each_row([&](uint32_t, const cell_t& first, const cell_t& last) {
      min_col = std::min(min_col, first.GetCol());
      max_col = std::max(max_col, last.GetCol());
    });
    first_col = static_cast<uint16_t>(min_col);
    last_col_plus1 = static_cast<uint16_t>(max_col + 1);
  }
  out.Begin(rec::kDimensions);
  out.U32(first_row);
  out.U32(last_row_plus1);
  out.U16(first_col);
  out.U16(last_col_plus1);
  out.U16(0);
  out.End();
}

void WriteWindow2(RecordStream& out, bool first_sheet) {
  out.Begin(rec::kWindow2);
  // Grid, headers, zeros, automatic grid colour, outline symbols; the first sheet is selected
  // and shown.
  out.U16(first_sheet ? 0x06B6 : 0x00B6);
  out.U16(0);
  out.U16(0);
  out.U32(64);
  out.U16(0);
  out.U16(0);
  out.U32(0);
  out.End();
}

void WriteMerges(RecordStream& out, const worksheet& sheet) {
  const auto& merges = sheet.Merges();
  for (size_t start = 0; start < merges.size(); start += kMergesPerRecord) {
    const size_t count = std::min(kMergesPerRecord, merges.size() - start);
    out.Begin(rec::kMergeCells);
    out.U16(static_cast<uint16_t>(count));
    for (size_t i = start; i < start + count; ++i) {
      out.U16(merges[i].row1);
      out.U16(merges[i].row2);
      out.U16(merges[i].col1);
      out.U16(merges[i].col2);
    }
    out.End();
  }
}

constexpr uint8_t kHlinkClsid[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                     0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr uint8_t kUrlMonikerClsid[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                          0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};

void WriteHyperlinks(RecordStream& out, const worksheet& sheet) {
  for (const worksheet::hyperlink_t& link : sheet.Hyperlinks()) {
    out.Begin(rec::kHlink);
    out.U16(link.row);
    out.U16(link.row);
    out.U16(link.col);
    out.U16(link.col);
    out.Raw(kHlinkClsid, sizeof kHlinkClsid);
    out.U32(2);
    const bool has_mark = !link.mark.empty();
    out.U32(0x01 | 0x02 | (has_mark ? 0x08 : 0));  // moniker, absolute, location
    out.Raw(kUrlMonikerClsid, sizeof kUrlMonikerClsid);
    out.U32(static_cast<uint32_t>((link.url.size() + 1) * 2));
    out.Chars(link.url.data(), link.url.size(), false);
    out.U16(0);
    if (has_mark) {
      out.U32(static_cast<uint32_t>(link.mark.size() + 1));
      out.Chars(link.mark.data(), link.mark.size(), false);
      out.U16(0);
    }
    out.End();
  }
}

}  // namespace

void WriteSheet(RecordStream& out, const worksheet& sheet, size_t sheet_index,
                const StyleTable& styles, const SharedStrings& strings, const Notes& notes) {
  out.Bof(bof::kWorksheet);
  out.Record16(rec::kCalcMode, kCalcAutomatic);
  out.Record16(rec::kCalcCount, kCalcIterations);
  out.Record16(rec::kRefMode, kA1References);
  out.Record16(rec::kIteration, kIterationOff);
  out.Begin(rec::kDelta);
  out.F64(0.001);
  out.End();
  out.Begin(rec::kDefaultRowHeight);
  out.U16(0);
  out.U16(kDefaultRowTwips);
  out.End();
  out.Record16(rec::kWsBool, kSheetFlags);
  out.Record16(rec::kDefColWidth, sheet.GetDefaultColwidth());
  for (const auto& [col, info] : sheet.ColInfo()) {
    out.Begin(rec::kColInfo);
    out.U16(static_cast<uint16_t>(col));
    out.U16(static_cast<uint16_t>(col));
    out.U16(info.width);
    out.U16(info.xf ? styles.XfIndex(info.xf) : StyleTable::kDefaultXfIndex);
    out.U16(0);
    out.U16(0);
    out.End();
  }
  WriteDimensions(out, sheet);
  WriteCellTable(out, sheet, styles, strings);
  notes.WriteSheet(out, sheet_index);
  WriteWindow2(out, sheet_index == 0);
  WriteMerges(out, sheet);
  WriteHyperlinks(out, sheet);
  out.Begin(rec::kEof);
  out.End();
}

}  // namespace biff
}  // namespace xlswriter
