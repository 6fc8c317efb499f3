// CDialog over scripted forms of the simulator: the host calls of each flow, the hooks, form
// variables set and read back, the window shown and raised, and the current dialog through
// nested dialogs.
#include <functional>
#include <string>
#include <vector>

#include "FormsModel.h"
#include "LayerOnHost.h"
#include "MethodModel.h"
#include "core/CDialog.h"
#include "HostSelectors.h"
#include "HostStringFaults.h"
#include "win32/gdi32.h"
#include "win32/system_clock.h"
#include "win32/user32_dialog.h"

namespace {

using namespace hostsim;

class TestDialog : public CDialog {
 public:
  explicit TestDialog(const char* form, int32_t windowType = 1) : CDialog(form, windowType, 0) {
    mTitle.SetUTF8("Settings title", -1);
  }
  const XF::UString& GetTitle() override { return mTitle; }
  void OnFormLoaded() override {
    hooks += "loaded ";
    SetObjectLong("vLong", 41);
    XF::UString text;
    text.SetUTF8("first", -1);
    SetObjectText("vText", text);
    SetSelectedDate(3, 4, 2025);
  }
  void OnDialogStep(int16_t step) override {
    // The steps of a long run are counted, not listed.
    if (++stepCount <= kQuietSteps) hooks += "step" + std::to_string(step) + " ";
    if (endOnStep >= 0 && ++steps == endOnStep) mResult = 1;
  }
  void OnAccept() override { hooks += "accept "; }
  void OnCancel() override { hooks += "cancel "; }
  void OnClosed() override { hooks += "closed"; }
  void SetKind(int16_t kind) { mWindowKind = kind; }
  void SetPosition(int16_t mode) { mPositionMode = mode; }
  int16_t Kind() const { return mWindowKind; }
  int16_t Position() const { return mPositionMode; }

  static constexpr int kQuietSteps = 2;
  std::string hooks;
  int stepCount = 0;
  int endOnStep = -1;
  int steps = 0;
  XF::UString mTitle;
};

std::string Utf8(const XF::UString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.Data()[i]);
  return out;
}

class Dialogs : public LayerOnHost {
 public:
  void SetUp() override {
    LayerOnHost::SetUp();
    forms = &host.AddModel<FormsModel>();
    FormDefinition settings;
    settings.variables = {{u"vLong", FormValue::Long(0)},
                          {u"vText", FormValue::Text(u"")},
                          {u"CAL_DateSelected_D", FormValue::Date(0, 0, 0)},
                          {u"_FOTK_Window", FormValue::Long(7)}};  // set before the form opens
    settings.objects = {{u"bValidate", {}}, {u"bCancel", {}}, {u"bApply", {}}};
    forms->DefineForm(u"Settings", settings);
    tkwin::ClearDialogWindowCalls();
    gCurrentDialog = nullptr;
  }
  FormsModel* forms = nullptr;
};

TEST_F(Dialogs, AcceptedDialogReadsBackWhatTheUserChanged) {
  forms->ScriptNextDialog({ScriptStep::Set(u"vLong", FormValue::Long(5)),
                           ScriptStep::Press(u"bApply"),
                           ScriptStep::Set(u"vText", FormValue::Text(u"typed \"in\"")),
                           ScriptStep::Validate()});
  {
    TestDialog dialog("Settings");
    EXPECT_EQ(gCurrentDialog, dialog.Dialog());
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(dialog.hooks, "loaded step0 step1 accept closed");
    EXPECT_EQ(dialog.GetObjectLong("vLong"), 5);
    XF::UString text;
    dialog.GetObjectText("vText", text);
    EXPECT_EQ(Utf8(text), "typed \"in\"");
    int16_t d = 0, m = 0, y = 0;
    dialog.GetSelectedDate(&d, &m, &y);
    EXPECT_EQ(d * 10000 + m * 100 + y, 3 * 10000 + 4 * 100 + 2025 - 0);
    EXPECT_EQ(std::u16string(dialog.LastObject()), u"bValidate");
  }
  ASSERT_EQ(forms->dialogs().size(), 1u);
  const Dialog& d = *forms->dialogs()[0];
  EXPECT_EQ(d.form, u"Settings");
  EXPECT_EQ(d.title, u"Settings title");
  EXPECT_TRUE(d.closed);
  EXPECT_EQ(d.answers, (std::vector<int16_t>{0, 1}));
  EXPECT_EQ(tkwin::DialogWindowCalls(),
            (std::vector<std::string>{"ShowWindow 1", "BringWindowToTop"}));
  EXPECT_EQ(gCurrentDialog, nullptr);
  EXPECT_TRUE(Clean());
}

