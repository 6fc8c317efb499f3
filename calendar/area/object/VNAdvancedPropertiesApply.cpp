// VNAdvancedProperties pushed into its area: ApplyToArea, and what SetDefaults does for a record
// with an owner (installed here, since the record's own library knows no areas).
#include <initializer_list>

#include "CICalendarDateTime.h"
#include "area/module/VNModuleState.h"
#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "area/object/VNStyleIds.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/ApplyFontToStyle.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/RWStyle.h"

namespace {

void SetBackground(RWStyle* style, int16_t colorIndex) {
  SetStyleBackground(style, PaletteColorOr(colorIndex, kOpaqueWhite));
}

// The list becomes a copy of the group's non-empty codes, in order.
void FillCodes(VNArea::CodeList& list, std::initializer_list<const XF::UString*> codes) {
  // Emptied first, so that applying a record twice does not double the codes. The list object
  // itself stays, so a gDragSourceCodes that points at it does not dangle.
  list.DeleteAll();
  for (const XF::UString* code : codes)
    if (!code->IsEmpty()) list.Append(new XF::UString(*code));
}

// A new record of an area shows the area's weekdays as they are, then becomes the area's.
void TakeOwnerDefaults(VNAdvancedProperties& record) {
  // Needs a record whose owner is set: the pointer is followed unchecked.
  const uint8_t* visible = record.owner->VisibleWeekdays();
  uint8_t* hide[7] = {&record.hide_sunday,   &record.hide_monday, &record.hide_tuesday,
                      &record.hide_wednesday, &record.hide_thursday, &record.hide_friday,
                      &record.hide_saturday};
  // Both arrays run Sunday first. Visible 0,1,1,1,1,1,0 sets hide_sunday and hide_saturday to 1
  // and the rest to 0; ApplyToArea inverts them again, so the area keeps its weekdays.
  for (int day = 0; day < 7; ++day) *hide[day] = visible[day] == 0 ? 1 : 0;
  record.ApplyToArea();
}

// The comma expression installs the hook during static initialisation; the constant only gives
// that call a place to run.
[[maybe_unused]] const bool kOwnerDefaultsInstalled =
    (VNAdvancedProperties::SetOwnerDefaults(&TakeOwnerDefaults), true);

}  // namespace

void VNAdvancedProperties::ApplyToArea() {
  VNArea* area = owner;
  // A record without an owner also leaves the module's first day of the week alone.
  if (area == nullptr) return;

  const uint8_t hidden[7] = {hide_sunday,   hide_monday, hide_tuesday, hide_wednesday,
                             hide_thursday, hide_friday, hide_saturday};
  uint8_t* visible = area->VisibleWeekdays();
  for (int day = 0; day < 7; ++day) visible[day] = hidden[day] == 0 ? 1 : 0;

  area->SetUnusedDaysMode(unused_days);
  area->SetShowsMonthPrefix(display_month_prefix != 0);

  // One value for the whole module: the area applied last decides every area's first day.
  gFirstDayOfWeek = first_day_of_week >= 0 && first_day_of_week <= 6 ? first_day_of_week
                                                                     : gLocaleFirstDayOfWeek;

  // GetStyle never returns null, and it hands out the area's own copy, so the default styles stay
  // unchanged.
  SetBackground(area->GetStyle(kDayBackgroundStyle, 0), area_background_color);
  SetBackground(area->GetStyle(kUnusedDayStyle, 0), unused_days_color);

  // Empty slots close up: with only codes 2 and 4 filled, the list holds two entries, at positions
  // 0 and 1.
  FillCodes(area->EventSourceCodes(),
            {&event_src_drag_code1, &event_src_drag_code2, &event_src_drag_code3, &event_src_drag_code4});
  FillCodes(area->EventDestinationCodes(), {&event_dest_drag_code1, &event_dest_drag_code2,
                                            &event_dest_drag_code3, &event_dest_drag_code4});
  FillCodes(area->DayDestinationCodes(),
            {&day_dest_drag_code1, &day_dest_drag_code2, &day_dest_drag_code3, &day_dest_drag_code4});
  FillCodes(area->BannerDestinationCodes(), {&banner_dest_drag_code1, &banner_dest_drag_code2,
                                             &banner_dest_drag_code3, &banner_dest_drag_code4});

  ApplyFontToStyle(area->GetStyle(kDayNumberStyle, 0), day_number_font_name, day_number_font_size,
                   day_number_font_style, day_number_font_color, kKeepStyleColor);
  ApplyFontToStyle(area->GetStyle(kEventStyle, 0), event_font_name, event_font_size, event_font_style,
                   event_font_color, kKeepStyleColor);
  // A background of 0 counts as not set here and keeps the style's colour.
  ApplyFontToStyle(area->GetStyle(kDayNameStyle, 0), day_name_font_name, day_name_font_size,
                   day_name_font_style, day_name_color,
                   day_name_background_color != 0 ? day_name_background_color : kKeepStyleColor);
  // The banner's background index is passed on as it is, 0 included.
  ApplyFontToStyle(area->GetStyle(kBannerStyle, 0), banner_font_name, banner_font_size,
                   banner_font_style, banner_font_color, banner_background_color);
  // Today without a background of its own takes the area's: 0 with an area index of 5 passes 5.
  ApplyFontToStyle(area->GetStyle(kTodayStyle, 0), today_font_name, today_font_size, today_font_style,
                   today_font_color,
                   today_background_color != 0 ? today_background_color : area_background_color);

  // Nothing is drawn here: the mark makes the next idle event of an active area ask for a redraw.
  area->SetDirty(true);
  // The view is made on first need, so there may be none yet to flag.
  if (VNView* view = area->View()) {
    view->SetNeedsRebuild();
    view->SetNeedsRelayout(true);
  }
}
