// The popups' values in-process: the routines that set and read them (9 to 11, 13, 14, 16 to 18,
// 20 to 22), the properties each kind answers ('caco', 'data', 'lock', 'visi', 'name'), the popup
// branch of routine 23, and shut-down with popups still open.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AreaInProcess.h"
#include "VariableModel.h"
#include "area/popups/VNColorPop.h"
#include "area/popups/VNDatePop.h"
#include "area/popups/VNPictPop.h"
#include "area/popups/VNTimePop.h"
#include "area/routines/VNRoutineCall.h"
#include "core/RWColor.h"
#include "win32/user32_paint.h"

// Routine 23's handler, as the routine table declares it.
void LockObject(VNRoutineCall& call);

namespace {

// Fixture for the four popup kinds. Popups are made by sending events to in-process areas, and
// routines run on them through the plug-in's main routine with a parameter block, so a value set
// by one routine can be read by another or straight from the popup object. The lock test is the
// exception: it calls its handler directly.
class PopupValues : public AreaInProcess {
 protected:
  // The base shuts down while the window still exists. The popup holders are members, so they are
  // destroyed only after this function, when the window is already gone.
  void TearDown() override {
    AreaInProcess::TearDown();
    tkwin::DestroyTestWindow(window);
  }

  // A new popup of the routine's kind, created and drawn once.
  int32_t NewPopup(int32_t routine) {
    // The rectangle is top, left, bottom, right, so (20, 40) is its centre and (30, 60) its
    // bottom-right corner. Holding each area by pointer keeps its address when the vector grows.
    popups.emplace_back(std::make_unique<InProcessArea>(PA_AreaRect{10, 20, 30, 60}, window, nullptr, routine));
    popups.back()->Send(16);
    popups.back()->Send(6);
    // Read after the creation event, since this reference is what the Find functions and the
    // routines take.
    return static_cast<int32_t>(popups.back()->reference());
  }
  // Runs the routine through the plug-in's main routine with the call's parameters.
  void Run(int32_t routine, hostsim::RoutineCall& call) {
    // The block points into the call object, so out parameters are read back from that same object
    // once the routine has returned.
    PluginBlock block{call.parameters(), call.resultSlot(), nullptr};
    PluginMain(routine, &block);
  }
  // Always passes two integers after the reference. Routines 13 and 17 are run with one value,
  // which leaves the second at 0; routine 22 is given both.
  void Run(int32_t routine, int32_t reference, int16_t a, int16_t b = 0) {
    hostsim::RoutineCall call(host);
    call.AddLong(reference);
    call.AddShort(a);
    call.AddShort(b);
    Run(routine, call);
  }
  int16_t IntegerOut(int32_t routine, int32_t reference) {
    hostsim::RoutineCall call(host);
    call.AddLong(reference);
    // The slot starts at -1, a value no caller expects, so a routine that leaves it unwritten
    // fails the comparison.
    call.AddShort(-1);
    Run(routine, call);
    // Parameters count from 1 and the reference is the first, so the integer is number 2.
    return call.ShortAt(2);
  }
  static bool Set(PSObject* object, int32_t code, const std::function<void(RWValue&)>& make) {
    RWValue value;
    make(value);
    return object->SetProperty(code, value);
  }
  // Answers "?" when the property is refused, cannot become text or has a null text, so a failure
  // shows as a mismatch instead of building a string from null. The text is copied before the
  // local value goes.
  static std::u16string TextProperty(PSObject* object, int32_t code) {
    RWValue value;
    if (!object->GetProperty(code, value, 0) || !value.ConvertTo(kRWUTF16) || value.UTF16() == nullptr) return u"?";
    return value.UTF16();
  }
  // Answers a reference to the host's own store, so variables declared here are those the time
  // routines look up.
  hostsim::VariableStore& Variables() { return host.FindModel<hostsim::VariableModel>()->store(); }

