#include "area/popups/dialogs/CDatePopupDialog.h"

#include "TKPluginAPI.h"
#include "area/module/VNModuleState.h"
#include "area/popups/VNDatePop.h"

namespace {

constexpr double kHeight = 162;
constexpr double kWideWidth = 313;
constexpr double kNarrowWidth = 193;
constexpr int32_t kStringList = 21701;
constexpr int32_t kWeekLabelItem = 10;

const char* const kColorVariables[kDatePopColorCount] = {
    "CAL_ColorPer", "CAL_ColorPerGrey", "CAL_ColorSel",     "CAL_ColorCur",
    "CAL_ColorSelCur", "CAL_ColorNum", "CAL_ColorNumGrey", "CAL_ColorBack"};

// Element element of the dialog's text array: a new host text, which the form copies.
void SetArrayName(PA_DialogRef dialog, const char16_t* array, int32_t element, const XF::UString* name) {
  PA_Unistring text = PA_CreateUnistring(name != nullptr && name->Data() != nullptr ? name->Data() : u"");
  PA_DialTKSetArrayText(dialog, array, &text, element);
  PA_DisposeUnistring(&text);
}

const char* FormName(const VNDatePop& popup) { return popup.ColorFlag() ? "DatePopupWin" : "DatePopup"; }

}  // namespace

CDatePopupDialog::CDatePopupDialog(VNDatePop* popup, const VNPopupPoint& origin)
    : CPopupDialog(FormName(*popup), origin, popup->ColorFlag() ? kWideWidth : kNarrowWidth, kHeight),
      mPopup(popup) {}

void CDatePopupDialog::WriteVariables() {
  SetSelectedDate(mPopup->Day(), mPopup->Month(), mPopup->Year());
  // The narrow form takes the first seven colours without their alpha.
  const uint32_t* colors = mPopup->Colors();
  for (int i = 0; i < kDatePopColorCount; ++i) {
    const bool keepAlpha = mPopup->ColorFlag() || i == kDatePopColorCount - 1;
    SetObjectLong(kColorVariables[i], static_cast<int32_t>(keepAlpha ? colors[i] : colors[i] & 0xFFFFFFu));
  }
  PA_DialTKNewArrayText(mDialog, u"CAL_MonthNames");
  PA_DialTKNewArrayText(mDialog, u"CAL_DayNames");
  // The module's tables hold the locale's names (at most 63 units each), Sunday first.
  for (int32_t day = 0; day < 7; ++day)
    SetArrayName(mDialog, u"CAL_DayNames", day + 1,
                 gShortDayNames != nullptr ? &gShortDayNames[(day + 1) % 7] : nullptr);
  for (int32_t month = 0; month < 12; ++month)
    SetArrayName(mDialog, u"CAL_MonthNames", month + 1, gMonthNames != nullptr ? &gMonthNames[month] : nullptr);
  // The form counts the days of the week from Monday (0).
  SetObjectLong("CAL_FirstDayOfWeek", (gLocaleFirstDayOfWeek + 6) % 7);
  XF::UString week;
  week.LoadFromStringList(kStringList, kWeekLabelItem);
  if (week.IsEmpty()) week.SetCString("Week");
  SetObjectText("sM8", week);
  SetObjectLong("_CAL_useDoubleClick", mPopup->DoubleClick() ? 1 : 0);
}

void CDatePopupDialog::OnAccept() {
  int16_t day = 0, month = 0, year = 0;
  GetSelectedDate(&day, &month, &year);
  mPopup->SetDate(day, month, year);
}
