// Design-time settings on calendar areas, in-process: what a record pushes into its area, the
// record made on first need, the record read from the host's blob at creation, and event 600
// routed to the settings dialog.
#include <cstring>
#include <string>
#include <vector>

#include "AreaInProcess.h"
#include "FormsModel.h"
#include "area/monthview/VNView.h"
#include "area/object/VNArea.h"
#include "area/settings/CAPDialog.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/RWColor.h"
#include "core/RWStyle.h"
#include "settings_forms.h"
#include "settings_golden.h"

namespace {

using settings_test::Bytes;
using settings_test::Golden;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

uint32_t Palette(int index) {
  uint32_t argb = 0;
  EXPECT_TRUE(GetPaletteColor(argb, index + 8)) << index;
  return argb;
}

XF::UString Text(const char* utf8) {
  XF::UString out;
  out.SetUTF8(utf8, -1);
  return out;
}

std::u16string Font(const RWStyle* style) {
  const char16_t* font = style->GetFont();
  return font != nullptr ? font : u"";
}

// The area's drag codes of one group as its property answers them ("a|b").
std::u16string Codes(VNArea& area, int32_t code) {
  RWValue value;
  EXPECT_TRUE(area.GetProperty(code, value, 0));
  XF::UString text;
  value.GetUString(text);
  return text.IsEmpty() ? std::u16string() : std::u16string(text.Data());
}

std::vector<uint8_t> Weekdays(VNArea& area) {
  const uint8_t* days = area.VisibleWeekdays();
  return std::vector<uint8_t>(days, days + 7);
}

using SettingsOnAreas = AreaInProcessOnWindow;

TEST_F(SettingsOnAreas, BackgroundsAndTheFirstDayOfTheWeek) {
  win32sim::SetLocaleValue(LOCALE_IFIRSTDAYOFWEEK, u"0");  // Monday: the plug-in's day 1
  VNArea& area = Create(host1);
  VNAdvancedProperties& settings = *area.GetAdvancedProperties(true);
  // In order on one area: a first day outside 0 to 6 brings back the locale's day.
  const struct {
    int16_t background, unusedDays, firstDay;
    uint32_t style1, style3;
    int32_t firstDayInForce;
  } rows[] = {
      {193, 195, -1, Palette(193), Palette(195), 1},
      {0, 300, 3, kWhite, kWhite, 3},
      {300, 0, 7, kWhite, kWhite, 1},
      {-8, 256, 0, Palette(-8), Palette(256), 0},
      {-9, 257, -5, kWhite, kWhite, 1},
      {15, 1, 6, Palette(15), Palette(1), 6},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.background);
    settings.area_background_color = row.background;
    settings.unused_days_color = row.unusedDays;
    settings.first_day_of_week = row.firstDay;
    settings.ApplyToArea();
    EXPECT_EQ(area.GetStyle(1, 0)->GetBackColor(), row.style1);
    EXPECT_EQ(area.GetStyle(3, 0)->GetBackColor(), row.style3);
    EXPECT_EQ(gFirstDayOfWeek, row.firstDayInForce);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(SettingsOnAreas, WeekdaysDragCodesAndFonts) {
  VNArea& area = Create(host1);
  host1.Send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)));  // the view exists now
  VNAdvancedProperties& settings = *area.GetAdvancedProperties(true);
  const uint32_t dayNumberBack = area.GetStyle(5, 0)->GetBackColor();
  const uint32_t dayNameBack = area.GetStyle(6, 0)->GetBackColor();
  const double eventSize = area.GetStyle(7, 0)->GetSize();
  const int32_t eventBits = area.GetStyle(7, 0)->GetQDStyle();
  const std::u16string eventFont = Font(area.GetStyle(7, 0));

  settings.hide_monday = 1;
  settings.hide_saturday = 5;
  settings.unused_days = 1;
  settings.display_month_prefix = 0;
  settings.event_src_drag_code1 = Text("first");
  settings.event_src_drag_code3 = Text("third");
  for (XF::UString* code : {&settings.event_dest_drag_code1, &settings.event_dest_drag_code2,
                            &settings.event_dest_drag_code3, &settings.event_dest_drag_code4})
    *code = Text("e");
  settings.day_dest_drag_code4 = Text("day");
  settings.day_number_font_name = Text("Arial");
  settings.day_number_font_size = 12;
  settings.day_number_font_style = 2;
  settings.day_number_font_color = 5;
  settings.event_font_size = 0;    // left alone
  settings.event_font_style = -1;  // left alone
  settings.event_font_color = 0;   // no palette colour: black
  settings.day_name_background_color = 0;  // left alone
  settings.banner_background_color = 20;
  settings.today_background_color = 0;  // the area's background
  settings.area_background_color = 30;
  area.SetDirty(false);
  area.View()->RebuildIfNeeded();
  area.View()->SetNeedsRelayout(false);
  // The lists start with codes of an earlier apply, which go.
  area.BannerDestinationCodes().Append(new XF::UString(Text("stale")));
  settings.ApplyToArea();

  EXPECT_EQ(Weekdays(area), (std::vector<uint8_t>{1, 0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(area.UnusedDaysMode(), 1);
  EXPECT_FALSE(area.ShowsMonthPrefix());
  EXPECT_EQ(Codes(area, PSCode("ddsE")), u"first|third");  // codes 1 and 3, in order
  EXPECT_EQ(Codes(area, PSCode("dddE")), u"e|e|e|e");
  EXPECT_EQ(Codes(area, PSCode("ddds")), u"day");
  EXPECT_EQ(Codes(area, PSCode("dddB")), u"");

  const RWStyle* dayNumber = area.GetStyle(5, 0);
  EXPECT_EQ(Font(dayNumber), u"Arial");
  EXPECT_EQ(dayNumber->GetSize(), 12);
  EXPECT_EQ(dayNumber->GetQDStyle(), 2);
  EXPECT_EQ(dayNumber->GetTextColor(), Palette(5));
  EXPECT_EQ(dayNumber->GetBackColor(), dayNumberBack);
  const RWStyle* event = area.GetStyle(7, 0);
  EXPECT_EQ(Font(event), eventFont);
  EXPECT_EQ(event->GetSize(), eventSize);
  EXPECT_EQ(event->GetQDStyle(), eventBits);
  EXPECT_EQ(event->GetTextColor(), 0xFF000000u);
  EXPECT_EQ(area.GetStyle(6, 0)->GetBackColor(), dayNameBack);
  EXPECT_EQ(area.GetStyle(8, 0)->GetBackColor(), Palette(20));
  EXPECT_EQ(area.GetStyle(4, 0)->GetBackColor(), Palette(30));

  EXPECT_TRUE(area.IsDirty());
  EXPECT_TRUE(area.View()->NeedsRebuild());
  EXPECT_TRUE(area.View()->NeedsRelayout());

  settings.day_name_background_color = 40;
  settings.today_background_color = 50;
  settings.ApplyToArea();
  EXPECT_EQ(area.GetStyle(6, 0)->GetBackColor(), Palette(40));
  EXPECT_EQ(area.GetStyle(4, 0)->GetBackColor(), Palette(50));
  EXPECT_TRUE(Clean());
}

TEST_F(SettingsOnAreas, TheRecordIsMadeOnFirstNeedWithTheAreasWeekdays) {
  VNArea& area = Create(host1);
  EXPECT_EQ(area.GetAdvancedProperties(false), nullptr);
  area.VisibleWeekdays()[2] = 0;
  VNAdvancedProperties* settings = area.GetAdvancedProperties(true);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->owner, &area);
  EXPECT_EQ(settings->hide_tuesday, 1);
  EXPECT_EQ(settings->hide_monday, 0);
  EXPECT_EQ(Weekdays(area), (std::vector<uint8_t>{1, 1, 0, 1, 1, 1, 1}));  // as they were
  EXPECT_EQ(area.GetStyle(1, 0)->GetBackColor(), Palette(193));
  EXPECT_EQ(area.GetStyle(3, 0)->GetBackColor(), Palette(195));
  EXPECT_EQ(area.UnusedDaysMode(), 2);
  EXPECT_FALSE(area.ShowsMonthPrefix());  // the record's default, where the area started with 1
  EXPECT_EQ(area.GetAdvancedProperties(true), settings);
  EXPECT_TRUE(Clean());
}

// The blob the host keeps with the form reaches the area at its creation.
TEST_F(SettingsOnAreas, AnAreaCreatedFromItsBlobCarriesItsSettings) {
  const Bytes stored = Golden("settings_v6_all_changed.cals");
  host1.properties().advancedData = const_cast<uint8_t*>(stored.data());
  host1.properties().advancedSize = static_cast<int32_t>(stored.size());
  VNArea& area = Create(host1);
  const VNAdvancedProperties* settings = area.Settings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->owner, &area);
  EXPECT_EQ(settings->first_day_of_week, 3);
  EXPECT_EQ(gFirstDayOfWeek, 3);
  EXPECT_EQ(Weekdays(area), (std::vector<uint8_t>(7, 0)));  // every hide flag of the blob is set
  EXPECT_EQ(area.UnusedDaysMode(), 1);
  EXPECT_TRUE(area.ShowsMonthPrefix());
  EXPECT_EQ(area.GetStyle(1, 0)->GetBackColor(), kWhite);  // index 32767
  EXPECT_EQ(area.GetStyle(8, 0)->GetBackColor(), Palette(15));
  EXPECT_EQ(Font(area.GetStyle(6, 0)), u"Liberation Serif");
  EXPECT_EQ(Codes(area, PSCode("dddB")),
            u"aBannerDestDragCode1|aBannerDestDragCode2|aBannerDestDragCode3|aBannerDestDragCode4");
  EXPECT_TRUE(Clean());
}

