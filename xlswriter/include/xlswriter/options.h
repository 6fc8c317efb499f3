// Option tables of the attribute setters. Callers pass option numbers; the library stores the
// values that the BIFF8 records hold (weights, underline codes, palette indices, ...).
#pragma once
#include <cstdint>

namespace xlswriter {

enum boldness_option_t : int32_t {
  BOLDNESS_BOLD = 0,    // weight 700
  BOLDNESS_HALF = 1,    // weight 550
  BOLDNESS_NORMAL = 2,  // weight 400
  BOLDNESS_DOUBLE = 3   // weight 800
};

enum underline_option_t : int32_t {
  UNDERLINE_NONE = 0,
  UNDERLINE_SINGLE = 1,
  UNDERLINE_DOUBLE = 2,
  UNDERLINE_SINGLEACC = 3,  // code 0x21
  UNDERLINE_DOUBLEACC = 4   // code 0x22
};

enum script_option_t : int32_t { SCRIPT_NONE = 0, SCRIPT_SUPER = 1, SCRIPT_SUB = 2 };

// Colour options 0 to 58; the comment gives the palette index each one stores.
enum color_name_t : int32_t {
  CLR_BLACK_EGA = 0,        // 0
  CLR_BLACK,                // 8
  CLR_BROWN,                // 60
  CLR_OLIVE_GREEN,          // 59
  CLR_DARK_GREEN,           // 58
  CLR_DARK_TEAL,            // 56
  CLR_DARK_BLUE,            // 18
  CLR_INDIGO,               // 62
  CLR_GRAY80,               // 63
  CLR_DARK_RED,             // 16
  CLR_ORANGE,               // 53
  CLR_DARK_YELLOW,          // 19
  CLR_GREEN,                // 17
  CLR_TEAL,                 // 21
  CLR_BLUE,                 // 12
  CLR_BLUE_GRAY,            // 54
  CLR_GRAY50,               // 23
  CLR_RED,                  // 10
  CLR_LITE_ORANGE,          // 52
  CLR_LIME,                 // 50
  CLR_SEA_GREEN,            // 57
  CLR_AQUA,                 // 49
  CLR_LITE_BLUE,            // 48
  CLR_VIOLET,               // 20
  CLR_GRAY40,               // 55
  CLR_PINK,                 // 14
  CLR_GOLD,                 // 51
  CLR_YELLOW,               // 13
  CLR_BRITE_GREEN,          // 11
  CLR_TURQUOISE,            // 15
  CLR_SKY_BLUE,             // 40
  CLR_PLUM,                 // 61
  CLR_GRAY25,               // 22
  CLR_ROSE,                 // 45
  CLR_TAN,                  // 47
  CLR_LITE_YELLOW,          // 43
  CLR_LITE_GREEN,           // 42
  CLR_LITE_TURQUOISE,       // 41
  CLR_PALE_BLUE,            // 44
  CLR_LAVENDER,             // 46
  CLR_WHITE,                // 9
  CLR_PERIWINKLE,           // 24
  CLR_PLUM2,                // 25
  CLR_IVORY,                // 26
  CLR_LITE_TURQUOISE2,      // 27
  CLR_DARK_PURPLE,          // 28
  CLR_CORAL,                // 29
  CLR_OCEAN_BLUE,           // 30
  CLR_ICE_BLUE,             // 31
  CLR_DARK_BLUE2,           // 32
  CLR_PINK2,                // 33
  CLR_YELLOW2,              // 34
  CLR_TURQUOISE2,           // 35
  CLR_VIOLET2,              // 36
  CLR_DARK_RED2,            // 37
  CLR_TEAL2,                // 38
  CLR_BLUE2,                // 39
  CLR_SYS_WIND_FG,          // 64, the system's window text colour
  CLR_SYS_WIND_BG           // 65, the system's window background colour
};

enum halign_option_t : int32_t {
  HALIGN_GENERAL = 0,
  HALIGN_LEFT,
  HALIGN_CENTER,
  HALIGN_RIGHT,
  HALIGN_FILL,
  HALIGN_JUSTIFY,
  HALIGN_CENTERACCROSS
};

enum valign_option_t : int32_t { VALIGN_TOP = 0, VALIGN_CENTER, VALIGN_BOTTOM, VALIGN_JUSTIFY };

enum txtori_option_t : int32_t {
  ORI_NONE = 0,              // rotation 0
  ORI_TOPBOTTOMTXT,          // letters stacked, rotation 255
  ORI_90_COUNTCLOCKWISE,     // rotation 90
  ORI_90_CLOCKWISE           // rotation 180
};

enum fill_option_t : int32_t {
  FILL_NONE = 0,
  FILL_SOLID,
  FILL_ATEN75,
  FILL_ATEN50,
  FILL_ATEN25,
  FILL_ATEN12,
  FILL_ATEN06,
  FILL_HORIZ_LIN,
  FILL_VERTICAL_LIN,
  FILL_DIAG,
  FILL_INV_DIAG,
  FILL_INTER_DIAG,
  FILL_DIAG_THICK_INTER,
  FILL_HORIZ_LINES_THIN,
  FILL_VERTICAL_LINES_THIN,
  FILL_DIAG_THIN,
  FILL_INV_DIAG_THIN,
  FILL_HORIZ_INT_THIN,
  FILL_HORIZ_INTER_THICK
};

enum border_side_t : int32_t { BORDER_BOTTOM = 0, BORDER_TOP, BORDER_LEFT, BORDER_RIGHT, DIAGONALS };

enum border_style_t : int32_t {
  BORDER_NONE = 0,
  BORDER_THIN,
  BORDER_MEDIUM,
  BORDER_DASHED,
  BORDER_DOTTED,
  BORDER_THICK,
  BORDER_DOUBLE,
  BORDER_HAIR
};

// Number format options 0 to 35: built-in formats 0 to 22, then 37 to 49. Options 36 and
// above count as 0 (general).
enum format_number_t : int32_t {
  FMT_GENERAL = 0,
  FMT_NUMBER1,          // 0
  FMT_NUMBER2,          // 0.00
  FMT_NUMBER3,          // #,##0
  FMT_NUMBER4,          // #,##0.00
  FMT_CURRENCY1,
  FMT_CURRENCY2,
  FMT_CURRENCY3,
  FMT_CURRENCY4,
  FMT_PERCENT1,         // 0%
  FMT_PERCENT2,         // 0.00%
  FMT_SCIENTIFIC1,      // 0.00E+00
  FMT_FRACTION1,        // # ?/?
  FMT_FRACTION2,        // # ??/??
  FMT_DATE1,            // m/d/yy
  FMT_DATE2,            // d-mmm-yy
  FMT_DATE3,            // d-mmm
  FMT_DATE4,            // mmm-yy
  FMT_TIME1,            // h:mm AM/PM
  FMT_TIME2,            // h:mm:ss AM/PM
  FMT_TIME3,            // h:mm
  FMT_TIME4,            // h:mm:ss
  FMT_DATETIME,         // m/d/yy h:mm
  FMT_ACCOUNTING1,      // 37
  FMT_ACCOUNTING2,
  FMT_ACCOUNTING3,
  FMT_ACCOUNTING4,
  FMT_CURRENCY5,        // 41
  FMT_CURRENCY6,
  FMT_CURRENCY7,
  FMT_CURRENCY8,
  FMT_TIME5,            // mm:ss
  FMT_TIME6,            // [h]:mm:ss
  FMT_TIME7,            // mm:ss.0
  FMT_SCIENTIFIC2,      // ##0.0E+0
  FMT_TEXT              // @, built-in 49
};

// Formula references: bit 15 makes the row relative, bit 14 the column.
enum cell_addr_mode_t : uint16_t {
  CELL_ABSOLUTE_A1 = 0x0000,
  CELL_RELATIVE_COL_A1 = 0x4000,
  CELL_RELATIVE_ROW_A1 = 0x8000,
  CELL_RELATIVE_A1 = 0xC000
};

// Operand class of a reference token: reference (0x24, 0x25), value (0x44, 0x45) or array
// (0x64, 0x65) token.
enum cell_op_class_t : uint16_t {
  CELLOP_AS_REFERENCE = 0x00,
  CELLOP_AS_VALUE = 0x20,
  CELLOP_AS_ARRAY = 0x40
};

// BIFF8 built-in function numbers (any 16-bit number is accepted; these are the common ones).
enum expr_function_code_t : uint16_t {
  FUNC_COUNT = 0,
  FUNC_IF = 1,
  FUNC_ISNA = 2,
  FUNC_ISERROR = 3,
  FUNC_SUM = 4,
  FUNC_AVERAGE = 5,
  FUNC_MIN = 6,
  FUNC_MAX = 7,
  FUNC_ROW = 8,
  FUNC_COLUMN = 9,
  FUNC_NA = 10,
  FUNC_PI = 19,
  FUNC_SQRT = 20,
  FUNC_ABS = 24,
  FUNC_INT = 25,
  FUNC_ROUND = 27,
  FUNC_LEN = 32,
  FUNC_TRUE = 34,
  FUNC_FALSE = 35,
  FUNC_AND = 36,
  FUNC_OR = 37,
  FUNC_NOT = 38,
  FUNC_MOD = 39,
  FUNC_NOW = 74,
  FUNC_PRODUCT = 183,
  FUNC_TODAY = 221,
  FUNC_COUNTA = 169
};

// Values stored for the options above; each answers false for an option outside its table.
namespace options {
bool Weight(int32_t option, uint16_t& weight);
bool Underline(int32_t option, uint8_t& code);
bool Script(int32_t option, uint16_t& code);
bool PaletteIndex(int32_t option, uint16_t& index);
bool HAlign(int32_t option, uint8_t& code);
bool VAlign(int32_t option, uint8_t& code);
bool Rotation(int32_t option, uint8_t& rotation);
bool FillPattern(int32_t option, uint8_t& pattern);
bool BorderStyle(int32_t option, uint8_t& style);
bool BorderSide(int32_t side);
// Built-in number format index of an option; options 36 and above give 0.
bool NumberFormat(int32_t option, uint16_t& index);

// Whether an option lies in its table. The cell and range setters check first: for an option
// outside it they copy no format or font and make no cell, as the setter would change nothing.
bool Known(boldness_option_t option);
bool Known(underline_option_t option);
bool Known(script_option_t option);
bool Known(color_name_t option);
bool Known(halign_option_t option);
bool Known(valign_option_t option);
bool Known(txtori_option_t option);
bool Known(fill_option_t option);
bool Known(border_side_t side);
bool Known(border_style_t option);
bool Known(format_number_t option);
}  // namespace options

}  // namespace xlswriter
