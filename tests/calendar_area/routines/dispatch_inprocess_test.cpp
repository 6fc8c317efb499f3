// The routine dispatcher in-process: rows of the table run their handler with the object found,
// the settings record made first or not, and the parameters read and written in their forms;
// popups are found by their references in the registries of their kinds.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AreaInProcess.h"
#include "area/module/DMBase.h"
#include "area/popups/VNPopupRegistry.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/VNRoutineTable.h"
#include "area/settings/VNAdvancedProperties.h"
#include "routine_reports.h"

namespace {

using Codes = std::vector<int>;

// A popup as the registries hold it: it leaves its registry when it is destroyed.
class TestPopup : public DMBase {
 public:
  explicit TestPopup(VNPopupKind kind) : kind_(kind), reference(JoinPopupRegistry(kind, this)) {}
  ~TestPopup() override { LeavePopupRegistry(kind_, this); }

 private:
  VNPopupKind kind_;

 public:
  const int32_t reference;
};

// What the handler of a test row saw; the handler runs the row's action.
struct Seen {
  int calls = 0;
  VNArea* area = nullptr;
  DMBase* popup = nullptr;
  VNPopupKind kind = VNPopupKind::Date;
  bool hadSettings = false;
  std::function<void(VNRoutineCall&)> action;
};
Seen gSeen;

void RecordingHandler(VNRoutineCall& call) {
  ++gSeen.calls;
  gSeen.area = call.Area();
  gSeen.popup = call.Popup();
  gSeen.kind = call.PopupKind();
  gSeen.hadSettings = call.Area() != nullptr && call.Area()->Settings() != nullptr;
  if (gSeen.action) gSeen.action(call);
}

class DispatchInProcess : public AreaInProcess {
 protected:
  void SetUp() override {
    AreaInProcess::SetUp();
    gSeen = Seen();
    host1.Send(16);
    area = host1.Area();
  }
  void TearDown() override {
    AreaInProcess::TearDown();
    ReleaseDC(window, dc);
    tkwin::DestroyTestWindow(window);
  }

  // Runs the row with parameter 1 = reference and the further parameters of call.
  Codes Run(const VNRoutineEntry& row, hostsim::RoutineCall& call) {
    PluginBlock block{call.parameters(), call.resultSlot(), nullptr};
    host.journal().Clear();
    RunRoutine(&row, row.number, &block);
    return reports.Codes();
  }
  Codes Run(const VNRoutineEntry& row, int32_t reference) {
    hostsim::RoutineCall call(host);
    call.AddLong(reference);
    return Run(row, call);
  }
  // The real table's row.
  Codes Dispatch(int32_t routine, int32_t reference) {
    hostsim::RoutineCall call(host);
    for (int i = 0; i < 12; ++i) call.AddLong(i == 0 ? reference : 0);
    PluginBlock block{call.parameters(), call.resultSlot(), nullptr};
    host.journal().Clear();
    DispatchCommand(routine, &block);
    return reports.Codes();
  }

