/*
 * Sets up, resets and tears down a settings record together with the host data its resolved array
 * records hold. The constructor makes those records undefined, SetDefaults can then run
 * repeatedly, and the destructor releases what is left. A separately installed function finishes
 * the defaults of a record with an owner.
 */
#include "area/settings/VNAdvancedProperties.h"

#include "TKPluginAPI.h"

namespace {

// The constant null is in place before static initialisers run, so a function that one of them
// installs is not overwritten.
VNAdvancedProperties::OwnerDefaults gOwnerDefaults = nullptr;

// Releases the host data a resolved record holds and leaves it an undefined variable. An
// undefined record holds nothing, so it costs no host call.
void MakeUndefined(PA_VarBlock& record) {
  if (record.kind != eVK_Undefined) PA_ClearVariable(&record);
  record = PA_CreateVariable(eVK_Undefined);
}

}  // namespace

void VNAdvancedProperties::SetOwnerDefaults(OwnerDefaults apply) { gOwnerDefaults = apply; }

VNAdvancedProperties::VNAdvancedProperties() {
  // Replaces the member's zeroed bytes, because MakeUndefined and the destructor read kind to
  // decide whether there is host data to release.
  for (PA_VarBlock& record : resolved_arrays) record = PA_CreateVariable(eVK_Undefined);
}

VNAdvancedProperties::~VNAdvancedProperties() {
  for (PA_VarBlock& record : resolved_arrays)
    if (record.kind != eVK_Undefined) PA_ClearVariable(&record);
}

void VNAdvancedProperties::SetDefaults() {
  changed = 1;

  hide_sunday = hide_monday = hide_tuesday = hide_wednesday = hide_thursday = hide_friday =
      hide_saturday = 0;
  extend_frame = 0;
  unused_days_color = 195;
  area_background_color = 193;
  highlight_mode = 1;
  selection_type = 0;
  unused_days = 2;
  first_day_of_week = -1;
  display_month_prefix = 0;
  event_selection = 0;
  word_wrap = 0;
  event_marker = 0;
  banner_selection = 1;
  banner_resize = 1;
  banner_frame = 0;
  day_number_font_size = 9;
  day_number_font_style = 1;
  day_number_font_color = -1;
  event_font_size = 9;
  event_font_style = 0;
  event_font_color = -1;
  banner_font_size = 9;
  banner_font_style = 0;
  banner_font_color = -1;
  banner_background_color = -2;
  day_name_font_size = 9;
  day_name_font_style = 1;
  day_name_color = -1;
  day_name_background_color = 243;
  today_font_size = 9;
  today_font_style = 1;
  today_font_color = 0;
  today_background_color = 0;
  show_time = 0;

  show_header = 1;
  for (PA_VarBlock& record : resolved_arrays) MakeUndefined(record);
  // These flags and counts describe the arrays just released, so they go back to 0 with them.
  events_valid = event_styling_valid = event_times_valid = icons_valid = icon_sizes_valid =
      banners_valid = banner_styling_valid = 0;
  event_count = banner_count = 0;
  last_action = clicked_cell = anchor_cell = clicked_kind = clicked_row = resized_row = 0;
  day_drop_allowed = event_drop_allowed = banner_drop_allowed = 0;

  // Runs last because it may replace defaults set above, such as the hide flags. The owner must be
  // set before SetDefaults is called, or this step is skipped.
  if (owner != nullptr && gOwnerDefaults != nullptr) gOwnerDefaults(*this);
}
