// The design-time settings on calendar areas of the loaded module at their limits: every number
// of the blob at the ends of its range (and byte flags with every bit set), 255-byte font
// names, all weekdays hidden, drawn with events, times and banners; and the settings dialog of a
// form-editor area run from inside a calendar area's binding, which redraws or deletes that area
// while the dialog is open.
#include <functional>
#include <string>
#include <vector>

#include "CalendarOnHost.h"
#include "FormsModel.h"
#include "settings_forms.h"

namespace {

using hostsim::ScriptStep;

class SettingsLimitsOnHost : public CalendarOnHost {
 protected:
  void Declare() {
    Run(u"ARRAY TEXT(aTexts;3)");
    Run(u"ARRAY DATE(aDates;3)");
    Run(u"ARRAY LONGINT(aTimes;3)");
    for (int i = 1; i <= 3; ++i) {
      Run(u"aTexts{" + Number(i) + u"}:=\"Event number " + Number(i) + u" with some long text\"");
      Run(u"aDates{" + Number(i) + u"}:=!" + Number(10 + i) + u"/04/2021!");
      Run(u"aTimes{" + Number(i) + u"}:=" + Number(3600 * i));
    }
    Run(u"ARRAY DATE(aStarts;2)");
    Run(u"ARRAY DATE(aEnds;2)");
    Run(u"ARRAY TEXT(aBanners;2)");
    Run(u"aStarts{1}:=!05/04/2021!");
    Run(u"aEnds{1}:=!07/04/2021!");
    Run(u"aStarts{2}:=!28/03/2021!");
    Run(u"aEnds{2}:=!01/05/2021!");
    Run(u"aBanners{1}:=\"Trip\"");
    Run(u"aBanners{2}:=\"Long\"");
  }
};

void Names(VNAdvancedProperties& s) {
  s.event_dates.SetCString("aDates");
  s.event_text.SetCString("aTexts");
  s.event_times.SetCString("aTimes");
  s.banner_start_dates.SetCString("aStarts");
  s.banner_end_dates.SetCString("aEnds");
  s.banner_text.SetCString("aBanners");
}

TEST_F(SettingsLimitsOnHost, NumbersAtTheirLimitsDraw) {
  for (int16_t v : {int16_t(32767), int16_t(-32768), int16_t(-1), int16_t(3), int16_t(0), int16_t(1000), int16_t(2)}) {
    SCOPED_TRACE(v);
    Declare();
    hostsim::PluginArea& area = AddCalendar([v](VNAdvancedProperties& s) {
      Names(s);
      for (int16_t* p : {&s.highlight_mode, &s.selection_type, &s.unused_days, &s.display_month_prefix,
                         &s.event_selection, &s.word_wrap, &s.event_marker, &s.banner_selection,
                         &s.banner_resize, &s.day_number_font_size, &s.day_number_font_style,
                         &s.day_number_font_color, &s.event_font_size, &s.event_font_style,
                         &s.event_font_color, &s.banner_font_size, &s.banner_font_style,
                         &s.banner_font_color, &s.banner_background_color, &s.day_name_font_size,
                         &s.day_name_font_style, &s.day_name_color, &s.today_font_size,
                         &s.today_font_style, &s.today_font_color, &s.today_background_color,
                         &s.show_time, &s.unused_days_color, &s.area_background_color})
        *p = v;
      s.extend_frame = static_cast<uint8_t>(v);
      for (uint8_t* h : {&s.hide_sunday, &s.hide_monday, &s.hide_tuesday, &s.hide_wednesday,
                         &s.hide_thursday, &s.hide_friday, &s.hide_saturday})
        *h = v == 1000 ? 1 : (v == 2 ? 0 : static_cast<uint8_t>(v & 1));
      if (v == 3) {
        std::string longName(255, 'F');
        for (XF::UString* n : {&s.day_number_font_name, &s.event_font_name, &s.banner_font_name,
                               &s.day_name_font_name, &s.today_font_name})
          n->SetCString(longName.c_str());
      }
    });
    FreshUpdate(area);
    EXPECT_FALSE(tkgdip::GetDrawLog().empty());
    area.Send(17);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// The settings dialog of a form-editor area run from inside the drawing of a calendar area (a
// host call of its binding runs event 600), and the drawn area deleted while the dialog is open.
TEST_F(SettingsLimitsOnHost, DialogDuringDrawing) {
  auto& forms = host.AddModel<hostsim::FormsModel>();
  calendar_forms::DefineCalendarForms(forms);
  Declare();
  hostsim::PluginArea& area = AddCalendar(Names);
  hostsim::PluginArea& design = AddArea({0, 0, 200, 300}, u"Calendar9");
  design.advancedData() = settings_test::Written(*settings_test::DefaultRecord());
  int calls = 0;
  for (int round = 0; round < 3; ++round) {
    calls = 0;
    host.handlers().Override(eHS_GetVariable, [&, round](hostsim::CallContext& c) {
      (*host.handlers().Model(eHS_GetVariable, c.block.param1))(c);
      if (++calls != 2) return;
      forms.ScriptNextDialog({ScriptStep::Run([&, round] {
                                if (round == 1) FreshUpdate(area);
                                if (round == 2) area.Send(17);
                              }),
                              ScriptStep::Set(u"vn_event_dates", hostsim::FormValue::Text(u"aDates")),
                              ScriptStep::Validate()});
      EXPECT_TRUE(design.EditAdvancedProperties());
    });
    hostsim::RoutineCall refresh(host);
    refresh.AddLong(Id(area));
    CallRoutine(24, refresh);
    host.handlers().ClearOverrides();
    EXPECT_GT(calls, 1) << round;
    const auto record = settings_test::Read(design.advancedData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(settings_test::Utf8(record->event_dates), "aDates");
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

}  // namespace
