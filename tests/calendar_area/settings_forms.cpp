#include "settings_forms.h"

#include <algorithm>
#include <map>

namespace calendar_forms {

namespace {

// Numbers and flags of the settings; every other variable of "Vintra" is a text.
const char16_t* const kVintraLongints[] = {
    u"vn_highlight_mode", u"vn_selection_type", u"vn_unused_days", u"vn_display_month_prefix",
    u"vn_first_day_of_week", u"vn_extend_frame", u"vn_event_selection", u"vn_word_wrap",
    u"vn_event_marker", u"vn_banner_selection", u"vn_banner_resize", u"vn_show_time",
    u"vn_hide_sunday", u"vn_hide_monday", u"vn_hide_tuesday", u"vn_hide_wednesday",
    u"vn_hide_thursday", u"vn_hide_friday", u"vn_hide_saturday",
    u"vn_day_number_font_size", u"vn_day_number_font_style", u"vn_day_number_font_color",
    u"vn_day_name_font_size", u"vn_day_name_font_style", u"vn_day_name_color",
    u"vn_event_font_size", u"vn_event_font_style", u"vn_event_font_color",
    u"vn_banner_font_size", u"vn_banner_font_style", u"vn_banner_font_color",
    u"vn_banner_background_color", u"vn_today_font_size", u"vn_today_font_style",
    u"vn_today_font_color", u"vn_today_background_color", u"vn_unused_days_color",
    u"vn_area_background_color", u"vn_Clear_AP"};

}  // namespace

const std::vector<std::u16string>& VintraVariables() {
  static const std::vector<std::u16string> variables = [] {
    std::vector<std::u16string> v = {
        u"vn_vintrel_object_name", u"vn_version", u"vn_copyright",
        u"vn_event_dates", u"vn_event_text", u"vn_event_fonts", u"vn_event_sizes",
        u"vn_event_styles", u"vn_event_colors", u"vn_event_times", u"vn_icon_dates",
        u"vn_icon_numbers", u"vn_icon_sizes", u"vn_banner_start_dates", u"vn_banner_end_dates",
        u"vn_banner_text", u"vn_banner_fonts", u"vn_banner_sizes", u"vn_banner_styles",
        u"vn_banner_foreground_colors", u"vn_banner_background_colors", u"vn_highlight_mode",
        u"vn_selection_type", u"vn_unused_days", u"vn_display_month_prefix",
        u"vn_first_day_of_week", u"vn_extend_frame", u"vn_event_selection", u"vn_word_wrap",
        u"vn_event_marker", u"vn_banner_selection", u"vn_banner_resize", u"vn_show_time",
        u"vn_hide_sunday", u"vn_hide_monday", u"vn_hide_tuesday", u"vn_hide_wednesday",
        u"vn_hide_thursday", u"vn_hide_friday", u"vn_hide_saturday",
        u"vn_day_number_font_name", u"vn_day_number_font_size", u"vn_day_number_font_style",
        u"vn_day_number_font_color", u"vn_day_name_font_name", u"vn_day_name_font_size",
        u"vn_day_name_font_style", u"vn_day_name_color", u"vn_event_font_name",
        u"vn_event_font_size", u"vn_event_font_style", u"vn_event_font_color",
        u"vn_banner_font_name", u"vn_banner_font_size", u"vn_banner_font_style",
        u"vn_banner_font_color", u"vn_banner_background_color", u"vn_today_font_name",
        u"vn_today_font_size", u"vn_today_font_style", u"vn_today_font_color",
        u"vn_today_background_color", u"vn_unused_days_color", u"vn_area_background_color"};
    for (const char16_t* group : {u"event_src", u"event_dest", u"day_dest", u"banner_dest"})
      for (const char16_t* n : {u"1", u"2", u"3", u"4"})
        v.push_back(u"vn_" + std::u16string(group) + u"_drag_code" + n);
    v.push_back(u"vn_Clear_AP");
    return v;
  }();
  return variables;
}

bool IsVintraText(const std::u16string& variable) {
  return std::none_of(std::begin(kVintraLongints), std::end(kVintraLongints),
                      [&](const char16_t* name) { return variable == name; });
}

hostsim::FormDefinition VintraForm() {
  hostsim::FormDefinition form;
  for (const std::u16string& name : VintraVariables())
    form.variables[name] =
        IsVintraText(name) ? hostsim::FormValue::Text(u"") : hostsim::FormValue::Long(0);
  form.objects = {{u"bValidate", {}}, {u"bCancel", {}}, {u"bClear", {}}};
  return form;
}

namespace {

using hostsim::FormValue;

const std::map<std::u16string, hostsim::FormObject> kButtons = {{u"bValidate", {}}, {u"bCancel", {}}};

FormValue Array(uint8_t kind) {
  FormValue value;
  value.kind = kind;
  return value;
}

}  // namespace

hostsim::FormDefinition ColorPaletteForm() {
  hostsim::FormDefinition form;
  form.variables = {{u"vColorIndex", FormValue::Long(0)}, {u"vColor", FormValue::Long(0)},
                    {u"_FOTK_Window", FormValue::Long(0)}};
  form.objects = kButtons;
  return form;
}

hostsim::FormDefinition DatePopupForm() {
  hostsim::FormDefinition form;
  form.variables = {{u"CAL_DateSelected_D", FormValue::Date(0, 0, 0)},
                    {u"CAL_MonthNames", Array(eVK_ArrayText)},
                    {u"CAL_DayNames", Array(eVK_ArrayText)},
                    {u"CAL_FirstDayOfWeek", FormValue::Long(0)},
                    {u"sM8", FormValue::Text(u"")},
                    {u"_CAL_useDoubleClick", FormValue::Long(0)},
                    {u"_FOTK_Window", FormValue::Long(0)}};
  for (const char16_t* color : {u"Per", u"PerGrey", u"Sel", u"Cur", u"SelCur", u"Num", u"NumGrey", u"Back"})
    form.variables[u"CAL_Color" + std::u16string(color)] = FormValue::Long(0);
  form.objects = kButtons;
  return form;
}

hostsim::FormDefinition PicturePopupForm() {
  hostsim::FormDefinition form;
  form.variables = {{u"vNumCols", FormValue::Long(0)},
                    {u"vIconSize", FormValue::Long(0)},
                    {u"vCurrent", FormValue::Long(0)},
                    {u"aPictures", Array(eVK_ArrayPicture)},
                    {u"_FOTK_Window", FormValue::Long(0)}};
  form.objects = kButtons;
  return form;
}

hostsim::FormDefinition TimePopupForm() {
  hostsim::FormDefinition form;
  form.variables = {{u"CAL_TimeSelected_L", FormValue::Long(0)},
                    {u"_CAL_useDoubleClick", FormValue::Long(0)},
                    {u"_FOTK_Window", FormValue::Long(0)}};
  form.objects = kButtons;
  form.objects[u"bAM"] = {};
  form.objects[u"bPM"] = {};
  return form;
}

void DefineCalendarForms(hostsim::FormsModel& forms) {
  forms.DefineForm(u"Vintra", VintraForm());
  forms.DefineForm(u"ColorPalette", ColorPaletteForm());
  forms.DefineForm(u"DatePopup", DatePopupForm());
  forms.DefineForm(u"DatePopupWin", DatePopupForm());
  forms.DefineForm(u"PicturePopup", PicturePopupForm());
  forms.DefineForm(u"TimePopup", TimePopupForm());
}

}  // namespace calendar_forms
