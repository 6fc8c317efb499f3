// The module state: built by the first positive routine of a load and again after shut-down, the
// zone database read each time (a missing one tolerated), the locale's name tables and first day
// of the week, and the clock the engine's "today" follows.
#include "AreaInProcess.h"
#include "CICalendar.h"
#include "CICalendarDateTime.h"
#include "CICalendarManager.h"
#include "module/module_state_inputs.h"

namespace {

using ModuleState = AreaInProcess;

TEST_F(ModuleState, ZonesAreReadOncePerLoadAndAgainAfterShutDown) {
  WriteResource("zoneinfo.ics.gz", FixtureZones());  // plain text reads as well as gzip
  EXPECT_FALSE(ModuleGlobalsBuilt());
  RunVersionRoutine();
  EXPECT_TRUE(ModuleGlobalsBuilt());
  EXPECT_EQ(LoadedZones(), 2u);

  // Emptying the calendar by hand makes a second read visible: if the next routine read the file
  // again, the count would go back to 2 instead of staying at 0.
  iCal::CICalendar::sTimezoneCalendar.GetVTimezones().RemoveAllComponents();
  RunVersionRoutine();
  EXPECT_EQ(LoadedZones(), 0u) << "a second routine reads nothing again";

  Stop();
  EXPECT_FALSE(ModuleGlobalsBuilt());
  Start();
  RunVersionRoutine();
  EXPECT_EQ(LoadedZones(), 2u);

  // The restart without the file checks two things at once: the build still completes, and the two
  // zones of the earlier load do not outlive the shut-down, since the count falls from 2 to 0.
  std::filesystem::remove(Resources() / "zoneinfo.ics.gz");
  Stop();
  Start();
  RunVersionRoutine();
  EXPECT_TRUE(ModuleGlobalsBuilt());
  EXPECT_EQ(LoadedZones(), 0u);
  EXPECT_TRUE(Clean());
}

TEST_F(ModuleState, TheVersionRoutineBuildsTheStateBeforeItAnswers) {
  bool builtWhenAnswered = false;
  // The override samples the globals at the moment routine 59 makes this host call, then hands the
  // call to the model's own handler so that the routine still gets its usual answer. The flag
  // starts false, so a call that never came would fail the test too.
  host.handlers().Override(-613, [&](hostsim::CallContext& call) {
    builtWhenAnswered = ModuleGlobalsBuilt() && gCalendarManager != nullptr && gDayNames != nullptr;
    (*call.host.handlers().Model(-613, call.block.param1))(call);
  });
  RunVersionRoutine();
  EXPECT_TRUE(builtWhenAnswered);
}

TEST_F(ModuleState, SelectorsWithoutAMeaningLeaveTheStateAlone) {
  RunVersionRoutine();
  const auto manager = gCalendarManager;
  const int32_t version = gHostVersion;
  const int16_t resourceFile = gDatabaseResFile;
  // The state is built beforehand so that there is something to disturb. The block is null, so a
  // selector that read its parameters would fault here.
  for (int32_t selector : {0, -3, -4, -100}) {
    PluginMain(selector, nullptr);
    EXPECT_EQ(gCalendarManager, manager);
    EXPECT_TRUE(ModuleGlobalsBuilt());
    EXPECT_TRUE(GdiplusRunning());
    EXPECT_EQ(gHostVersion, version);
    EXPECT_EQ(gDatabaseResFile, resourceFile);
  }
}

TEST_F(ModuleState, LocaleNameTablesAndFirstDayOfWeek) {
  const struct {
    const char* name;
    const char16_t* firstDay;  // the locale's, 0 Monday .. 6 Sunday
    bool numericMonths;
    // The locale counts from Monday and the module from Sunday, so the expected value is (locale +
    // 1) % 7: 6 gives 0, 0 gives 1, 5 gives 6.
    int32_t expectedFirstDay;  // 0 Sunday
    const char16_t* shortJanuary;
  } cases[] = {
      {"Sunday first", u"6", false, 0, u"Jan"},
      {"Monday first", u"0", false, 1, u"Jan"},
      {"Saturday first", u"5", true, 6, u"Jan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The locale is read while the state is built, so each case shuts the module down before
    // changing it and runs a routine after the restart.
    Stop();
    win32sim::ResetLocale();
    win32sim::SetLocaleValue(LOCALE_IFIRSTDAYOFWEEK, c.firstDay);
    // With numbers as abbreviations the short names are expected from the full ones, cut to three
    // units: "September" gives "Sep", while the two-unit "Ma" set for May stays whole.
    if (c.numericMonths) {
      const char16_t* numbers[12] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"};
      for (LCTYPE month = 0; month < 12; ++month) win32sim::SetLocaleValue(LOCALE_SABBREVMONTHNAME1 + month, numbers[month]);
      win32sim::SetLocaleValue(LOCALE_SMONTHNAME1 + 4, u"Ma");  // shorter than three units
    }
    Start();
    RunVersionRoutine();
    EXPECT_EQ(gFirstDayOfWeek, c.expectedFirstDay);
    EXPECT_EQ(gLocaleFirstDayOfWeek, c.expectedFirstDay);
    ASSERT_NE(gDayNames, nullptr);
    // Index 0 is Sunday in all three cases; the locale's first day does not rotate the table.
    EXPECT_EQ(std::u16string(gDayNames[0].Data()), u"Sunday");
    EXPECT_EQ(std::u16string(gShortDayNames[1].Data()), u"Mon");
    EXPECT_EQ(std::u16string(gMonthNames[11].Data()), u"December");
    EXPECT_EQ(std::u16string(gShortMonthNames[0].Data()), c.shortJanuary);
    if (c.numericMonths) {
      EXPECT_EQ(std::u16string(gShortMonthNames[4].Data()), u"Ma");
      EXPECT_EQ(std::u16string(gShortMonthNames[8].Data()), u"Sep");
    }
  }
}

TEST_F(ModuleState, TodayFollowsTheSystemClock) {
  RunVersionRoutine();
  iCal::CICalendarDateTime today = iCal::CICalendarDateTime::GetToday();
  // Year, month and day are packed into one number: 2021 * 10000 + 4 * 100 + 15 = 20210415.
  EXPECT_EQ(today.GetYear() * 10000 + today.GetMonth() * 100 + today.GetDay(), 20210415);
  // 86,400,000 milliseconds are exactly one day, so the date moves from 15 to 16 and the UTC hour
  // is unaffected.
  tkwin::AdvanceClock(86400000u);
  today = iCal::CICalendarDateTime::GetToday();
  EXPECT_EQ(today.GetDay(), 16);
  const iCal::CICalendarDateTime now = iCal::CICalendarDateTime::GetNowUTC();
  EXPECT_EQ(now.GetHours(), 10);
}

}  // namespace
