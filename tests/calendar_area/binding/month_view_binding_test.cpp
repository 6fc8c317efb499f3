// The binding of an area to host arrays: rows counted from the text arrays, dates, times, texts
// and text settings read element by element, banners over whole days, names that stop resolving,
// a second synchronisation without a change, selections cleared when the rows change, and the
// settings dialog's own arrays read while it runs.
#include <cmath>
#include <cstring>
#include <map>

#include "BlockView.h"
#include "FormsModel.h"
#include "HostSelectors.h"
#include "MonthViewInProcess.h"
#include "area/binding/VNHostArrays.h"
#include "binding/cut_array_answers.h"
#include "area/settings/CAPDialog.h"
#include "core/CDialog.h"
#include "core/RWColor.h"
#include "core/RWStyle.h"
#include "core/VNStyleList.h"

namespace monthview {
namespace {

class MonthViewBinding : public MonthViewInProcess {
 protected:
  void SetUp() override {
    MonthViewInProcess::SetUp();
    VNAdvancedProperties& s = Settings();
    s.event_dates.SetCString("aDates");
    s.event_text.SetCString("aTexts");
    s.banner_start_dates.SetCString("aStarts");
    s.banner_end_dates.SetCString("aEnds");
    s.banner_text.SetCString("aBanners");
  }
  void TearDown() override {
    gAdvancedPropertiesDialogOpen = 0;
    gCurrentDialog = nullptr;
    MonthViewInProcess::TearDown();
  }

