#include "xlswriter/options.h"

#include <array>
#include <cstddef>

namespace xlswriter {
namespace options {
namespace {

template <typename T, std::size_t N>
bool Lookup(const std::array<T, N>& table, int32_t option, T& out) {
  if (option < 0 || static_cast<std::size_t>(option) >= N) return false;
  out = table[static_cast<std::size_t>(option)];
  return true;
}

constexpr std::array<uint16_t, 4> kWeights{700, 550, 400, 800};
constexpr std::array<uint8_t, 5> kUnderlines{0, 1, 2, 0x21, 0x22};
constexpr std::array<uint16_t, 3> kScripts{0, 1, 2};
constexpr std::array<uint16_t, 59> kPalette{
    0,  8,  60, 59, 58, 56, 18, 62, 63, 16, 53, 19, 17, 21, 12, 54, 23, 10, 52, 50,
    57, 49, 48, 20, 55, 14, 51, 13, 11, 15, 40, 61, 22, 45, 47, 43, 42, 41, 44, 46,
    9,  24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 64, 65};
constexpr std::array<uint8_t, 4> kRotations{0, 255, 90, 180};
constexpr std::array<uint8_t, 19> kPatterns{0, 1,  3,  2,  4,  17, 18, 5,  6, 7,
                                            8, 9, 10, 11, 12, 13, 14, 15, 16};

}  // namespace

bool Weight(int32_t option, uint16_t& weight) { return Lookup(kWeights, option, weight); }
bool Underline(int32_t option, uint8_t& code) { return Lookup(kUnderlines, option, code); }
bool Script(int32_t option, uint16_t& code) { return Lookup(kScripts, option, code); }
bool PaletteIndex(int32_t option, uint16_t& index) { return Lookup(kPalette, option, index); }
bool Rotation(int32_t option, uint8_t& rotation) { return Lookup(kRotations, option, rotation); }
bool FillPattern(int32_t option, uint8_t& pattern) { return Lookup(kPatterns, option, pattern); }

bool HAlign(int32_t option, uint8_t& code) {
  if (option < 0 || option > 6) return false;
  code = static_cast<uint8_t>(option);
  return true;
}

bool VAlign(int32_t option, uint8_t& code) {
  if (option < 0 || option > 3) return false;
  code = static_cast<uint8_t>(option);
  return true;
}

bool BorderStyle(int32_t option, uint8_t& style) {
  if (option < 0 || option > 7) return false;
  style = static_cast<uint8_t>(option);
  return true;
}

bool BorderSide(int32_t side) { return side >= 0 && side <= 4; }

bool NumberFormat(int32_t option, uint16_t& index) {
  if (option < 0) return false;
  if (option > 35) {
    index = 0;
  } else {
    index = static_cast<uint16_t>(option <= 22 ? option : option + 14);
  }
  return true;
}

namespace {
// Answers whether the lookup finds the option, throwing the stored value away.
template <typename T>
bool Finds(bool (*lookup)(int32_t, T&), int32_t option) {
  T unused{};
  return lookup(option, unused);
}
}  // namespace

bool Known(boldness_option_t option) { return Finds(Weight, option); }
bool Known(underline_option_t option) { return Finds(Underline, option); }
bool Known(script_option_t option) { return Finds(Script, option); }
bool Known(color_name_t option) { return Finds(PaletteIndex, option); }
bool Known(halign_option_t option) { return Finds(HAlign, option); }
bool Known(valign_option_t option) { return Finds(VAlign, option); }
bool Known(txtori_option_t option) { return Finds(Rotation, option); }
bool Known(fill_option_t option) { return Finds(FillPattern, option); }
bool Known(border_side_t side) { return BorderSide(side); }
bool Known(border_style_t option) { return Finds(BorderStyle, option); }
bool Known(format_number_t option) { return Finds(NumberFormat, option); }

}  // namespace options
}  // namespace xlswriter