// A blob that does not read leaves the area without a record, also when it had one; the styles
// keep the defaults the dropped record applied.
TEST_F(SettingsOnAreas, ABlobThatDoesNotReadLeavesNoRecord) {
  Bytes broken = Golden("settings_v6_all_changed.cals");
  broken.pop_back();
  const Bytes version3 = Golden("settings_v3_defaults.cals");
  VNArea& area = Create(host1);
  area.GetStyle(1, 0);  // the area's own styles exist before any record
  const struct {
    const char* what;
    const Bytes* blob;
    bool recordAfter;
  } steps[] = {
      {"version 3", &version3, true},
      {"one byte short, replacing a record", &broken, false},
      {"no bytes", nullptr, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ReplaceAdvancedProperties(step.blob != nullptr ? step.blob->data() : nullptr,
                              step.blob != nullptr ? static_cast<int32_t>(step.blob->size()) : 0, &area);
    EXPECT_EQ(area.Settings() != nullptr, step.recordAfter);
    EXPECT_EQ(area.GetStyle(1, 0)->GetBackColor(), Palette(193));
    EXPECT_EQ(area.GetStyle(3, 0)->GetBackColor(), Palette(195));
  }
  EXPECT_TRUE(Clean());
}

// Event 600 reaches the settings dialog through the plug-in's entry; the dialog counts as open
// only inside its modal loop.
TEST_F(SettingsOnAreas, Event600RunsTheSettingsDialog) {
  auto& forms = host.AddModel<hostsim::FormsModel>();
  calendar_forms::DefineCalendarForms(forms);
  int openInside = -1;
  forms.ScriptNextDialog({hostsim::ScriptStep::Run([&] { openInside = gAdvancedPropertiesDialogOpen; }),
                          hostsim::ScriptStep::Cancel()});
  EXPECT_EQ(gAdvancedPropertiesDialogOpen, 0);
  const PA_AreaEventBlock answered = host1.Send(600);
  EXPECT_EQ(openInside, 1);
  EXPECT_EQ(gAdvancedPropertiesDialogOpen, 0);
  EXPECT_EQ(Val(answered.reply), 0);  // cancelled: nothing handed over
  ASSERT_EQ(forms.dialogs().size(), 1u);
  EXPECT_EQ(forms.dialogs()[0]->form, u"Vintra");
  EXPECT_EQ(host1.reference(), 0);  // the form editor's area has no area object
  EXPECT_TRUE(Clean());
}

}  // namespace
