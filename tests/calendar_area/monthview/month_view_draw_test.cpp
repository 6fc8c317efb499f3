// The month view drawn through update events: cell fills by style (on hosts of 5120 and later,
// and older ones that hand out the update device context), month prefixes, the selected day's
// frame in each highlight mode, icons, scroll marks, banner ends, event markers and selected
// lines. Positions come from the view's own geometry and the composer's measures.
#include <algorithm>
#include <utility>
#include <cmath>
#include <string>
#include <vector>

#include "MonthViewInProcess.h"
#include "ResourceModel.h"
#include "area/module/VNResources.h"
#include "core/RWStyle.h"
#include "gdiplus/gdiplus_flat.h"
#include "win32/gdi32.h"
#include "win32/system_clock.h"

namespace monthview {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

std::u16string U(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

COLORREF AsColorRef(uint32_t argb) { return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16); }

uint32_t SystemArgb(int index) {
  const COLORREF c = GetSysColor(index);
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void SetBackground(RWStyle* style, uint32_t argb) {
  RWValue value;
  value.SetLong(static_cast<int32_t>(argb));
  style->SetProperty(PSCode("bclr"), value);
}

// A PNG of a plain colour, as the Resources folder keeps its pictures.
std::string PngBytes(int size) {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(size, size, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(bitmap, &graphics);
  GdipGraphicsClear(graphics, 0xFFCC2200u);
  GdipDeleteGraphics(graphics);
  std::vector<std::uint8_t> png;
  tkgdip::EncodePng(bitmap, png);
  GdipDisposeImage(bitmap);
  return std::string(png.begin(), png.end());
}

class MonthViewDraw : public MonthViewInProcess {
 protected:
  RWRect Cell(int32_t week, int16_t column) {
    RWRect r;
    EXPECT_TRUE(View().GetCellRect(VNCell{week, column}, r));
    const RWRect& v = View().ViewRect();
    return RWRect{r.top + v.top, r.left + v.left, r.bottom + v.top, r.right + v.left};
  }
  COLORREF PixelAt(double x, double y) { return GetPixel(dc_, static_cast<int>(x), static_cast<int>(y)); }
  COLORREF CentreOf(int32_t week, int16_t column) {
    const RWRect c = Cell(week, column);
    return PixelAt((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  }
  // A one-unit line as the composer draws it (moved half a unit onto its pixel row or column).
  static bool HasLine(double y1, double x1, double y2, double x2, uint32_t colour) {
    const double dx = x1 == x2 ? 0.5 : 0, dy = y1 == y2 ? 0.5 : 0;
    for (const tkgdip::DrawRecord& r : Drawn(tkgdip::DrawOp::Stroke, "line"))
      if (r.colour == colour && std::fabs(r.rect.X - (x1 + dx)) < 1e-3 && std::fabs(r.rect.Y - (y1 + dy)) < 1e-3 &&
          std::fabs(r.rect.Width - (x2 - x1)) < 1e-3 && std::fabs(r.rect.Height - (y2 - y1)) < 1e-3)
        return true;
    return false;
  }
  // The words drawn inside a rectangle, left to right, joined (blanks dropped).
  static std::u16string TextIn(const RWRect& box) {
    std::vector<tkgdip::DrawRecord> inside;
    for (tkgdip::DrawRecord& r : Drawn(tkgdip::DrawOp::String))
      if (r.rect.X >= box.left - 0.5 && r.rect.X < box.right && r.rect.Y >= box.top - 0.5 && r.rect.Y < box.bottom)
        inside.push_back(std::move(r));
    std::sort(inside.begin(), inside.end(), [](const auto& a, const auto& b) { return a.rect.X < b.rect.X; });
    std::u16string text;
    for (const auto& r : inside)
      for (char16_t ch : r.text)
        if (ch != u' ') text += ch;
    return text;
  }
  // The horizontal extent of the words drawn inside a rectangle.
  static std::pair<double, double> TextExtent(const RWRect& box) {
    double left = HUGE_VAL, right = -HUGE_VAL;
    for (const tkgdip::DrawRecord& r : Drawn(tkgdip::DrawOp::String))
      if (r.rect.X >= box.left - 0.5 && r.rect.X < box.right && r.rect.Y >= box.top - 0.5 && r.rect.Y < box.bottom) {
        left = std::min<double>(left, r.rect.X);
        right = std::max<double>(right, r.rect.X + r.rect.Width);
      }
    return {left, right};
  }
  const tkgdip::DrawRecord* StringStartingWith(const std::u16string& text) {
    strings_ = Drawn(tkgdip::DrawOp::String);
    for (const tkgdip::DrawRecord& r : strings_)
      if (r.text.compare(0, text.size(), text) == 0) return &r;
    return nullptr;
  }
  void FreshUpdate() {
    tkgdip::ClearDrawLog();
    if (area_->View() != nullptr) area_->View()->SetNeedsRebuild();
    Update();
  }

  std::vector<tkgdip::DrawRecord> strings_;
};

TEST_F(MonthViewDraw, CellsAreFilledInTheirStylesOnEveryHost) {
  const uint32_t plain = 0xFFE8F4FFu, unused = 0xFFB0B0B0u, today = 0xFFFFE080u, header = 0xFF90C0F0u;
  SetBackground(area_->GetStyle(1, -1), plain);
  SetBackground(area_->GetStyle(3, -1), unused);
  SetBackground(area_->GetStyle(4, -1), today);
  SetBackground(area_->GetStyle(6, -1), header);
  area_->SetUnusedDaysMode(1);
  host.handlers().Override(-161, [this](hostsim::CallContext& c) {
    c.block.param1 = static_cast<int64_t>(reinterpret_cast<intptr_t>(dc_));
  });
  for (const int32_t version : {5120, 0x13FF}) {
    SCOPED_TRACE(version);
    gHostVersion = version;
    tkwin::SetClock(kPinnedTimer, kPinnedNow);
    areaHost_->Send(0);
    FreshUpdate();
    EXPECT_EQ(host.journal().Count(-161) > 0, version != 5120);
    EXPECT_EQ(CentreOf(1, 1), AsColorRef(unused)) << "28 March, outside the range";
    EXPECT_EQ(CentreOf(3, 4), AsColorRef(plain)) << "14 April";
    EXPECT_EQ(CentreOf(3, 5), AsColorRef(today)) << "15 April, today";
    const RWRect& h = View().HeaderRect();
    EXPECT_EQ(PixelAt(Cell(1, 3).right - 6, (h.top + h.bottom) / 2), AsColorRef(header));

    // Past midnight the next idle event moves today's mark.
    tkwin::SetClock(kPinnedTimer, kPinnedNow + 14 * 3600 * 1000);
    areaHost_->Send(0);
    FreshUpdate();
    EXPECT_EQ(CentreOf(3, 5), AsColorRef(plain));
    EXPECT_EQ(CentreOf(3, 6), AsColorRef(today));
  }
  gHostVersion = 5120;
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewDraw, TheFirstDayOfEachMonthCarriesItsName) {
  SetRange(1, 4, 2021, 1, 5, 2021);  // the grid runs from Sunday 28 March to Saturday 1 May
  area_->SetUnusedDaysMode(2);
  area_->SetShowsMonthPrefix(true);
  Update();
  const struct {
    int32_t week;
    int16_t column;
    const char16_t* text;
  } cells[] = {{1, 1, u"Mar28"}, {1, 2, u"29"}, {1, 5, u"Apr1"}, {1, 6, u"2"},
               {5, 6, u"30"},    {5, 7, u"May1"}, {3, 4, u"14"}};
  for (const auto& c : cells) EXPECT_EQ(TextIn(Cell(c.week, c.column)), c.text);
  area_->SetShowsMonthPrefix(false);
  tkgdip::ClearDrawLog();
  Update();
  EXPECT_EQ(TextIn(Cell(1, 5)), u"1");
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewDraw, ASelectedDayIsFramedByItsHighlightMode) {
  for (const int16_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Settings().highlight_mode = mode;
    View().SetNeedsRelayout(true);
    View().DaySelection().Set(2 * 7 + 3);  // 14 April, cell (3, 4)
    FreshUpdate();
    const RWRect c = Cell(3, 4);
    RWRect box{};
    if (mode == 1) box = RWRect{c.top, c.left, c.bottom - 1, c.right - 1};
    if (mode == 2) {
      // The drawn number measured in its rectangle, 2 more on every side.
      RWRect number{c.top + 3, c.left + 3, c.top + 3 + View().DayRecords()[17].numberHeight, c.right - 3};
      Composer().MeasureTextBox(u"14", area_->GetStyle(5, -1), number, false, false, true, nullptr);
      box = RWRect{number.top - 2, number.left - 2, number.bottom + 2, number.right + 2};
    }
    // The sunken frame: grey along the top and left, white along the bottom and right.
    const bool framed = mode != 0;
    EXPECT_EQ(HasLine(box.top, box.left, box.top, box.right - 1, kGrey), framed);
    EXPECT_EQ(HasLine(box.top, box.left, box.bottom - 1, box.left, kGrey), framed);
    EXPECT_EQ(HasLine(box.bottom, box.left + 1, box.bottom, box.right, kWhite), framed);
    EXPECT_EQ(HasLine(box.top, box.right, box.bottom, box.right, kWhite), framed);
    if (!framed) {
      EXPECT_FALSE(HasLine(c.top, c.left, c.top, c.right - 2, kGrey));
    }
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewDraw, IconsSitInTheBottomRightCornerAtTheirSize) {
  host.AddModel<hostsim::ResourceModel>();  // it holds no picture 5
  WriteResource("genericPopup.png", PngBytes(40));
  VNAdvancedProperties& s = Settings();
  s.icon_dates.SetCString("aIconDates");
  s.icon_numbers.SetCString("aIconNumbers");
  s.icon_sizes.SetCString("aIconSizes");
  s.event_dates.SetCString("aDates");
  s.event_text.SetCString("aTexts");
  Run(u"ARRAY DATE(aIconDates;6)");
  Run(u"ARRAY LONGINT(aIconNumbers;6)");
  Run(u"ARRAY REAL(aIconSizes;6)");
  const struct {
    const char* date;
    int32_t number;
    int size;
  } icons[] = {
      {"!14/04/2021!", kGenericPopupPicture, 0},   // room below: 32
      {"!21/04/2021!", kGenericPopupPicture, 0},   // lines down to the corner: 16
      {"!16/04/2021!", kGenericPopupPicture, 16},
      {"!20/04/2021!", 5, 16},                     // no picture 5: the next element of the day counts
      {"!20/04/2021!", kGenericPopupPicture, 20},  // any size but 16 is 32
      {"!28/03/2021!", kGenericPopupPicture, 16},  // outside the range: no icon
  };
  for (size_t i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i + 1);
    Run(U("aIconDates{" + n + "}:=" + icons[i].date));
    Run(U("aIconNumbers{" + n + "}:=" + std::to_string(icons[i].number)));
    Run(U("aIconSizes{" + n + "}:=" + std::to_string(icons[i].size)));
  }
  Run(u"ARRAY DATE(aDates;12)");
  Run(u"ARRAY TEXT(aTexts;12)");
  for (int i = 1; i <= 12; ++i) {
    Run(U("aDates{" + std::to_string(i) + "}:=!21/04/2021!"));
    Run(U("aTexts{" + std::to_string(i) + "}:=\"Line\""));
  }
  s.changed = 1;
  s.SyncFromArrays();
  ASSERT_TRUE(s.icons_valid);
  ASSERT_TRUE(s.icon_sizes_valid);
  Update();
  const struct {
    int32_t week;
    int16_t column;
    double size;
  } expected[] = {{3, 4, 32}, {4, 4, 16}, {3, 6, 16}, {4, 3, 32}};
  std::vector<tkgdip::DrawRecord> images;
  for (tkgdip::DrawRecord& r : Drawn(tkgdip::DrawOp::Image))
    if (r.rect.Width < 100) images.push_back(std::move(r));  // not the bitmap copied onto the window
  ASSERT_EQ(images.size(), 4u);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.week * 10 + e.column);
    const RWRect c = Cell(e.week, e.column);
    const auto found = std::find_if(images.begin(), images.end(), [&](const tkgdip::DrawRecord& r) {
      return r.rect.X > c.left && r.rect.X < c.right && r.rect.Y > c.top && r.rect.Y < c.bottom;
    });
    ASSERT_NE(found, images.end());
    EXPECT_EQ(found->rect.Width, e.size);
    EXPECT_EQ(found->rect.Height, e.size);
    EXPECT_EQ(found->rect.X + found->rect.Width, c.right - 2);
    EXPECT_EQ(found->rect.Y + found->rect.Height, c.bottom - 2);
  }
  DisposeResourcePictures();  // the module keeps the pictures it read until it shuts down
  DisposePictureCache();
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

// Host code that takes a row out of the icon arrays between two drawings (no setting changed,
// so no synchronisation): every drawing reads the icons' dates and numbers afresh, and each icon
// keeps the size that its own row holds, not the size of the row that held its place before.
TEST_F(MonthViewDraw, AnIconKeepsItsOwnSizeWhenTheArraysLoseARowBetweenDrawings) {
  host.AddModel<hostsim::ResourceModel>();
  WriteResource("genericPopup.png", PngBytes(40));
  VNAdvancedProperties& s = Settings();
  s.icon_dates.SetCString("aIconDates");
  s.icon_numbers.SetCString("aIconNumbers");
  s.icon_sizes.SetCString("aIconSizes");
  const auto fill = [this](const std::vector<std::pair<const char*, int>>& rows) {
    const std::string n = std::to_string(rows.size());
    Run(U("ARRAY DATE(aIconDates;" + n + ")"));
    Run(U("ARRAY LONGINT(aIconNumbers;" + n + ")"));
    Run(U("ARRAY LONGINT(aIconSizes;" + n + ")"));
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string e = std::to_string(i + 1);
      Run(U("aIconDates{" + e + "}:=" + rows[i].first));
      Run(U("aIconNumbers{" + e + "}:=" + std::to_string(kGenericPopupPicture)));
      Run(U("aIconSizes{" + e + "}:=" + std::to_string(rows[i].second)));
    }
  };
  // The icon drawn in a cell: its width, 0 when none.
  const auto iconIn = [this](int32_t week, int16_t column) -> double {
    const RWRect c = Cell(week, column);
    for (const tkgdip::DrawRecord& r : Drawn(tkgdip::DrawOp::Image))
      if (r.rect.Width < 100 && r.rect.X > c.left && r.rect.X < c.right && r.rect.Y > c.top && r.rect.Y < c.bottom)
        return r.rect.Width;
    return 0.0;
  };
  fill({{"!14/04/2021!", 16}, {"!16/04/2021!", 32}});
  s.changed = 1;
  s.SyncFromArrays();
  ASSERT_TRUE(s.icon_sizes_valid);
  FreshUpdate();
  EXPECT_EQ(iconIn(3, 4), 16);
  EXPECT_EQ(iconIn(3, 6), 32);

  fill({{"!16/04/2021!", 32}});  // the 14th's icon taken out
  FreshUpdate();
  EXPECT_EQ(iconIn(3, 4), 0);
  EXPECT_EQ(iconIn(3, 6), 32) << "the 16th's icon is drawn at its own size";
  DisposeResourcePictures();
  DisposePictureCache();
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

// In a small area a 32-unit icon is larger than its cell: it is cut at the cell's inset edges,
// and the days beside and above keep their own colours.
TEST_F(MonthViewDraw, AnIconLargerThanItsCellStaysInsideIt) {
  host.AddModel<hostsim::ResourceModel>();
  WriteResource("genericPopup.png", PngBytes(40));
  VNAdvancedProperties& s = Settings();
  s.icon_dates.SetCString("aIconDates");
  s.icon_numbers.SetCString("aIconNumbers");
  s.icon_sizes.SetCString("aIconSizes");
  Run(u"ARRAY DATE(aIconDates;1)");
  Run(u"ARRAY LONGINT(aIconNumbers;1)");
  Run(u"ARRAY REAL(aIconSizes;1)");
  Run(u"aIconDates{1}:=!14/04/2021!");
  Run(U("aIconNumbers{1}:=" + std::to_string(kGenericPopupPicture)));
  Run(u"aIconSizes{1}:=20");  // drawn as 32
  s.changed = 1;
  s.SyncFromArrays();
  ASSERT_TRUE(s.icons_valid);
  Resize({0, 0, 150, 7 * 26 + 3});  // columns of 26, rows of about 25
  Update();
  const RWRect c = Cell(3, 4);
  ASSERT_LT(c.right - c.left, 36);
  ASSERT_LT(c.bottom - c.top, 36);
  const COLORREF icon = AsColorRef(0xFFCC2200u);
  EXPECT_EQ(PixelAt(c.right - 4, c.bottom - 4), icon) << "the icon in its corner";
  EXPECT_NE(PixelAt(c.left - 3, c.bottom - 6), icon) << "the day before";
  EXPECT_NE(PixelAt(c.right - 6, c.top - 3), icon) << "the day above";
  // Nothing of it along the cell's edges, outside the inset.
  int outside = 0;
  for (double x = c.left; x < c.right; ++x) outside += (PixelAt(x, c.top + 1) == icon) + (PixelAt(x, c.bottom) == icon);
  for (double y = c.top; y < c.bottom; ++y) outside += PixelAt(c.left + 1, y) == icon;
  EXPECT_EQ(outside, 0);
  DisposeResourcePictures();
  DisposePictureCache();
  EXPECT_TRUE(CleanOnceTheAreaIsGone());
}

TEST_F(MonthViewDraw, ScrollMarksShowWhichLinesAreHidden) {
  for (int hour = 0; hour < 12; ++hour) AddEvent(At(2021, 4, 14, hour), At(2021, 4, 14, hour + 1), "Line", hour + 1);
  Update();
  VNDayRecord& day = View().DayRecords()[17];
  ASSERT_LT(day.visible.bottom, day.content.bottom) << "more lines than the day shows";
  const RWRect c = Cell(3, 4);
  const double x0 = std::trunc(c.right - 9), y0 = std::trunc(c.top + 3);
  const double height = day.content.bottom - day.content.top;
  const double shown = day.visible.bottom - day.visible.top;
  const struct {
    double scrolled;  // content moved up by this much
    uint32_t up, down;
  } cases[] = {{0, kGrey, kBlack}, {10, kBlack, kBlack}, {height - shown, kBlack, kGrey}};
  const RWRect top = day.content;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.scrolled);
    day.content = RWRect{top.top - k.scrolled, top.left, top.bottom - k.scrolled, top.right};
    tkgdip::ClearDrawLog();
    Update();
    EXPECT_TRUE(HasLine(y0, x0 + 3, y0, x0 + 4, k.up));
    EXPECT_TRUE(HasLine(y0 + 3, x0, y0 + 3, x0 + 7, k.up));
    EXPECT_TRUE(HasLine(y0 + 5, x0, y0 + 5, x0 + 7, k.down));
    EXPECT_TRUE(HasLine(y0 + 8, x0 + 3, y0 + 8, x0 + 4, k.down));
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewDraw, ABannerContinuingIntoTheNextWeekHasASquareEnd) {
  const uint32_t green = 0xFF20A040u;
  SetBackground(area_->GetStyle(8, -1), green);
  AddBanner(Day(2021, 4, 8), Day(2021, 4, 13), "Thursday to Tuesday", 1);
  Update();
  const VNMonthEvent* first = View().WeekRecords()[1].banners.at(0).piece;
  const VNMonthEvent* second = View().WeekRecords()[2].banners.at(0).piece;
  ASSERT_EQ(first->nextPiece, second);
  const RWRect& a = first->rect;
  const RWRect& b = second->rect;
  EXPECT_EQ(a.right, View().GridRect().right - 2);
  // Inside the row: the continuing ends fill their corners, the rounded ends do not.
  EXPECT_EQ(PixelAt(a.right + 1, a.top), AsColorRef(green)) << "runs on to the grid's edge";
  EXPECT_EQ(PixelAt(b.left + 1, b.top), AsColorRef(green)) << "comes in square";
  EXPECT_NE(PixelAt(a.left, a.top), AsColorRef(green)) << "rounded start";
  EXPECT_NE(PixelAt(b.right - 1, b.top), AsColorRef(green)) << "rounded end";
  // The text is centred in the piece.
  const std::pair<double, double> text = TextExtent(a);
  EXPECT_NEAR((text.first + text.second) / 2, (a.left + a.right) / 2, 1);
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewDraw, EventLinesStartAfterTheirMarker) {
  AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 10), "Standup", 1);
  const RWRect c = Cell(3, 4);
  const struct {
    int16_t marker;
    double textOffset;
  } cases[] = {{0, 3}, {1, 9}, {2, 9}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.marker);
    Settings().event_marker = k.marker;
    FreshUpdate();
    const tkgdip::DrawRecord* text = StringStartingWith(u"Standup");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rect.X, c.left + k.textOffset);
    const RWRect& r = View().DayRecords()[17].items.at(0).item->rect;
    EXPECT_EQ(HasLine(r.top + 4, r.left + 3, r.top + 4, r.left + 5, kBlack), k.marker == 1) << "bullet";
    EXPECT_EQ(HasLine(r.top + 6, r.left + 2, r.top + 6, r.left + 6, kBlack), k.marker == 1);
    EXPECT_EQ(HasLine(r.top + 5, r.left + 2, r.top + 5, r.left + 6, kBlack), k.marker != 0) << "bullet or dash";
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewDraw, ASelectedLineTakesTheHighlightColours) {
  Settings().event_count = 2;
  AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 10), "Selected", 2);
  const uint32_t highlight = SystemArgb(COLOR_HIGHLIGHT);
  const uint32_t highlightText = SystemArgb(COLOR_HIGHLIGHTTEXT);
  const uint32_t plainText = area_->GetStyle(7, -1)->GetTextColor();
  ASSERT_NE(highlightText, plainText);
  for (const bool selected : {true, false, true}) {
    SCOPED_TRACE(selected);
    FreshUpdate();
    if (selected) {
      View().EventSelection().Set(1);  // row 2
    } else {
      View().EventSelection().ClearAll();
    }
    tkgdip::ClearDrawLog();
    Update();
    const tkgdip::DrawRecord* text = StringStartingWith(u"Selected");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->colour, selected ? highlightText : plainText);
    const RWRect& r = View().DayRecords()[17].items.at(0).item->rect;
    bool filled = false;
    for (const tkgdip::DrawRecord& fill : Drawn(tkgdip::DrawOp::Fill, "rectangle"))
      filled |= fill.colour == highlight && fill.rect.Y == r.top && fill.rect.X == r.left + 1;
    EXPECT_EQ(filled, selected);
  }
  EXPECT_TRUE(Clean());
}


