// The probe's dialog routine: runs a host form as a modal dialog in the order the calendar's
// dialogs follow, with initial values from the parameters, and hands the values the dialog ends
// with back through the same parameters.
//
// Parameters: 1 form name (text), 2 longint "vLong", 3 real "vReal", 4 text "vText", 5 date
// "vDate", 6 time "vTime". Result: the number of modal steps × 10 + the last answer (1 validated,
// 2 cancelled).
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