TEST_F(Dialogs, CancelAndEndingFromAStep) {
  forms->ScriptNextDialog({ScriptStep::Cancel()});
  {
    TestDialog dialog("Settings");
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_EQ(dialog.hooks, "loaded step2 cancel closed");
  }
  forms->ScriptNextDialog({ScriptStep::Press(u"bApply"), ScriptStep::Press(u"bApply"),
                           ScriptStep::Validate()});
  {
    TestDialog dialog("Settings");
    dialog.endOnStep = 2;  // the hook accepts on the second step, which answered 0
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(dialog.hooks, "loaded step0 step0 accept closed");
  }
  // The same host calls in each flow, in order, up to the close.
  const std::vector<int32_t>& first = forms->dialogs()[0]->calls;
  const std::vector<int32_t>& second = forms->dialogs()[1]->calls;
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first.front(), second.front());
  EXPECT_EQ(first.back(), second.back());
  EXPECT_GT(second.size(), first.size());
  EXPECT_TRUE(Clean());
}

TEST_F(Dialogs, FormWithoutAWindowRunsTheHostCommandAndAnswersMinusOne) {
  int ran = 0;
  host.FindModel<MethodModel>()->AddCommand(151, u"Beep", [&ran](MethodCall&) { ++ran; });
  {
    TestDialog dialog("Missing form");
    EXPECT_EQ(dialog.RunModal(), -1);
    EXPECT_EQ(dialog.hooks, "loaded cancel closed");
  }
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(tkwin::DialogWindowCalls().empty());
  EXPECT_TRUE(Clean());
}

TEST_F(Dialogs, CurrentDialogFollowsNesting) {
  forms->ScriptNextDialog({ScriptStep::Validate()});
  forms->ScriptNextDialog({ScriptStep::Validate()});
  TestDialog outer("Settings");
  const PA_DialogRef outerRef = outer.Dialog();
  {
    TestDialog inner("Settings");  // window kind 1: restored at destruction
    EXPECT_EQ(gCurrentDialog, inner.Dialog());
    inner.RunModal();
    EXPECT_EQ(gCurrentDialog, inner.Dialog());
  }
  EXPECT_EQ(gCurrentDialog, outerRef);
  {
    TestDialog popup("Settings", 0);
    popup.SetKind(0);  // another window kind: restored when it runs
    EXPECT_EQ(gCurrentDialog, popup.Dialog());
    popup.RunModal();
    EXPECT_EQ(gCurrentDialog, outerRef);
  }
  EXPECT_EQ(gCurrentDialog, outerRef);
  {
    TestDialog unused("Settings", 0);
    unused.SetKind(0);  // never run: its closed reference does not stay current
  }
  EXPECT_EQ(gCurrentDialog, outerRef);
}

// Window kind and placement chosen from host command 445 and the host's main window.
TEST_F(Dialogs, PrepareWindowChoosesKindAndPlacement) {
  int32_t mode = 0;
  host.FindModel<MethodModel>()->AddCommand(
      445, u"Window mode", [&mode](MethodCall& call) { call.ReturnLongint(mode); });
  HWND mainWindow = tkwin::CreateTestWindow(800, 600);
  // PA_GetHWND without a window answers the host's main window.
  host.handlers().Register(eHS_GetUpdateHDC, [mainWindow](CallContext& c) {
    if (c.block.handle == nullptr) c.block.handle = mainWindow;
  });
  struct Case {
    int32_t mode;
    int16_t kind, position;
    bool zoomed;
    int16_t kindAfter, positionAfter;
  };
  const std::vector<Case> cases = {
      {9, 0, 0, false, 1, 5},   {14, 0, 3, false, 1, 1}, {9, 2, 0, false, 2, 0},
      {9, 0, 5, false, 0, 5},   {3, 0, 0, true, 0, 1},   {3, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.kind << " " << c.position);
    mode = c.mode;
    ShowWindow(mainWindow, c.zoomed ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    TestDialog dialog("Settings");
    dialog.SetKind(c.kind);
    dialog.SetPosition(c.position);
    dialog.PrepareWindow();
    EXPECT_EQ(dialog.Kind(), c.kindAfter);
    EXPECT_EQ(dialog.Position(), c.positionAfter);
  }
  tkwin::DestroyTestWindow(mainWindow);
  EXPECT_TRUE(Clean());
}

// A dialog run a second time answers what the user did in that run: the previous acceptance
// neither skips the modal loop nor accepts again.
TEST_F(Dialogs, ADialogRunAgainAnswersTheNewRun) {
  forms->ScriptNextDialog({ScriptStep::Validate(), ScriptStep::Cancel()});
  {
    TestDialog dialog("Settings");
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(dialog.hooks, "loaded step1 accept closed");
    dialog.hooks.clear();
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_EQ(dialog.hooks, "loaded step2 cancel closed");
  }
  ASSERT_EQ(forms->dialogs().size(), 1u);
  EXPECT_EQ(forms->dialogs()[0]->answers, (std::vector<int16_t>{1, 2}));
  EXPECT_TRUE(Clean());
}

// A modal step the host refuses or leaves unanswered comes back with neither option byte set and
// no form object named, and the API call leaves the error word alone: the loop stepped for ever.
// Steps that name nothing, so many so fast that no user made them, end the dialog unanswered;
// nameless steps at a user's pace go on until the user answers.
TEST_F(Dialogs, ModalStepsTheHostDoesNotRunEndTheDialogUnanswered) {
  struct Case {
    const char* name;
    std::function<void(Host&)> plan;
    int16_t result;
    std::string hooks;
  };
  // Steps of a host that answers after 1500 nameless steps, 5 ms apart on the clock.
  int paced = 0;
  const std::vector<Case> cases = {
      {"error on every step", [](Host& h) { h.faults().ErrorOn(eHS_ModalDialog, 0, -50); }, -1,
       "loaded step0 step0 cancel closed"},
      {"no answer to any step", [](Host& h) { h.faults().NoAnswerOn(eHS_ModalDialog, 0); }, -1,
       "loaded step0 step0 cancel closed"},
      {"steps at a user's pace",
       [&paced](Host& h) {
         paced = 0;
         h.handlers().Override(eHS_ModalDialog, [&paced](CallContext& c) {
           if (++paced <= 1500) {
             tkwin::AdvanceClock(5);
             return;
           }
           c.block.option2 = 1;
         });
       },
       1, "loaded step0 step0 accept closed"},
  };
  constexpr int kGuard = 100000;  // ends a loop that nothing else ends
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tkwin::SetClock(1000, 0);
    forms->ScriptNextDialog({ScriptStep::Validate()});
    c.plan(host);
    TestDialog dialog("Settings");
    dialog.endOnStep = kGuard;
    EXPECT_EQ(dialog.RunModal(), c.result);
    EXPECT_EQ(dialog.hooks, c.hooks);
    EXPECT_LT(dialog.stepCount, kGuard);
    EXPECT_GE(dialog.stepCount, 1000);
    host.faults().Clear();
    host.handlers().RemoveOverride(eHS_ModalDialog);
  }
  tkwin::UseMachineClock();
  EXPECT_TRUE(Clean());
}

