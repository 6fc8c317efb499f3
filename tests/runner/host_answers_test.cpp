// Tovik against a host that answers the runner's own statements and text replacements with an
// error or with no answer, and that runs the runner again inside them: a run either gives the
// method's results or answers 5 with no line of the method run.
#include "HostErrors.h"
#include "TovikOnHost.h"

namespace {

std::u16string Lines(std::initializer_list<const char16_t*> lines, const char16_t* end = u"\r") {
  std::u16string text;
  for (const char16_t* line : lines) text += std::u16string(line) + end;
  return text;
}

using TovikAnswers = TovikOnHost;

// A host that keeps the old text of a replacement as long as the new one (line feeds made
// carriage returns, a tab between words made a blank) went unnoticed: the method's lines ran
// joined into one, or End<tab>if left the If open, and the run answered 0.
TEST_F(TovikAnswers, ATextTheHostKeepsStopsTheRun) {
  const std::u16string method = Lines(
      {u"C_LONGINT($i)", u"C_TEXT($1)", u"If\t($i=0)", u"$i:=7", u"End\tif", u"vA:=$1+String($i)"},
      u"\n");
  int replacements = 0;
  host.handlers().Override(eHS_SetUnistring, [&replacements](hostsim::CallContext& call) {
    ++replacements;
    (*call.host.handlers().Model(call.selector, call.block.param1))(call);
  });
  ASSERT_EQ(Run(4, method, 0, {u"p"}), 0);
  ASSERT_EQ(Value(u"vA"), u"p7");
  replacements = 0;
  ASSERT_EQ(Run(4, method, 1, {u"p"}), 0);
  const int count = replacements;
  ASSERT_GT(count, 2);
  for (const bool answered : {true, false}) {
    for (int nth = 1; nth <= count; ++nth) {
      SCOPED_TRACE((answered ? "error on replacement " : "no answer to replacement ") +
                   std::to_string(nth));
      language().Execute(u"vA:=\"\"");
      ForgetCalls();
      if (answered)
        host.faults().ErrorOn(eHS_SetUnistring, nth, hostsim::kHostBadReference);
      else
        host.faults().NoAnswerOn(eHS_SetUnistring, nth);
      const int32_t status = Run(4, method, 1, {u"p"});
      host.faults().Clear();
      if (status == 0) {
        EXPECT_EQ(Value(u"vA"), u"p7");
        continue;
      }
      EXPECT_EQ(status, 5);
      EXPECT_EQ(Value(u"vA"), u"");
      EXPECT_TRUE(statements.empty());
      EXPECT_TRUE(conditions.empty());
    }
  }
}

}  // namespace
