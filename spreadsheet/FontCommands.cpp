// Fonts: make a font of a workbook, set and read its attributes, forget its id. The commands
// change the registered font itself, so every format that uses it shows the change.
#include "Handlers.h"
#include "ModuleTables.h"
#include "PA_Unistrings.h"
#include "TextConversion.h"

namespace tabrel {

namespace xl = xlswriter;

void NewFont(const CommandArgs& args) {
  xl::workbook* book = gWorkbookTable.Find(args.Id(1));
  if (book == nullptr) {
    args.AnswerLong(0);
    return;
  }
  // A name that could not be read reads as empty, which names no font: nothing is made.
  xl::font_t* font = book->font(Utf16ToUtf8(args.Text(2).value_or(std::u16string())));
  args.AnswerLong(static_cast<int32_t>(gFontTable.Add(font, book)));
}

namespace {

template <typename E>
E Option(const CommandArgs& args) {
  return static_cast<E>(args.Long(2));
}

// Routine 78: the host string is always replaced, with empty text for an unknown font.
void AnswerFontName(const CommandArgs& args, const xl::font_t* font) {
  PA_Unistring* answer = args.ResultString();
  if (answer == nullptr) return;
  const std::u16string name = font == nullptr ? std::u16string() : Utf8ToUtf16(font->GetName());
  PA_SetUnistring(answer, name.c_str());
}

}  // namespace

void FontCommand(const CommandArgs& args) {
  const int routine = args.Routine();
  const uint32_t id = args.Id(1);
  xl::font_t* font = gFontTable.Find(id);
  if (routine == 78) {
    AnswerFontName(args, font);
    return;
  }
  if (routine == 88) {
    gFontTable.Forget(id);
    return;
  }
  const bool getter = routine >= 79 && routine <= 87 && routine != 86;
  if (font == nullptr) {
    if (getter) args.AnswerLong(0);
    return;
  }
  switch (routine) {
    case 70: font->SetName(Utf16ToUtf8(args.Text(2).value_or(std::u16string()))); break;
    case 71: font->SetHeight(args.Word(2)); break;
    case 72: font->SetBoldStyle(Option<xl::boldness_option_t>(args)); break;
    case 73: font->SetUnderlineStyle(Option<xl::underline_option_t>(args)); break;
    case 74: font->SetScriptStyle(Option<xl::script_option_t>(args)); break;
    case 75: font->SetColor(Option<xl::color_name_t>(args)); break;
    case 76: font->SetStrikeout(args.Flag(2)); break;
    case 77: font->SetShadow(args.Flag(2)); break;
    case 86: font->SetItalic(args.Flag(2)); break;
    case 79: args.AnswerLong(font->GetHeight()); break;
    case 80: args.AnswerLong(font->GetBoldStyle()); break;
    case 81: args.AnswerLong(font->GetUnderlineStyle()); break;
    case 82: args.AnswerLong(font->GetScriptStyle()); break;
    case 83: args.AnswerLong(font->GetColorIdx()); break;
    case 84: args.AnswerLong(font->GetStrikeout() ? 1 : 0); break;
    case 85: args.AnswerLong(font->GetShadow() ? 1 : 0); break;
    case 87: args.AnswerLong(font->GetItalic() ? 1 : 0); break;
    default: break;
  }
}

}  // namespace tabrel
