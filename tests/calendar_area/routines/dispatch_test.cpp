// The routine dispatcher through the loaded module: which object parameter 1 must name for each
// kind of routine, the codes of the reports when it names none or the routine is unknown, and
// that a reported or refused call writes nothing back.
#include <iterator>
#include <string>
#include <vector>

#include "Ownership.h"
#include "VarValues.h"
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
      {45, "ii", Names::TheArea, {}, true},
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

// Every routine of the table, called with all its parameters and with 0 or an id no object has
// in parameter 1, reports what the object it takes makes of that: routines that take no object
// run, 36 works on the default styles with 0, every other routine reports code 3. The objects
// are those of the routine table, written out here; the parameter forms come from the module's
// own table.
TEST_F(DispatchOnHost, EveryRoutineReportsWhatItsObjectMakesOfNothing) {
  enum class Object { None, Events, DatePopup, TimePopup, ColorPopup, PicturePopup, AnyObject, Area, AreaOrZero };
  auto objectOf = [](int32_t routine) {
    switch (routine) {
      case 3: case 4: case 5: case 6: case 7: case 25: case 26: return Object::None;
      case 8: case 12: case 15: case 19: return Object::Events;
      case 9: case 10: case 11: return Object::DatePopup;
      case 13: case 14: return Object::ColorPopup;
      case 16: case 17: case 18: return Object::PicturePopup;
      case 20: case 21: case 22: return Object::TimePopup;
      case 23: case 24: return Object::AnyObject;
      case 36: return Object::AreaOrZero;
      default: return Object::Area;  // 27 to 35, 37 to 58
    }
  };
  struct Row {
    int32_t number;
    const char* forms;
  };
  static const Row kRows[] = {
#define VN_ROUTINE(number, object, settings, forms, handler) {number, forms},
#include "area/routines/VNRoutines.def"
#undef VN_ROUTINE
  };
  ASSERT_EQ(std::size(kRows), 56u);
  for (const Row& row : kRows) {
    const Object object = objectOf(row.number);
    if (object == Object::Events) continue;  // area procedures: they take area events
    for (const int32_t reference : {0, 7777}) {
      SCOPED_TRACE(row.number * 100000 + reference);
      hostsim::RoutineCall call(host);
      const std::string forms = row.forms;
      for (size_t i = 0; i < forms.size(); ++i) {
        switch (forms[i]) {
          case 'l': call.AddLong(i == 0 ? reference : 1); break;
          case 'd': call.AddDate(15, 4, 2021); break;
          case 't': call.AddText(i == 0 ? u"vOffscreen" : u"x"); break;
          case 'v': call.AddVariable(hostsim::EmptyValue(host, eVK_ArrayLongint, 1, hostsim::kHostOwner)); break;
          default: call.AddShort(static_cast<int16_t>(i == 0 ? reference : 1)); break;
        }
      }
      call.ExpectResult(row.number == 57 ? hostsim::ResultType::Picture : hostsim::ResultType::Long);
      host.journal().Clear();
      module_->Call(row.number, call);
      const bool runs = object == Object::None || (object == Object::AreaOrZero && reference == 0);
      EXPECT_EQ(reports.Codes(), runs ? Codes() : Codes{3});
      for (int index = 1; index <= static_cast<int>(forms.size()); ++index) {
        if (forms[static_cast<size_t>(index - 1)] != 'v') continue;
        const PA_VarBlock value = call.VariableAt(index);
        hostsim::HandOverValue(host, value);
        hostsim::ReleaseValue(host, value, hostsim::kHostOwner);
      }
    }
  }
  // Routine 3 made areas (its first parameter is a name): they go with the module.
  host.UnloadAll();
  EXPECT_TRUE(Clean());
}

// A parameter the host did not pass makes the routine do nothing, not even a report.
TEST_F(DispatchOnHost, AMissingParameterMakesTheRoutineDoNothing) {
  EXPECT_EQ(Run(27, Names::TheArea, "dd", 3), Codes());  // the first date is not written back
  EXPECT_EQ(Run(13, Names::Nothing, "i", 2), Codes());
  EXPECT_EQ(Run(13, Names::Nothing, "i"), Codes{3});  // the same call with every parameter
  EXPECT_EQ(Run(40, Names::TheArea, "i", 2), Codes());  // nothing written into the result either

  hostsim::RoutineCall none(host);
  none.AddRaw(nullptr);
  host.journal().Clear();
  module_->Call(60, none);  // past the table, without its object
  EXPECT_EQ(reports.Codes(), Codes());
  EXPECT_TRUE(Clean());
}

}  // namespace