// The host draws the area into a context elsewhere (a printout, event 29) and the area goes back
// to its place on the form: the next update shows the header, the numbers and the lines as the
// screen measures them, not as a composer between targets measured them (as nothing).
TEST_F(MonthViewDraw, AnUpdateAfterADrawingIntoAContextShowsTheMeasuredLayout) {
  AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 10), "Standup", 1);
  gHostVersion = 5122;  // the device context travels in the event's value field
  Update();
  VNOldMonthView& view = View();
  const double header = view.HeaderHeight();
  const double number = view.DayRecords()[17].numberHeight;
  const RWRect line = view.DayRecords()[17].items.at(0).item->rect;
  ASSERT_GT(line.bottom - line.top, 5);
  areaHost_->SetRect({300, 20, 400, 220});
  areaHost_->Send(29, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc_)));
  // Back in its place the area is laid out measured at once, so that a click before the next
  // update meets the lines where the screen shows them.
  EXPECT_EQ(view.HeaderHeight(), header);
  EXPECT_EQ(view.DayRecords()[17].items.at(0).item->rect.top, line.top);
  areaHost_->SetRect(rect_);
  tkgdip::ClearDrawLog();
  Update();
  EXPECT_EQ(view.HeaderHeight(), header);
  EXPECT_EQ(view.DayRecords()[17].numberHeight, number);
  const RWRect after = view.DayRecords()[17].items.at(0).item->rect;
  EXPECT_EQ(after.top, line.top);
  EXPECT_EQ(after.bottom, line.bottom);
  EXPECT_NE(StringStartingWith(u"Standup"), nullptr) << "the line is drawn";
  EXPECT_NE(DrawnString(u"Sunday"), nullptr) << "the header's names";

  // The host prints the form for several records: each drawing into a context comes after the
  // last one left the composer without a target, and shows the line below its day's number.
  for (int record = 1; record <= 2; ++record) {
    SCOPED_TRACE(record);
    areaHost_->SetRect({250, 20, 850, 723});
    tkgdip::ClearDrawLog();
    areaHost_->Send(29, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc_)));
    areaHost_->SetRect(rect_);
    const tkgdip::DrawRecord* lineText = StringStartingWith(u"Standup");
    ASSERT_NE(lineText, nullptr);
    const double lineTop = lineText->rect.Y;
    const tkgdip::DrawRecord* day = DrawnString(u"14");
    ASSERT_NE(day, nullptr);
    EXPECT_GE(lineTop, day->rect.Y + day->rect.Height) << "the line below the number";
  }
  gHostVersion = 5120;
  EXPECT_TRUE(Clean());
}

}  // namespace
}  // namespace monthview
