// The four popups through the loaded module: references, the guard for events of unknown popups,
// clicks that open each kind's dialog where and as the host's form expects it, what accepting and
// cancelling do, locked popups, page changes and redraw requests, popups the plug-in does not
// draw, and a popup deleted while its own dialog runs.
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "PopupsOnHost.h"
#include "win32/kernel32_text.h"
#include "win32/user32_cursor.h"
#include "win32/user32_paint.h"

namespace {

using hostsim::FormValue;
using hostsim::ScriptStep;

constexpr int64_t kNoAnswer = 4242;
// Every popup of these tests lies at v 100 to 120, h 200 to 230 of the form window.
constexpr PA_AreaRect kPopupRect{100, 200, 120, 230};

class PopupsTest : public PopupsOnHost {
 protected:
  // An integer array of picture numbers for the picture popups, named by routine 16.
  void GivePictureArray(hostsim::PluginArea& popup, int32_t count) {
    variables.DeclareArray(hostsim::Scope::Process, u"aIcons", eVK_ArrayInteger, count);
    hostsim::RoutineCall call(host);
    call.AddLong(static_cast<int32_t>(popup.reference()));
    call.AddText(u"aIcons");
    call.AddShort(3);
    module_->Call(16, call);
  }
  PA_VarDate DateOf(const hostsim::PluginArea& popup) {
    hostsim::RoutineCall call(host);
    call.AddLong(static_cast<int32_t>(popup.reference()));
    call.AddDate(0, 0, 0);
    module_->Call(10, call);
    return call.DateAt(2);
  }
  int32_t TimeOf(const hostsim::PluginArea& popup) {
    variables.Declare(hostsim::Scope::Process, u"vTime", eVK_Time);
    hostsim::RoutineCall call(host);
    call.AddLong(static_cast<int32_t>(popup.reference()));
    call.AddText(u"vTime");
    module_->Call(21, call);
    return variables.Find(hostsim::Scope::Process, u"vTime")->value.time;
  }
};

TEST_F(PopupsTest, ReferencesAreNegativeAndEventsOfUnknownPopupsEndInTheGuard) {
  Load();
  std::vector<hostsim::PluginArea*> popups;
  for (int32_t routine : {kDateRoutine, kColorRoutine, kPictureRoutine, kTimeRoutine})
    popups.push_back(&AddPopup(routine, kPopupRect));
  for (size_t i = 0; i < popups.size(); ++i) {
    EXPECT_LT(popups[i]->reference(), 0);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(popups[i]->reference(), popups[j]->reference());
  }
  for (hostsim::PluginArea* popup : popups) {
    const int64_t old = popup->reference();
    popup->Send(17);
    EXPECT_EQ(popup->reference(), 0);
    popup->SetReference(old);  // a host that still has the deleted popup's reference
    for (int16_t event : {int16_t{1}, int16_t{6}, int16_t{72}}) {
      hostsim::AreaEventInput input;
      input.value = kNoAnswer;
      input.vertical = kPopupRect.bottom;
      input.horizontal = kPopupRect.right;
      testing::internal::CaptureStdout();
      const hostsim::AreaEventOutcome outcome = popup->Send(event, input);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nUncaught exception in PluginMain!\n");
      EXPECT_EQ(Val(outcome.record.value), kNoAnswer);
      EXPECT_EQ(Val(outcome.record.reply), 0);
    }
  }
  EXPECT_TRUE(forms.dialogs().empty());
  EXPECT_TRUE(Clean());
}

// A click on the bottom-right corner point opens the kind's dialog 20 points left of and above
// the click (over the popup for pictures), on the main window's side of the form's frame.
// Accepting stores the form's value, asks for the object method (301) and, for colours and
// pictures, for a redraw; cancelling does neither.
TEST_F(PopupsTest, AClickOpensTheDialogAndAcceptingStoresTheChoice) {
  Load();
  const struct {
    const char* kind;
    int32_t routine;
    const char16_t* form;
    int16_t rect[4];  // top, left, bottom, right
    ScriptStep choice;
    std::function<bool(const hostsim::PluginArea&)> chosen;
    bool redrawn;
  } rows[] = {
      {"colour", kColorRoutine, u"ColorPalette", {207, 263, 372, 410}, ScriptStep::Set(u"vColorIndex", FormValue::Long(5)),
       [this](const hostsim::PluginArea& p) { return IntegerRoutine(14, p) == 5; }, true},
      {"date", kDateRoutine, u"DatePopupWin", {207, 263, 369, 576},
       ScriptStep::Set(u"CAL_DateSelected_D", FormValue::Date(1, 5, 2021)),
       [this](const hostsim::PluginArea& p) {
         const PA_VarDate date = DateOf(p);
         return date.day == 1 && date.month == 5 && date.year == 2021;
       },
       false},
      {"time", kTimeRoutine, u"TimePopup", {207, 263, 417, 390},
       ScriptStep::Set(u"CAL_TimeSelected_L", FormValue::Long(3600)),
       [this](const hostsim::PluginArea& p) { return TimeOf(p) == 3600; }, false},
      {"picture", kPictureRoutine, u"PicturePopup", {207, 253, 227, 283},
       ScriptStep::Set(u"vCurrent", FormValue::Long(2)),
       [this](const hostsim::PluginArea& p) { return IntegerRoutine(18, p) == 2; }, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    hostsim::PluginArea& popup = AddPopup(row.routine, kPopupRect);
    if (row.routine == kPictureRoutine) GivePictureArray(popup, 3);
    const size_t before = forms.dialogs().size();

    forms.ScriptNextDialog({ScriptStep::Cancel()});
    EXPECT_EQ(Val(Click(popup, kPopupRect.bottom, kPopupRect.right).record.value), 0);
    EXPECT_FALSE(row.chosen(popup));
    EXPECT_EQ(areas.redrawRequests(popup), 0);

    forms.ScriptNextDialog({row.choice, ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(popup, kPopupRect.bottom, kPopupRect.right).record.value), 301);
    EXPECT_TRUE(row.chosen(popup));
    EXPECT_EQ(areas.redrawRequests(popup), row.redrawn ? 1 : 0);

    ASSERT_EQ(forms.dialogs().size(), before + 2);
    const hostsim::Dialog& dialog = *forms.dialogs().back();
    EXPECT_EQ(dialog.form, row.form);
    EXPECT_EQ(dialog.title, u"");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.opening.rect[i], row.rect[i]) << i;
    EXPECT_EQ(dialog.opening.placement, 2);
    EXPECT_EQ(dialog.opening.windowType, 0);
    EXPECT_NE(dialog.userData, 0);
    EXPECT_TRUE(dialog.closed);
  }
  EXPECT_TRUE(Clean());
}

// On hosts before 5120 an accepted colour is redrawn by invalidating the popup's rectangle.
TEST_F(PopupsTest, OlderHostsRedrawThroughTheWindow) {
  Load(0x13FF);
  hostsim::PluginArea& popup = AddPopup(kColorRoutine, kPopupRect);
  tkwin::ClearInvalidateRequests();
  forms.ScriptNextDialog({ScriptStep::Validate()});
  Click(popup, 110, 210);
  const std::vector<tkwin::InvalidateRequest> requests = tkwin::InvalidateRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].window, form);
  EXPECT_EQ(requests[0].rect.left, 200);
  EXPECT_EQ(requests[0].rect.bottom, 120);
  EXPECT_FALSE(requests[0].erase);
  EXPECT_EQ(areas.redrawRequests(popup), 0);
  EXPECT_TRUE(Clean());
}

