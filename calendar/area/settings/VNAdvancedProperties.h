// VNAdvancedProperties: a calendar area's design-time settings (what the form designer sets and
// the commands change: host array names, display options, fonts and colours of the five display
// items, drag codes, hidden weekdays) beside the state of its binding to host arrays and of the
// last click, selection and drop. The stored settings travel as the 'CALS' blob (ReadBlob,
// WriteBlob) and as the variables of the settings dialog (CAPDialog).
//
// A plain record: members are public and named as the blob and the dialog name them. The record
// belongs to its area, or, without an owner, to whoever made it (the dialog's working copy).
#pragma once

#include <cstdint>

#include "Framework/UString.h"
#include "PluginRecords.h"
#include "quimbal/quimbal.h"

class VNArea;

// The host arrays an area binds by name, in the order of resolved_arrays.
enum VNResolvedArray : int32_t {
  kResolvedEventDates,
  kResolvedEventText,
  kResolvedEventFonts,
  kResolvedEventSizes,
  kResolvedEventStyles,
  kResolvedEventColors,
  kResolvedEventTimes,
  kResolvedIconDates,
  kResolvedIconNumbers,
  kResolvedIconSizes,
  kResolvedBannerStartDates,
  kResolvedBannerEndDates,
  kResolvedBannerText,
  kResolvedBannerFonts,
  kResolvedBannerSizes,
  kResolvedBannerStyles,
  kResolvedBannerForegroundColors,
  kResolvedBannerBackgroundColors,
  kResolvedArrayCount
};

// The blob version that WriteBlob writes, and the oldest that ReadBlob accepts.
constexpr int16_t kSettingsBlobVersion = 6;
constexpr int16_t kOldestSettingsBlobVersion = 3;

class VNAdvancedProperties {
 public:
  // The strings start empty and the resolved records undefined; every creator then sets owner
  // and calls SetDefaults.
  VNAdvancedProperties();
  // The resolved records are host data the binding manages; a copy would share them.
  VNAdvancedProperties(const VNAdvancedProperties&) = delete;
  VNAdvancedProperties& operator=(const VNAdvancedProperties&) = delete;
  // Frees the names and releases the host data the resolved records hold.
  ~VNAdvancedProperties();

  // Sets changed, every stored setting and show_header to their defaults, makes every resolved
  // record an undefined host variable (releasing the host data it held) and zeroes the counts,
  // the last click and the drop results. The 39 names keep what they hold. With an owner, the
  // hide flags then follow the owner's visible weekdays and the record is applied to the owner.
  void SetDefaults();
  // Pushes the stored settings into the owner area (weekday columns, unused days and month
  // prefix, the module's first day of the week, background colours, drag codes, fonts) and marks
  // it for drawing and its view for a rebuild. Nothing without an owner. Defined with the areas.
  void ApplyToArea();

  // The seam between this record's library (tk_calendar_settings) and the areas: the record, its
  // blob and the settings dialog build without the areas, the month view and the iCalendar
  // engine, so that the blob's fuzz target and the settings tests link them alone. What needs an
  // area is defined with the areas: ApplyToArea (VNAdvancedPropertiesApply.cpp), SyncFromArrays
  // (VNAdvancedPropertiesSync.cpp), and what SetDefaults does last for a record with an owner,
  // which VNAdvancedPropertiesApply.cpp installs here from a static initialiser (every program
  // with areas links that file, since ApplyToArea lives there). Without the area code no record
  // has an owner.
  using OwnerDefaults = void (*)(VNAdvancedProperties& record);
  static void SetOwnerDefaults(OwnerDefaults apply);

  // Fills the stored settings from a 'CALS' blob of version 3 to 6; true only when the whole
  // blob was read and nothing was left over. Fields an older version lacks keep their values. A
  // failed read may leave fields overwritten: callers read into a fresh record and drop it on
  // failure.
  [[nodiscard]] bool ReadBlob(const void* data, int32_t size);
  // A new Quimbal handle holding the stored settings as a version 6 blob, or null when memory
  // runs out. The caller owns the handle and frees it with qb_DisposeHandle.
  [[nodiscard]] QbHandle WriteBlob() const;

  // The binding to host arrays (VNAdvancedPropertiesSync.cpp). When changed is set: clears it,
  // resolves the array names, empties the owner's calendar and rebuilds it with one event per
  // banner row, then one per event row. Nothing without an owner.
  void SyncFromArrays();
  // Looks the name up as a host variable (the running settings dialog's while it is open) and
  // puts the answer in place of resolved, whose earlier value is released first. -2 for an empty
  // name (resolved untouched), -1 when the host answers an undefined variable, else 0.
  int16_t ResolveArrayName(const XF::UString& name, PA_VarBlock& resolved);
  // Each check resolves its names in order, stopping at the first that fails, and sets its flag.
  void CheckEventArrays();
  void CheckEventTimes();
  void CheckEventStyleArrays();
  void CheckIconArrays();
  void CheckIconSizes();
  void CheckBannerArrays();
  void CheckBannerStyleArrays();
  // The rows of a group: the element count of its text array; 0 when the group is not valid, -1
  // when the text value is not an array of a kind that counts elements.
  int16_t EventRowCount() const;
  int16_t BannerRowCount() const;

