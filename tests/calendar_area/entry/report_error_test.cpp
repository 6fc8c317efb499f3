// Routine errors as the host sees them: interpreted code gets the host's error command 157,
// compiled code an alert naming the code, the routine (cut before its parameter list) and the
// running method (only when command 684 answers text). Routines whose object is missing report
// code 3.
#include <functional>
#include <vector>

#include "EnvironmentModel.h"
#include "MethodModel.h"
#include "StringListModel.h"
#include "VintrelOnHost.h"

namespace {

class ReportOnHost : public VintrelOnHost {
 protected:
  void SetUp() override {
    VintrelOnHost::SetUp();
    Load();
    methods = host.FindModel<hostsim::MethodModel>();
    methods->AddCommand(157, u"SHOW ERROR", [this](hostsim::MethodCall&) { ++errorCommands; });
    methods->AddCommand(684, u"CURRENT METHOD NAME",
                        [this](hostsim::MethodCall& call) { runningMethod(call); });
  }

  // Parameter 1 names no object; the others are zeros, more than any routine declares.
  void Run(int32_t routine) {
    hostsim::RoutineCall call(host);
    for (int i = 0; i < 12; ++i) call.AddLong(0);
    module_->Call(routine, call);
  }
  std::vector<std::u16string> Alerts() {
    std::vector<std::u16string> texts;
    for (const hostsim::JournalEntry& entry : host.journal().WithSelector(-249)) texts.push_back(entry.sent.text1());
    return texts;
  }

  hostsim::EnvironmentModel& environment = host.AddModel<hostsim::EnvironmentModel>();
  hostsim::MethodModel* methods = nullptr;
  int errorCommands = 0;
  std::function<void(hostsim::MethodCall&)> runningMethod = [](hostsim::MethodCall& call) {
    call.ReturnText(u"mCalendarClick");
  };
};

TEST_F(ReportOnHost, InterpretedCodeRunsTheHostsErrorCommand) {
  environment.answers().compiled = false;
  Run(13);
  EXPECT_EQ(errorCommands, 1);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_TRUE(Clean());
}

TEST_F(ReportOnHost, CompiledCodeShowsTheRoutineNameUpToItsParameters) {
  environment.answers().compiled = true;
  // Items 9 to 14 name popup routines, which report code 3 when parameter 1 names nothing.
  std::vector<std::u16string> items(8, u"");
  for (const char16_t* item : {u"Alpha(area;x)", u"Beta: the second", u"Gamma:x(y)", u"", u"Delta", u"(Epsilon)"})
    items.push_back(item);
  host.FindModel<hostsim::StringListModel>()->SetModuleList(module_->id(), 15255, items);
  const struct {
    int32_t routine;
    const char16_t* number;
    const char16_t* name;
  } cases[] = {
      {9, u"9", u"Alpha"},       // a parameter list
      {10, u"10", u"Beta"},      // a colon
      {11, u"11", u"Gamma:x"},   // both: the parenthesis wins, also after a colon
      {13, u"13", u"Delta"},     // neither
      {14, u"14", u""},          // a mark at the start
      {16, u"16", u""},          // no such item
  };
  for (const auto& c : cases) {
    host.journal().Clear();
    Run(c.routine);
    const std::vector<std::u16string> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << c.routine;
    EXPECT_EQ(alerts[0], u"VN Error: 3\rEntry point: " + std::u16string(c.number) + u" = " + c.name +
                             u"\rCalling method: mCalendarClick");
  }
  EXPECT_EQ(errorCommands, 0);
  EXPECT_TRUE(Clean());
}

TEST_F(ReportOnHost, ARunningMethodAnswerThatIsNoTextIsLeftOut) {
  environment.answers().compiled = true;
  // A date record read as text would give a length of 262159 units at address 2021.
  runningMethod = [](hostsim::MethodCall& call) { call.ReturnDate(15, 4, 2021); };
  Run(45);
  const std::vector<std::u16string> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  const std::u16string prefix = u"VN Error: 3\rEntry point: 45 = CAL_Get selected item\rCalling method: ";
  EXPECT_EQ(alerts[0], prefix);
  EXPECT_TRUE(Clean());
}

// The routine's name comes from the module's own string list.
TEST_F(ReportOnHost, AMissingObjectIsReportedWithCode3) {
  environment.answers().compiled = true;
  Run(13);
  const std::vector<std::u16string> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], u"VN Error: 3\rEntry point: 13 = CAL_Set colour popup\rCalling method: mCalendarClick");
  EXPECT_EQ(errorCommands, 0);
  EXPECT_TRUE(Clean());  // command 684's record released
}

}  // namespace
