// A plain model of how the module shares fonts and cell formats between cells, rows and columns:
// registered objects change for everyone who uses them; a cell or range attribute command first
// gives the cell a private copy of a format used more than once (or of the default format), and a
// private copy of a font used by more than one format (or of the default font). A test drives the
// module and this model with the same commands and compares what a reader finds in the saved file
// with what the model says each cell shows.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tabrel_test {

struct ModelFont {
  std::string name = "Arial";
  int height = 200, weight = 400, underline = 0, script = 0, colour = 0x7FFF;
  bool italic = false, strikeout = false, shadow = false;
};

struct ModelFormat {
  int font = -1;  // index into StyleModel::fonts; -1: the default font
  int number = 0, halign = 0, valign = 2, rotation = 0, pattern = 0, fg = 64, bg = 65;
  bool wrap = false, locked = true, hidden = false;
  std::array<int, 5> borderStyle{}, borderColour{};
};

// Option tables of the commands, as the stored values they give.
inline const std::vector<int> kWeights{700, 550, 400, 800};
inline const std::vector<int> kUnderlines{0, 1, 2, 0x21, 0x22};
inline const std::vector<int> kRotations{0, 255, 90, 180};
inline const std::vector<int> kPatterns{0, 1, 3, 2, 4, 17, 18, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
inline const std::vector<int> kPalette{
    0,  8,  60, 59, 58, 56, 18, 62, 63, 16, 53, 19, 17, 21, 12, 54, 23, 10, 52, 50,
    57, 49, 48, 20, 55, 14, 51, 13, 11, 15, 40, 61, 22, 45, 47, 43, 42, 41, 44, 46,
    9,  24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 64, 65};

// Looks an option up in its table: false (nothing changes) outside it.
inline bool Option(const std::vector<int>& table, int32_t option, int& out) {
  if (option < 0 || static_cast<size_t>(option) >= table.size()) return false;
  out = table[static_cast<size_t>(option)];
  return true;
}

struct StyleModel {
  std::vector<ModelFont> fonts;      // every font the workbook holds, copies included
  std::vector<ModelFormat> formats;  // index 0: the workbook's default format
  std::map<std::pair<int, int>, int> cells;  // position -> format
  std::map<int, int> rows, cols;             // row or column -> format (-1: none)

  StyleModel() { formats.emplace_back(); }

  int Usage(int format) const {
    int n = 0;
    for (const auto& [pos, f] : cells) n += f == format;
    for (const auto& [row, f] : rows) n += f == format;
    for (const auto& [col, f] : cols) n += f == format;
    return n;
  }
  int FontUsage(int font) const {
    int n = 0;
    for (const ModelFormat& f : formats) n += f.font == font;
    return n;
  }
  ModelFont FontOf(int format) const {
    const int font = formats[static_cast<size_t>(format)].font;
    return font < 0 ? ModelFont() : fonts[static_cast<size_t>(font)];
  }

  // The cell's own format, copied first when it is shared or the default one.
  ModelFormat& OwnFormat(std::pair<int, int> pos) {
    int& f = cells.at(pos);
    if (f == 0 || Usage(f) > 1) {
      formats.push_back(formats[static_cast<size_t>(f)]);
      f = static_cast<int>(formats.size() - 1);
    }
    return formats[static_cast<size_t>(f)];
  }
  ModelFont& OwnFont(std::pair<int, int> pos) {
    const int f = static_cast<int>(&OwnFormat(pos) - formats.data());
    const int font = formats[static_cast<size_t>(f)].font;
    if (font < 0 || FontUsage(font) > 1) {
      fonts.push_back(font < 0 ? ModelFont() : fonts[static_cast<size_t>(font)]);
      formats[static_cast<size_t>(f)].font = static_cast<int>(fonts.size() - 1);
    }
    return fonts[static_cast<size_t>(formats[static_cast<size_t>(f)].font)];
  }
};

}  // namespace tabrel_test
