// The month view's rebuild and layout: cell dates of a range, timed lines and banner pieces per
// week with their start and end marks, cut at the range, the unused-days modes, banners stacked
// from the bottom of a row, the band too low for banners, the room kept for a day's lines, the
// order of lines, and which selections a rebuild keeps.
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <utility>

#include "MonthViewInProcess.h"
#include "area/module/VNModuleState.h"
#include "core/RWStyle.h"

namespace monthview {
namespace {

// A banner piece as the tables give it: week, columns, start and end marks.
struct PieceShape {
  int32_t week;
  int16_t first, last;
  bool starts, ends;
};

bool operator==(const PieceShape& a, const PieceShape& b) {
  return a.week == b.week && a.first == b.first && a.last == b.last && a.starts == b.starts && a.ends == b.ends;
}

std::ostream& operator<<(std::ostream& out, const PieceShape& p) {
  return out << "{week " << p.week << ", " << p.first << "-" << p.last << (p.starts ? ", starts" : "")
             << (p.ends ? ", ends" : "") << "}";
}

class MonthViewLayout : public MonthViewInProcess {
 protected:
  // A fresh grid of the area's calendar (rebuilt and laid out at the area's size).
  VNOldMonthView& Rebuilt() {
    VNOldMonthView& view = View();
    view.SetNeedsRebuild();
    view.RebuildIfNeeded();
    return view;
  }
  // The pieces of the banner of a row, week by week.
  static std::vector<PieceShape> Pieces(VNOldMonthView& view, int32_t row) {
    std::vector<PieceShape> shapes;
    for (size_t w = 0; w < view.WeekRecords().size(); ++w)
      for (const VNWeekRecord::Banner& b : view.WeekRecords()[w].banners)
        if (b.row == row)
          shapes.push_back({static_cast<int32_t>(w + 1), b.piece->firstColumn, b.piece->lastColumn, b.piece->Starts(),
                            b.piece->Ends()});
    return shapes;
  }
  static std::vector<std::u16string> Lines(VNOldMonthView& view, int32_t week, int16_t column) {
    std::vector<std::u16string> texts;
    for (const VNDayRecord::Item& item : view.DayRecords()[static_cast<size_t>((week - 1) * 7 + column - 1)].items)
      texts.emplace_back(item.item->Text().Data());
    return texts;
  }
};

TEST_F(MonthViewLayout, AWednesdayStartShowsTheEndOfThePreviousMonthFirst) {
  SetRange(1, 9, 2021, 1, 10, 2021);  // Wednesday 1 September 2021
  AddEvent(At(2021, 8, 30, 9), At(2021, 8, 30, 10), "Before the range", 1);
  AddEvent(At(2021, 9, 1, 9), At(2021, 9, 1, 10), "First day", 2);
  const struct {
    int32_t mode;
    size_t linesOnMonday30;
  } modes[] = {{0, 0}, {1, 0}, {2, 1}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    area_->SetUnusedDaysMode(m.mode);
    VNOldMonthView& view = Rebuilt();
    ASSERT_EQ(view.WeekCount(), 5u);
    const int expected[][3] = {{2021, 8, 29}, {2021, 8, 30}, {2021, 8, 31}, {2021, 9, 1}};
    for (int16_t column = 1; column <= 4; ++column) {
      const iCal::CICalendarDateTime& date = view.GetCellDate(VNCell{1, column});
      EXPECT_EQ(date.GetYear(), expected[column - 1][0]);
      EXPECT_EQ(date.GetMonth(), expected[column - 1][1]);
      EXPECT_EQ(date.GetDay(), expected[column - 1][2]);
      EXPECT_FALSE(date.IsDateOnly());
      EXPECT_EQ(date.GetHours(), 0);
    }
    EXPECT_EQ(Lines(view, 1, 2).size(), m.linesOnMonday30);
    EXPECT_EQ(Lines(view, 1, 4), std::vector<std::u16string>{u"First day"});
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, BannersArePiecesPerWeekChainedFromWeekToWeek) {
  // April 2021, Sunday first. Rows 1 to 3 are three banners.
  AddBanner(Day(2021, 4, 8), Day(2021, 4, 13), "Thursday to Tuesday", 1);
  AddBanner(Day(2021, 3, 28), Day(2021, 4, 3), "From March", 2);
  AddBanner(Day(2021, 3, 29), Day(2021, 3, 30), "Only March", 3);
  const struct {
    const char* name;
    int32_t mode;
    std::initializer_list<int> hidden;
    int32_t row;
    std::vector<PieceShape> pieces;
  } cases[] = {
      {"two pieces", 2, {}, 1, {{2, 5, 7, true, false}, {3, 1, 3, false, true}}},
      // Monday hidden: the second piece still covers columns 1 to 3 and ends (Tuesday shows).
      {"Monday hidden", 2, {1}, 1, {{2, 5, 7, true, false}, {3, 1, 3, false, true}}},
      // Tuesday hidden: the piece's last day is hidden, so it shows no end there.
      {"Tuesday hidden", 2, {2}, 1, {{2, 5, 7, true, false}, {3, 1, 3, false, false}}},
      // A banner that starts before the range starts at the range start, without its start mark.
      {"cut start, mode 0", 0, {}, 2, {{1, 5, 7, false, true}}},
      {"cut start, mode 1", 1, {}, 2, {{1, 5, 7, false, true}}},
      {"whole, mode 2", 2, {}, 2, {{1, 1, 7, true, true}}},
      {"out of range, mode 1", 1, {}, 3, {}},
      {"out of range, mode 2", 2, {}, 3, {{1, 2, 3, true, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    area_->SetUnusedDaysMode(c.mode);
    HideWeekdays(c.hidden);
    VNOldMonthView& view = Rebuilt();
    EXPECT_EQ(Pieces(view, c.row), c.pieces);
  }
  HideWeekdays({});
  area_->SetUnusedDaysMode(2);
  VNOldMonthView& view = Rebuilt();
  const VNMonthEvent* first = view.WeekRecords()[1].banners.front().piece;
  ASSERT_NE(first->nextPiece, nullptr);
  EXPECT_EQ(first->previousPiece, nullptr);
  EXPECT_EQ(first->nextPiece->previousPiece, first);
  EXPECT_EQ(first->nextPiece->nextPiece, nullptr);
  EXPECT_EQ(first->span, 3);
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, BannersStackFromTheBottomOfTheRow) {
  AddBanner(Day(2021, 4, 11), Day(2021, 4, 13), "Sunday to Tuesday", 1);
  AddBanner(Day(2021, 4, 12), Day(2021, 4, 14), "Monday to Wednesday", 2);
  AddBanner(Day(2021, 4, 15), Day(2021, 4, 17), "Thursday to Saturday", 3);
  VNOldMonthView& view = Rebuilt();
  const std::vector<VNWeekRecord::Banner>& banners = view.WeekRecords()[2].banners;
  ASSERT_EQ(banners.size(), 3u);
  RWRect row;
  ASSERT_TRUE(view.GetCellRect(VNCell{3, 1}, row));
  const double bandBottom = row.bottom + view.ViewRect().top - 1;
  const RWRect& a = banners[0].piece->rect;
  const RWRect& b = banners[1].piece->rect;
  const RWRect& c = banners[2].piece->rect;
  EXPECT_EQ(a.bottom, bandBottom);
  EXPECT_EQ(b.bottom, a.top) << "above the first, which covers two of its columns";
  EXPECT_EQ(c.bottom, bandBottom) << "covers none of the others' columns";
  EXPECT_EQ(b.bottom - b.top, a.bottom - a.top);
  for (const VNWeekRecord::Banner& banner : banners) EXPECT_EQ(banner.visible, 1);
  // The piece height is the measured line height of its text plus 3.
  double ascent = 0, descent = 0, leading = 0;
  const XF::UString& text = banners[0].piece->Text();
  Composer().MeasureString(text.Data(), text.Length(), area_->GetStyle(8, -1), &ascent, &descent, &leading);
  EXPECT_EQ(a.bottom - a.top, std::ceil(ascent + descent + leading) + 3);
  // The piece's edges: 4 in where it starts, 2 in where it ends, from the band's left (the view's).
  EXPECT_EQ(a.left, view.ViewRect().left + 4);
  EXPECT_EQ(a.right, view.ViewRect().left + 300 - 2);
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, ManyBannersStackAsRepeatedScansWouldStackThem) {
  // Forty banners of one week at random columns, compared with the plain rule: each starts on
  // the band bottom and, scan after scan of the earlier ones, moves just above any it covers.
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 40; ++i) {
    const int first = 11 + static_cast<int>(next() % 7);
    const int last = std::min(17, first + static_cast<int>(next() % 4));
    AddBanner(Day(2021, 4, first), Day(2021, 4, last), "Banner", 100 + i);
  }
  VNOldMonthView& view = Rebuilt();
  const std::vector<VNWeekRecord::Banner>& banners = view.WeekRecords()[2].banners;
  ASSERT_EQ(banners.size(), 40u);
  RWRect row;
  ASSERT_TRUE(view.GetCellRect(VNCell{3, 1}, row));
  const double bandBottom = row.bottom + view.ViewRect().top - 1;
  std::vector<RWRect> expected;
  for (const VNWeekRecord::Banner& banner : banners) {
    const RWRect& got = banner.piece->rect;
    RWRect piece{bandBottom - (got.bottom - got.top), got.left, bandBottom, got.right};
    for (bool moved = true; moved;) {
      moved = false;
      for (const RWRect& other : expected) {
        if (!(piece.left < other.right && other.left < piece.right && piece.top < other.bottom &&
              other.top < piece.bottom))
          continue;
        const double by = piece.bottom - other.top;
        piece.top -= by;
        piece.bottom -= by;
        moved = true;
      }
    }
    expected.push_back(piece);
    EXPECT_EQ(got.top, piece.top) << expected.size();
    EXPECT_EQ(got.bottom, piece.bottom) << expected.size();
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, ARowTooLowForBannersShowsNone) {
  AddBanner(Day(2021, 4, 11), Day(2021, 4, 13), "Hidden", 1);
  const struct {
    int16_t height;
    uint8_t visible;
  } cases[] = {{600, 1}, {140, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    Resize({0, 0, c.height, 703});
    VNOldMonthView& view = Rebuilt();
    const VNWeekRecord& week = view.WeekRecords()[2];
    RWRect row;
    ASSERT_TRUE(view.GetCellRect(VNCell{3, 1}, row));
    const double band = (row.bottom - 1) - (row.top + week.numberHeight + 2 + 14);
    EXPECT_EQ(band >= 6, c.visible == 1) << band;
    EXPECT_EQ(week.banners.front().visible, c.visible);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, LinesStopAboveTheBannersButKeepFourteenUnits) {
  // Wednesday 14 April: six lines under three banners that cover the day.
  for (int hour = 8; hour < 14; ++hour) AddEvent(At(2021, 4, 14, hour), At(2021, 4, 14, hour + 1), "Line", hour);
  AddBanner(Day(2021, 4, 13), Day(2021, 4, 15), "Low", 20);
  AddBanner(Day(2021, 4, 14), Day(2021, 4, 14), "Middle", 21);
  AddBanner(Day(2021, 4, 14), Day(2021, 4, 16), "High", 22);
  AddEvent(At(2021, 4, 13, 8), At(2021, 4, 13, 9), "One line", 30);
  const struct {
    int16_t height;
    bool cutToFourteen;
  } cases[] = {{700, false}, {330, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    Resize({0, 0, c.height, 703});
    VNOldMonthView& view = Rebuilt();
    const VNDayRecord& day = view.DayRecords()[2 * 7 + 3];
    const std::vector<VNWeekRecord::Banner>& banners = view.WeekRecords()[2].banners;
    ASSERT_EQ(banners.size(), 3u);
    ASSERT_EQ(banners[2].visible, 1);
    const double cut = banners[2].piece->rect.top - 1;  // just above the highest banner
    ASSERT_GT(day.content.bottom - day.content.top, 14) << "more lines than 14 units hold";
    EXPECT_EQ(day.visible.top, day.content.top);
    if (c.cutToFourteen) {
      ASSERT_LT(cut - day.visible.top, 14);
      EXPECT_EQ(day.visible.bottom, day.visible.top + 14);
    } else {
      ASSERT_GE(cut - day.visible.top, 14);
      EXPECT_EQ(day.visible.bottom, cut);
    }
    // A day whose one line stays clear of the banners keeps it whole.
    const VNDayRecord& tuesday = view.DayRecords()[2 * 7 + 2];
    EXPECT_EQ(tuesday.visible.bottom, tuesday.content.bottom);
  }
  EXPECT_TRUE(Clean());
}

// An all-day event on a hidden weekday has a piece of no width at the edge of the day before:
// nothing of it is drawn, so it is not shown, takes no room from that day's lines and is not
// hit by a click on that day's edge.
TEST_F(MonthViewLayout, ABannerOnAHiddenWeekdayIsNotShown) {
  // Friday 16 April: more lines than its cell holds; Saturday 17 April, hidden, has a banner.
  for (int hour = 8; hour < 18; ++hour) AddEvent(At(2021, 4, 16, hour), At(2021, 4, 16, hour + 1), "Line", hour);
  AddBanner(Day(2021, 4, 17), Day(2021, 4, 17), "Saturday", 40);
  const struct {
    int32_t firstDay;
    int16_t saturday;  // the column of Saturday
  } cases[] = {{0, 7}, {1, 6}, {6, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstDay);
    gFirstDayOfWeek = c.firstDay;
    HideWeekdays({6});
    Resize({0, 0, 500, 703});
    VNOldMonthView& view = Rebuilt();
    const int32_t week = c.firstDay == 6 ? 4 : 3;  // the week that holds Saturday 17 April
    const std::vector<VNWeekRecord::Banner>& banners = view.WeekRecords()[static_cast<size_t>(week - 1)].banners;
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].piece->firstColumn, c.saturday);
    EXPECT_EQ(banners[0].visible, 0);
    if (c.saturday == 1) continue;  // no Friday beside it in that week
    const VNDayRecord& friday = view.DayRecords()[static_cast<size_t>((week - 1) * 7 + c.saturday - 2)];
    RWRect cell;
    ASSERT_TRUE(view.GetCellRect(VNCell{week, static_cast<int16_t>(c.saturday - 1)}, cell));
    ASSERT_GT(friday.content.bottom, cell.bottom - 1);
    EXPECT_EQ(friday.visible.bottom, cell.bottom - 1) << "Friday's lines run to its cell's bottom";
  }
  gFirstDayOfWeek = 0;
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, LinesOfADayComeInStartOrderTheLongerFirst) {
  AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 10), "Nine, one hour", 1);
  AddEvent(At(2021, 4, 14, 8), At(2021, 4, 14, 9), "Eight", 2);
  AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 12), "Nine, three hours", 3);
  VNOldMonthView& view = Rebuilt();
  EXPECT_EQ(Lines(view, 3, 4), (std::vector<std::u16string>{u"Eight", u"Nine, three hours", u"Nine, one hour"}));
  // Each line lies below the one before, under the day number.
  const VNDayRecord& day = view.DayRecords()[2 * 7 + 3];
  double previousBottom = day.content.top;
  for (const VNDayRecord::Item& item : day.items) {
    EXPECT_GE(item.item->rect.top, previousBottom);
    previousBottom = item.item->rect.bottom;
  }
  EXPECT_EQ(day.content.bottom, previousBottom + 1);
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, LineTimesFollowTheLocalesClock) {
  AddEvent(At(2021, 4, 14, 0, 5), At(2021, 4, 14, 1), "Night", 1);
  AddEvent(At(2021, 4, 14, 13, 30), At(2021, 4, 14, 14), "Afternoon", 2);
  const struct {
    const char16_t* format;  // LOCALE_STIMEFORMAT
    int16_t showTime;
    uint8_t timesValid;
    const char16_t* night;
    const char16_t* afternoon;
  } cases[] = {
      {u"h:mm:ss tt", 1, 1, u" 12:05 AM", u" 1:30 PM"}, {u"HH:mm:ss", 1, 1, u" 00:05", u" 13:30"},
      {u"H:mm", 1, 1, u" 00:05", u" 13:30"},           {u"HH:mm:ss", 0, 1, u"", u""},
      {u"HH:mm:ss", 1, 0, u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format)));
    win32sim::SetLocaleValue(LOCALE_STIMEFORMAT, c.format);
    Settings().show_time = c.showTime;
    Settings().event_times_valid = c.timesValid;
    VNOldMonthView& view = Rebuilt();
    const std::vector<VNDayRecord::Item>& items = view.DayRecords()[2 * 7 + 3].items;
    ASSERT_EQ(items.size(), 2u);
    auto text = [](const XF::UString& s) { return s.IsEmpty() ? std::u16string() : std::u16string(s.Data()); };
    EXPECT_EQ(text(items[0].item->TimeText()), c.night);
    EXPECT_EQ(text(items[1].item->TimeText()), c.afternoon);
    EXPECT_EQ(items[0].item->timeWidth > 0, c.showTime != 0 && c.timesValid != 0);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, LinesOfOneTimeOfDayShowOneText) {
  // Made once per minute of the day in a rebuild: the same minute of another hour is another text.
  win32sim::SetLocaleValue(LOCALE_STIMEFORMAT, u"h:mm:ss tt");
  Settings().show_time = 1;
  Settings().event_times_valid = 1;
  AddEvent(At(2021, 4, 14, 9, 5), At(2021, 4, 14, 10), "Morning", 1);
  AddEvent(At(2021, 4, 14, 14, 5), At(2021, 4, 14, 15), "Afternoon", 2);
  AddEvent(At(2021, 4, 15, 9, 5), At(2021, 4, 15, 10), "Next morning", 3);
  VNOldMonthView& view = Rebuilt();
  const std::vector<VNDayRecord::Item>& wednesday = view.DayRecords()[2 * 7 + 3].items;
  const std::vector<VNDayRecord::Item>& thursday = view.DayRecords()[2 * 7 + 4].items;
  ASSERT_EQ(wednesday.size(), 2u);
  ASSERT_EQ(thursday.size(), 1u);
  EXPECT_EQ(std::u16string(wednesday[0].item->TimeText().Data()), u" 9:05 AM");
  EXPECT_EQ(std::u16string(wednesday[1].item->TimeText().Data()), u" 2:05 PM");
  EXPECT_EQ(std::u16string(thursday[0].item->TimeText().Data()), u" 9:05 AM");
  EXPECT_TRUE(Clean());
}

// The height of a line's text measured alone, in the width the layout gives it (the line less 2:
// without a marker the text starts 1 in from the line's left, which is 2 in from the cell, and
// ends 2 in from the cell's right, 1 beyond the line's), wrapped.
double WrappedHeightAlone(RWWinGDIPlusPageComposer& composer, const VNMonthEvent& line, RWStyle* style) {
  RWRect box{0, 0, 0, line.rect.right - line.rect.left - 2};
  composer.MeasureTextBox(line.Text().Data(), style, box, true, false, false, nullptr);
  return std::ceil(box.bottom - box.top);
}

TEST_F(MonthViewLayout, LinesAreAsHighAsTheirTextsMeasuredAlone) {
  // Columns of 101 units but the last (98): the same texts every day of a week, wrapped, some in
  // an event style of their own, are measured once per text, style and width and reused.
  Resize({0, 0, 600, 707});
  Settings().word_wrap = 1;
  Settings().event_marker = 0;
  Settings().show_time = 0;
  const char* const kTexts[] = {"Call", "Budget review of the third quarter", "Spring release planning with the team",
                                "Lunch with the new colleagues from the office", "Dentist at the corner"};
  int32_t row = 1;
  for (int day = 11; day <= 17; ++day) {
    for (int i = 0; i < 5; ++i) AddEvent(At(2021, 4, day, 8 + i), At(2021, 4, day, 9 + i), kTexts[i], row++);
    RWValue size;
    size.SetReal(14);
    AddEvent(At(2021, 4, day, 14), At(2021, 4, day, 15), kTexts[2], row++).SetProperty(PSCode("size"), size);
  }
  VNOldMonthView& view = Rebuilt();
  std::map<std::pair<std::u16string, const RWStyle*>, std::set<double>> heightsOf;
  std::map<std::u16string, std::set<const RWStyle*>> stylesOf;
  for (int16_t column = 1; column <= 7; ++column) {
    const VNDayRecord& day = view.DayRecords()[static_cast<size_t>(2 * 7 + column - 1)];
    ASSERT_EQ(day.items.size(), 6u);
    for (const VNDayRecord::Item& entry : day.items) {
      const VNMonthEvent& line = *entry.item;
      RWStyle* style = line.OwnStyle() != nullptr ? line.OwnStyle() : area_->GetStyle(7, -1);
      const double height = line.rect.bottom - line.rect.top;
      EXPECT_EQ(height, WrappedHeightAlone(Composer(), line, style)) << "row " << entry.row;
      heightsOf[{line.Text().Data(), style}].insert(height);
      stylesOf[line.Text().Data()].insert(style);
    }
  }
  // The month holds what a memo could get wrong: a text and style in two widths that wrap it to
  // different heights, and a text in two styles.
  bool widthsDiffer = false;
  for (const auto& entry : heightsOf) widthsDiffer |= entry.second.size() > 1;
  EXPECT_TRUE(widthsDiffer);
  EXPECT_GT(stylesOf[u"Spring release planning with the team"].size(), 1u);
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, AStyleChangedBetweenRebuildsIsMeasuredAgain) {
  AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 10), "Standup", 1);
  AddEvent(At(2021, 4, 15, 9), At(2021, 4, 15, 10), "Standup", 2);
  AddBanner(Day(2021, 4, 13), Day(2021, 4, 15), "Trip", 3);
  RWStyle* lines = area_->GetStyle(7, -1);
  RWStyle* banners = area_->GetStyle(8, -1);
  auto heights = [this] {
    VNOldMonthView& view = Rebuilt();
    const VNMonthEvent& line = *view.DayRecords()[2 * 7 + 3].items.at(0).item;
    const VNMonthEvent& piece = *view.WeekRecords()[2].banners.at(0).piece;
    return std::make_pair(line.rect.bottom - line.rect.top, piece.rect.bottom - piece.rect.top);
  };
  const auto before = heights();
  for (RWStyle* style : {lines, banners}) {
    RWValue size;
    size.SetReal(style->GetSize() * 2);
    style->SetProperty(PSCode("size"), size);
  }
  const auto after = heights();
  EXPECT_GT(after.first, before.first);
  EXPECT_GT(after.second, before.second);
  // As measured alone in the new styles: the line's text box and the banner's line height.
  const VNMonthEvent& line = *View().DayRecords()[2 * 7 + 3].items.at(0).item;
  RWRect box{0, 0, 0, line.rect.right - line.rect.left - 2};
  Composer().MeasureTextBox(line.Text().Data(), lines, box, false, false, false, nullptr);
  EXPECT_DOUBLE_EQ(after.first, box.bottom - box.top);
  double ascent = 0, descent = 0, leading = 0;
  Composer().MeasureString(u"Trip", 4, banners, &ascent, &descent, &leading);
  EXPECT_EQ(after.second, std::ceil(ascent + descent + leading) + 3);
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewLayout, ARebuildKeepsTheSelectionsOfTheSameGrid) {
  Settings().event_count = 4;
  Settings().banner_count = 3;
  VNOldMonthView& view = Rebuilt();
  view.DaySelection().Set(10);
  view.EventSelection().Set(2);
  view.BannerSelection().Set(1);
  view.SetNeedsRebuild();
  view.RebuildIfNeeded();
  EXPECT_TRUE(view.DaySelection().Test(10)) << "same first cell, same weeks";
  EXPECT_TRUE(view.EventSelection().Test(2));
  EXPECT_TRUE(view.BannerSelection().Test(1));

  SetRange(1, 5, 2021, 1, 6, 2021);  // May: another first cell
  view.RebuildIfNeeded();
  EXPECT_EQ(view.DaySelection().Count(), 0);
  EXPECT_EQ(view.DaySelection().Size(), 42);
  EXPECT_TRUE(view.EventSelection().Test(2)) << "the rows did not change";

  Settings().event_count = 5;
  view.SetNeedsRebuild();
  view.RebuildIfNeeded();
  EXPECT_EQ(view.EventSelection().Count(), 0);
  EXPECT_EQ(view.EventSelection().Size(), 5);
  EXPECT_TRUE(view.BannerSelection().Test(1));
  EXPECT_TRUE(Clean());
}

}  // namespace
}  // namespace monthview