  HWND window = tkwin::CreateTestWindow(300, 200);
  HDC dc = GetDC(window);
  InProcessArea host1{{0, 0, 100, 200}, window, dc};
  VNArea* area = nullptr;
  RoutineReports reports{host};
};

constexpr VNRoutineEntry Row(int32_t number, VNRoutineObject object, VNRoutineSettings settings,
                             const char* parameters = "l") {
  return {number, object, settings, parameters, &RecordingHandler};
}

TEST_F(DispatchInProcess, TheHandlerRunsWithTheObjectFound) {
  TestPopup date(VNPopupKind::Date);
  TestPopup color(VNPopupKind::Color);
  const auto made = VNRoutineSettings::MadeFirst;
  const auto untouched = VNRoutineSettings::Untouched;
  const struct {
    const char* what;
    VNRoutineEntry row;
    int32_t reference;
    Codes reported;
    VNArea* area;
    DMBase* popup;
    bool settings;
  } rows[] = {
      {"an area routine without the settings", Row(39, VNRoutineObject::Area, untouched), area->Id(), {}, area,
       nullptr, false},
      {"an area routine with them", Row(40, VNRoutineObject::Area, made), area->Id(), {}, area, nullptr, true},
      {"on nothing", Row(40, VNRoutineObject::Area, made), 0, {3}, nullptr, nullptr, false},
      {"the default styles", Row(36, VNRoutineObject::AreaOrDefaultStyles, untouched), 0, {}, nullptr, nullptr, false},
      {"a colour popup", Row(13, VNRoutineObject::ColorPopup, untouched), color.reference, {}, nullptr, &color, false},
      {"a date popup to a colour routine", Row(13, VNRoutineObject::ColorPopup, untouched), date.reference, {3},
       nullptr, nullptr, false},
      {"any object: a popup", Row(24, VNRoutineObject::AnyObject, made), date.reference, {}, nullptr, &date, false},
      {"any object: an area", Row(24, VNRoutineObject::AnyObject, made), area->Id(), {}, area, nullptr, true},
      {"any object: nothing", Row(23, VNRoutineObject::AnyObject, untouched), -99, {3}, nullptr, nullptr, false},
      {"no object", Row(4, VNRoutineObject::None, untouched, ""), 0, {}, nullptr, nullptr, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    gSeen = Seen();
    const VNAdvancedProperties* before = area->Settings();
    EXPECT_EQ(Run(r.row, r.reference), r.reported);
    EXPECT_EQ(gSeen.calls, r.reported.empty() ? 1 : 0);
    if (!r.reported.empty()) {
      EXPECT_EQ(area->Settings(), before);  // a report comes before anything changes
      continue;
    }
    EXPECT_EQ(gSeen.area, r.area);
    EXPECT_EQ(gSeen.popup, r.popup);
    if (r.popup == &color) {
      EXPECT_EQ(gSeen.kind, VNPopupKind::Color);
    }
    if (r.area != nullptr) {
      EXPECT_EQ(gSeen.hadSettings, r.settings || before != nullptr);  // a record stays once made
    }
  }
  EXPECT_TRUE(Clean());
}

// A routine number past the table reports code -1 once its area is found, and changes nothing:
// the settings record is not made either.
TEST_F(DispatchInProcess, UnknownRoutinesChangeNothing) {
  TestPopup date(VNPopupKind::Date);
  EXPECT_EQ(Dispatch(60, area->Id()), Codes{-1});
  EXPECT_EQ(area->Settings(), nullptr);
  EXPECT_EQ(Dispatch(13, date.reference), Codes{3});  // a date popup is no colour popup
  EXPECT_TRUE(Clean());
}

TEST_F(DispatchInProcess, ParameterForms) {
  hostsim::RoutineCall call(host);
  call.AddLong(area->Id());
  call.AddShort(-2);
  call.AddShort(0x1234);  // read by its first byte
  call.AddLong(-70000);
  call.AddDate(31, 12, 2039);
  call.AddText(u"Arial");
  PA_Unistring noText{7, nullptr, 0, 0};  // a text record without characters
  call.AddRaw(&noText);
  PA_VarBlock array;
  std::memset(&array, 0, sizeof array);
  array.kind = eVK_ArrayLongint;
  array.value.array.count = 3;
  call.AddVariable(array);
  call.PresetSlot(-1);

  struct {
    int16_t integer = 0;
    uint8_t byte = 0;
    int32_t longint = 0;
    VNRoutineDate date;
    std::u16string text, empty = u"x";
    PA_VarBlock variable{};
  } read;
  gSeen.action = [&read](VNRoutineCall& c) {
    read.integer = c.Integer(2);
    read.byte = c.Byte(3);
    read.longint = c.Longint(4);
    read.date = c.Date(5);
    const XF::UString text = c.Text(6);
    read.text.assign(text.Data(), static_cast<size_t>(text.Length()));
    read.empty = c.Text(7).IsEmpty() ? u"" : u"not empty";
    read.variable = c.Variable(8);

    c.SetInteger(2, 17);
    c.SetLongint(4, 123456);
    c.SetDate(5, VNRoutineDate{1, 5, 2021});
    XF::UString font;
    font.SetUTF8("Segoe UI", -1);
    c.SetText(6, font);
    PA_VarBlock changed = read.variable;
    changed.kind = eVK_ArrayInteger;
    c.SetVariable(8, changed);
    c.SetResult(int64_t{1} << 40);
  };
  EXPECT_EQ(Run(Row(40, VNRoutineObject::Area, VNRoutineSettings::Untouched, "libldttv"), call), Codes());

  EXPECT_EQ(read.integer, -2);
  EXPECT_EQ(read.byte, 0x34);
  EXPECT_EQ(read.longint, -70000);
  EXPECT_EQ(read.date.day, 31);
  EXPECT_EQ(read.date.month, 12);
  EXPECT_EQ(read.date.year, 2039);
  EXPECT_EQ(read.text, u"Arial");
  EXPECT_EQ(read.empty, u"");
  EXPECT_EQ(read.variable.kind, eVK_ArrayLongint);
  EXPECT_EQ(Val(read.variable.value.array.count), 3);

  EXPECT_EQ(call.ShortAt(2), 17);
  EXPECT_EQ(call.LongAt(4), 123456);
  EXPECT_EQ(Val(call.DateAt(5).day), 1);
  EXPECT_EQ(Val(call.DateAt(5).month), 5);
  EXPECT_EQ(Val(call.DateAt(5).year), 2021);
  EXPECT_EQ(call.TextAt(6), u"Segoe UI");
  EXPECT_EQ(call.VariableAt(8).kind, eVK_ArrayInteger);
  EXPECT_EQ(Val(call.VariableAt(8).value.array.count), 3);
  EXPECT_EQ(call.Slot(), int64_t{1} << 40);
  EXPECT_TRUE(Clean());
}

TEST_F(DispatchInProcess, PopupReferencesAreNegativeAndNeverShared) {
  auto first = std::make_unique<TestPopup>(VNPopupKind::Time);
  auto second = std::make_unique<TestPopup>(VNPopupKind::Picture);
  auto third = std::make_unique<TestPopup>(VNPopupKind::Time);
  // Counted down across the kinds (from -1 when the module's first popup opens).
  const int32_t r = first->reference;
  EXPECT_LT(r, 0);
  EXPECT_EQ(second->reference, r - 1);
  EXPECT_EQ(third->reference, r - 2);
  ASSERT_NE(gVNTimePops, nullptr);
  EXPECT_EQ(gVNTimePops->Count(), 2u);
  EXPECT_EQ(gVNTimePops->At(1), third.get());  // in creation order
  EXPECT_EQ(FindPopup(VNPopupKind::Time, r - 2), third.get());
  EXPECT_EQ(FindPopup(VNPopupKind::Picture, r - 2), nullptr);
  EXPECT_EQ(FindPopup(VNPopupKind::Time, 0), nullptr);

  first.reset();
  EXPECT_EQ(gVNTimePops->Count(), 1u);
  EXPECT_EQ(FindPopup(VNPopupKind::Time, r), nullptr);
  auto fourth = std::make_unique<TestPopup>(VNPopupKind::Date);
  EXPECT_EQ(fourth->reference, r - 3);  // a freed reference is not handed out again at once
  second.reset();
  EXPECT_EQ(gVNPictPops, nullptr);  // its last popup left

  // Shut-down deletes the popups still open; a later popup starts a new registry.
  third.release();
  fourth.release();
  Stop();
  EXPECT_EQ(gVNTimePops, nullptr);
  EXPECT_EQ(gVNDatePops, nullptr);
  Start();
  TestPopup fifth(VNPopupKind::Time);
  EXPECT_EQ(gVNTimePops->Count(), 1u);
  EXPECT_TRUE(Clean());
}

}  // namespace
