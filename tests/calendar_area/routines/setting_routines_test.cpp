// The area setting routines in-process, read back through the area's properties, its settings
// record and its styles: the displayed range (27), array names (28 to 30), display, event and
// banner options (31 to 33), area colours (34), hidden weekdays (35), the callback method (39),
// drag codes (47, 48), locking (23) and refreshing (24), and what making the settings record
// first does to the other areas.
#include <cstdlib>
#include <ctime>
#include <utility>

#include "LanguageModel.h"
#include "area/module/DMBase.h"
#include "area/module/VNModuleState.h"
#include "area/popups/VNPopupRegistry.h"
#include "core/PSObject.h"
#include "setting_routines.h"
#include "win32/user32_paint.h"

namespace {

using setting_routines::DateOf;
using setting_routines::DateProperty;
using setting_routines::Palette;
using setting_routines::SettingRoutines;
using setting_routines::TextOf;
using setting_routines::TextProperty;
using Dmy = std::vector<int>;

TEST_F(SettingRoutines, DisplayedRange) {
  VNArea& area = Create(host1);
  // Today is 15 April 2021 (UTC). Rows run on one area, one after the other.
  const struct {
    const char* what;
    Dmy first, second;              // as passed
    Dmy writtenFirst, writtenSecond;
    Dmy end;                        // the stored end: the day after, not carried into range
  } rows[] = {
      {"before 1904, a month of 0", {1, 1, 1900}, {5, 0, 2021}, {1, 4, 2021}, {30, 4, 2021}, {31, 4, 2021}},
      {"reversed", {20, 5, 2021}, {10, 5, 2021}, {10, 5, 2021}, {20, 5, 2021}, {21, 5, 2021}},
      {"2040", {1, 1, 2040}, {10, 4, 2021}, {1, 4, 2021}, {10, 4, 2021}, {11, 4, 2021}},
      {"31 April", {31, 4, 2021}, {31, 1, 2022}, {1, 5, 2021}, {31, 1, 2022}, {32, 1, 2022}},
      // The year bounds hold for the year as given, before the date is carried into range.
      {"2039 month 13", {1, 13, 2039}, {1, 1, 1904}, {1, 1, 1904}, {1, 1, 2040}, {2, 1, 2040}},
      {"1903 month 13", {1, 13, 1903}, {31, 12, 2039}, {1, 4, 2021}, {31, 12, 2039}, {32, 12, 2039}},
      {"null dates", {0, 0, 0}, {0, 0, 0}, {1, 4, 2021}, {30, 4, 2021}, {31, 4, 2021}},
      {"month 13", {15, 13, 2021}, {0, 0, 0}, {15, 1, 2022}, {31, 1, 2022}, {32, 1, 2022}},
      {"days before the first", {0, 3, 2021}, {-1, 1, 2021}, {30, 12, 2020}, {28, 2, 2021}, {29, 2, 2021}},
      {"extremes", {-32768, -32768, -32768}, {32767, 32767, 32767}, {1, 4, 2021}, {1, 4, 2021}, {2, 4, 2021}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    area.GetAdvancedProperties(true)->changed = 0;
    ClearMarks(area);
    setting_routines::Routine routine = Call(27, area.Id());
    routine.Date(row.first[0], row.first[1], row.first[2]).Date(row.second[0], row.second[1], row.second[2]);
    const hostsim::RoutineCall& call = routine.Run();
    EXPECT_EQ(DateOf(call.DateAt(2)), row.writtenFirst);
    EXPECT_EQ(DateOf(call.DateAt(3)), row.writtenSecond);
    EXPECT_EQ(DateProperty(area, "datS"), row.writtenFirst);
    EXPECT_EQ((Dmy{area.RangeEnd().GetDay(), area.RangeEnd().GetMonth(), area.RangeEnd().GetYear()}), row.end);
    const Dmy endShown = {row.end[0] <= 31 ? row.end[0] : 0, row.end[1], row.end[2]};  // five bits for the day
    EXPECT_EQ(DateProperty(area, "datE"), endShown);
    EXPECT_TRUE(area.RangeStart().IsDateOnly());
    EXPECT_TRUE(area.RangeEnd().IsDateOnly());
    EXPECT_EQ(area.Settings()->changed, 1);
    EXPECT_TRUE(area.IsDirty());
  }
  EXPECT_EQ(reports.Codes(), std::vector<int>());
  EXPECT_TRUE(Clean());
}

// A zone whose clocks go forward at midnight: 15 October 2017 has no midnight, 1 October 2017
// lies in standard time while the 20th does not.
TEST_F(SettingRoutines, DisplayedRangeAcrossAClockChangeAtMidnight) {
  setenv("TZ", "BRT3BRST,M10.3.0/0,M2.3.0/0", 1);
  tzset();
  VNArea& area = Create(host1);
  setting_routines::Routine skippedMidnight = Call(27, area.Id());
  const hostsim::RoutineCall& skipped = skippedMidnight.Date(15, 10, 2017).Date(15, 10, 2017).Run();
  EXPECT_EQ(DateOf(skipped.DateAt(2)), (Dmy{15, 10, 2017}));
  EXPECT_EQ(DateOf(skipped.DateAt(3)), (Dmy{15, 10, 2017}));
  EXPECT_EQ(DateProperty(area, "datS"), (Dmy{15, 10, 2017}));

  // The current month's first day from 00:30 summer time on the 20th is still 1 October.
  tkwin::SetClock(kPinnedTimer, int64_t{1508466600} * 1000);  // 2017-10-20 02:30 UTC
  setting_routines::Routine currentMonth = Call(27, area.Id());
  const hostsim::RoutineCall& current = currentMonth.Date(1, 1, 1900).Date(0, 0, 0).Run();
  EXPECT_EQ(DateOf(current.DateAt(2)), (Dmy{1, 10, 2017}));
  EXPECT_EQ(DateOf(current.DateAt(3)), (Dmy{31, 10, 2017}));
  EXPECT_TRUE(Clean());
}

TEST_F(SettingRoutines, ArrayNamesAskForARebuildFromTheArrays) {
  VNArea& area = Create(host1);
  using S = VNAdvancedProperties;
  const struct {
    int32_t routine;
    std::vector<XF::UString S::*> fields;
  } rows[] = {
      {28, {&S::event_dates, &S::event_text, &S::event_fonts, &S::event_sizes, &S::event_styles, &S::event_colors,
            &S::event_times}},
      {29, {&S::banner_start_dates, &S::banner_end_dates, &S::banner_text, &S::banner_fonts, &S::banner_sizes,
            &S::banner_styles, &S::banner_foreground_colors, &S::banner_background_colors}},
      {30, {&S::icon_dates, &S::icon_numbers, &S::icon_sizes}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.routine);
    VNAdvancedProperties& settings = *area.GetAdvancedProperties(true);
    settings.changed = 0;
    ClearMarks(area);
    setting_routines::Routine call = Call(row.routine, area.Id());
    auto name = [](size_t i) { return i == 1 ? std::u16string() : u"aName" + std::u16string(1, u'0' + i); };
    for (size_t i = 0; i < row.fields.size(); ++i) call.Text(name(i));
    call.Run();
    for (size_t i = 0; i < row.fields.size(); ++i) EXPECT_EQ(TextOf(settings.*row.fields[i]), name(i));
    EXPECT_EQ(settings.changed, 1);
    EXPECT_TRUE(area.IsDirty());
  }
  EXPECT_TRUE(Clean());
}

TEST_F(SettingRoutines, DisplayOptionsAndTheModulesFirstDayOfTheWeek) {
  VNArea& first = Create(host1);
  VNArea& second = Create(host2);
  Draw(host1);
  first.GetAdvancedProperties(true);
  ASSERT_EQ(gFirstDayOfWeek, 1);  // the locale's
  // In order on the first area. A first day outside -1 to 6 is stored as -1, and the day in
  // force for every area becomes the locale's again.
  const struct {
    int16_t unusedDays, monthPrefix, firstDay;
    int16_t storedFirstDay;
    int32_t firstDayInForce;
    bool marked;
  } rows[] = {
      {2, 0, -1, -1, 1, false},  // as the record's defaults: nothing to redraw
      {2, 1, 3, 3, 3, true},
      {2, 1, 9, -1, 1, true},
      {1, 1, -2, -1, 1, true},  // the unused days changed
      {1, 0, 0, 0, 0, true},
      {1, 0, 7, -1, 1, true},
      {1, 0, 6, 6, 6, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.firstDay);
    ClearMarks(first);
    Call(31, first.Id()).Int(4).Int(1).Int(row.unusedDays).Int(row.monthPrefix).Int(row.firstDay).Int(0x0102)
        .Run();
    const VNAdvancedProperties& settings = *first.Settings();
    EXPECT_EQ(settings.highlight_mode, 4);
    EXPECT_EQ(settings.selection_type, 1);
    EXPECT_EQ(settings.unused_days, row.unusedDays);
    EXPECT_EQ(first.UnusedDaysMode(), row.unusedDays);
    EXPECT_EQ(settings.display_month_prefix, row.monthPrefix);
    EXPECT_EQ(first.ShowsMonthPrefix(), row.monthPrefix != 0);
    EXPECT_EQ(settings.extend_frame, 0x02);  // the parameter's first byte
    EXPECT_EQ(settings.first_day_of_week, row.storedFirstDay);
    EXPECT_EQ(gFirstDayOfWeek, row.firstDayInForce);
    EXPECT_EQ(first.IsDirty(), row.marked);
    EXPECT_EQ(first.View()->NeedsRebuild(), row.marked);
  }
  EXPECT_EQ(second.Settings(), nullptr);
  EXPECT_TRUE(Clean());
}

// Every routine that works on the settings makes the record first, and making it applies its
// defaults to the area: the module's first day of the week goes back to the locale's, so a
// routine on a fresh area changes how every other area draws; the area's styles 1 and 3 to 8
// take the defaults.
TEST_F(SettingRoutines, MakingTheRecordFirstResetsTheFirstDayForEveryArea) {
  VNArea& first = Create(host1);
  VNArea& second = Create(host2);
  Call(31, first.Id()).Int(1).Int(0).Int(2).Int(0).Int(3).Int(0).Run();
  ASSERT_EQ(gFirstDayOfWeek, 3);
  RWValue red;
  red.SetLong(static_cast<int32_t>(0xFFFF0000u));
  second.GetStyle(1, 0)->SetProperty(PSCode("bclr"), red);
  second.GetStyle(8, 0)->SetProperty(PSCode("bclr"), red);

  Call(33, second.Id()).Int(1).Int(1).Int(2).Run();  // banner options: nothing about weekdays
  EXPECT_EQ(gFirstDayOfWeek, 1);
  EXPECT_EQ(first.Settings()->first_day_of_week, 3);
  EXPECT_EQ(second.GetStyle(1, 0)->GetBackColor(), Palette(193));
  EXPECT_EQ(second.GetStyle(8, 0)->GetBackColor(), Palette(-2));
  EXPECT_EQ(second.Settings()->banner_frame, 2);
  EXPECT_TRUE(Clean());
}

// The first day of the week is the module's: a routine 31 that asks an area for the day its own
// record already holds brings that day back when another area's record has set another since.
TEST_F(SettingRoutines, AFirstDayAskedForAgainComesBackAfterAnotherAreaChangedIt) {
  VNArea& first = Create(host1);
  VNArea& second = Create(host2);
  Draw(host1);
  Call(31, first.Id()).Int(1).Int(0).Int(2).Int(0).Int(3).Int(0).Run();
  ASSERT_EQ(gFirstDayOfWeek, 3);
  Call(31, second.Id()).Int(1).Int(0).Int(2).Int(0).Int(5).Int(0).Run();
  ASSERT_EQ(gFirstDayOfWeek, 5);
  for (const int16_t day : {int16_t{3}, int16_t{3}}) {
    ClearMarks(first);
    Call(31, first.Id()).Int(1).Int(0).Int(2).Int(0).Int(day).Int(0).Run();
    EXPECT_EQ(gFirstDayOfWeek, 3);
    EXPECT_EQ(first.Settings()->first_day_of_week, 3);
  }
  EXPECT_FALSE(first.IsDirty()) << "asked again for the day in force: nothing to redraw";
  Call(31, second.Id()).Int(1).Int(0).Int(2).Int(0).Int(-1).Int(0).Run();
  ASSERT_EQ(gFirstDayOfWeek, 1);  // the locale's
  ClearMarks(first);
  Call(31, first.Id()).Int(1).Int(0).Int(2).Int(0).Int(3).Int(0).Run();
  EXPECT_EQ(gFirstDayOfWeek, 3);
  EXPECT_TRUE(first.IsDirty());
  EXPECT_TRUE(first.View()->NeedsRebuild());
  EXPECT_TRUE(Clean());
}

TEST_F(SettingRoutines, EventOptionsAskForADrawingOnlyWhenTheyShowDifferently) {
  VNArea& area = Create(host1);
  area.GetAdvancedProperties(true);
  const struct {
    int16_t selection, wordWrap, marker, showTime;
    bool marked;
  } rows[] = {
      {3, 0, 0, 0, false},  // the selection alone
      {3, 1, 0, 0, true},   {3, 1, 0, 0, false}, {0, 1, 2, 0, true},
      {0, 1, 2, 1, true},   {5, 1, 2, 1, false},
  };
  for (const auto& row : rows) {
    ClearMarks(area);
    Call(32, area.Id()).Int(row.selection).Int(row.wordWrap).Int(row.marker).Int(row.showTime).Run();
    const VNAdvancedProperties& settings = *area.Settings();
    EXPECT_EQ(settings.event_selection, row.selection);
    EXPECT_EQ(settings.word_wrap, row.wordWrap);
    EXPECT_EQ(settings.event_marker, row.marker);
    EXPECT_EQ(settings.show_time, row.showTime);
    EXPECT_EQ(area.IsDirty(), row.marked) << row.selection << row.wordWrap << row.marker << row.showTime;
  }
  // Banner options are stored and never redrawn.
  ClearMarks(area);
  Call(33, area.Id()).Int(0).Int(0).Int(4).Run();
  EXPECT_EQ(area.Settings()->banner_selection, 0);
  EXPECT_EQ(area.Settings()->banner_resize, 0);
  EXPECT_EQ(area.Settings()->banner_frame, 4);
  EXPECT_FALSE(area.IsDirty());
  EXPECT_TRUE(Clean());
}

TEST_F(SettingRoutines, AreaColours) {
  VNArea& area = Create(host1);
  area.GetAdvancedProperties(true);
  // In order on one area; an index without a palette colour leaves that colour as it was.
  const struct {
    int16_t unusedDays, background;
    int16_t storedUnusedDays, storedBackground;
  } rows[] = {
      {300, 5, 195, 5},   // the unused days' colour stays, the background is set
      {12, -9, 12, 5},    // and the other way round
      {0, 0, 195, 193},   // 0 gives the defaults
      {-8, 256, -8, 256},
      {257, -20, -8, 256},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.unusedDays);
    ClearMarks(area);
    Call(34, area.Id()).Int(row.unusedDays).Int(row.background).Run();
    const VNAdvancedProperties& settings = *area.Settings();
    EXPECT_EQ(settings.unused_days_color, row.storedUnusedDays);
    EXPECT_EQ(settings.area_background_color, row.storedBackground);
    EXPECT_EQ(area.GetStyle(3, 0)->GetBackColor(), Palette(row.storedUnusedDays));
    EXPECT_EQ(area.GetStyle(1, 0)->GetBackColor(), Palette(row.storedBackground));
    EXPECT_EQ(area.GetStyle(4, 0)->GetBackColor(), Palette(row.storedBackground));
    EXPECT_FALSE(area.IsDirty());
  }
  EXPECT_TRUE(Clean());
}

TEST_F(SettingRoutines, HiddenWeekdays) {
  VNArea& area = Create(host1);
  Draw(host1);
  ClearMarks(area);
  // Each parameter is read by its first byte: 0x0100 hides nothing.
  Call(35, area.Id()).Int(1).Int(0).Int(0x0100).Int(0).Int(0).Int(0).Int(255).Run();
  const uint8_t* visible = area.VisibleWeekdays();
  EXPECT_EQ(std::vector<uint8_t>(visible, visible + 7), (std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 0}));
  const VNAdvancedProperties& settings = *area.Settings();
  EXPECT_EQ(settings.hide_sunday, 1);
  EXPECT_EQ(settings.hide_tuesday, 0);
  EXPECT_EQ(settings.hide_saturday, 255);
  EXPECT_TRUE(area.IsDirty());
  EXPECT_TRUE(area.View()->NeedsRebuild());
  EXPECT_TRUE(area.View()->NeedsRelayout());
  EXPECT_TRUE(Clean());
}