// A text the host did not make for a form object (the string refused, left unanswered, or no
// memory) was set as an empty text: the object lost what it showed. It keeps it now.
TEST_F(Dialogs, TextsTheHostDoesNotMakeAreNotSet) {
  for (const HostFault& c : StringFaults()) {
    SCOPED_TRACE(c.name);
    forms->ScriptNextDialog({ScriptStep::Validate()});
    TestDialog dialog("Settings");
    EXPECT_EQ(dialog.RunModal(), 1);  // the form shows "first"
    c.plan(host);
    XF::UString text;
    text.SetUTF8("typed", -1);
    dialog.SetObjectText("vText", text);
    host.faults().Clear();
    dialog.GetObjectText("vText", text);
    EXPECT_EQ(Utf8(text), "first");
  }
  EXPECT_TRUE(Clean());
}

TEST_F(Dialogs, DialogDestroyedWithoutRunningClosesItsHostDialog) {
  { TestDialog dialog("Settings"); }
  ASSERT_EQ(forms->dialogs().size(), 1u);
  EXPECT_TRUE(forms->dialogs()[0]->closed);
  EXPECT_TRUE(Clean());
}

}  // namespace

// The host runs routines of the module while a dialog waits for the user: one that runs a dialog
// of its own leaves the outer one current for the rest of its run, and the outer one goes on
// stepping and reads back what the user set after the inner one ended.
TEST_F(Dialogs, ADialogRunFromInsideAnotherHandsTheCurrentDialogBack) {
  PA_DialogRef outerRef = nullptr;
  PA_DialogRef currentInside = nullptr;
  PA_DialogRef currentAfterInner = nullptr;
  int16_t innerResult = -2;
  std::string innerHooks;
  forms->ScriptNextDialog({ScriptStep::Run([&] {
                             TestDialog inner("Settings");
                             currentInside = gCurrentDialog;
                             innerResult = inner.RunModal();
                             innerHooks = inner.hooks;
                           }),
                           ScriptStep::Run([&] { currentAfterInner = gCurrentDialog; }),
                           ScriptStep::Set(u"vLong", FormValue::Long(9)),
                           ScriptStep::Validate()});
  forms->ScriptNextDialog({ScriptStep::Cancel()});
  {
    TestDialog outer("Settings");
    outerRef = outer.Dialog();
    EXPECT_EQ(outer.RunModal(), 1);
    EXPECT_EQ(outer.GetObjectLong("vLong"), 9);
    EXPECT_NE(currentInside, outerRef);
    EXPECT_EQ(innerResult, 0);
    EXPECT_EQ(innerHooks, "loaded step2 cancel closed");
    EXPECT_EQ(currentAfterInner, outerRef);
    EXPECT_EQ(gCurrentDialog, outerRef);
  }
  EXPECT_EQ(gCurrentDialog, nullptr);
  ASSERT_EQ(forms->dialogs().size(), 2u);
  EXPECT_TRUE(forms->dialogs()[0]->closed);
  EXPECT_TRUE(forms->dialogs()[1]->closed);
  EXPECT_TRUE(Clean());
}
