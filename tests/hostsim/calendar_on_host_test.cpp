// The calendar plug-in's copy of the layer against the simulator: the lozenge prefix names the
// same interprocess variables as "<>"; the window request and what a dialog opening carries.
#include <cstring>

#include "AreaModel.h"
#include "FormsModel.h"
#include "LayerOnHost.h"
#include "win32/gdi32.h"

namespace {

using CalendarOnHost = LayerOnHost;

TEST_F(CalendarOnHost, LozengeAndAngleBracketsNameTheSameInterprocessVariable) {
  PA_VarBlock value{};
  PA_SetLongintVariable(&value, 7);
  PA_SetVariable(u"\u25CAvShared", value, 0);
  EXPECT_EQ(PA_GetLongintVariable(PA_GetVariable(u"<>vShared")), 7);
  EXPECT_EQ(Val(PA_GetVariable(u"vShared").kind), 5);  // not a process variable
  PA_SetLongintVariable(&value, 8);
  PA_SetVariable(u"<>vShared", value, 0);
  EXPECT_EQ(PA_GetLongintVariable(PA_GetVariable(u"\u25CAvShared")), 8);
  EXPECT_EQ(host.journal().Count(-126), 2u);
  EXPECT_TRUE(Clean());
}

}  // namespace

namespace {

// -161 answers the update device context in param1 and, in the handle field, the native window
// of the window named there: the window itself, or the host's front window for none.
TEST_F(CalendarOnHost, TheWindowRequestAnswersNativeWindows) {
  auto& areas = host.AddModel<hostsim::AreaModel>();
  HWND other = tkwin::CreateTestWindow(10, 10);
  EXPECT_EQ(reinterpret_cast<HWND>(PA_GetHWND(other)), other);
  EXPECT_EQ(reinterpret_cast<HWND>(PA_GetHWND(nullptr)), areas.mainWindow());
  EXPECT_EQ(PA_GetUpdateHDC(), 0);  // no area event runs
  tkwin::DestroyTestWindow(other);
  EXPECT_TRUE(Clean());
}

// What -201 carries beyond form and title is kept with the dialog.
TEST_F(CalendarOnHost, OpeningADialogRecordsItsWindow) {
  auto& forms = host.AddModel<hostsim::FormsModel>();
  forms.DefineForm(u"Palette", {});
  PA_DialogRef dialog = PA_NewDialog();
  const int16_t rect[4] = {207, 263, 372, 410};
  int64_t cell = 0;
  std::memcpy(&cell, rect, sizeof cell);
  PA_OpenDialog(dialog, u"Palette", u"", 0, &cell, 1, 2);
  PA_CloseDialog(dialog);
  ASSERT_EQ(forms.dialogs().size(), 1u);
  const hostsim::DialogOpening& opening = forms.dialogs()[0]->opening;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(opening.rect[i], rect[i]);
  EXPECT_EQ(opening.placement, 2);
  EXPECT_EQ(opening.windowKind, 1);
  EXPECT_EQ(opening.windowType, 0);
  EXPECT_EQ(opening.option2, 1);
  EXPECT_EQ(opening.code, 0x36353635);  // '6565'
  EXPECT_TRUE(Clean());
}

}  // namespace