TEST_F(SettingRoutines, CallbackMethod) {
  VNArea& area = Create(host1);
  Call(39, area.Id()).Text(u"mOnCalendar").Run();
  EXPECT_EQ(TextProperty(area, "apcb"), u"mOnCalendar");
  Call(39, area.Id()).Text(u"").Run();
  EXPECT_EQ(TextProperty(area, "apcb"), u"");
  Call(39, area.Id()).Text(u"mAgain").Run();
  hostsim::RoutineCall call(host);  // a text record without characters reads as empty
  call.AddLong(area.Id());
  PA_Unistring noText{3, nullptr, 0, 0};
  call.AddRaw(&noText);
  PluginBlock block{call.parameters(), call.resultSlot(), nullptr};
  DispatchCommand(39, &block);
  EXPECT_EQ(TextProperty(area, "apcb"), u"");
  EXPECT_EQ(area.Settings(), nullptr);  // the callback is no setting of the record
  EXPECT_TRUE(Clean());
}

TEST_F(SettingRoutines, DragCodes) {
  VNArea& area = Create(host1);
  const std::u16string codes[10] = {u"a", u"", u"b", u"c", u"", u"", u"", u"", u"", u"j"};
  const int32_t lists[4] = {PSCode("ddsE"), PSCode("dddE"), PSCode("ddds"), PSCode("dddB")};
  const struct {
    int32_t routine;
    int16_t kind;
    int32_t filled;  // the list the call fills, or 0 when it fills none
  } rows[] = {
      {47, 2, PSCode("ddsE")}, {47, 1, 0}, {47, 3, 0},
      {48, 1, PSCode("ddds")}, {48, 2, PSCode("dddE")}, {48, 3, PSCode("dddB")}, {48, 0, 0}, {48, 4, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.routine * 10 + row.kind);
    setting_routines::Routine call = Call(row.routine, area.Id());
    call.Int(row.kind);
    for (const std::u16string& code : codes) call.Text(code);
    std::u16string before[4];
    for (int i = 0; i < 4; ++i) before[i] = TextProperty(area, lists[i]);
    call.Run();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(TextProperty(area, lists[i]), lists[i] == row.filled ? u"a|b|c|j" : before[i]) << i;
  }
  // Refilled, not appended to.
  Call(48, area.Id()).Int(3).Text(u"x").Text(u"").Text(u"").Text(u"").Text(u"").Text(u"").Text(u"").Text(u"")
      .Text(u"").Text(u"").Run();
  EXPECT_EQ(TextProperty(area, "dddB"), u"x");
  EXPECT_TRUE(Clean());
}