  HWND window = tkwin::CreateTestWindow(300, 200);
  std::vector<std::unique_ptr<InProcessArea>> popups;
};

TEST_F(PopupValues, DateRoutines) {
  VNDatePop* popup = VNDatePop::Find(NewPopup(8));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Day() + popup->Month() + popup->Year(), 0);  // no host command 33 here

  hostsim::RoutineCall set(host);
  set.AddLong(popup->Reference());
  set.AddDate(31, 12, 2039);
  // Cleared just before routine 9, so the one request counted afterwards is that routine's.
  tkwin::ClearInvalidateRequests();
  Run(9, set);
  EXPECT_EQ(tkwin::InvalidateRequests().size(), 1u);  // redrawn
  hostsim::RoutineCall get(host);
  get.AddLong(popup->Reference());
  // The date starts as zeros, so the 31 12 2039 checked below can only have been written by
  // routine 10.
  get.AddDate(0, 0, 0);
  Run(10, get);
  // Day and month are checked as one number: 31 * 10000 + 12 * 100 = 311200.
  EXPECT_EQ(Val(get.DateAt(2).day) * 10000 + Val(get.DateAt(2).month) * 100, 311200);
  EXPECT_EQ(Val(get.DateAt(2).year), 2039);

  const struct {
    int16_t mode, doubleClick;
    int32_t colorFlag;
    const char16_t* colors;
    bool expectDoubleClick, expectFlag;
    uint32_t firstColor, secondColor;
  } rows[] = {
      {0, 7, 0, u"#11223344", true, false, 0x11223344u, 0x00EEEEEEu},  // flag 0 defaults for the rest
      {5, 0, -3, u"", false, true, 0xFFFFFFFEu, 0xFFFFFFFEu},           // any non-zero is the flag
      {1, 1, 1, u"|#ff0000", true, true, 0xFFFFFFFEu, 0xFFFF0000u},      // an empty piece keeps its default
  };
  // The rows run on one popup, so each must replace what the row before it left. A double-click
  // value of 7 reads back as true.
  for (const auto& row : rows) {
    hostsim::RoutineCall options(host);
    options.AddLong(popup->Reference());
    options.AddShort(row.mode);
    options.AddShort(row.doubleClick);
    options.AddLong(row.colorFlag);
    options.AddText(row.colors);
    Run(11, options);
    EXPECT_EQ(popup->Mode(), row.mode);
    EXPECT_EQ(popup->DoubleClick(), row.expectDoubleClick);
    EXPECT_EQ(popup->ColorFlag(), row.expectFlag);
    EXPECT_EQ(popup->Colors()[0], row.firstColor);
    EXPECT_EQ(popup->Colors()[1], row.secondColor);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(PopupValues, ColorRoutines) {
  const int32_t reference = NewPopup(12);
  VNColorPop* popup = VNColorPop::Find(reference);
  ASSERT_NE(popup, nullptr);
  uint32_t paletteThree = 0, paletteLowest = 0, paletteHighest = 0;
  // Palette entries are numbered from 0 while colour indexes start at -8, hence the + 8: index -8
  // is entry 0, 3 is entry 11 and 256 is entry 264.
  ASSERT_TRUE(GetPaletteColor(paletteThree, 3 + 8));
  ASSERT_TRUE(GetPaletteColor(paletteLowest, -8 + 8));
  ASSERT_TRUE(GetPaletteColor(paletteHighest, 256 + 8));
  const struct {
    int16_t index;
    uint32_t color;
  } rows[] = {{0, 1}, {3, paletteThree}, {-8, paletteLowest}, {256, paletteHighest}, {300, 1}, {-1000, 1}};
  // Routine 13 keeps an index even without a palette entry: 300 gives the colour 1, yet routine 14
  // still answers 300. The 'data' property differs, as it refuses 300.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    Run(13, reference, row.index);
    EXPECT_EQ(popup->ColorIndex(), row.index);
    EXPECT_EQ(popup->Color(), row.color);
    EXPECT_EQ(IntegerOut(14, reference), row.index);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(PopupValues, PictureRoutines) {
  const int32_t reference = NewPopup(15);
  VNPictPop* popup = VNPictPop::Find(reference);
  ASSERT_NE(popup, nullptr);
  const struct {
    std::u16string name;
    int16_t columns;
    int16_t expectColumns, expectIconSize;
  } rows[] = {
      {u"aIcons", 4, 4, 6},
      {u"aIcons", 300, 0, 6},  // outside 0 to 256
      {u"aIcons", -1, 0, 6},
      {u"aIcons", 256, 256, 6},
      {std::u16string(70000, u'x'), 2, 2, static_cast<int16_t>(70000 & 0xFFFF)},  // the length's low 16 bits
      {u"", 1, 1, 0},
  };
  // The icon size follows the length of the array name: 6 for "aIcons", and 70000 - 65536 = 4464
  // for the long name, whose full length ArrayName() still reports.
  for (const auto& row : rows) {
    hostsim::RoutineCall call(host);
    call.AddLong(reference);
    call.AddText(row.name);
    call.AddShort(row.columns);
    Run(16, call);
    EXPECT_EQ(popup->ArrayName().Length(), static_cast<int32_t>(row.name.size()));
    EXPECT_EQ(popup->Columns(), row.expectColumns);
    EXPECT_EQ(popup->IconSize(), row.expectIconSize);
  }
  Run(17, reference, -5);
  EXPECT_EQ(popup->Current(), -5);  // widened, not checked
  EXPECT_EQ(IntegerOut(18, reference), -5);
  RWValue big;
  big.SetLong(70001);
  ASSERT_TRUE(popup->SetProperty(PSCode("data"), big));
  // The property takes the whole long, but routine 18 hands back 16 bits: 70001 - 65536 = 4465.
  EXPECT_EQ(IntegerOut(18, reference), static_cast<int16_t>(70001 & 0xFFFF));
  EXPECT_TRUE(Clean());
}

TEST_F(PopupValues, TimeRoutinesMoveTimesOnlyFromAndIntoTimeVariables) {
  const int32_t reference = NewPopup(19);
  VNTimePop* popup = VNTimePop::Find(reference);
  ASSERT_NE(popup, nullptr);
  hostsim::VariableStore& store = Variables();
  store.Declare(hostsim::Scope::Process, u"vTime", eVK_Time);
  store.FindMutable(hostsim::Scope::Process, u"vTime")->value.time = 3600;
  store.Declare(hostsim::Scope::Process, u"vLong", eVK_Longint);
  store.FindMutable(hostsim::Scope::Process, u"vLong")->value.longint = 55;
  auto run = [&](int32_t routine, const std::u16string& name) {
    hostsim::RoutineCall call(host);
    call.AddLong(reference);
    call.AddText(name);
    Run(routine, call);
  };
  // 100 differs from both variables' values, so a wrong read by routine 20 or a wrong write by
  // routine 21 would show.
  popup->SetTime(100);
  for (const char16_t* notATime : {u"vLong", u"vMissing", u""}) {
    run(20, notATime);
    EXPECT_EQ(popup->Time(), 100) << std::string(notATime, notATime + std::char_traits<char16_t>::length(notATime));
    run(21, notATime);
  }
  EXPECT_EQ(Val(store.Find(hostsim::Scope::Process, u"vLong")->value.longint), 55);
  // Routine 21 does not create a variable that was never declared.
  EXPECT_EQ(store.Find(hostsim::Scope::Process, u"vMissing"), nullptr);
  run(20, u"vTime");
  EXPECT_EQ(popup->Time(), 3600);
  popup->SetTime(7200);
  run(21, u"vTime");
  EXPECT_EQ(Val(store.Find(hostsim::Scope::Process, u"vTime")->value.time), 7200);

  Run(22, reference, 1, 9);
  EXPECT_EQ(popup->Mode(), 1);
  EXPECT_TRUE(popup->DoubleClick());
  Run(22, reference, 0, 0);
  EXPECT_FALSE(popup->DoubleClick());
  EXPECT_TRUE(Clean());
}

TEST_F(PopupValues, DateColourListText) {
  VNDatePop* popup = VNDatePop::Find(NewPopup(8));
  ASSERT_NE(popup, nullptr);
  const int32_t caco = PSCode("caco");
  const std::u16string wideDefaults =
      u"#fffffffe|#fffffffe|#00eeaaaa|#00ff8888|#008f8f8f|#00000000|#00444444|#fffffffc";
  EXPECT_EQ(TextProperty(popup, caco), wideDefaults);
  const struct {
    const char16_t* text;
    const char16_t* answer;
  } rows[] = {
      {u"#11223344|#ff0000|not a colour", u"#11223344|#ffff0000|#00eeaaaa|#00ff8888|#008f8f8f|#00000000|#00444444|#fffffffc"},
      {u"", wideDefaults.c_str()},
      {u"#01|#02|#03|#04|#05|#06|#07|#08|#09", u"#ff000001|#ff000002|#ff000003|#ff000004|#ff000005|#ff000006|#ff000007|#ff000008"},
  };
  // Eight hex digits are taken as they stand, while shorter ones get full alpha: #ff0000 becomes
  // #ffff0000 and #01 becomes #ff000001. A piece that is no colour leaves its place at the
  // default, and a ninth piece is dropped.
  for (const auto& row : rows) {
    EXPECT_TRUE(Set(popup, caco, [&](RWValue& v) { v.SetUTF16(row.text, false); }));
    EXPECT_EQ(TextProperty(popup, caco), row.answer);
  }
  // These options switch to the other set of defaults, which differs from the first at places 1,
  // 2, 5 and 8.
  popup->SetOptions(2, false, false);
  EXPECT_TRUE(Set(popup, caco, [](RWValue& v) { v.SetUTF16(u"", false); }));
  EXPECT_EQ(TextProperty(popup, caco), u"#00ffffdd|#00eeeeee|#00eeaaaa|#00ff8888|#00ff5555|#00000000|#00444444|#00cccccc");
  EXPECT_TRUE(Clean());
}

// 'data' by kind: what each kind takes and what it refuses (a refused value changes nothing).
TEST_F(PopupValues, DataLimitsByKind) {
  const int32_t data = PSCode("data");
  const struct {
    const char* what;
    int32_t routine;
    std::function<void(RWValue&)> value;
    bool accepted;
    // A date packs the day in the low 5 bits, the month from bit 5 and the year from bit 9: 29 +
    // 64 + 1036288 = 1036381. For a refused value this is what the popup held before.
    int32_t answer;  // 'data' afterwards, as a long (a date packed)
  } rows[] = {
      {"colour -8", 12, [](RWValue& v) { v.SetLong(-8); }, true, -8},
      {"colour 256", 12, [](RWValue& v) { v.SetLong(256); }, true, 256},
      {"colour 300", 12, [](RWValue& v) { v.SetLong(300); }, false, 0},
      {"colour -9", 12, [](RWValue& v) { v.SetLong(-9); }, false, 0},
      {"colour text", 12, [](RWValue& v) { v.SetTextCopy("7"); }, true, 7},
      {"picture 0", 15, [](RWValue& v) { v.SetLong(0); }, true, 0},
      {"picture -1", 15, [](RWValue& v) { v.SetLong(-1); }, false, 1},
      {"time 90000", 19, [](RWValue& v) { v.SetLong(90000); }, true, 90000},
      {"time -5", 19, [](RWValue& v) { v.SetLong(-5); }, true, -5},
      {"time text", 19, [](RWValue& v) { v.SetTextCopy("soon"); }, false, 0},
      {"date", 8, [](RWValue& v) { v.SetDate(29, 2, 2024); }, true, 29 | 2 << 5 | 2024 << 9},
      {"date text", 8, [](RWValue& v) { v.SetTextCopy("tomorrow"); }, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a new popup, so no row sees a value accepted by an earlier one.
    PSObject* popup = AsPopup(FindPopup(row.routine == 12   ? VNPopupKind::Color
                                        : row.routine == 15 ? VNPopupKind::Picture
                                        : row.routine == 19 ? VNPopupKind::Time
                                                            : VNPopupKind::Date,
                                        NewPopup(row.routine)));
    ASSERT_NE(popup, nullptr);
    // Gives the refused "time text" row a known value to keep.
    if (row.routine == 19) static_cast<VNTimePop*>(popup)->SetTime(0);
    EXPECT_EQ(Set(popup, data, row.value), row.accepted);
    RWValue answer;
    ASSERT_TRUE(popup->GetProperty(data, answer, 0));
    EXPECT_EQ(answer.Long(), row.answer);
  }
  // Colours outside the palette have the index -1000.
  VNColorPop* color = VNColorPop::Find(NewPopup(12));
  // The colour itself is kept here, unlike index -1000 given to routine 13, which yields the
  // colour 1.
  EXPECT_TRUE(Set(color, PSCode("tclr"), [](RWValue& v) { v.SetTextCopy("#12345678"); }));
  EXPECT_EQ(color->ColorIndex(), -1000);
  EXPECT_EQ(color->Color(), 0x12345678u);
  EXPECT_TRUE(Clean());
}

TEST_F(PopupValues, SharedPropertiesAndTheLockOfRoutine23) {
  VNTimePop* popup = VNTimePop::Find(NewPopup(19));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(TextProperty(popup, PSCode("name")), u"vCalendar");
  EXPECT_EQ(TextProperty(popup, PSCode("kind")), u"TimePopup");
  EXPECT_TRUE(Set(popup, PSCode("visi"), [](RWValue& v) { v.SetBool(0); }));
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_FALSE(popup->AcceptsClickAt(20, 40));
  EXPECT_TRUE(Set(popup, PSCode("visi"), [](RWValue& v) { v.SetBool(1); }));
  EXPECT_TRUE(popup->AcceptsClickAt(30, 60));  // the bottom-right corner point

  // Zero locks and any other value unlocks, negative ones included. The sequence goes through both
  // changes twice and ends unlocked.
  for (int16_t parameter : {int16_t{0}, int16_t{5}, int16_t{0}, int16_t{-1}}) {
    hostsim::RoutineCall call(host);
    call.AddLong(popup->Reference());
    call.AddShort(parameter);
    PluginBlock block{call.parameters(), call.resultSlot(), nullptr};
    VNRoutineCall routine(23, &block);
    // The popup is put into the call by hand because the handler is run directly, without the main
    // routine.
    routine.SetPopup(VNPopupKind::Time, popup);
    LockObject(routine);
    RWValue locked;
    ASSERT_TRUE(popup->GetProperty(PSCode("lock"), locked, 0));
    EXPECT_EQ(locked.Long() != 0, parameter == 0);
    EXPECT_EQ(popup->AcceptsClickAt(20, 40), parameter != 0);
    // Cleared so that the count below covers only this click.
    host.journal().Clear();
    popups.back()->Send(1, 0, 30, 60);  // a click on the corner point opens a dialog unless locked
    EXPECT_EQ(host.journal().Count(-200), parameter == 0 ? 0u : 1u);
  }
  EXPECT_TRUE(Clean());
}

// Shut-down deletes the popups with the areas, before the picture caches go: a later event for
// one ends in the guard like any unknown reference.
TEST_F(PopupValues, ShutDownDeletesThePopups) {
  // The order matters: popups[1], used after the restart, is the colour popup of routine 12.
  for (int32_t routine : {8, 12, 15, 19}) NewPopup(routine);
  ASSERT_NE(gVNPictPops, nullptr);
  Stop();
  EXPECT_EQ(gVNDatePops, nullptr);
  EXPECT_EQ(gVNColorPops, nullptr);
  EXPECT_EQ(gVNPictPops, nullptr);
  EXPECT_EQ(gVNTimePops, nullptr);
  // The plug-in runs again but its popups are gone, while popups[1] still sends the reference it
  // got before the shut-down.
  Start();
  testing::internal::CaptureStdout();
  popups[1]->Send(6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nUncaught exception in PluginMain!\n");
  EXPECT_TRUE(Clean());
}

}  // namespace
