// Host forms run as modal dialogs by a script, through the probe's dialog routine; and the
// environment answers a test sets.
#include <gtest/gtest.h>

#include <vector>

#include "EnvironmentModel.h"
#include "FormsModel.h"
#include "Host.h"
#include "ProbePaths.h"
#include "ProbeRoutines.h"

namespace {

using hostsim::FormValue;
using hostsim::ScriptStep;

struct FormsFixture : ::testing::Test {
  hostsim::Host host;
  hostsim::FormsModel& forms = host.AddModel<hostsim::FormsModel>();
  hostsim::Module& probe = host.Load(ProbePath("TKProbe"));

  FormsFixture() {
    hostsim::FormDefinition form;
    form.variables[u"vLong"] = FormValue::Long(0);
    form.variables[u"vReal"] = FormValue::Real(0);
    form.variables[u"vText"] = FormValue::Text(u"");
    form.variables[u"vDate"] = FormValue::Date(0, 0, 0);
    form.variables[u"vTime"] = FormValue::Time(0);
    for (const char16_t* button : {u"bApply", u"bValidate", u"bCancel"}) form.objects[button] = {};
    forms.DefineForm(u"Settings", form);
  }

  // Runs the probe's dialog with the given initial values; the call keeps the values read back.
  int64_t Run(hostsim::RoutineCall& call) {
    call.AddText(u"Settings");
    call.AddLong(7);
    call.AddReal(1.5);
    call.AddText(u"initial");
    call.AddDate(3, 4, 2025);
    call.AddTime(60);
    call.ExpectResult(hostsim::ResultType::Long);
    probe.Call(kProbeRunDialog, call);
    return call.Slot();
  }
};

TEST_F(FormsFixture, ScriptedStepsThenValidationChangeEveryKind) {
  forms.ScriptNextDialog({ScriptStep::Press(u"bApply"),
                          ScriptStep::Set(u"vLong", FormValue::Long(42)),
                          ScriptStep::Set(u"vReal", FormValue::Real(2.5)),
                          ScriptStep::Set(u"vText", FormValue::Text(u"changed")),
                          ScriptStep::Set(u"vDate", FormValue::Date(1, 2, 2030)),
                          ScriptStep::Set(u"vTime", FormValue::Time(3600)),
                          ScriptStep::Press(u"bApply"), ScriptStep::Validate()});
  hostsim::RoutineCall call(host);
  EXPECT_EQ(Run(call), 3 * 10 + 1);
  EXPECT_EQ(call.LongAt(2), 42);
  EXPECT_EQ(call.RealAt(3), 2.5);
  EXPECT_EQ(call.TextAt(4), u"changed");
  const PA_VarDate date = call.DateAt(5);
  EXPECT_EQ(date.day, 1);
  EXPECT_EQ(date.month, 2);
  EXPECT_EQ(date.year, 2030);
  EXPECT_EQ(call.TimeAt(6), 3600);

  ASSERT_EQ(forms.dialogs().size(), 1u);
  const hostsim::Dialog& dialog = *forms.dialogs()[0];
  EXPECT_EQ(dialog.answers, (std::vector<int16_t>{0, 0, 1}));
  // The life cycle in order: new, open, the initial settings between begin and end, the window,
  // modal steps each followed by an update, the reads, close.
  const std::vector<int32_t> lifeCycle = {
      -200, -201, -226, -208, -210, -212, -230, -338, -227, -262, -203, -226, -227,
      -203, -226, -227, -203, -226, -227, -207, -209, -211, -231, -339, -202};
  EXPECT_EQ(dialog.calls, lifeCycle);
  EXPECT_TRUE(dialog.closed);
  // The modal steps as the module saw them: the pressed button's name, then the validation.
  const auto modal = host.journal().WithSelector(-203);
  ASSERT_EQ(modal.size(), 3u);
  EXPECT_EQ(modal[0].answered.text2(), u"bApply");
  EXPECT_EQ(modal[2].answered.option2(), 1);
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

TEST_F(FormsFixture, CancellingKeepsTheValuesTheModuleSet) {
  forms.ScriptNextDialog({ScriptStep::Cancel()});
  hostsim::RoutineCall call(host);
  EXPECT_EQ(Run(call), 1 * 10 + 2);
  EXPECT_EQ(call.LongAt(2), 7);
  EXPECT_EQ(call.RealAt(3), 1.5);
  EXPECT_EQ(call.TextAt(4), u"initial");
  const PA_VarDate date = call.DateAt(5);
  EXPECT_EQ(date.day, 3);
  EXPECT_EQ(date.month, 4);
  EXPECT_EQ(date.year, 2025);
  EXPECT_EQ(call.TimeAt(6), 60);
  EXPECT_EQ(forms.dialogs()[0]->answers, (std::vector<int16_t>{2}));
}

TEST_F(FormsFixture, AScriptThatRunsOutCancelsAndIsReported) {
  hostsim::RoutineCall call(host);
  EXPECT_EQ(Run(call), 1 * 10 + 2);
  EXPECT_FALSE(host.Report().Clean());
}

TEST(Environment, AnswersATestSetsReachTheModule) {
  hostsim::Host host;
  auto& environment = host.AddModel<hostsim::EnvironmentModel>();
  hostsim::Module& probe = host.Load(ProbePath("TKProbe"));
  struct Row {
    bool compiled, client, server, locked;
    int32_t flags;
  } rows[] = {
      {false, false, false, false, kProbeMono},
      {true, true, false, false, kProbeCompiled | kProbeClient},
      {false, false, true, true, kProbeServer | kProbeLocked},
  };
  for (const Row& row : rows) {
    environment.answers().compiled = row.compiled;
    environment.answers().client = row.client;
    environment.answers().server = row.server;
    environment.answers().databaseLocked = row.locked;
    environment.answers().version = 0x1234;
    environment.answers().folders[1] = u"/TK/";
    hostsim::RoutineCall call(host);
    call.AddLong(0);
    call.AddText(u"");
    call.ExpectResult(hostsim::ResultType::Long);
    probe.Call(kProbeEnvironment, call);
    EXPECT_EQ(call.Slot(), 0x1234);
    EXPECT_EQ(call.LongAt(1), row.flags);
    EXPECT_EQ(call.TextAt(2), u"/TK/");
  }
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

}  // namespace

namespace {

TEST_F(FormsFixture, ArraysAndWholeRecordsRoundTrip) {
  forms.DefineForm(u"Arrays", {});
  forms.ScriptNextDialog({hostsim::ScriptStep::Validate()});
  hostsim::RoutineCall call(host);
  call.AddText(u"Arrays");
  call.ExpectResult(hostsim::ResultType::Text);
  probe.Call(kProbeDialogArrays, call);
  EXPECT_EQ(call.ResultText(), u"10,20,30|1.5,2.5,3.5|a,b,c|ta,tb,tc|77|given");
  EXPECT_TRUE(host.Report().Clean()) << host.Report().Text();
}

}  // namespace