  void Sync() {
    Settings().changed = 1;
    Settings().SyncFromArrays();
  }
  // The calendar's events by host row.
  std::map<int32_t, iCal::CICalendarVEvent*> Events() {
    std::map<int32_t, iCal::CICalendarVEvent*> rows;
    for (const auto& entry : area_->Calendar().GetVEvents())
      if (auto* event = dynamic_cast<iCal::CICalendarVEvent*>(entry.second)) rows[event->GetHostRow()] = event;
    return rows;
  }
  // Fields of a date-time: year, month, day, hours, minutes, and 1 when date-only.
  static std::vector<int> Fields(const iCal::CICalendarDateTime& d) {
    return {d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHours(), d.GetMinutes(), d.IsDateOnly() ? 1 : 0};
  }
};

TEST_F(MonthViewBinding, EventRowsComeFromTheTextArray) {
  Run(u"ARRAY DATE(aDates;5)");
  for (int i = 1; i <= 5; ++i) Run(u"aDates{" + std::u16string(1, char16_t(u'0' + i)) + u"}:=!1" + std::u16string(1, char16_t(u'0' + i)) + u"/04/2021!");
  const struct {
    int texts;
    std::vector<std::vector<int>> starts;  // by row
  } cases[] = {
      {3, {{2021, 4, 11, 0, 0, 0}, {2021, 4, 12, 0, 0, 0}, {2021, 4, 13, 0, 0, 0}}},
      // Rows past the date array fall on the null date.
      {7, {{2021, 4, 11, 0, 0, 0}, {2021, 4, 12, 0, 0, 0}, {2021, 4, 13, 0, 0, 0}, {2021, 4, 14, 0, 0, 0},
           {2021, 4, 15, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts);
    Run(u"ARRAY TEXT(aTexts;" + std::u16string(1, char16_t(u'0' + c.texts)) + u")");
    Run(u"aTexts{2}:=\"Second\"");
    Sync();
    EXPECT_EQ(Settings().event_count, c.texts);
    EXPECT_TRUE(Settings().events_valid);
    const auto events = Events();
    ASSERT_EQ(events.size(), c.starts.size());
    for (size_t row = 1; row <= c.starts.size(); ++row)
      EXPECT_EQ(Fields(events.at(static_cast<int32_t>(row))->GetStart()), c.starts[row - 1]) << row;
    EXPECT_EQ(events.at(2)->GetSummary(), cdstring("Second"));
    EXPECT_EQ(events.at(1)->GetSummary(), cdstring(""));
    // The null dates go through the rebuild and the drawing of the whole grid.
    area_->SetUnusedDaysMode(2);
    Update();
  }
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

TEST_F(MonthViewBinding, BannersCoverWholeDaysFromTheEarlierDateToTheLater) {
  Run(u"ARRAY DATE(aStarts;3)");
  Run(u"ARRAY DATE(aEnds;2)");
  Run(u"ARRAY TEXT(aBanners;3)");
  Run(u"aStarts{1}:=!05/04/2021!");
  Run(u"aEnds{1}:=!07/04/2021!");
  Run(u"aStarts{2}:=!10/04/2021!");  // reversed: the end comes first
  Run(u"aEnds{2}:=!05/04/2021!");
  Run(u"aStarts{3}:=!20/04/2021!");  // no end date: one day
  Run(u"aBanners{1}:=\"Trip\"");
  Sync();
  EXPECT_EQ(Settings().banner_count, 3);
  const auto events = Events();
  const struct {
    int32_t row;
    std::vector<int> start, end;
  } expected[] = {
      {1, {2021, 4, 5, 0, 0, 1}, {2021, 4, 8, 0, 0, 1}},
      {2, {2021, 4, 5, 0, 0, 1}, {2021, 4, 11, 0, 0, 1}},
      {3, {2021, 4, 20, 0, 0, 1}, {2021, 4, 21, 0, 0, 1}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.row);
    ASSERT_EQ(events.count(e.row), 1u);
    EXPECT_EQ(Fields(events.at(e.row)->GetStart()), e.start);
    EXPECT_EQ(Fields(events.at(e.row)->GetEnd()), e.end);
  }
  EXPECT_EQ(View().BannerPieces().Count(), 3u);
  // Banners are added before events: every banner's serial is below every event's.
  Run(u"ARRAY DATE(aDates;2)");
  Run(u"ARRAY TEXT(aTexts;2)");
  Sync();
  int32_t lastBanner = 0, firstEvent = INT32_MAX;
  for (const auto& entry : area_->Calendar().GetVEvents()) {
    const auto* event = dynamic_cast<iCal::CICalendarVEvent*>(entry.second);
    if (event->GetStart().IsDateOnly()) {
      lastBanner = std::max(lastBanner, event->GetSerial());
    } else {
      firstEvent = std::min(firstEvent, event->GetSerial());
    }
  }
  EXPECT_EQ(lastBanner, 3);
  EXPECT_EQ(firstEvent, 4);
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

TEST_F(MonthViewBinding, EventTimesMoveTheStartWithinOrPastItsDay) {
  Settings().event_times.SetCString("aTimes");
  Run(u"ARRAY DATE(aDates;1)");
  Run(u"aDates{1}:=!14/04/2021!");
  Run(u"ARRAY TEXT(aTexts;1)");
  const struct {
    const char16_t* declare;
    const char16_t* value;
    bool valid;
    std::vector<int> start;
  } cases[] = {
      {u"ARRAY LONGINT(aTimes;1)", u"aTimes{1}:=0", true, {2021, 4, 14, 0, 0, 0}},
      {u"ARRAY LONGINT(aTimes;1)", u"aTimes{1}:=37800", true, {2021, 4, 14, 10, 30, 0}},
      {u"ARRAY LONGINT(aTimes;1)", u"aTimes{1}:=90000", true, {2021, 4, 15, 1, 0, 0}},
      {u"ARRAY LONGINT(aTimes;1)", u"aTimes{1}:=-3600", true, {2021, 4, 13, 23, 0, 0}},
      {u"ARRAY LONGINT(aTimes;1)", u"aTimes{1}:=2147483647", true, {2089, 5, 2, 3, 14, 0}},
      {u"ARRAY TIME(aTimes;1)", u"aTimes{1}:=?08:15:00?", true, {2021, 4, 14, 8, 15, 0}},
      // A real array is no time array: the event stays at midnight.
      {u"ARRAY REAL(aTimes;1)", u"aTimes{1}:=37800", false, {2021, 4, 14, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
    Run(c.declare);
    Run(c.value);
    Sync();
    EXPECT_EQ(Settings().event_times_valid != 0, c.valid);
    EXPECT_EQ(Fields(Events().at(1)->GetStart()), c.start);
  }
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

// Rows of the day before the grid (Saturday 27 March for April 2021, the grid starting on
// Sunday 28 March) with the days outside the range taking events: one second before midnight
// the row starts on no day of the grid; at midnight of the first day it is that day's.
TEST_F(MonthViewBinding, ARowJustBeforeTheGridIsNotOnItsFirstDay) {
  Settings().event_times.SetCString("aTimes");
  Run(u"ARRAY DATE(aDates;2)");
  Run(u"aDates{1}:=!27/03/2021!");
  Run(u"aDates{2}:=!27/03/2021!");
  Run(u"ARRAY TEXT(aTexts;2)");
  Run(u"ARRAY LONGINT(aTimes;2)");
  Run(u"aTimes{1}:=86399");
  Run(u"aTimes{2}:=86400");
  SetRange(1, 4, 2021, 1, 5, 2021);
  area_->SetUnusedDaysMode(2);
  Sync();
  VNOldMonthView& view = View();
  ASSERT_EQ(view.GetCellDate(VNCell{1, 1}).GetDay(), 28);
  const VNDayRecord& first = view.DayRecords().front();
  ASSERT_EQ(first.items.size(), 1u);
  EXPECT_EQ(first.items[0].row, 2);
  EXPECT_EQ(view.TimedItems().Count(), 1u);
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

TEST_F(MonthViewBinding, RowStylesSetOnlyWhatTheArraysHold) {
  VNAdvancedProperties& s = Settings();
  s.event_fonts.SetCString("aFonts");
  s.event_sizes.SetCString("aSizes");
  s.event_styles.SetCString("aStyles");
  s.event_colors.SetCString("aColors");
  Run(u"ARRAY DATE(aDates;5)");
  Run(u"ARRAY TEXT(aTexts;5)");
  Run(u"ARRAY TEXT(aFonts;2)");
  Run(u"aFonts{1}:=\"Arial\"");
  Run(u"ARRAY INTEGER(aSizes;5)");
  Run(u"aSizes{1}:=14");
  Run(u"ARRAY LONGINT(aStyles;5)");
  Run(u"aStyles{1}:=-1");
  Run(u"aStyles{2}:=13");
  Run(u"aStyles{3}:=2");
  Run(u"ARRAY REAL(aColors;5)");
  Run(u"aColors{1}:=0");
  Run(u"aColors{2}:=300");
  Run(u"aColors{3}:=15.9");
  Sync();
  ASSERT_TRUE(s.event_styling_valid);
  const auto events = Events();
  const RWStyle* base = GetDefaultStyle(7);
  uint32_t colour15 = 0;
  ASSERT_TRUE(GetPaletteColor(colour15, 15 + 8));
  const struct {
    int32_t row;
    const char16_t* font;
    double size;
    int32_t styleBits;
    bool colourSet;
  } rows[] = {
      {1, u"Arial", 14, base->GetQDStyle(), false},  // style -1 keeps the bits; colour 0 has none
      {2, nullptr, base->GetSize(), 5, false},       // 13 masked with 7; colour 300 is outside the palette
      {3, nullptr, base->GetSize(), 2, true},        // 15.9 is index 15
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const RWStyle* style = events.at(r.row)->GetStyle();
    ASSERT_NE(style, nullptr) << "the size is always set";
    if (r.font != nullptr) {
      EXPECT_EQ(std::u16string(style->GetFont()), r.font);
    } else {
      EXPECT_EQ(style->Flags() & kStyleFontSet, 0);
    }
    EXPECT_EQ(style->GetSize(), r.size);
    EXPECT_EQ(style->GetQDStyle(), r.styleBits);
    EXPECT_EQ((style->Flags() & kStyleTextColorSet) != 0, r.colourSet);
    if (r.colourSet) {
      EXPECT_EQ(style->GetTextColor(), colour15);
    }
    EXPECT_EQ(style->Flags() & kStyleBackColorSet, 0) << "events get no background";
  }
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

TEST_F(MonthViewBinding, ANameThatStopsResolvingEmptiesItsGroup) {
  Run(u"ARRAY DATE(aDates;2)");
  Run(u"aDates{1}:=!14/04/2021!");
  Run(u"aDates{2}:=!15/04/2021!");
  Run(u"ARRAY TEXT(aTexts;2)");
  Sync();
  ASSERT_EQ(Events().size(), 2u);
  Update();
  ASSERT_EQ(View().TimedItems().Count(), 2u);
  Settings().event_dates.Clear();
  Sync();
  EXPECT_FALSE(Settings().events_valid);
  EXPECT_EQ(Settings().event_count, 0);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(Settings().resolved_arrays[kResolvedEventDates].kind, eVK_ArrayDate) << "the old value stays";
  Update();  // the view lets go of the deleted events
  EXPECT_EQ(View().TimedItems().Count(), 0u);
  // An undefined name, or one of another kind, empties the group too.
  for (const char16_t* dates : {u"aMissing", u"aTexts"}) {
    Settings().event_dates.SetUTF16(dates, -1);
    Sync();
    EXPECT_FALSE(Settings().events_valid);
    EXPECT_TRUE(Events().empty());
  }
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

TEST_F(MonthViewBinding, ASecondSyncWithoutAChangeDoesNothing) {
  Run(u"ARRAY DATE(aDates;2)");
  Run(u"ARRAY TEXT(aTexts;2)");
  Sync();
  const size_t lookups = host.journal().Count(-19);
  const int32_t counter = area_->Calendar().GetComponentCounter();
  Settings().SyncFromArrays();
  EXPECT_EQ(host.journal().Count(-19), lookups);
  EXPECT_EQ(area_->Calendar().GetComponentCounter(), counter);
  EXPECT_EQ(Events().size(), 2u);
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

TEST_F(MonthViewBinding, ChangedRowCountsClearTheSelections) {
  Run(u"ARRAY DATE(aDates;3)");
  Run(u"ARRAY TEXT(aTexts;3)");
  Run(u"ARRAY DATE(aStarts;2)");
  Run(u"ARRAY DATE(aEnds;2)");
  Run(u"ARRAY TEXT(aBanners;2)");
  Sync();
  VNOldMonthView& view = View();
  ASSERT_EQ(view.EventSelection().Size(), 3);
  ASSERT_EQ(view.BannerSelection().Size(), 2);
  const struct {
    const char16_t* resize;
    bool eventsKept, bannersKept;
  } steps[] = {
      {u"ARRAY TEXT(aTexts;3)", true, true},
      {u"ARRAY TEXT(aTexts;4)", false, true},
      {u"ARRAY TEXT(aBanners;1)", true, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.resize, s.resize + std::char_traits<char16_t>::length(s.resize)));
    view.RebuildIfNeeded();
    view.EventSelection().Set(0);
    view.BannerSelection().Set(0);
    area_->SetDirty(false);
    Run(s.resize);
    Sync();
    EXPECT_EQ(view.EventSelection().Test(0), s.eventsKept);
    EXPECT_EQ(view.BannerSelection().Test(0), s.bannersKept);
    EXPECT_TRUE(area_->IsDirty());
  }
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

TEST_F(MonthViewBinding, WhileTheSettingsDialogRunsItsOwnArraysAreRead) {
  auto& forms = host.AddModel<hostsim::FormsModel>();
  hostsim::FormDefinition form;
  form.variables[u"aDates"] = hostsim::FormValue::Dates({{14, 4, 2021}, {16, 4, 2021}});
  form.variables[u"aTexts"] = hostsim::FormValue::Texts({u"From the dialog", u"Second"});
  form.variables[u"aTimes"] = hostsim::FormValue::Longs({36000, 0}, eVK_ArrayTime);
  form.variables[u"aSizes"] = hostsim::FormValue::Integers({12, -3});
  forms.DefineForm(u"Preview", form);
  VNAdvancedProperties& s = Settings();
  s.event_times.SetCString("aTimes");
  s.icon_dates.SetCString("aDates");
  s.icon_numbers.SetCString("aSizes");
  Run(u"ARRAY TEXT(aTexts;1)");  // the process array of that name is not read
  Run(u"ARRAY DATE(aDates;1)");

  PA_DialogRef dialog = PA_NewDialog();
  ASSERT_EQ(PA_OpenDialog(dialog, u"Preview", u"", 0, nullptr, 0, 0), 1);
  gCurrentDialog = dialog;
  gAdvancedPropertiesDialogOpen = 1;
  Sync();
  gAdvancedPropertiesDialogOpen = 0;
  gCurrentDialog = nullptr;
  PA_CloseDialog(dialog);

  EXPECT_GE(host.journal().Count(-205), 3u);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events.at(1)->GetSummary(), cdstring("From the dialog"));
  EXPECT_EQ(Fields(events.at(1)->GetStart()), (std::vector<int>{2021, 4, 14, 10, 0, 0}));
  EXPECT_EQ(Fields(events.at(2)->GetStart()), (std::vector<int>{2021, 4, 16, 0, 0, 0}));
  EXPECT_TRUE(s.icons_valid);
  EXPECT_EQ(GetNumberInArray(s.resolved_arrays[kResolvedIconNumbers], 2, 99), -3);
  EXPECT_EQ(GetNumberInArray(s.resolved_arrays[kResolvedIconNumbers], 3, 99), 99);
  EXPECT_TRUE(CleanOnceTheAreaIsGone()) << "the dialog's arrays are the plug-in's to release";
}

// A lookup answered with an array whose storage does not hold the elements its header counts (a
// host short of memory for the copy): the group of that array binds no rows, nothing is read past
// the storage, the other group binds as usual, and the record is released whole. The next
// synchronisation with whole answers binds every row again.
TEST_F(MonthViewBinding, AnArrayAnsweredWithoutItsElementsBindsNoRows) {
  for (const char16_t* line : {u"ARRAY DATE(aDates;2)", u"aDates{1}:=!14/04/2021!", u"aDates{2}:=!15/04/2021!",
                               u"ARRAY TEXT(aTexts;2)", u"aTexts{1}:=\"Lunch\"", u"aTexts{2}:=\"Dentist\"",
                               u"ARRAY DATE(aStarts;1)", u"aStarts{1}:=!20/04/2021!", u"ARRAY DATE(aEnds;1)",
                               u"ARRAY TEXT(aBanners;1)", u"aBanners{1}:=\"Trip\""})
    Run(line);
  const struct {
    const char16_t* name;
    int32_t events, banners;
  } cases[] = {
      {u"aDates", 0, 1},
      {u"aTexts", 0, 1},
      {u"aStarts", 2, 0},
      {u"aBanners", 2, 0},
  };
  for (const auto& c : cases) {
    for (const CutArray cut : {CutArray::kNoStorage, CutArray::kElementZeroOnly}) {
      SCOPED_TRACE(std::string(Describe(cut)) + " in " + std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
      host.handlers().Override(eHS_GetVariable, [&](hostsim::CallContext& call) {
        (*call.host.handlers().Model(eHS_GetVariable, call.block.param1))(call);
        if (hostsim::BlockView(call.block).text1() == c.name) CutAnsweredArray(call, cut);
      });
      Sync();
      host.handlers().RemoveOverride(eHS_GetVariable);
      EXPECT_EQ(Settings().event_count, c.events);
      EXPECT_EQ(Settings().banner_count, c.banners);
      EXPECT_EQ(area_->Calendar().GetVEvents().size(), static_cast<size_t>(c.events + c.banners));
      Update();
      Sync();
      EXPECT_EQ(area_->Calendar().GetVEvents().size(), 3u);
    }
  }
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

TEST(HostArrayNumbers, RealsAreTruncatedAndClampedAndMissingRowsFallBack) {
  // A real array laid out as the host lays it out: elements 0 to n.
  const double values[] = {0, 2.9, -2.9, 1e300, -1e300, std::nan(""), HUGE_VAL, -HUGE_VAL, 2147483647.5};
  std::vector<unsigned char> storage(sizeof values);
  std::memcpy(storage.data(), values, sizeof values);
  char* data = reinterpret_cast<char*>(storage.data());
  PA_VarBlock array{};
  array.kind = eVK_ArrayReal;
  array.value.array.count = 8;
  array.value.array.elements = &data;
  const struct {
    int32_t row;
    int32_t expected;
  } cases[] = {{1, 2},          {2, -2},         {3, INT32_MAX}, {4, INT32_MIN}, {5, 77},
               {6, INT32_MAX},  {7, INT32_MIN},  {8, INT32_MAX}, {0, 77},       {9, 77}, {-1, 77}};
  for (const auto& c : cases) EXPECT_EQ(GetNumberInArray(array, c.row, 77), c.expected) << c.row;
  array.kind = eVK_ArrayDate;
  EXPECT_EQ(GetNumberInArray(array, 1, 77), 77) << "another kind";
  array.kind = eVK_ArrayReal;
  array.value.array.elements = nullptr;
  EXPECT_EQ(GetNumberInArray(array, 1, 77), 77) << "no elements";
}

}  // namespace
}  // namespace monthview
