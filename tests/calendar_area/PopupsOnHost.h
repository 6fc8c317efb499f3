// The four popups as the host drives them: the built Vintrel module with the popups' forms, the
// host commands the popups call (33 the current date, 178 the current time, 678 a picture file),
// and popups placed in a form window that is a framed child of the host's main window, so that
// their dialogs open at known screen places.
#pragma once

#include <map>
#include <string>

#include "FormsModel.h"
#include "MethodModel.h"
#include "VariableModel.h"
#include "VintrelOnHost.h"
#include "settings_forms.h"
#include "win32/gdi32.h"
#include "win32/kernel32_text.h"
#include "win32/user32.h"

// The popup kinds by their routines.
enum PopupRoutine : int32_t { kDateRoutine = 8, kColorRoutine = 12, kPictureRoutine = 15, kTimeRoutine = 19 };

// The host's current date and time as commands 33 and 178 answer them.
constexpr int16_t kTodayDay = 15, kTodayMonth = 4, kTodayYear = 2021;
constexpr int32_t kNowSeconds = 10 * 3600 + 30 * 60;

class PopupsOnHost : public VintrelOnHost {
 protected:
  void SetUp() override {
    VintrelOnHost::SetUp();
    calendar_forms::DefineCalendarForms(forms);
    methods->AddCommand(33, u"Current date",
                        [](hostsim::MethodCall& call) { call.ReturnDate(kTodayDay, kTodayMonth, kTodayYear); });
    methods->AddCommand(178, u"Current time", [](hostsim::MethodCall& call) {
      call.result->kind = eVK_Time;
      call.result->value.time = kNowSeconds;
    });
    methods->AddCommand(678, u"READ PICTURE FILE", [this](hostsim::MethodCall& call) {
      readPictureFiles.push_back(call.TextAt(0));
      if (call.parameters.size() < 2) return;
      static const unsigned char kGif[] = {'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0};
      PA_VarBlock& variable = *call.parameters[1];
      if (variable.kind == eVK_Picture && variable.value.picture != nullptr)
        host.pictures().Dispose(variable.value.picture, call.caller);
      variable.kind = eVK_Picture;
      variable.value.picture = host.pictures().Create(kGif, sizeof kGif, call.caller);
    });
    // The main window (frame 4, 30, 4, 4) at (10, 20) holds the form window (frame 3, 25, 3, 3)
    // at (50, 60) of its client area: a point (h, v) of the form is (h + 53, v + 85) in the main
    // window, and the form's frame adds 22 to the height (28 - 6).
    main = tkwin::CreateTestWindow(1000, 700);
    SetWindowPos(main, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    tkwin::SetWindowFrame(main, 4, 30, 4, 4);
    form = tkwin::CreateTestWindow(500, 300, main);
    SetWindowPos(form, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    tkwin::SetWindowFrame(form, 3, 25, 3, 3);
  }
  // The popups' device contexts on the form window are released with the host's areas.
  void TearDown() override {
    tkwin::DestroyTestWindow(form);
    tkwin::DestroyTestWindow(main);
    win32sim::ResetLocale();
    VintrelOnHost::TearDown();
  }

  // A popup of the routine's kind in the form window, created and drawn once (a popup takes
  // clicks only once it has been drawn).
  hostsim::PluginArea& AddPopup(int32_t routine, PA_AreaRect rect, const std::u16string& name = u"vPopup") {
    hostsim::PluginArea& area = areas.AddArea(*module_, routine, name, u"o" + name, rect);
    area.PlaceInWindow(form);
    area.Send(16);
    area.Send(6);
    return area;
  }
  static hostsim::AreaEventOutcome Click(hostsim::PluginArea& area, int16_t vertical, int16_t horizontal) {
    hostsim::AreaEventInput click;
    click.vertical = vertical;
    click.horizontal = horizontal;
    return area.Send(1, click);
  }
  // Runs the routine with the popup's reference as parameter 1 and an integer parameter 2,
  // answering what the routine left in parameter 2.
  int16_t IntegerRoutine(int32_t routine, const hostsim::PluginArea& area, int16_t value = 0) {
    hostsim::RoutineCall call(host);
    call.AddLong(static_cast<int32_t>(area.reference()));
    call.AddShort(value);
    module_->Call(routine, call);
    return call.ShortAt(2);
  }
  // The dialog variables as the form had them when its modal loop started.
  // The popups' pictures from the Resources folder stay cached until the module shuts down.
  bool Clean() {
    host.UnloadAll();
    return HostReportClean(host);
  }

  hostsim::ScriptStep KeepVariables() {
    return hostsim::ScriptStep::Run([this] { atOpening = forms.dialogs().back()->variables; });
  }
  std::map<std::u16string, hostsim::FormValue> atOpening;

  hostsim::FormsModel& forms = host.AddModel<hostsim::FormsModel>();
  hostsim::MethodModel* methods = host.FindModel<hostsim::MethodModel>();
  hostsim::VariableStore& variables = host.FindModel<hostsim::VariableModel>()->store();
  std::vector<std::u16string> readPictureFiles;
  HWND main = nullptr;
  HWND form = nullptr;
};
