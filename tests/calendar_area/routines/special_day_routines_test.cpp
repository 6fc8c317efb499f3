// Routines 37 and 38 in-process: special days added one by one and from date arrays to the
// module's one list, their ids, dates and styles, clearing, arrays of other kinds, and null and
// invalid dates.
#include "area/display/VNSpecialDay.h"
#include "core/VNStyleList.h"
#include "host_arrays.h"
#include "setting_routines.h"

namespace {

using setting_routines::Palette;
using setting_routines::SettingRoutines;
using Dmy = std::vector<int>;

size_t SpecialDayCount() { return gVNSpecialDays != nullptr ? gVNSpecialDays->Count() : 0; }

Dmy DateOf(VNSpecialDay& day) { return {day.Date().GetDay(), day.Date().GetMonth(), day.Date().GetYear()}; }

class SpecialDayRoutines : public SettingRoutines {
 protected:
  void AddOne(VNArea& area, const Dmy& date, const std::u16string& font, int16_t size, int16_t bits,
              int16_t color, int16_t clear) {
    Call(37, area.Id())
        .Date(int16_t(date[0]), int16_t(date[1]), int16_t(date[2]))
        .Text(font).Int(size).Int(bits).Int(color).Int(clear)
        .Run();
  }

  HostArrays arrays{host};
};

TEST_F(SpecialDayRoutines, OneByOne) {
  VNArea& area = Create(host1);
  Draw(host1);
  const struct {
    Dmy date;
    int16_t clear;
    size_t count;  // special days after the call
    int32_t id;    // the low 32 bits of the date's seconds since 1970 (UTC here)
  } rows[] = {
      {{15, 4, 2021}, 1, 1, 1618444800},  // clearing an empty module
      {{15, 4, 2021}, 0, 2, 1618444800},  // the same date again: a second day with the same id
      {{1, 1, 1960}, 0, 3, -315619200},
      {{0, 0, 0}, 0, 4, 0},                 // null and invalid dates are added as given
      {{15, 13, 2021}, 0, 5, 0},
      {{25, 12, 2021}, 1, 1, 1640390400},  // cleared first
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.count);
    ClearMarks(area);
    AddOne(area, row.date, u"", 9, 0, 0, row.clear);
    ASSERT_EQ(SpecialDayCount(), row.count);
    VNSpecialDay& day = *gVNSpecialDays->At(row.count - 1);
    EXPECT_EQ(DateOf(day), row.date);
    EXPECT_TRUE(day.Date().IsDateOnly());
    if (row.id != 0) {
      EXPECT_EQ(day.Id(), row.id);
    }
    EXPECT_EQ(day.Description().IsEmpty(), true);
    EXPECT_TRUE(area.IsDirty());
    EXPECT_TRUE(area.View()->NeedsRebuild());
  }
  EXPECT_EQ(FindSpecialDay(iCal::CICalendarDateTime(2021, 12, 25)), gVNSpecialDays->At(0));
  EXPECT_EQ(reports.Codes(), std::vector<int>());
  EXPECT_TRUE(Clean());
}

// A special day's style takes the default special-day style (id 9) as its base and sets the
// font when given, the size always, the style bits (masked with 7 when above 0) and the colour
// when the palette has one.
TEST_F(SpecialDayRoutines, Styles) {
  VNArea& area = Create(host1);
  const RWStyle& special = *GetDefaultStyle(9);
  const struct {
    std::u16string font;
    int16_t size, bits, color;
    std::u16string shownFont;
    double shownSize;
    int32_t shownBits;
    uint32_t shownColor;
  } rows[] = {
      {u"Arial", 14, 2, 5, u"Arial", 14, 2, Palette(5)},
      // The style refuses size 0 and keeps the special-day style's.
      {u"", 0, 13, 0, u"Segoe UI", special.GetSize(), 5, special.GetTextColor()},
      {u"", 200, -3, 300, u"Segoe UI", special.GetSize(), special.GetQDStyle(), special.GetTextColor()},
      {u"", 6, 0, -8, u"Segoe UI", 6, 0, Palette(-8)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shownSize);
    AddOne(area, {1, 5, 2021}, row.font, row.size, row.bits, row.color, 1);
    ASSERT_EQ(SpecialDayCount(), 1u);
    const RWStyle& style = gVNSpecialDays->At(0)->Style();
    EXPECT_EQ(std::u16string(style.GetFont()), row.shownFont);
    EXPECT_EQ(style.GetSize(), row.shownSize);
    EXPECT_EQ(style.GetQDStyle(), row.shownBits);
    EXPECT_EQ(style.GetTextColor(), row.shownColor);
    EXPECT_EQ(style.GetBackColor(), special.GetBackColor());  // inherited
    EXPECT_TRUE(style.HasParent());
  }
  EXPECT_TRUE(Clean());
}