// A popup as the registries hold it, with the lock the popups answer.
class LockablePopup : public DMBase, public PSObject {
 public:
  LockablePopup() : PSObject(kPSKindColorPopup), reference(JoinPopupRegistry(VNPopupKind::Color, this)) {}
  ~LockablePopup() override { LeavePopupRegistry(VNPopupKind::Color, this); }
  const PSPropertyInfo* GetPropertyTable() const override { return kTable; }
  bool SetProperty(int32_t code, const RWValue& value) override {
    if (code != PSCode("lock")) return PSObject::SetProperty(code, value);
    RWValue copy;
    copy.Assign(value);
    bool on = false;
    if (!copy.GetBool(on)) return false;
    locked = on;
    return true;
  }

  const int32_t reference;
  bool locked = false;

 private:
  static constexpr PSPropertyInfo kTable[] = {{0, 0, kPSXMLNone, 0, nullptr, nullptr, 0, 0, 0, 0}};
};

TEST_F(SettingRoutines, LockingLocksPopupsAndLeavesAreasAlone) {
  VNArea& area = Create(host1);
  ClearMarks(area);
  Call(23, area.Id()).Int(0).Run();
  EXPECT_FALSE(area.IsDirty());
  EXPECT_EQ(area.Settings(), nullptr);

  LockablePopup popup;
  const std::pair<int16_t, bool> steps[] = {{0, true}, {1, false}, {0, true}, {-1, false}};
  for (const auto& [unlocked, locked] : steps) {
    Call(23, popup.reference).Int(unlocked).Run();
    EXPECT_EQ(popup.locked, locked) << unlocked;
  }
  EXPECT_EQ(reports.Codes(), std::vector<int>());
  EXPECT_TRUE(Clean());
}