TEST_F(PopupsTest, WhatEachFormReceives) {
  win32sim::SetLocaleValue(LOCALE_IFIRSTDAYOFWEEK, u"0");  // Monday
  win32sim::SetLocaleValue(LOCALE_S1159, u"vorm.");
  win32sim::SetLocaleValue(LOCALE_S2359, u"nachm.");
  Load();
  auto open = [this](hostsim::PluginArea& popup) {
    forms.ScriptNextDialog({KeepVariables(), ScriptStep::Cancel()});
    Click(popup, 110, 210);
    return forms.dialogs().back();
  };
  auto longint = [this](const char16_t* name) { return atOpening.at(name).longint; };

  hostsim::PluginArea& color = AddPopup(kColorRoutine, kPopupRect);
  IntegerRoutine(13, color, 0);
  open(color);
  EXPECT_EQ(longint(u"vColorIndex"), 0);
  EXPECT_EQ(longint(u"vColor"), 1);  // no colour

  hostsim::PluginArea& date = AddPopup(kDateRoutine, kPopupRect);
  EXPECT_EQ(open(date)->form, u"DatePopupWin");
  const FormValue today = atOpening.at(u"CAL_DateSelected_D");
  EXPECT_EQ(Val(today.date.day) * 10000 + Val(today.date.month) * 100, kTodayDay * 10000 + kTodayMonth * 100);
  EXPECT_EQ(longint(u"CAL_ColorPer"), -2);  // the wide form takes the colours with their alpha
  EXPECT_EQ(static_cast<uint32_t>(longint(u"CAL_ColorBack")), 0xFFFFFFFCu);
  const std::vector<std::u16string> days = atOpening.at(u"CAL_DayNames").texts;
  EXPECT_EQ(days, (std::vector<std::u16string>{u"", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"}));
  EXPECT_EQ(atOpening.at(u"CAL_MonthNames").texts.size(), 13u);
  EXPECT_EQ(atOpening.at(u"CAL_MonthNames").texts[12], u"December");
  EXPECT_EQ(longint(u"CAL_FirstDayOfWeek"), 0);
  EXPECT_EQ(atOpening.at(u"sM8").text, u"Week");
  EXPECT_EQ(longint(u"_CAL_useDoubleClick"), 0);

  // Routine 11: mode 2, double clicks, colour flag 0, default colours: the narrow form, the first
  // seven colours without alpha.
  hostsim::RoutineCall options(host);
  options.AddLong(static_cast<int32_t>(date.reference()));
  options.AddShort(2);
  options.AddShort(1);
  options.AddLong(0);
  options.AddText(u"");
  module_->Call(11, options);
  const hostsim::Dialog* narrow = open(date);
  EXPECT_EQ(narrow->form, u"DatePopup");
  EXPECT_EQ(narrow->opening.rect[3] - narrow->opening.rect[1], 193);
  EXPECT_EQ(longint(u"CAL_ColorPer"), 0xFFFFDD);
  EXPECT_EQ(longint(u"CAL_ColorBack"), 0x00CCCCCC);
  EXPECT_EQ(longint(u"_CAL_useDoubleClick"), 1);

  hostsim::PluginArea& time = AddPopup(kTimeRoutine, kPopupRect);
  const hostsim::Dialog* timeDialog = open(time);
  EXPECT_EQ(longint(u"CAL_TimeSelected_L"), kNowSeconds);
  EXPECT_EQ(timeDialog->objects.at(u"bAM").title, u"vorm.");
  EXPECT_EQ(timeDialog->objects.at(u"bPM").title, u"nachm.");

  hostsim::PluginArea& picture = AddPopup(kPictureRoutine, kPopupRect);
  GivePictureArray(picture, 5);
  std::vector<hostsim::PictureInfo> shown;  // the pictures as the open form had them
  forms.ScriptNextDialog({KeepVariables(), ScriptStep::Run([&] {
                            for (HostPicture p : atOpening.at(u"aPictures").pictures)
                              if (const hostsim::PictureInfo* info = host.pictures().Find(p)) shown.push_back(*info);
                          }),
                          ScriptStep::Cancel()});
  Click(picture, 110, 210);
  EXPECT_EQ(longint(u"vNumCols"), 3);
  EXPECT_EQ(longint(u"vIconSize"), 6);  // the length of "aIcons"
  EXPECT_EQ(longint(u"vCurrent"), 1);
  // Element 0 (none), the five numbers (no such pictures: empty ones), the no-picture image.
  EXPECT_EQ(atOpening.at(u"aPictures").pictures.size(), 7u);
  ASSERT_EQ(shown.size(), 6u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(shown[i].format, hostsim::PictureFormat::Empty);
  EXPECT_EQ(shown[5].format, hostsim::PictureFormat::GIF);
  ASSERT_EQ(readPictureFiles.size(), 1u);
  EXPECT_EQ(readPictureFiles[0].substr(readPictureFiles[0].size() - 21), u"/Resources/nopict.png");
  EXPECT_TRUE(Clean());  // the pictures made for the form are freed once it closed
}

// A popup is locked while its own dialog runs: a second click then opens nothing.
TEST_F(PopupsTest, ALockedPopupOpensNothing) {
  Load();
  for (int32_t routine : {kColorRoutine, kDateRoutine, kTimeRoutine}) {
    SCOPED_TRACE(routine);
    hostsim::PluginArea& popup = AddPopup(routine, kPopupRect);
    const size_t before = forms.dialogs().size();
    int64_t nestedAnswer = -1;
    forms.ScriptNextDialog({ScriptStep::Run([&] { nestedAnswer = Click(popup, 110, 210).record.value; }),
                            ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(popup, 110, 210).record.value), 301);
    EXPECT_EQ(nestedAnswer, 0);
    EXPECT_EQ(forms.dialogs().size(), before + 1);
  }
  EXPECT_TRUE(Clean());
}

// Host code locks or unlocks a popup (routine 23) while the popup's own dialog runs. A lock
// outlasts the dialog: the next click opens nothing. An unlock does not end the dialog's own
// lock: a click while the dialog runs still opens nothing, and the popup takes clicks after it.
TEST_F(PopupsTest, ALockSetWhileTheDialogRunsOutlastsIt) {
  Load();
  auto lock = [this](const hostsim::PluginArea& popup, int16_t enabled) {
    hostsim::RoutineCall call(host);
    call.AddLong(static_cast<int32_t>(popup.reference()));
    call.AddShort(enabled);
    module_->Call(23, call);
  };
  for (int32_t routine : {kColorRoutine, kDateRoutine, kTimeRoutine, kPictureRoutine}) {
    SCOPED_TRACE(routine);
    hostsim::PluginArea& popup = AddPopup(routine, kPopupRect);
    if (routine == kPictureRoutine) GivePictureArray(popup, 2);

    size_t before = forms.dialogs().size();
    forms.ScriptNextDialog({ScriptStep::Run([&] { lock(popup, 0); }), ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(popup, 110, 210).record.value), 301);
    EXPECT_EQ(Val(Click(popup, 110, 210).record.value), 0);
    EXPECT_EQ(forms.dialogs().size(), before + 1) << "a locked popup opened its dialog";

    lock(popup, 1);
    before = forms.dialogs().size();
    forms.ScriptNextDialog({ScriptStep::Run([&] {
                              lock(popup, 1);
                              Click(popup, 110, 210);
                            }),
                            ScriptStep::Cancel()});
    Click(popup, 110, 210);
    EXPECT_EQ(forms.dialogs().size(), before + 1) << "a second dialog opened over the first";
    forms.ScriptNextDialog({ScriptStep::Cancel()});
    Click(popup, 110, 210);
    EXPECT_EQ(forms.dialogs().size(), before + 2);
  }
  EXPECT_TRUE(Clean());
}

TEST_F(PopupsTest, ClicksOutsideOrBeforeTheFirstUpdateOpenNothing) {
  Load();
  hostsim::PluginArea& popup = AddPopup(kColorRoutine, kPopupRect);
  const struct {
    int16_t vertical, horizontal;
  } outside[] = {{99, 210}, {121, 210}, {110, 199}, {110, 231}};
  for (const auto& point : outside) Click(popup, point.vertical, point.horizontal);
  hostsim::PluginArea& fresh = areas.AddArea(*module_, kColorRoutine, u"vFresh", u"oFresh", kPopupRect);
  fresh.PlaceInWindow(form);
  fresh.Send(16);
  Click(fresh, 110, 210);  // never drawn
  EXPECT_TRUE(forms.dialogs().empty());
  EXPECT_TRUE(Clean());
}

// Event 71 with the page left and the page entered, then 72 asks whether to redraw: a popup of
// all pages that has been drawn asks once after any page change, until its next update; a popup
// of page 3 is not drawn once the form leaves page 3 and waits for its update.
TEST_F(PopupsTest, PageChangesAndRedrawRequests) {
  Load();
  hostsim::PluginArea& all = AddPopup(kColorRoutine, kPopupRect, u"vAll");
  hostsim::PluginArea& third = areas.AddArea(*module_, kDateRoutine, u"vThird", u"oThird", kPopupRect);
  third.PlaceInWindow(form);
  third.SetPage(3);
  third.Send(16);
  third.Send(6);
  auto pageChange = [](hostsim::PluginArea& popup, int16_t left, int16_t entered) {
    hostsim::AreaEventInput input;
    input.horizontal = left;
    input.longValue = entered;
    popup.Send(71, input);
  };
  auto asks = [](hostsim::PluginArea& popup) { return popup.Send(72).record.reply == 1; };
  const struct {
    const char* step;
    std::function<void()> action;
    bool allAsks, thirdAsks;
  } steps[] = {
      {"both drawn, no page change", [] {}, false, false},
      {"page 1 to 2", [&] { pageChange(all, 1, 2); pageChange(third, 1, 2); }, true, false},
      {"updates", [&] { all.Send(6); third.Send(6); }, false, false},
      {"page 3 to 2", [&] { pageChange(all, 3, 2); pageChange(third, 3, 2); }, true, false},
      {"page 2 to 3", [&] { pageChange(all, 2, 3); pageChange(third, 2, 3); }, true, false},
      {"updates again", [&] { all.Send(6); third.Send(6); }, false, false},
      {"page 1 to 3", [&] { pageChange(all, 1, 3); pageChange(third, 1, 3); }, true, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.action();
    EXPECT_EQ(asks(all), step.allAsks);
    EXPECT_EQ(asks(third), step.thirdAsks);
  }
  EXPECT_TRUE(Clean());
}

// Routines 11 and 22 with mode 1: the plug-in does not draw the popup (112 to its update), yet
// the popup takes clicks once it has had an update.
TEST_F(PopupsTest, ModeOneIsNotDrawnButTakesClicks) {
  Load();
  for (int32_t routine : {kDateRoutine, kTimeRoutine}) {
    SCOPED_TRACE(routine);
    hostsim::PluginArea& popup = areas.AddArea(*module_, routine, u"vPopup", u"oPopup", kPopupRect);
    popup.PlaceInWindow(form);
    popup.Send(16);
    hostsim::RoutineCall call(host);
    call.AddLong(static_cast<int32_t>(popup.reference()));
    call.AddShort(1);
    call.AddShort(0);
    if (routine == kDateRoutine) {
      call.AddLong(1);
      call.AddText(u"");
    }
    module_->Call(routine == kDateRoutine ? 11 : 22, call);
    const size_t before = forms.dialogs().size();
    Click(popup, 110, 210);
    EXPECT_EQ(forms.dialogs().size(), before) << "not drawn yet";
    EXPECT_EQ(Val(popup.Send(6).record.value), 112);
    forms.ScriptNextDialog({ScriptStep::Cancel()});
    Click(popup, 110, 210);
    EXPECT_EQ(forms.dialogs().size(), before + 1);
  }
  EXPECT_TRUE(Clean());
}

// The host deletes the popup (event 17) while the popup's own dialog runs and the user then
// accepts: the popup is gone at once for the host, nothing is asked of the host for it
// afterwards, and it is freed once the click returns.
TEST_F(PopupsTest, DeletedWhileItsOwnDialogRuns) {
  Load();
  for (int32_t routine : {kColorRoutine, kDateRoutine, kTimeRoutine, kPictureRoutine}) {
    SCOPED_TRACE(routine);
    hostsim::PluginArea& popup = AddPopup(routine, kPopupRect);
    if (routine == kPictureRoutine) GivePictureArray(popup, 2);
    const int64_t old = popup.reference();
    forms.ScriptNextDialog({ScriptStep::Run([&] {
                              popup.Send(17);
                              EXPECT_EQ(popup.reference(), 0);
                            }),
                            ScriptStep::Set(u"vCurrent", FormValue::Long(2)), ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(popup, 110, 210).record.value), 0);
    EXPECT_EQ(areas.redrawRequests(popup), 0);
    popup.SetReference(old);
    testing::internal::CaptureStdout();
    popup.Send(6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nUncaught exception in PluginMain!\n");
  }
  EXPECT_TRUE(Clean());
}

// The host deletes a popup (event 17) from a host call of the popup's own routine (the lookup
// of routine 20's time variable, -19): the routine ends on the popup, which goes when it returns.
TEST_F(PopupsTest, DeletedFromAHostCallOfItsOwnRoutine) {
  Load();
  hostsim::PluginArea& popup = AddPopup(kTimeRoutine, kPopupRect);
  variables.Declare(hostsim::Scope::Process, u"vTime", eVK_Time);
  const int64_t old = popup.reference();
  host.handlers().Override(-19, [&popup](hostsim::CallContext& c) {
    if (popup.reference() != 0) popup.Send(17);
    (*c.host.handlers().Model(-19, c.block.param1))(c);
  });
  hostsim::RoutineCall call(host);
  call.AddLong(static_cast<int32_t>(old));
  call.AddText(u"vTime");
  module_->Call(20, call);
  host.handlers().RemoveOverride(-19);
  EXPECT_EQ(popup.reference(), 0);
  // Gone once the routine returned: its reference names nothing.
  popup.SetReference(old);
  testing::internal::CaptureStdout();
  popup.Send(6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nUncaught exception in PluginMain!\n");
  EXPECT_TRUE(Clean());
}

// The host deletes a date or time popup (event 17, its reference known in advance) while the
// popup asks for today's date or the time at its creation: the popup is gone once the creation
// returns, and the host's reference is 0.
TEST_F(PopupsTest, DeletedWhileItAsksTheHostForTheDateOrTime) {
  Load();
  for (const auto& [routine, command] : {std::pair<int32_t, int32_t>{kDateRoutine, 33}, {kTimeRoutine, 178}}) {
    SCOPED_TRACE(routine);
    hostsim::PluginArea& popup = areas.AddArea(*module_, routine, u"vPopup", u"oPopup", kPopupRect);
    popup.PlaceInWindow(form);
    const int64_t next = static_cast<int64_t>(routine == kDateRoutine ? -1 : -2);  // the next serial
    methods->AddCommand(command, u"Today or now", [&popup, next](hostsim::MethodCall&) {
      popup.SetReference(next);
      popup.Send(17);
    });
    popup.Send(16);
    EXPECT_EQ(popup.reference(), 0);
    popup.SetReference(next);
    testing::internal::CaptureStdout();
    popup.Send(6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nUncaught exception in PluginMain!\n");
  }
  EXPECT_TRUE(Clean());
}

TEST_F(PopupsTest, AnswersToTheOtherEvents) {
  Load();
  hostsim::PluginArea& popup = AddPopup(kTimeRoutine, kPopupRect);
  hostsim::AreaEventInput input;
  input.value = kNoAnswer;
  const struct {
    int16_t event;
    int64_t answer;
  } rows[] = {{20, 0}, {603, 0}, {26, 102}, {39, 112}, {21, 112}, {600, 112}};
  for (const auto& row : rows) EXPECT_EQ(Val(popup.Send(row.event, input).record.value), row.answer) << row.event;

  tkwin::ResetCursor();
  hostsim::AreaEventInput over;
  over.vertical = 130;  // below the popup
  over.horizontal = 210;
  popup.Send(18, over);
  EXPECT_EQ(tkwin::CursorChanges(), 0);
  over.vertical = 120;
  popup.Send(18, over);
  EXPECT_EQ(tkwin::CurrentCursor(), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_TRUE(Clean());
}

}  // namespace

// The host shuts the module down from within a popup's own dialog (and, in the second pass,
// initialises it again) and the user then accepts: the shut-down waits for the click to return,
// which neither crashes nor leaves anything behind.
TEST_F(PopupsTest, ShutDownFromWithinItsOwnDialog) {
  for (const bool startsAgain : {false, true}) {
    for (int32_t routine : {kColorRoutine, kDateRoutine, kTimeRoutine, kPictureRoutine}) {
      SCOPED_TRACE(testing::Message() << routine << (startsAgain ? " starts again" : ""));
      Load();
      hostsim::PluginArea& popup = AddPopup(routine, kPopupRect);
      if (routine == kPictureRoutine) GivePictureArray(popup, 2);
      forms.ScriptNextDialog({ScriptStep::Run([&] {
                                module_->Deinitialise();
                                if (startsAgain)
                                  module_->Initialise(-1, hostsim::kDefaultHostVersion, hostsim::InitLayout::Current64);
                              }),
                              ScriptStep::Set(u"vCurrent", FormValue::Long(2)), ScriptStep::Validate()});
      Click(popup, 110, 210);
      EXPECT_TRUE(Clean());
    }
  }
}

// The host redraws the picture popup while its dialog runs, after its array has shrunk to one
// element or become a text array, and the user then picks the third element.
TEST_F(PopupsTest, PictureArrayChangedWhileTheDialogRuns) {
  Load();
  for (const uint8_t kind : {uint8_t{eVK_ArrayInteger}, uint8_t{eVK_ArrayText}}) {
    SCOPED_TRACE(int(kind));
    hostsim::PluginArea& popup = AddPopup(kPictureRoutine, kPopupRect);
    GivePictureArray(popup, 3);
    forms.ScriptNextDialog({ScriptStep::Run([&] {
                              variables.DeclareArray(hostsim::Scope::Process, u"aIcons", kind, 1);
                              popup.Send(6);
                            }),
                            ScriptStep::Set(u"vCurrent", FormValue::Long(3)), ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(popup, 110, 210).record.value), 301);
    EXPECT_EQ(IntegerRoutine(18, popup), 3);
    popup.Send(6);
  }
  EXPECT_TRUE(Clean());
}

// Picture numbers at their limits in a longint array (none, negative, the extremes of int32):
// the click hands the form an empty picture for each number without one and the no-picture image
// last, and every element drawn as current shows only the frame.
TEST_F(PopupsTest, PictureNumbersAtTheirLimits) {
  Load();
  const int32_t numbers[] = {0, -1, INT32_MAX, INT32_MIN, 32767};
  const int32_t count = static_cast<int32_t>(std::size(numbers));
  hostsim::PluginArea& popup = AddPopup(kPictureRoutine, kPopupRect);
  GivePictureArray(popup, 0);
  ASSERT_TRUE(variables.DeclareArray(hostsim::Scope::Process, u"aIcons", eVK_ArrayLongint, count));
  PA_VarBlock* array = variables.FindMutable(hostsim::Scope::Process, u"aIcons");
  ASSERT_NE(array, nullptr);
  auto* elements = reinterpret_cast<int32_t*>(*array->value.array.elements);
  for (int32_t i = 0; i < count; ++i) elements[i + 1] = numbers[i];
  for (int32_t current = 0; current <= count + 1; ++current) {
    SCOPED_TRACE(current);
    forms.ScriptNextDialog({KeepVariables(), ScriptStep::Set(u"vCurrent", FormValue::Long(current)),
                            ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(popup, 110, 210).record.value), 301);
    // Element 0, one picture per number, the no-picture image.
    EXPECT_EQ(atOpening.at(u"aPictures").pictures.size(), static_cast<size_t>(count + 2));
    EXPECT_EQ(IntegerRoutine(18, popup), current);
    popup.Send(6);
  }
  EXPECT_TRUE(Clean());
}

// A picture number array whose record counts more elements than its handle holds (the host's
// claim, not its data): the popup reads only the elements the handle holds. Drawn with a current
// element past them it shows only the frame; clicked, the form receives element 0, the held
// elements and the no-picture image, and the choice is kept.
TEST_F(PopupsTest, PictureArrayCountingMoreThanItsHandleHolds) {
  Load();
  const struct {
    const char* what;
    uint8_t kind;
    int32_t claimed;
  } rows[] = {{"integers", eVK_ArrayInteger, 40}, {"longints", eVK_ArrayLongint, 40},
              {"integers, far past", eVK_ArrayInteger, 30000}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    hostsim::PluginArea& popup = AddPopup(kPictureRoutine, kPopupRect);
    GivePictureArray(popup, 0);
    ASSERT_TRUE(variables.DeclareArray(hostsim::Scope::Process, u"aIcons", row.kind, 2));
    PA_VarBlock* array = variables.FindMutable(hostsim::Scope::Process, u"aIcons");
    ASSERT_NE(array, nullptr);
    array->value.array.count = row.claimed;
    IntegerRoutine(17, popup, static_cast<int16_t>(row.claimed));
    popup.Send(6);
    forms.ScriptNextDialog({KeepVariables(), ScriptStep::Set(u"vCurrent", FormValue::Long(2)),
                            ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(popup, 110, 210).record.value), 301);
    EXPECT_EQ(atOpening.at(u"aPictures").pictures.size(), size_t{4});
    EXPECT_EQ(IntegerRoutine(18, popup), 2);
    popup.Send(6);
    array = variables.FindMutable(hostsim::Scope::Process, u"aIcons");
    ASSERT_NE(array, nullptr);
    array->value.array.count = 2;
  }
  EXPECT_TRUE(Clean());
}

// Dates and times at their limits as the forms answer them: the popup keeps each as given and the
// next dialog receives it unchanged.
TEST_F(PopupsTest, DatesAndTimesAtTheirLimitsGoThroughTheDialogs) {
  Load();
  hostsim::PluginArea& date = AddPopup(kDateRoutine, kPopupRect);
  const PA_VarDate dates[] = {{0, 0, 0}, {1, 1, 1904}, {19, 1, 2038}, {31, 12, 2039}, {31, 12, 9999}, {1, 1, 32767}};
  for (const PA_VarDate& chosen : dates) {
    SCOPED_TRACE(chosen.year);
    forms.ScriptNextDialog(
        {ScriptStep::Set(u"CAL_DateSelected_D", FormValue::Date(chosen.day, chosen.month, chosen.year)),
         ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(date, 110, 210).record.value), 301);
    const PA_VarDate kept = DateOf(date);
    EXPECT_EQ(kept.day, chosen.day);
    EXPECT_EQ(kept.month, chosen.month);
    EXPECT_EQ(kept.year, chosen.year);
    forms.ScriptNextDialog({KeepVariables(), ScriptStep::Cancel()});
    Click(date, 110, 210);
    const FormValue& received = atOpening.at(u"CAL_DateSelected_D");
    EXPECT_EQ(received.date.day, chosen.day);
    EXPECT_EQ(received.date.month, chosen.month);
    EXPECT_EQ(received.date.year, chosen.year);
  }
  hostsim::PluginArea& time = AddPopup(kTimeRoutine, kPopupRect);
  for (int32_t chosen : {0, 86399, 86400, -1, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(chosen);
    forms.ScriptNextDialog({ScriptStep::Set(u"CAL_TimeSelected_L", FormValue::Long(chosen)), ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(time, 110, 210).record.value), 301);
    EXPECT_EQ(TimeOf(time), chosen);
    forms.ScriptNextDialog({KeepVariables(), ScriptStep::Cancel()});
    Click(time, 110, 210);
    EXPECT_EQ(atOpening.at(u"CAL_TimeSelected_L").longint, chosen);
  }
  EXPECT_TRUE(Clean());
}

namespace {

// Host code opens a second popup's dialog while the first popup's dialog runs (the user clicks
// the other popup of the same kind on the form): each popup keeps what its own dialog answered.
TEST_F(PopupsTest, TwoPopupsOfAKindKeepTheirOwnChoices) {
  Load();
  const struct {
    const char* kind;
    int32_t routine;
    std::function<ScriptStep(int32_t)> choose;
    std::function<int32_t(const hostsim::PluginArea&)> chosen;
  } rows[] = {
      {"colour", kColorRoutine, [](int32_t v) { return ScriptStep::Set(u"vColorIndex", FormValue::Long(v)); },
       [this](const hostsim::PluginArea& p) { return int32_t{IntegerRoutine(14, p)}; }},
      {"date", kDateRoutine, [](int32_t v) { return ScriptStep::Set(u"CAL_DateSelected_D", FormValue::Date(int16_t(v), 1, 2022)); },
       [this](const hostsim::PluginArea& p) { return int32_t{DateOf(p).day}; }},
      {"time", kTimeRoutine, [](int32_t v) { return ScriptStep::Set(u"CAL_TimeSelected_L", FormValue::Long(v)); },
       [this](const hostsim::PluginArea& p) { return TimeOf(p); }},
      {"picture", kPictureRoutine, [](int32_t v) { return ScriptStep::Set(u"vCurrent", FormValue::Long(v)); },
       [this](const hostsim::PluginArea& p) { return int32_t{IntegerRoutine(18, p)}; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    hostsim::PluginArea& first = AddPopup(row.routine, kPopupRect, u"vFirst");
    hostsim::PluginArea& second = AddPopup(row.routine, kPopupRect, u"vSecond");
    if (row.routine == kPictureRoutine) {
      GivePictureArray(first, 3);
      GivePictureArray(second, 3);
    }
    int64_t secondAnswer = 0;
    forms.ScriptNextDialog({ScriptStep::Run([&] {
                              forms.ScriptNextDialog({row.choose(2), ScriptStep::Validate()});
                              secondAnswer = Val(Click(second, 110, 210).record.value);
                            }),
                            row.choose(3), ScriptStep::Validate()});
    EXPECT_EQ(Val(Click(first, 110, 210).record.value), 301);
    EXPECT_EQ(secondAnswer, 301);
    EXPECT_EQ(row.chosen(first), 3);
    EXPECT_EQ(row.chosen(second), 2);
  }
  EXPECT_TRUE(Clean());
}

// The date form counts the week's days from Monday (0): whatever day the locale starts the week
// on, the form receives that day.
TEST_F(PopupsTest, TheDateFormStartsTheWeekOnTheLocalesFirstDay) {
  for (int first = 0; first < 7; ++first) {
    SCOPED_TRACE(first);
    const char16_t day[2] = {static_cast<char16_t>(u'0' + first), 0};
    win32sim::SetLocaleValue(LOCALE_IFIRSTDAYOFWEEK, day);
    Load();
    hostsim::PluginArea& date = AddPopup(kDateRoutine, kPopupRect);
    forms.ScriptNextDialog({KeepVariables(), ScriptStep::Cancel()});
    Click(date, 110, 210);
    EXPECT_EQ(atOpening.at(u"CAL_FirstDayOfWeek").longint, first);
    EXPECT_TRUE(Clean());
  }
}

// Popups of no size, of one point, turned inside out and as large as the form's coordinates
// allow, drawn on the form and into a picture, then clicked on their bottom-right corner point:
// a popup whose bottom-right lies above or left of its top-left has no point inside it.
TEST_F(PopupsTest, PopupsOfEverySizeDrawAndOpen) {
  Load();
  const struct {
    const char* what;
    PA_AreaRect rect;
    bool opens;
  } sizes[] = {{"no size", {100, 200, 100, 200}, true},
               {"one point", {100, 200, 101, 201}, true},
               {"inside out", {120, 230, 100, 200}, false},
               {"whole range", {-32768, -32768, 32767, 32767}, true}};
  for (const auto& size : sizes) {
    for (int32_t routine : {kColorRoutine, kDateRoutine, kTimeRoutine, kPictureRoutine}) {
      for (const bool intoPicture : {false, true}) {
        SCOPED_TRACE(testing::Message() << size.what << ", routine " << routine << (intoPicture ? ", picture" : ""));
        hostsim::PluginArea& popup = areas.AddArea(*module_, routine, u"vPopup", u"oPopup", size.rect);
        popup.PlaceInWindow(form);
        popup.SetDrawsOffscreen(intoPicture);
        popup.Send(16);
        if (routine == kPictureRoutine) GivePictureArray(popup, 2);
        popup.Send(6);
        popup.Send(26);
        const size_t before = forms.dialogs().size();
        if (size.opens) forms.ScriptNextDialog({ScriptStep::Validate()});
        const int64_t answer = Val(Click(popup, size.rect.bottom, size.rect.right).record.value);
        EXPECT_EQ(forms.dialogs().size(), before + (size.opens ? 1 : 0));
        EXPECT_EQ(answer, size.opens ? 301 : 0);
        popup.Send(6);
        popup.Send(17);
      }
    }
  }
  EXPECT_TRUE(Clean());
}

}  // namespace
