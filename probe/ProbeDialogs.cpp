// The probe's dialog routine: runs a host form as a modal dialog in the order the calendar's
// dialogs follow, with initial values from the parameters, and hands the values the dialog ends
// with back through the same parameters.
//
// Parameters: 1 form name (text), 2 longint "vLong", 3 real "vReal", 4 text "vText", 5 date
// "vDate", 6 time "vTime". Result: the number of modal steps × 10 + the last answer (1 validated,
// 2 cancelled).
#include <cstring>
#include <string>

#include "ProbeRoutines.h"
#include "TKPluginAPI.h"

void ProbeRunDialog(PluginBlock* block) {
  PA_DialogRef dialog = PA_NewDialog();
  PA_OpenDialog(dialog, PA_GetUnistring(PA_GetStringParameter(block, 1)), u"Probe", 0);

  PA_DialTKBeginUpdateVariables(dialog);
  PA_DialTKSetLong(dialog, u"vLong", PA_GetLongParameter(block, 2));
  PA_DialTKSetReal(dialog, u"vReal", PA_GetDoubleParameter(block, 3));
  PA_DialTKSetString(dialog, u"vText", PA_GetUnistring(PA_GetStringParameter(block, 4)));
  int16_t day = 0, month = 0, year = 0;
  PA_GetDateParameter(block, 5, &day, &month, &year);
  PA_DialTKSetDate(dialog, u"vDate", day, month, year);
  PA_DialTKSetTime(dialog, u"vTime", PA_GetTimeParameter(block, 6));
  PA_DialTKEndUpdateVariables(dialog);
  PA_DialTKWindowFromDialTK(dialog);

  int32_t steps = 0;
  int16_t answer = 0;
  char16_t lastObject[256];
  do {
    answer = PA_ModalDialog(dialog, lastObject);
    ++steps;
    PA_DialTKBeginUpdateVariables(dialog);
    PA_DialTKEndUpdateVariables(dialog);
  } while (answer == 0 && steps < 100);

  PA_SetLongParameter(block, 2, PA_DialTKGetLong(dialog, u"vLong"));
  PA_SetDoubleParameter(block, 3, PA_DialTKGetReal(dialog, u"vReal"));
  char16_t text[256];
  PA_DialTKGetString(dialog, u"vText", text);
  PA_SetUnistring(PA_GetStringParameter(block, 4), text);
  PA_DialTKGetDate(dialog, u"vDate", &day, &month, &year);
  PA_SetDateParameter(block, 5, day, month, year);
  PA_SetTimeParameter(block, 6, PA_DialTKGetTime(dialog, u"vTime"));
  PA_CloseDialog(dialog);
  PA_ReturnLong(block, steps * 10 + answer);
}

namespace {

std::u16string Number(double value) {
  std::string digits = std::to_string(value);
  digits.erase(digits.find_last_not_of('0') + 1);
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// Fills array and whole-record variables of the form named by text parameter 1, runs one modal
// step, reads every one of them back, and answers what it read as text:
// "longs|reals|strings|texts|record longint|record text".
void ProbeDialogArrays(PluginBlock* block) {
  PA_DialogRef dialog = PA_NewDialog();
  PA_OpenDialog(dialog, PA_GetUnistring(PA_GetStringParameter(block, 1)), u"Arrays", 0);
  PA_DialTKBeginUpdateVariables(dialog);
  PA_DialTKNewArrayLong(dialog, u"aLong");
  PA_DialTKNewArrayReal(dialog, u"aReal");
  PA_DialTKNewArrayString(dialog, u"aString");
  PA_DialTKNewArrayText(dialog, u"aText");
  for (int32_t i = 1; i <= 3; ++i) {
    PA_DialTKSetArrayLong(dialog, u"aLong", i * 10, i);
    PA_DialTKSetArrayReal(dialog, u"aReal", i + 0.5, i);
    const std::u16string item(1, char16_t(u'a' + i - 1));
    PA_DialTKSetArrayString(dialog, u"aString", item.c_str(), i);
    PA_Unistring text = PA_CreateUnistring((u"t" + item).c_str());
    PA_DialTKSetArrayText(dialog, u"aText", &text, i);
    PA_DisposeUnistring(&text);
  }
  PA_VarBlock longint;
  std::memset(&longint, 0, sizeof longint);
  longint.kind = eVK_Longint;
  longint.value.longint = 77;
  PA_DialTKSetVariable(dialog, u"vRecordLong", longint);
  PA_VarBlock text;
  std::memset(&text, 0, sizeof text);
  text.kind = eVK_Text;
  text.value.text = PA_CreateUnistring(u"given");  // the host takes it over
  PA_DialTKSetVariable(dialog, u"vRecordText", text);
  PA_DialTKEndUpdateVariables(dialog);

  char16_t lastObject[256];
  PA_ModalDialog(dialog, lastObject);

  std::u16string out;
  const int32_t count = PA_DialTKGetArraySize(dialog, u"aLong");
  for (int32_t i = 1; i <= count; ++i)
    out += (i > 1 ? u"," : u"") + Number(PA_DialTKGetArrayLong(dialog, u"aLong", i));
  out += u"|";
  for (int32_t i = 1; i <= PA_DialTKGetArraySize(dialog, u"aReal"); ++i)
    out += (i > 1 ? u"," : u"") + Number(PA_DialTKGetArrayReal(dialog, u"aReal", i));
  out += u"|";
  for (int32_t i = 1; i <= PA_DialTKGetArraySize(dialog, u"aString"); ++i) {
    char16_t item[256];
    PA_DialTKGetArrayString(dialog, u"aString", item, i);
    out += (i > 1 ? u"," : u"") + std::u16string(item);
  }
  out += u"|";
  for (int32_t i = 1; i <= PA_DialTKGetArraySize(dialog, u"aText"); ++i) {
    PA_Unistring item = PA_DialTKGetArrayText(dialog, u"aText", i);
    out += (i > 1 ? u"," : u"") +
           std::u16string(PA_GetUnistring(&item), static_cast<size_t>(PA_GetUnistringLength(&item)));
    PA_DisposeUnistring(&item);
  }
  const PA_VarBlock readLong = PA_DialTKGetVariable(dialog, u"vRecordLong");
  out += u"|" + Number(readLong.kind == eVK_Longint ? readLong.value.longint : -1);
  PA_VarBlock readText = PA_DialTKGetVariable(dialog, u"vRecordText");
  if (readText.kind == eVK_Text) {
    PA_Unistring value = readText.value.text;
    out += u"|" + std::u16string(PA_GetUnistring(&value),
                                 static_cast<size_t>(PA_GetUnistringLength(&value)));
    PA_DisposeUnistring(&value);
  }
  PA_CloseDialog(dialog);
  PA_ReturnString(block, out.c_str());
}
