// Dates written back into the host's date arrays by name, through the loaded module: a banner
// resized by the mouse goes back into its start array, and a host that refuses the array keeps
// its dates, sees no resize reported and is left nothing to release; host code that names other
// arrays while the write looks its array up does not get the looked-up array in place of its own.
#include <string>
#include <vector>

#include "BlockView.h"
#include "CalendarOnHost.h"
#include "HostSelectors.h"

namespace {

// One banner from Monday the 12th to Wednesday the 14th: its piece starts at x = 204, and a press
// 11 units inside it takes its start.
class DateWriteBackOnHost : public CalendarOnHost {
 protected:
  void SetUp() override {
    CalendarOnHost::SetUp();
    for (const char16_t* line : {u"ARRAY DATE(aStarts;1)", u"ARRAY DATE(aEnds;1)", u"ARRAY TEXT(aBanners;1)",
                                 u"aStarts{1}:=!12/04/2021!", u"aEnds{1}:=!14/04/2021!", u"aBanners{1}:=\"Trip\""})
      Run(line);
  }
  hostsim::PluginArea& BannerCalendar() {
    hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) {
      s.banner_start_dates.SetCString("aStarts");
      s.banner_end_dates.SetCString("aEnds");
      s.banner_text.SetCString("aBanners");
    });
    FreshUpdate(area);
    return area;
  }
  // Presses the banner's start and releases it on the day.
  void ResizeStartTo(hostsim::PluginArea& area, int day) {
    const auto text = Drawn(u"Trip");
    ASSERT_EQ(text.size(), 1u);
    areas.Press(area, static_cast<int16_t>(text[0].rect.Y + 4), static_cast<int16_t>(kPieceLeft + 11));
    const auto [v, h] = PointIn(day);
    areas.MoveTo(area, v, h);
    areas.Release(area);
  }
  static constexpr double kPieceLeft = 204;
};

TEST_F(DateWriteBackOnHost, ARefusedArrayIsNoResize) {
  const struct {
    bool refused;
    PA_VarDate start;
    int16_t lastAction, resized;
  } cases[] = {
      {false, April(10), 5, 1},
      {true, April(12), 3, 0},  // the press alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    Run(u"aStarts{1}:=!12/04/2021!");
    hostsim::PluginArea& area = BannerCalendar();
    if (c.refused) host.faults().ErrorOn(-20, 0, -108);
    ResizeStartTo(area, 10);
    host.faults().Clear();
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{c.start});
    EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{April(14)});
    EXPECT_EQ(LastAction(area), c.lastAction);
    EXPECT_EQ(ResizedBanner(area), c.resized);
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Host code run while the resize looks its start array up, to read its dates (the first lookup
// of aStarts) or to write them (the second), names other arrays for the banners (routine 29).
// The dates are read from and written into the arrays named when the resize began, and the
// arrays named meanwhile keep their own elements.
TEST_F(DateWriteBackOnHost, ArraysNamedDuringTheResizeKeepTheirElements) {
  for (const char16_t* line : {u"ARRAY DATE(aOtherStarts;3)", u"aOtherStarts{1}:=!01/05/2021!",
                               u"aOtherStarts{2}:=!02/05/2021!", u"aOtherStarts{3}:=!03/05/2021!",
                               u"ARRAY DATE(aOtherEnds;3)", u"ARRAY TEXT(aOtherBanners;3)"})
    Run(line);
  for (const int namedAtLookup : {1, 2}) {
    SCOPED_TRACE(namedAtLookup);
    Run(u"aStarts{1}:=!12/04/2021!");
    hostsim::PluginArea& area = BannerCalendar();
    int startLookups = 0;
    host.handlers().Override(eHS_GetVariable, [&](hostsim::CallContext& c) {
      if (hostsim::BlockView(c.block).text1() == u"aStarts" && ++startLookups == namedAtLookup) {
        NameTheOtherBannerArrays(area);
      }
      if (auto* model = c.host.handlers().Model(eHS_GetVariable, c.block.param1)) (*model)(c);
    });
    ResizeStartTo(area, 10);
    host.handlers().RemoveOverride(eHS_GetVariable);
    EXPECT_GE(startLookups, 2);
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(10)});
    EXPECT_EQ(ProcessDates(u"aEnds"), std::vector<PA_VarDate>{April(14)});
    EXPECT_EQ(ProcessDates(u"aOtherStarts"),
              (std::vector<PA_VarDate>{PA_VarDate{1, 5, 2021}, PA_VarDate{2, 5, 2021}, PA_VarDate{3, 5, 2021}}));
    EXPECT_EQ(ProcessDates(u"aOtherEnds"), (std::vector<PA_VarDate>{kNullDate, kNullDate, kNullDate}));
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

}  // namespace
