// The month view's binding to host arrays through the loaded module, the array names coming from
// the blob the host hands over at creation: the first update reads the arrays, and what it drew
// tells which rows became events on which days, with which times and text settings.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BlockView.h"
#include "CalendarOnHost.h"
#include "win32/system_clock.h"

namespace {

using Days = std::vector<int>;  // days of April, by row; 0 where the row is not drawn

class MonthViewOnHost : public CalendarOnHost {
 protected:
  static void EventNames(VNAdvancedProperties& s) {
    s.event_dates.SetCString("aDates");
    s.event_text.SetCString("aTexts");
  }
  static void BannerNames(VNAdvancedProperties& s) {
    s.banner_start_dates.SetCString("aStarts");
    s.banner_end_dates.SetCString("aEnds");
    s.banner_text.SetCString("aBanners");
  }
  // n event texts "E1"... and m dates from the 11th of April on.
  void DeclareEvents(int texts, int dates) {
    Run(u"ARRAY TEXT(aTexts;" + Number(texts) + u")");
    for (int i = 1; i <= texts; ++i) Run(u"aTexts{" + Number(i) + u"}:=\"E" + Number(i) + u"\"");
    Run(u"ARRAY DATE(aDates;" + Number(dates) + u")");
    for (int i = 1; i <= dates; ++i) Run(u"aDates{" + Number(i) + u"}:=!" + Number(10 + i) + u"/04/2021!");
  }
  // The day each event row E1... was drawn on (0 when it was not drawn).
  static Days EventDays(int rows) {
    Days days;
    for (int i = 1; i <= rows; ++i) {
      const auto drawn = Drawn(u"E" + Number(i));
      days.push_back(drawn.empty() ? 0 : AprilDayOf(drawn.front()));
    }
    return days;
  }
};

TEST_F(MonthViewOnHost, EventRowsAreTheTextArraysElementsOnTheirDates) {
  const struct {
    int texts, dates;
    Days drawn;
  } cases[] = {
      {3, 5, {11, 12, 13}},           // the dates of rows 4 and 5 are not read
      {5, 3, {11, 12, 13, 0, 0}},     // rows 4 and 5 fall on the null date, outside the grid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts);
    DeclareEvents(c.texts, c.dates);
    hostsim::PluginArea& area = AddCalendar(EventNames);
    FreshUpdate(area);
    EXPECT_EQ(EventDays(c.texts), c.drawn);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(MonthViewOnHost, BannersCoverTheirDaysFromTheEarlierDateToTheLater) {
  Run(u"ARRAY DATE(aStarts;3)");
  Run(u"ARRAY DATE(aEnds;3)");
  Run(u"ARRAY TEXT(aBanners;3)");
  Run(u"aStarts{1}:=!05/04/2021!");
  Run(u"aEnds{1}:=!07/04/2021!");  // Monday to Wednesday
  Run(u"aStarts{2}:=!17/04/2021!");
  Run(u"aEnds{2}:=!12/04/2021!");  // reversed: Monday 12th to Saturday 17th
  Run(u"aStarts{3}:=!20/04/2021!");  // no end: Tuesday 20th alone
  Run(u"aBanners{1}:=\"Trip\"");
  Run(u"aBanners{2}:=\"Reversed\"");
  Run(u"aBanners{3}:=\"Alone\"");
  hostsim::PluginArea& area = AddCalendar(BannerNames);
  FreshUpdate(area);
  // Each banner's text is centred on the days it covers.
  const struct {
    const char16_t* text;
    double firstColumn, lastColumn;
    int firstDay;
  } banners[] = {{u"Trip", 2, 4, 5}, {u"Reversed", 2, 7, 12}, {u"Alone", 3, 3, 20}};
  for (const auto& b : banners) {
    SCOPED_TRACE(std::string(b.text, b.text + std::char_traits<char16_t>::length(b.text)));
    const auto drawn = Drawn(b.text);
    ASSERT_EQ(drawn.size(), 1u);
    const double centre = drawn[0].rect.X + drawn[0].rect.Width / 2;
    const double expected = kGridLeft + (b.firstColumn - 1 + b.lastColumn) / 2 * kColumnWidth;
    EXPECT_NEAR(centre, expected, 3);
    EXPECT_EQ(AprilDayAt(kGridLeft + (b.firstColumn - 0.5) * kColumnWidth, drawn[0].rect.Y), b.firstDay);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(MonthViewOnHost, EventTimesMoveTheStartAndShowWithTheText) {
  DeclareEvents(2, 2);
  Run(u"aDates{2}:=!11/04/2021!");
  const struct {
    const char16_t* declare;
    Days drawn;
    bool timesShown;
  } cases[] = {
      {u"ARRAY LONGINT(aTimes;2)", {11, 12}, true},  // 0 keeps midnight; 90000 is 01:00 the next day
      {u"ARRAY REAL(aTimes;2)", {11, 11}, false},    // no time array: both stay at midnight
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.declare, c.declare + std::char_traits<char16_t>::length(c.declare)));
    Run(c.declare);
    Run(u"aTimes{2}:=90000");
    hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) {
      EventNames(s);
      s.event_times.SetCString("aTimes");
      s.show_time = 1;
    });
    FreshUpdate(area);
    EXPECT_EQ(EventDays(2), c.drawn);
    // The text flow draws word by word, breaking after the colon: the hours are a word of their
    // own in either clock.
    EXPECT_EQ(Drawn(u"1:").size() + Drawn(u"01:").size(), c.timesShown ? 1u : 0u);
    EXPECT_EQ(Drawn(u"12:").size() + Drawn(u"00:").size(), c.timesShown ? 1u : 0u);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A row of the arrays is a point in time: it ends where it starts, so it is never happening now
// (the clock passing it asks for no redraw, the day changing does), and one at midnight of the
// grid's first day is shown on that day.
TEST_F(MonthViewOnHost, EventsArePointsInTime) {
  DeclareEvents(2, 2);
  Run(u"aDates{1}:=!28/03/2021!");
  Run(u"aDates{2}:=!15/04/2021!");
  Run(u"ARRAY LONGINT(aTimes;2)");
  Run(u"aTimes{2}:=37800");  // 10:30
  constexpr int64_t kMinute = 60 * 1000;
  tkwin::SetClock(1000000, kPinnedNowMilliseconds + 29 * kMinute);  // 10:29
  hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) {
    EventNames(s);
    s.event_times.SetCString("aTimes");
    s.unused_days = 2;
  });
  FreshUpdate(area);
  EXPECT_EQ(EventDays(2), (Days{-3, 15}));
  area.Send(0);
  const struct {
    int64_t minutes;  // from 10:00
    bool redraw;
  } steps[] = {{30, false}, {31, false}, {14 * 60, true}};  // 10:30, 10:31, midnight
  for (const auto& step : steps) {
    SCOPED_TRACE(step.minutes);
    tkwin::SetClock(1000000, kPinnedNowMilliseconds + step.minutes * kMinute);
    const int before = areas.redrawRequests(area);
    area.Send(0);
    EXPECT_EQ(areas.redrawRequests(area) > before, step.redraw);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// A month's range holds its last day: with days outside the range left empty, 30 April shows its
// number, 30 March and 1 May show none.
TEST_F(MonthViewOnHost, TheMonthsLastDayIsInsideIt) {
  hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) { s.unused_days = 1; });
  FreshUpdate(area);
  // Without 28 March the rows are not known: the column tells the day (30 March is a Tuesday,
  // 30 April a Friday, 1 April a Thursday, 1 May a Saturday).
  auto column = [](const tkgdip::DrawRecord& r) { return static_cast<int>((r.rect.X - kGridLeft) / kColumnWidth) + 1; };
  const auto thirtieth = Drawn(u"30");
  ASSERT_EQ(thirtieth.size(), 1u);
  EXPECT_EQ(column(thirtieth[0]), 6);
  const auto first = Drawn(u"1");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(column(first[0]), 5);
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(MonthViewOnHost, RowStylesAndColoursTakeOnlyWhatTheyCanUse) {
  DeclareEvents(4, 4);
  Run(u"ARRAY TEXT(aFonts;4)");
  Run(u"ARRAY INTEGER(aSizes;4)");
  Run(u"ARRAY LONGINT(aStyles;4)");
  Run(u"aStyles{1}:=-1");
  Run(u"aStyles{2}:=13");
  Run(u"aStyles{3}:=2");
  Run(u"ARRAY LONGINT(aColors;4)");
  Run(u"aColors{1}:=0");
  Run(u"aColors{2}:=300");
  Run(u"aColors{3}:=15");
  hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) {
    EventNames(s);
    s.event_fonts.SetCString("aFonts");
    s.event_sizes.SetCString("aSizes");
    s.event_styles.SetCString("aStyles");
    s.event_colors.SetCString("aColors");
  });
  FreshUpdate(area);
  const auto e1 = Drawn(u"E1"), e2 = Drawn(u"E2"), e3 = Drawn(u"E3"), e4 = Drawn(u"E4");
  ASSERT_EQ(e1.size(), 1u);
  ASSERT_EQ(e2.size(), 1u);
  ASSERT_EQ(e3.size(), 1u);
  ASSERT_EQ(e4.size(), 1u);
  // Row 4 is styled by nothing but zeros: style bits 0, colour index 0 (none). The font takes
  // bold and italic; an underline is drawn as a line.
  EXPECT_EQ(e4[0].fontStyle, 0);
  EXPECT_EQ(e1[0].fontStyle, 0) << "style -1 keeps the plain default, not all bits";
  EXPECT_EQ(e2[0].fontStyle, 1) << "13 masked with 7: bold and underlined";
  EXPECT_EQ(e3[0].fontStyle, 2) << "italic";
  EXPECT_EQ(e1[0].colour, e4[0].colour) << "colour 0 has no colour";
  EXPECT_EQ(e2[0].colour, e4[0].colour) << "300 lies outside the palette";
  EXPECT_NE(e3[0].colour, e4[0].colour) << "colour 15 is taken";
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(MonthViewOnHost, AnEmptyNameShowsNoEvents) {
  DeclareEvents(2, 2);
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named);
    hostsim::PluginArea& area = AddCalendar([named](VNAdvancedProperties& s) {
      EventNames(s);
      if (!named) s.event_dates.Clear();
    });
    FreshUpdate(area);
    EXPECT_EQ(EventDays(2), named ? (Days{11, 12}) : (Days{0, 0}));
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

TEST_F(MonthViewOnHost, OnlyTheFirstUpdateReadsTheArrays) {
  DeclareEvents(2, 2);
  hostsim::PluginArea& area = AddCalendar(EventNames);
  host.journal().Clear();
  FreshUpdate(area);
  EXPECT_EQ(host.journal().Count(-19), 2u) << "dates, then texts";
  EXPECT_EQ(EventDays(2), (Days{11, 12}));
  Run(u"aDates{1}:=!20/04/2021!");  // a change the area is not told of
  FreshUpdate(area);
  EXPECT_EQ(host.journal().Count(-19), 2u);
  EXPECT_EQ(EventDays(2), (Days{11, 12}));
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Special days are the module's: one added through another area (routine 37) and one taken
// away with all of them (routine 38) are laid out here too, each day's lines starting below its
// number as that number is drawn now.
TEST_F(MonthViewOnHost, SpecialDaysSetThroughAnotherAreaMoveTheLinesBelowTheirNumbers) {
  DeclareEvents(1, 1);  // E1 on the 11th
  hostsim::PluginArea& other = AddCalendar();
  hostsim::PluginArea& area = AddCalendar(EventNames);
  FreshUpdate(area);
  auto specialDays = [&](int32_t routine, int16_t clear) {
    hostsim::RoutineCall call(host);
    call.AddLong(Id(other));
    if (routine == 37) {
      call.AddDate(11, 4, 2021);
    } else {
      call.AddVariable(DateArray({}));
    }
    call.AddText(u"Arial");
    call.AddShort(40);
    call.AddShort(1);
    call.AddShort(5);
    call.AddShort(clear);
    CallRoutine(routine, call);
  };
  for (const int32_t routine : {37, 38}) {
    SCOPED_TRACE(routine);
    specialDays(routine, 1);
    FreshUpdate(area);
    const auto number = Drawn(u"11");
    const auto line = Drawn(u"E1");
    ASSERT_EQ(number.size(), 1u);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(number[0].fontSize, routine == 37 ? 40 : 9);
    EXPECT_GE(line[0].rect.Y, number[0].rect.Y + number[0].rect.Height);
    EXPECT_LT(line[0].rect.Y, number[0].rect.Y + number[0].rect.Height + 10);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Today's number has a font of its own: when the day changes, the new today is laid out with it,
// its lines below the larger number, and the day before goes back to the plain number.
TEST_F(MonthViewOnHost, AtMidnightTheNewTodayIsLaidOutInTodaysFont) {
  DeclareEvents(2, 2);  // E1 on the 11th, E2 on the 12th
  Run(u"aDates{1}:=!15/04/2021!");
  Run(u"aDates{2}:=!16/04/2021!");
  tkwin::SetClock(1000000, kPinnedNowMilliseconds);  // 15 April, 10:00
  hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) {
    EventNames(s);
    s.today_font_size = 40;
  });
  FreshUpdate(area);
  constexpr int64_t kMinute = 60 * 1000;
  tkwin::SetClock(1000000, kPinnedNowMilliseconds + 14 * 60 * kMinute + kMinute);  // 16 April, 00:01
  area.Send(0);
  FreshUpdate(area);
  const struct {
    const char16_t *number, *line;
    float size;
  } days[] = {{u"15", u"E1", 9}, {u"16", u"E2", 40}};
  for (const auto& day : days) {
    SCOPED_TRACE(day.size);
    const auto number = Drawn(day.number);
    const auto line = Drawn(day.line);
    ASSERT_EQ(number.size(), 1u);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(number[0].fontSize, day.size);
    EXPECT_GE(line[0].rect.Y, number[0].rect.Y + number[0].rect.Height);
    EXPECT_LT(line[0].rect.Y, number[0].rect.Y + number[0].rect.Height + 10);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}


// Texts reach the month view unchanged, a character beyond the BMP included; a surrogate that is
// not half of a pair shows as U+FFFD, and the characters around it stay.
TEST_F(MonthViewOnHost, TextsKeepEveryCharacterAndShowLoneSurrogatesAsReplacements) {
  const std::u16string high(1, char16_t(0xD800));
  const std::u16string low(1, char16_t(0xDC00));
  const struct {
    std::u16string text, drawn;
  } rows[] = {
      {u"A\U0001F600B", u"A\U0001F600B"},
      {u"C" + high + u"D", u"C\uFFFDD"},  // the high half is not joined with the D
      {u"E" + high, u"E\uFFFD"},
      {u"F" + low + u"G", u"F\uFFFDG"},
      {low + high + u"H", u"\uFFFD\uFFFDH"},
  };
  const int n = static_cast<int>(std::size(rows));
  DeclareEvents(n, n);
  for (int i = 0; i < n; ++i) Run(u"aTexts{" + Number(i + 1) + u"}:=\"" + rows[i].text + u"\"");
  hostsim::PluginArea& area = AddCalendar(EventNames);
  FreshUpdate(area);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i + 1);
    const auto drawn = Drawn(rows[i].drawn);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(AprilDayOf(drawn[0]), 11 + i);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Rows are numbered in 16 bits: a text array of more elements than they reach shows no rows,
// also when its count cut to 16 bits would be a few (65537 would be 1).
TEST_F(MonthViewOnHost, TextArraysBeyondSixteenBitRowsShowNoRows) {
  const struct {
    int32_t count;
    bool shown;
  } cases[] = {{32767, true}, {32768, false}, {65537, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Run(u"ARRAY TEXT(aTexts;" + Number(c.count) + u")");
    Run(u"ARRAY DATE(aDates;1)");
    Run(u"aTexts{1}:=\"First\"");
    Run(u"aDates{1}:=!12/04/2021!");
    hostsim::PluginArea& area = AddCalendar(EventNames);
    FreshUpdate(area);
    EXPECT_EQ(Drawn(u"First").size(), c.shown ? 1u : 0u);
    area.Send(17);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

}  // namespace

namespace {

// Host code run while the binding looks an array up (-19): what it changes shows at once when
// it changed the arrays, and at the next drawing when it named other arrays; an area deleted
// meanwhile (event 17) leaves nothing its binding read behind.
TEST_F(MonthViewOnHost, HostCodeDuringTheLookupsIsSeenByTheBinding) {
  DeclareEvents(2, 2);
  Run(u"ARRAY TEXT(aOtherTexts;1)");
  Run(u"aOtherTexts{1}:=\"E3\"");
  Run(u"ARRAY DATE(aOtherDates;1)");
  Run(u"aOtherDates{1}:=!20/04/2021!");
  hostsim::PluginArea* area = nullptr;
  const struct {
    const char* what;
    const char16_t* lookedUp;
    std::function<void()> hostCode;
    Days first, second;  // empty: not looked at
  } cases[] = {
      {"other arrays named", u"aTexts",
       [&] {
         hostsim::RoutineCall names(host);
         names.AddLong(Id(*area));
         for (const char16_t* name : {u"aOtherDates", u"aOtherTexts", u"", u"", u"", u"", u""}) names.AddText(name);
         CallRoutine(28, names);
       },
       {11, 12, 0}, {0, 0, 20}},
      {"texts emptied", u"aDates", [&] { Run(u"ARRAY TEXT(aTexts;0)"); }, {0, 0, 0}, {0, 0, 0}},
      {"texts retyped", u"aDates", [&] { Run(u"ARRAY LONGINT(aTexts;2)"); }, {0, 0, 0}, {0, 0, 0}},
      {"area deleted", u"aTexts", [&] { area->Send(17); }, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeclareEvents(2, 2);
    area = &AddCalendar(EventNames);
    bool ran = false;
    host.handlers().Override(-19, [&](hostsim::CallContext& ctx) {
      if (!ran && hostsim::BlockView(ctx.block).text1() == c.lookedUp) {
        ran = true;
        c.hostCode();
      }
      if (auto* model = ctx.host.handlers().Model(-19, ctx.block.param1)) (*model)(ctx);
    });
    FreshUpdate(*area);
    host.handlers().RemoveOverride(-19);
    EXPECT_TRUE(ran);
    if (!c.first.empty()) {
      EXPECT_EQ(EventDays(3), c.first);
    }
    if (!c.second.empty()) {
      FreshUpdate(*area);
      EXPECT_EQ(EventDays(3), c.second);
    }
    EXPECT_TRUE(CleanOnceTheAreasAreGone());
  }
}

}  // namespace