  // Ownership and change state.
  VNArea* owner = nullptr;  // null for the dialog's working copy
  uint8_t changed = 0;      // set when the settings changed since the binding last rebuilt

  // Stored settings (defaults in SetDefaults).
  uint8_t hide_sunday = 0;
  uint8_t hide_monday = 0;
  uint8_t hide_tuesday = 0;
  uint8_t hide_wednesday = 0;
  uint8_t hide_thursday = 0;
  uint8_t hide_friday = 0;
  uint8_t hide_saturday = 0;
  uint8_t extend_frame = 0;
  int16_t unused_days_color = 0;      // host colour index of the cells outside the month
  int16_t area_background_color = 0;  // host colour index of the area background
  int16_t highlight_mode = 0;
  int16_t selection_type = 0;
  int16_t unused_days = 0;            // how the cells outside the displayed month are shown
  int16_t first_day_of_week = 0;      // -1 follows the locale; 0 to 6 Sunday to Saturday
  int16_t display_month_prefix = 0;
  int16_t event_selection = 0;
  int16_t word_wrap = 0;
  int16_t event_marker = 0;
  int16_t banner_selection = 0;
  int16_t banner_resize = 0;
  int16_t banner_frame = 0;  // set by a command only; neither blob nor dialog carries it
  int16_t day_number_font_size = 0;
  int16_t day_number_font_style = 0;
  int16_t day_number_font_color = 0;
  int16_t event_font_size = 0;
  int16_t event_font_style = 0;
  int16_t event_font_color = 0;
  int16_t banner_font_size = 0;
  int16_t banner_font_style = 0;
  int16_t banner_font_color = 0;
  int16_t banner_background_color = 0;
  int16_t day_name_font_size = 0;
  int16_t day_name_font_style = 0;
  int16_t day_name_color = 0;
  int16_t day_name_background_color = 0;  // 0 leaves the style alone; not in blob or dialog
  int16_t today_font_size = 0;
  int16_t today_font_style = 0;
  int16_t today_font_color = 0;
  int16_t today_background_color = 0;  // 0: the area background colour
  int16_t show_time = 0;

  // Names of the host arrays of events, icons and banners.
  XF::UString event_dates, event_text, event_fonts, event_sizes, event_styles, event_colors,
      event_times;
  XF::UString icon_dates, icon_numbers, icon_sizes;
  XF::UString banner_start_dates, banner_end_dates, banner_text, banner_fonts, banner_sizes,
      banner_styles, banner_foreground_colors, banner_background_colors;
  // Font names of the five display items; empty leaves the style's font alone.
  XF::UString day_number_font_name, event_font_name, banner_font_name, day_name_font_name,
      today_font_name;
  // Drag codes: what the area's events carry, and what a drop on an event, a day or a banner
  // of this area accepts.
  XF::UString event_src_drag_code1, event_src_drag_code2, event_src_drag_code3,
      event_src_drag_code4;
  XF::UString event_dest_drag_code1, event_dest_drag_code2, event_dest_drag_code3,
      event_dest_drag_code4;
  XF::UString day_dest_drag_code1, day_dest_drag_code2, day_dest_drag_code3, day_dest_drag_code4;
  XF::UString banner_dest_drag_code1, banner_dest_drag_code2, banner_dest_drag_code3,
      banner_dest_drag_code4;

  // Binding and interaction state: never stored; the binding, the commands and the month view
  // fill it.
  uint8_t show_header = 0;  // the month view reserves the weekday-name row
  uint8_t events_valid = 0;
  uint8_t event_styling_valid = 0;
  uint8_t event_times_valid = 0;
  uint8_t icons_valid = 0;
  uint8_t icon_sizes_valid = 0;
  uint8_t banners_valid = 0;
  uint8_t banner_styling_valid = 0;
  // The host variable last resolved for each array name, in VNResolvedArray order: records the
  // host handed over (PA_GetVariable's copies), released by the record. Whoever replaces one
  // releases the old one first (PA_ClearVariable).
  PA_VarBlock resolved_arrays[kResolvedArrayCount] = {};
  int32_t event_count = 0;
  int32_t banner_count = 0;
  int16_t last_action = 0;
  int16_t clicked_cell = 0;
  int16_t anchor_cell = 0;
  int16_t clicked_kind = 0;
  int16_t clicked_row = 0;
  int16_t resized_row = 0;
  uint8_t day_drop_allowed = 0;
  uint8_t event_drop_allowed = 0;
  uint8_t banner_drop_allowed = 0;
};
