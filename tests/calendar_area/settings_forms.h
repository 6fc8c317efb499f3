// The host forms the calendar plug-in runs as dialogs, as a host application would define them
// for the simulator's forms model: "Vintra", the design-time settings form, with its 81
// variables (texts empty, numbers 0) and its two buttons, and the popups' forms "ColorPalette",
// "DatePopup", "DatePopupWin", "PicturePopup" and "TimePopup" with their variables and buttons.
// Tests and the demo share them.
#pragma once

#include <string>
#include <vector>

#include "FormsModel.h"

namespace calendar_forms {

// The variables of "Vintra" in the order the plug-in hands them over: the three texts it only
// sets, the 77 settings it exchanges, then "vn_Clear_AP", which the form's clear button sets.
const std::vector<std::u16string>& VintraVariables();
// Which of them are texts (the others are longints).
bool IsVintraText(const std::u16string& variable);

hostsim::FormDefinition VintraForm();
// The popups' forms by name.
hostsim::FormDefinition ColorPaletteForm();
hostsim::FormDefinition DatePopupForm();  // both "DatePopup" and "DatePopupWin"
hostsim::FormDefinition PicturePopupForm();
hostsim::FormDefinition TimePopupForm();
// Defines every form above in the model.
void DefineCalendarForms(hostsim::FormsModel& forms);

}  // namespace calendar_forms
