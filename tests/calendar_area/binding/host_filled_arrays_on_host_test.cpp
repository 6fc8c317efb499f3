// Arrays as host code fills them, bound through the loaded module: arrays of kinds the binding
// cannot use (two-dimensional ones included) bind no rows and leave nothing behind; interprocess
// arrays are read and written under their own names; host code that resolves an array again
// while the module releases its previous copy of it leaves each copy released once.
#include <cstring>
#include <string>
#include <vector>

#include "CalendarOnHost.h"
#include "HostSelectors.h"

namespace {

class HostFilledArrays : public CalendarOnHost {
 protected:
  // A two-dimensional array: rows + 1 arrays of the inner kind (element 0 included), each of
  // columns elements.
  void AssignTwoDimensional(const std::u16string& name, uint8_t inner, int32_t rows, int32_t columns) {
    PA_VarBlock outer = hostsim::EmptyValue(host, eVK_ArrayOfArrays, rows, hostsim::kHostOwner);
    auto* elements = reinterpret_cast<unsigned char*>(*outer.value.array.elements);
    for (int32_t i = 0; i <= rows; ++i) {
      const PA_VarBlock nested = hostsim::EmptyValue(host, inner, columns, hostsim::kHostOwner);
      std::memcpy(elements + static_cast<size_t>(i) * kNestedArrayBytes, &nested, kNestedArrayBytes);
    }
    host.FindModel<hostsim::VariableModel>()->store().Assign(hostsim::Scope::Process, name, outer);
  }
  std::vector<PA_VarDate> InterprocessDates(const std::u16string& name) {
    const PA_VarBlock* array =
        host.FindModel<hostsim::VariableModel>()->store().Find(hostsim::Scope::Interprocess, name);
    return array != nullptr ? DatesOf(*array) : std::vector<PA_VarDate>{};
  }
};

// The event texts or dates named by arrays of another kind: the row of the usable arrays beside
// them is not drawn, and the copies the module looked up go with the area.
TEST_F(HostFilledArrays, ArraysOfOtherKindsBindNoRowsAndLeaveNothingBehind) {
  Run(u"ARRAY TEXT(aTexts;1)");
  Run(u"aTexts{1}:=\"Lunch\"");
  Run(u"ARRAY DATE(aDates;1)");
  Run(u"aDates{1}:=!14/04/2021!");
  const struct {
    const char* what;
    const char16_t* declare;  // the array aOther, or nothing for the two-dimensional ones
    const char* dates;
    const char* texts;
  } cases[] = {
      {"texts in a longint array", u"ARRAY LONGINT(aOther;1)", "aDates", "aOther"},
      {"texts in a boolean array", u"ARRAY BOOLEAN(aOther;1)", "aDates", "aOther"},
      {"texts in a picture array", u"ARRAY PICTURE(aOther;1)", "aDates", "aOther"},
      {"texts in a pointer array", u"ARRAY POINTER(aOther;1)", "aDates", "aOther"},
      {"texts in a blob array", u"ARRAY BLOB(aOther;1)", "aDates", "aOther"},
      {"texts in a date array", u"ARRAY DATE(aOther;1)", "aDates", "aOther"},
      {"dates in a text array", u"ARRAY TEXT(aOther;1)", "aOther", "aTexts"},
      {"texts in a two-dimensional text array", nullptr, "aDates", "a2DTexts"},
      {"dates in a two-dimensional date array", nullptr, "a2DDates", "aTexts"},
  };
  AssignTwoDimensional(u"a2DTexts", eVK_ArrayText, 2, 2);
  AssignTwoDimensional(u"a2DDates", eVK_ArrayDate, 2, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.declare != nullptr) Run(c.declare);
    hostsim::PluginArea& area = AddCalendar([&c](VNAdvancedProperties& s) {
      s.event_dates.SetCString(c.dates);
      s.event_text.SetCString(c.texts);
    });
    FreshUpdate(area);
    EXPECT_TRUE(Drawn(u"Lunch").empty());
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Arrays named "<>name" (or with the lozenge, as routine 29 hands it over) are the interprocess
// ones: the banner comes from them, and a resize writes its start there, not into the process
// array of the same name.
TEST_F(HostFilledArrays, InterprocessArraysAreReadAndWrittenUnderTheirOwnNames) {
  for (const char16_t* prefix : {u"<>", u"\u25CA"}) {
    const std::u16string p(prefix);
    SCOPED_TRACE(p == u"<>" ? "<>" : "lozenge");
    for (const char16_t* line : {u"ARRAY DATE(<>aStarts;1)", u"ARRAY DATE(<>aEnds;1)", u"ARRAY TEXT(<>aBanners;1)",
                                 u"<>aStarts{1}:=!12/04/2021!", u"<>aEnds{1}:=!14/04/2021!",
                                 u"<>aBanners{1}:=\"Trip\"", u"ARRAY DATE(aStarts;1)", u"aStarts{1}:=!01/04/2021!"})
      Run(line);
    hostsim::PluginArea& area = AddCalendar();
    hostsim::RoutineCall names(host);
    names.AddLong(Id(area));
    const std::u16string starts = p + u"aStarts", ends = p + u"aEnds", banners = p + u"aBanners";
    for (const char16_t* name : {starts.c_str(), ends.c_str(), banners.c_str(), u"", u"", u"", u"", u""})
      names.AddText(name);
    CallRoutine(29, names);
    FreshUpdate(area);
    const auto text = Drawn(u"Trip");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(AprilDayAt(204 + 11, text[0].rect.Y), 12);
    // The press 11 units inside the piece takes its start, released on the 10th.
    areas.Press(area, static_cast<int16_t>(text[0].rect.Y + 4), static_cast<int16_t>(204 + 11));
    const auto [v, h] = PointIn(10);
    areas.MoveTo(area, v, h);
    areas.Release(area);
    EXPECT_EQ(InterprocessDates(u"aStarts"), std::vector<PA_VarDate>{April(10)});
    EXPECT_EQ(InterprocessDates(u"aEnds"), std::vector<PA_VarDate>{April(14)});
    EXPECT_EQ(ProcessDates(u"aStarts"), std::vector<PA_VarDate>{April(1)});
  }
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

// Each drawing looks the icon arrays up again and releases the copies of the drawing before.
// Host code run while the host releases the icon dates' copy asks for the icons of the selected
// days (routine 44), which looks the icon arrays up once more: each copy is still released once,
// and the one looked up last stays with the area until it goes.
TEST_F(HostFilledArrays, IconArraysLookedUpAgainWhileTheirCopyIsReleased) {
  Run(u"ARRAY DATE(aIconDates;2)");
  Run(u"aIconDates{1}:=!15/04/2021!");
  Run(u"ARRAY LONGINT(aIconNumbers;2)");
  hostsim::PluginArea& area = AddCalendar([](VNAdvancedProperties& s) {
    s.icon_dates.SetCString("aIconDates");
    s.icon_numbers.SetCString("aIconNumbers");
    s.selection_type = 1;
  });
  FreshUpdate(area);
  SelectDays(area, April(15), April(16), 1);
  std::vector<int32_t> icons;
  bool ran = false;
  host.handlers().Override(eHS_ClearVariable, [&](hostsim::CallContext& call) {
    if (auto* model = call.host.handlers().Model(eHS_ClearVariable, call.block.param1)) (*model)(call);
    const auto* record = static_cast<const PA_VarBlock*>(call.block.pointer1);
    if (ran || record == nullptr || record->kind != eVK_ArrayDate) return;
    ran = true;
    icons = NumbersOf(ItemsOfSelectedDays(area, 2, eVK_ArrayLongint, 5));
  });
  FreshUpdate(area);
  host.handlers().RemoveOverride(eHS_ClearVariable);
  ASSERT_TRUE(ran);
  EXPECT_EQ(icons, std::vector<int32_t>{1});
  EXPECT_TRUE(CleanOnceTheAreasAreGone());
}

}  // namespace