TEST_F(SpecialDayRoutines, FromADateArray) {
  VNArea& area = Create(host1);
  Draw(host1);
  AddOne(area, {1, 1, 2021}, u"", 9, 0, 0, 0);
  const struct {
    const char* what;
    bool dates;  // a date array, else a text array
    std::vector<Dmy> elements;
    int16_t clear;
    size_t count;
  } rows[] = {
      {"three dates, a null one among them", true, {{24, 12, 2021}, {0, 0, 0}, {31, 12, 2021}}, 0, 4},
      {"invalid dates", true, {{32, 13, 2021}, {-1, -1, -1}}, 0, 6},
      {"an empty array", true, {}, 0, 6},
      {"a text array only marks the area", false, {{0, 0, 0}, {0, 0, 0}}, 0, 6},
      {"a text array, cleared", false, {{0, 0, 0}}, 1, 0},
      {"dates, cleared first", true, {{2, 2, 2022}}, 1, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ClearMarks(area);
    const size_t before = SpecialDayCount();
    const PA_VarBlock array =
        row.dates ? arrays.Dates(row.elements) : arrays.Texts(static_cast<int32_t>(row.elements.size()));
    Call(38, area.Id()).Variable(array).Text(u"Arial").Int(10).Int(1).Int(5).Int(row.clear).Run();
    ASSERT_EQ(SpecialDayCount(), row.count);
    if (row.dates) {
      const size_t first = row.clear != 0 ? 0 : before;
      for (size_t i = 0; i < row.elements.size(); ++i) {
        VNSpecialDay& day = *gVNSpecialDays->At(first + i);
        EXPECT_EQ(DateOf(day), row.elements[i]);
        EXPECT_EQ(std::u16string(day.Style().GetFont()), u"Arial");
        EXPECT_EQ(day.Style().GetTextColor(), Palette(5));
      }
    }
    EXPECT_TRUE(area.IsDirty());
    EXPECT_TRUE(area.View()->NeedsRebuild());
  }
  EXPECT_EQ(reports.Codes(), std::vector<int>());
  EXPECT_TRUE(Clean());
}

// Routine 38 reads only the dates that the array's handle holds: an array whose count claims more
// (a short handle, an empty one) adds the dates that are there, and one whose size the host does
// not tell adds none.
TEST_F(SpecialDayRoutines, OnlyTheDatesTheArrayHoldsAreAdded) {
  VNArea& area = Create(host1);
  enum class Size { Told, Refused, NotAnswered };
  const struct {
    const char* what;
    int32_t bytes;  // of the handle, elements 0 to 2 taking 18
    Size size;
    size_t added;
  } rows[] = {
      {"as claimed", 18, Size::Told, 2},
      {"one date short", 12, Size::Told, 1},
      {"less than one date", 9, Size::Told, 0},
      {"an empty handle", 0, Size::Told, 0},
      {"the size refused", 18, Size::Refused, 0},
      {"the size not answered", 18, Size::NotAnswered, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PA_VarBlock array = arrays.Dates({{1, 1, 2021}, {2, 1, 2021}});
    const HostHandle handle = array.value.array.elements;
    ASSERT_TRUE(host.handles().Resize(handle, row.bytes, hostsim::kHostOwner));
    if (row.bytes < 18) array.value.array.count = 5;
    host.handlers().Override(eHS_HandleMemory, [&](hostsim::CallContext& c) {
      if (row.size != Size::Told && c.block.param1 == eHM_GetSize && c.block.handle == handle) {
        if (row.size == Size::Refused) c.block.error = hostsim::kHostBadReference;
        return;
      }
      (*c.host.handlers().Model(eHS_HandleMemory, c.block.param1))(c);
    });
    const size_t before = SpecialDayCount();
    Call(38, area.Id()).Variable(array).Text(u"Arial").Int(10).Int(1).Int(5).Int(0).Run();
    host.handlers().RemoveOverride(eHS_HandleMemory);
    ASSERT_EQ(SpecialDayCount(), before + row.added);
    for (size_t i = 0; i < row.added; ++i)
      EXPECT_EQ(DateOf(*gVNSpecialDays->At(before + i)), (Dmy{static_cast<int>(i) + 1, 1, 2021}));
  }
  EXPECT_EQ(reports.Codes(), std::vector<int>());
  EXPECT_TRUE(Clean());
}

// Special days belong to the module: every area shows them, and shut-down frees them.
TEST_F(SpecialDayRoutines, SharedByEveryAreaUntilShutDown) {
  VNArea& first = Create(host1);
  Create(host2);
  AddOne(first, {3, 3, 2021}, u"", 9, 0, 0, 0);
  EXPECT_NE(FindSpecialDay(iCal::CICalendarDateTime(2021, 3, 3)), nullptr);
  Stop();
  EXPECT_EQ(gVNSpecialDays, nullptr);
  Start();
  EXPECT_TRUE(Clean());
}

}  // namespace
