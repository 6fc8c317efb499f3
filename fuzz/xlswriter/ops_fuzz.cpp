// Drives the workbook writer with a sequence of operations read from the input: cells of every
// kind at any position (also outside the sheet), attribute setters with any option number,
// ranges, formula trees, notes and links with arbitrary bytes as text, then saves the workbook.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "xlswriter/xlslib.h"

using namespace xlswriter;

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_pos < m_size; }
  uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  uint32_t Small() { return Byte() % 12; }  // rows and columns near the origin
  uint32_t Position() {
    const uint8_t b = Byte();
    if (b == 255) return 65535;
    if (b == 254) return 65536;
    if (b == 253) return 0xFFFFFFFFu;
    return b % 16;
  }
  int32_t Option() { return static_cast<int32_t>(static_cast<int8_t>(Byte())); }
  std::string Text() {
    const size_t length = Byte() % 24;
    std::string s;
    for (size_t i = 0; i < length && More(); ++i) s.push_back(static_cast<char>(Byte()));
    return s;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  workbook wb;
  std::vector<worksheet*> sheets;
  std::vector<cell_t*> cells;  // only cells that are still alive (cleared on replacement risk)
  std::vector<font_t*> fonts;
  std::vector<xf_t*> formats{nullptr};
  std::vector<expression_node_t*> free_nodes;  // made and not yet given to a parent
  auto& factory = wb.GetFormulaFactory();
  auto pick_xf = [&] { return formats[in.Byte() % formats.size()]; };

  for (int steps = 0; in.More() && steps < 200; ++steps) {
    const uint8_t op = in.Byte() % 16;
    if (sheets.empty() && op != 0) {
      if (worksheet* s = wb.sheet("S")) sheets.push_back(s);
      continue;
    }
    worksheet* sheet = sheets.empty() ? nullptr : sheets[in.Byte() % sheets.size()];
    switch (op) {
      case 0: if (worksheet* s = wb.sheet(in.Text())) sheets.push_back(s); break;
      case 1:  // a name a font record cannot hold (empty, too long) makes no font
        if (font_t* f = wb.font(in.Text())) fonts.push_back(f);
        break;
      case 2: formats.push_back(wb.xformat()); break;
      case 3: {
        // A new cell may replace any cell we hold, so forget them all.
        cells.clear();
        const uint32_t row = in.Position(), col = in.Position();
        cell_t* c = nullptr;
        switch (in.Byte() % 5) {
          case 0: c = sheet->label(row, col, in.Text(), pick_xf()); break;
          case 1: c = sheet->number(row, col, in.Option() * 0.5, pick_xf()); break;
          case 2: c = sheet->boolean(row, col, in.Byte() & 1, pick_xf()); break;
          case 3: c = sheet->blank(row, col, pick_xf()); break;
          case 4: c = sheet->note(row, col, in.Text(), in.Text(), pick_xf()); break;
        }
        if (c) cells.push_back(c);
        break;
      }
      case 4: if (cell_t* c = sheet->FindCell(in.Small(), in.Small())) cells.push_back(c); break;
      case 5:
        if (!cells.empty()) {
          cell_t* c = cells[in.Byte() % cells.size()];
          switch (in.Byte() % 8) {
            case 0: c->fontbold(static_cast<boldness_option_t>(in.Option())); break;
            case 1: c->halign(static_cast<halign_option_t>(in.Option())); break;
            case 2: c->fillfgcolor(static_cast<color_name_t>(in.Option())); break;
            case 3: c->borderstyle(static_cast<border_side_t>(in.Option()),
                                   static_cast<border_style_t>(in.Option())); break;
            case 4: c->format(static_cast<format_number_t>(in.Option())); break;
            case 5: c->fontname(in.Text()); break;
            case 6: if (!fonts.empty()) c->font(fonts[in.Byte() % fonts.size()]); break;
            case 7: c->SetXF(pick_xf()); break;
          }
        }
        break;
      case 6: {
        cells.clear();  // a range makes blank cells but replaces none; keep it simple
        range* r = sheet->rangegroup(in.Small(), in.Small(), in.Small(), in.Small());
        r->fontitalic(true);
        r->fillstyle(static_cast<fill_option_t>(in.Option()));
        break;
      }
      case 7: sheet->merge(in.Position(), in.Position(), in.Position(), in.Position()); break;
      case 8: sheet->rowheight(in.Position(), static_cast<uint16_t>(in.Byte() * 9), pick_xf()); break;
      case 9: sheet->colwidth(in.Position(), static_cast<uint16_t>(in.Byte() * 300), pick_xf()); break;
      case 10:
        if (!cells.empty()) sheet->hyperLink(cells[in.Byte() % cells.size()], in.Text(), in.Text());
        break;
      case 11:
        if (!cells.empty()) {
          free_nodes.push_back(factory.cell(*cells[in.Byte() % cells.size()], CELL_RELATIVE_A1,
                                            static_cast<cell_op_class_t>(in.Byte())));
        }
        break;
      case 12:
        if (free_nodes.size() >= 2) {
          expression_node_t* b = free_nodes.back(); free_nodes.pop_back();
          expression_node_t* a = free_nodes.back(); free_nodes.pop_back();
          free_nodes.push_back(factory.f(static_cast<expr_function_code_t>(in.Byte()), a, b));
        } else {
          free_nodes.push_back(factory.f(FUNC_PI));
        }
        break;
      case 13:
        if (!free_nodes.empty()) {
          cells.clear();
          expression_node_t* root = free_nodes.back();
          if (sheet->formula(in.Position(), in.Position(), root, true)) free_nodes.pop_back();
        }
        break;
      case 14: {
        xf_t* xf = formats[in.Byte() % formats.size()];
        if (xf && !fonts.empty()) xf->SetFont(fonts[in.Byte() % fonts.size()]);
        break;
      }
      case 15: if (!fonts.empty()) fonts[in.Byte() % fonts.size()]->SetHeight(in.Byte() * 20); break;
    }
  }
  char path[] = "/tmp/xlswriter_fuzz_XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) {
    close(fd);
    const int status = wb.Dump(std::string(path));
    if (status > 0) abort();  // statuses are 0 or negative
    unlink(path);
  }
  for (expression_node_t* node : free_nodes) node->DestroyAST();
  return 0;
}