// Routine 28 only names the arrays; routine 24 binds them at once (the calendar holds their
// rows before any drawing), rebuilds the view and asks the window for a drawing.
TEST_F(SettingRoutines, RefreshBindsAndRebuildsAtOnceAndAsksTheWindowForADrawing) {
  VNArea& area = Create(host1);
  Draw(host1);
  hostsim::LangRuntime& language = host.FindModel<hostsim::LanguageModel>()->runtime();
  language.Execute(u"ARRAY DATE(aDates;2)");
  language.Execute(u"aDates{1}:=!12/04/2021!");
  language.Execute(u"aDates{2}:=!20/04/2021!");
  language.Execute(u"ARRAY TEXT(aTexts;2)");
  language.Execute(u"aTexts{1}:=\"Dentist\"");
  Call(28, area.Id()).Text(u"aDates").Text(u"aTexts").Text(u"").Text(u"").Text(u"").Text(u"").Text(u"")
      .Run();
  ASSERT_EQ(area.Settings()->changed, 1);
  EXPECT_EQ(area.Calendar().GetVEvents().size(), 0u);

  ClearMarks(area);
  tkwin::ClearInvalidateRequests();
  Call(24, area.Id()).Run();
  EXPECT_EQ(area.Settings()->changed, 0);  // the binding ran and took the change
  EXPECT_EQ(area.Settings()->event_count, 2);
  EXPECT_EQ(area.Calendar().GetVEvents().size(), 2u);
  EXPECT_TRUE(area.IsDirty());
  EXPECT_FALSE(area.View()->NeedsRebuild());  // rebuilt already
  EXPECT_TRUE(area.View()->NeedsRelayout());
  // Outside an event of the area: the window is asked.
  const std::vector<tkwin::InvalidateRequest> requests = tkwin::InvalidateRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].window, window);
  EXPECT_EQ(requests[0].rect.right, 200);
  EXPECT_EQ(requests[0].rect.bottom, 100);
  EXPECT_FALSE(requests[0].erase);
  EXPECT_EQ(host.journal().Count(-714), 0u);

  LockablePopup popup;  // a popup is found and refreshed without a report
  Call(24, popup.reference).Run();
  EXPECT_EQ(reports.Codes(), std::vector<int>());
  host1.Send(17);  // the arrays the binding resolved go with the area's record
  EXPECT_TRUE(Clean());
}

}  // namespace
