// Attribute commands of one cell (routines 24, 28, 30 to 47) and their twins over every
// position of a range (49 to 68). Cells and ranges offer the same setters, so one table of
// attributes serves both: the target is looked up, then the setter applied with parameters
// 2 and 3. Option numbers pass through to the library, which ignores values outside its tables
// (without giving the cell a format of its own or making the cells of a range).
#include "Handlers.h"
#include "Lookup.h"
#include "TextConversion.h"

namespace tabrel {

namespace xl = xlswriter;

namespace {

// Anything with both setter interfaces: a cell or a range.
struct Target {
  xl::xf_i* format;
  xl::font_i* font;
  const xl::workbook* book;
};

using Apply = void (*)(const Target& target, const CommandArgs& args);

template <typename E>
E Option(const CommandArgs& args, int index) {
  return static_cast<E>(args.Long(index));
}

bool ValidSide(int32_t side) { return side >= 0 && side <= 4; }

struct Attribute {
  int cellRoutine;
  int rangeRoutine;
  Apply apply;
};

const Attribute kAttributes[] = {
    {24, 49, [](const Target& t, const CommandArgs& a) {
       if (xl::font_t* font = FindIn(gFontTable, a.Id(2), t.book)) t.format->font(font);
     }},
    {28, 50, [](const Target& t, const CommandArgs& a) {
       if (a.Long(2) >= 0) t.format->format(Option<xl::format_number_t>(a, 2));
     }},
    {30, 51, [](const Target& t, const CommandArgs& a) { t.font->fontitalic(a.Flag(2)); }},
    {31, 52, [](const Target& t, const CommandArgs& a) { t.font->fontstrikeout(a.Flag(2)); }},
    {32, 53, [](const Target& t, const CommandArgs& a) { t.font->fontshadow(a.Flag(2)); }},
    {33, 54, [](const Target& t, const CommandArgs& a) { t.font->fontscript(Option<xl::script_option_t>(a, 2)); }},
    {34, 55, [](const Target& t, const CommandArgs& a) { t.font->fontunderline(Option<xl::underline_option_t>(a, 2)); }},
    {35, 56, [](const Target& t, const CommandArgs& a) { t.font->fontbold(Option<xl::boldness_option_t>(a, 2)); }},
    {36, 57, [](const Target& t, const CommandArgs& a) { t.font->fontheight(a.Word(2)); }},
    {37, 58, [](const Target& t, const CommandArgs& a) { t.font->fontname(Utf16ToUtf8(a.Text(2).value_or(std::u16string()))); }},
    {38, 59, [](const Target& t, const CommandArgs& a) { t.format->hidden(a.Flag(2)); }},
    {39, 60, [](const Target& t, const CommandArgs& a) { t.format->locked(a.Flag(2)); }},
    {40, 61, [](const Target& t, const CommandArgs& a) {
       if (ValidSide(a.Long(2)))
         t.format->borderstyle(Option<xl::border_side_t>(a, 2), Option<xl::border_style_t>(a, 3));
     }},
    {41, 62, [](const Target& t, const CommandArgs& a) { t.format->wrap(a.Flag(2)); }},
    {42, 63, [](const Target& t, const CommandArgs& a) { t.format->halign(Option<xl::halign_option_t>(a, 2)); }},
    {43, 64, [](const Target& t, const CommandArgs& a) { t.format->valign(Option<xl::valign_option_t>(a, 2)); }},
    {44, 65, [](const Target& t, const CommandArgs& a) { t.format->orientation(Option<xl::txtori_option_t>(a, 2)); }},
    {45, 66, [](const Target& t, const CommandArgs& a) {
       t.format->fillbgcolor(Option<xl::color_name_t>(a, 2));
       t.format->fillfgcolor(Option<xl::color_name_t>(a, 3));
     }},
    {46, 67, [](const Target& t, const CommandArgs& a) { t.format->fillstyle(Option<xl::fill_option_t>(a, 2)); }},
    {47, 68, [](const Target& t, const CommandArgs& a) {
       if (ValidSide(a.Long(2)))
         t.format->bordercolor(Option<xl::border_side_t>(a, 2), Option<xl::color_name_t>(a, 3));
     }},
};

}  // namespace

void AttributeCommand(const CommandArgs& args) {
  const int routine = args.Routine();
  const uint32_t id = args.Id(1);
  for (const Attribute& attribute : kAttributes) {
    if (routine == attribute.cellRoutine) {
      if (xl::cell_t* cell = gCellTable.Find(id))
        attribute.apply({cell, cell, gCellTable.OwnerOf(id)}, args);
      return;
    }
    if (routine == attribute.rangeRoutine) {
      if (xl::range* range = gRangeTable.Find(id))
        attribute.apply({range, range, gRangeTable.OwnerOf(id)}, args);
      return;
    }
  }
}

}  // namespace tabrel
