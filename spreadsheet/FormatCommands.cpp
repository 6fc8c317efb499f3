// Cell formats: make a format of a workbook, set and read its attributes, forget its id. The
// commands change the registered format itself, so every cell, row and column using it shows
// the change.
#include "Handlers.h"
#include "Lookup.h"

namespace tabrel {

namespace xl = xlswriter;

void NewFormat(const CommandArgs& args) {
  xl::workbook* book = gWorkbookTable.Find(args.Id(1));
  if (book == nullptr) {
    args.AnswerLong(0);
    return;
  }
  args.AnswerLong(static_cast<int32_t>(gFormatTable.Add(book->xformat(), book)));
}

namespace {

template <typename E>
E Option(const CommandArgs& args, int index) {
  return static_cast<E>(args.Long(index));
}

bool ValidSide(int32_t side) { return side >= 0 && side <= 4; }

// The built-in number format index of option n: n for 0 to 22, n + 14 for 23 to 35.
uint16_t BuiltInFormatOf(int option) { return static_cast<uint16_t>(option <= 22 ? option : option + 14); }

int32_t NumberFormatOption(const xl::xf_t& format) {
  for (int option = 0; option <= 35; ++option)
    if (BuiltInFormatOf(option) == format.GetFormat()) return option;
  return 0;
}

bool IsGetter(int routine) {
  switch (routine) {
    case 89: case 91: case 93: case 103: case 104: case 106: case 107:
    case 109: case 110: case 111: case 112:
      return true;
    default:
      return false;
  }
}

}  // namespace

void FormatCommand(const CommandArgs& args) {
  const int routine = args.Routine();
  const uint32_t id = args.Id(1);
  xl::xf_t* format = gFormatTable.Find(id);
  if (routine == 113) {
    gFormatTable.Forget(id);
    return;
  }
  if (routine == 105) {  // fill colours answer through parameters 2 and 3
    args.SetLongParameter(2, format == nullptr ? 0 : format->GetFillBGColor());
    args.SetLongParameter(3, format == nullptr ? 0 : format->GetFillFGColor());
    return;
  }
  if (format == nullptr) {
    if (IsGetter(routine)) args.AnswerLong(0);
    return;
  }
  switch (routine) {
    case 90:
      if (xl::font_t* font = FindIn(gFontTable, args.Id(2), gFormatTable.OwnerOf(id))) format->SetFont(font);
      break;
    case 92:
      if (args.Long(2) >= 0) format->SetFormat(Option<xl::format_number_t>(args, 2));
      break;
    case 94: format->SetHAlign(Option<xl::halign_option_t>(args, 2)); break;
    case 95: format->SetVAlign(Option<xl::valign_option_t>(args, 2)); break;
    case 96: format->SetTxtOrientation(Option<xl::txtori_option_t>(args, 2)); break;
    case 97:
      format->SetFillBGColor(Option<xl::color_name_t>(args, 2));
      format->SetFillFGColor(Option<xl::color_name_t>(args, 3));
      break;
    case 98: format->SetFillStyle(Option<xl::fill_option_t>(args, 2)); break;
    case 99: format->SetWrap(args.Flag(2)); break;
    case 100:
      if (const int32_t side = args.Long(2); ValidSide(side)) format->SetBorderStyle(static_cast<xl::border_side_t>(side), Option<xl::border_style_t>(args, 3));
      break;
    case 101: format->SetLocked(args.Flag(2)); break;
    case 102: format->SetHidden(args.Flag(2)); break;
    case 108:
      if (const int32_t side = args.Long(2); ValidSide(side)) format->SetBorderColor(static_cast<xl::border_side_t>(side), Option<xl::color_name_t>(args, 3));
      break;
    case 89: args.AnswerLong(format->GetVAlign()); break;
    case 91: {
      const xl::font_t* font = format->GetFont();
      args.AnswerLong(font == nullptr ? 0 : static_cast<int32_t>(gFontTable.FirstIdOf(font)));
      break;
    }
    case 93: args.AnswerLong(NumberFormatOption(*format)); break;
    case 103: args.AnswerLong(format->GetHAlign()); break;
    case 104: args.AnswerLong(format->GetTxtOrientation()); break;
    case 106: args.AnswerLong(format->GetFillStyle()); break;
    case 107: args.AnswerLong(format->IsWrap() ? 1 : 0); break;
    case 109:
    case 110: {
      const int32_t side = args.Long(2);
      const auto which = static_cast<xl::border_side_t>(side);
      if (!ValidSide(side)) args.AnswerLong(0);
      else args.AnswerLong(routine == 109 ? format->GetBorderStyle(which) : format->GetBorderColor(which));
      break;
    }
    case 111: args.AnswerLong(format->IsLocked() ? 1 : 0); break;
    case 112: args.AnswerLong(format->IsHidden() ? 1 : 0); break;
    default: break;
  }
}

}  // namespace tabrel
