// The routine dispatcher through the loaded module: which object parameter 1 must name for each
// kind of routine, the codes of the reports when it names none or the routine is unknown, and
// that a reported or refused call writes nothing back.
#include <string>
#include <vector>

#include "VintrelOnHost.h"
#include "routine_reports.h"

namespace {

// Sentinels each parameter holds before the call and must still hold after a report.
constexpr int16_t kShortSentinel = 4321;
constexpr int32_t kLongSentinel = 98765;
constexpr int64_t kResultSentinel = -77;
const std::u16string kTextSentinel = u"unchanged";

// What parameter 1 names in a row.
enum class Names { Zero, TheArea, Nothing };

class DispatchOnHost : public VintrelOnHost {
 protected:
  void SetUp() override {
    VintrelOnHost::SetUp();
    Load();
    hostsim::PluginArea& area = AddArea({0, 0, 100, 200});
    area.Send(16);
    areaId = static_cast<int32_t>(area.reference());
  }

  // Calls the routine as the host does, with the parameters of the forms given (one letter each,
  // from parameter 2; parameter 1 is the object reference); null elements where missing is set.
  // Answers the codes reported; the parameters and the result are checked for their sentinels,
  // those after parameter 1 unless the routine writes them back.
  std::vector<int> Run(int32_t routine, Names names, const std::string& forms, int missing = 0,
                       bool writesBack = false) {
    hostsim::RoutineCall call(host);
    call.AddLong(names == Names::Zero ? 0 : names == Names::TheArea ? areaId : 7777);
    for (char form : forms) {
      if (missing == static_cast<int>(call.count()) + 1) {
        call.AddRaw(nullptr);
        continue;
      }
      switch (form) {
        case 'l': call.AddLong(kLongSentinel); break;
        case 'd': call.AddDate(kShortSentinel, 1, 2021); break;
        case 't': call.AddText(kTextSentinel); break;
        default: call.AddShort(kShortSentinel); break;
      }
    }
    call.PresetSlot(kResultSentinel);
    host.journal().Clear();
    module_->Call(routine, call);
    EXPECT_EQ(call.LongAt(1), names == Names::Zero ? 0 : names == Names::TheArea ? areaId : 7777);
    for (size_t i = 0; i < forms.size() && !writesBack; ++i) {
      const int index = static_cast<int>(i) + 2;
      if (index == missing) continue;
      switch (forms[i]) {
        case 'l': EXPECT_EQ(call.LongAt(index), kLongSentinel); break;
        case 'd': EXPECT_EQ(Val(call.DateAt(index).day), kShortSentinel); break;
        case 't': EXPECT_EQ(call.TextAt(index), kTextSentinel); break;
        default: EXPECT_EQ(call.ShortAt(index), kShortSentinel); break;
      }
    }
    EXPECT_EQ(call.Slot(), kResultSentinel);
    return reports.Codes();
  }

  RoutineReports reports{host};
  int32_t areaId = 0;
};

using Codes = std::vector<int>;

TEST_F(DispatchOnHost, ObjectsAndUnknownRoutines) {
  const struct {
    int32_t routine;
    const char* forms;  // after parameter 1
    Names names;
    Codes reported;
    bool writesBack = false;
  } rows[] = {
      // Popup routines want a popup of their own kind: neither 0 nor an area id is one.
      {13, "i", Names::Zero, {3}},
      {13, "i", Names::TheArea, {3}},
      {9, "d", Names::Nothing, {3}},
      {20, "t", Names::TheArea, {3}},
      // Area routines.
      {27, "dd", Names::Zero, {3}},
      {27, "dd", Names::Nothing, {3}},
      {27, "dd", Names::TheArea, {}, true},
      {45, "ii", Names::TheArea, {-1}},  // found; its handler has not joined
      // Routine 36 works on the default styles with 0.
      {36, "itiiii", Names::Zero, {}},
      {36, "itiiii", Names::Nothing, {3}},
      // Routines 23 and 24 take any object.
      {23, "i", Names::TheArea, {}},
      {24, "", Names::Zero, {3}},
      {24, "", Names::Nothing, {3}},
      // Past the table: an area is still looked up first.
      {60, "", Names::TheArea, {-1}},
      {60, "", Names::Zero, {3}},
      {1000, "", Names::Nothing, {3}},
      // Before the table.
      {2, "", Names::TheArea, {-1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.routine);
    EXPECT_EQ(Run(row.routine, row.names, row.forms, 0, row.writesBack), row.reported);
  }
  EXPECT_TRUE(Clean());
}

// A parameter the host did not pass makes the routine do nothing, not even a report.
TEST_F(DispatchOnHost, AMissingParameterMakesTheRoutineDoNothing) {
  EXPECT_EQ(Run(27, Names::TheArea, "dd", 3), Codes());  // the first date is not written back
  EXPECT_EQ(Run(13, Names::Nothing, "i", 2), Codes());
  EXPECT_EQ(Run(40, Names::TheArea, "i", 2), Codes());
  EXPECT_EQ(Run(40, Names::TheArea, "i"), Codes{-1});  // the same call with every parameter

  hostsim::RoutineCall none(host);
  none.AddRaw(nullptr);
  host.journal().Clear();
  module_->Call(60, none);  // past the table, without its object
  EXPECT_EQ(reports.Codes(), Codes());
  EXPECT_TRUE(Clean());
}

}  // namespace
