// Routine 27 through the loaded module on the machine's own clock and time zone, on Linux and
// under Wine with the Windows module: dates of every year the routine shows (1904 to 2039) come
// back as given, or carried into range by the local calendar. The Windows run-time's mktime and
// localtime stop at 1970, so the years before it are where the Windows module went wrong.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AreaModel.h"
#include "Host.h"
#include "RoutineCall.h"
#include "TestSupport.h"
#include "routine_reports.h"

namespace {

using Dmy = std::vector<int>;

Dmy DateOf(const PA_VarDate& date) { return {date.day, date.month, date.year}; }

class DisplayedRange : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = &host.Load(VINTREL_MODULE);
    area = &areas.AddArea(*module_, 1, u"vCalendar", u"oCalendar", PA_AreaRect{0, 0, 100, 200});
    area->Send(16);
    areaId = static_cast<int32_t>(area->reference());
  }

  // Routine 27 on the area with two dates; the call is kept for its parameters after the call.
  hostsim::RoutineCall& Run(const Dmy& first, const Dmy& second) {
    calls.push_back(std::make_unique<hostsim::RoutineCall>(host));
    hostsim::RoutineCall& call = *calls.back();
    call.AddLong(areaId);
    call.AddDate(int16_t(first[0]), int16_t(first[1]), int16_t(first[2]));
    call.AddDate(int16_t(second[0]), int16_t(second[1]), int16_t(second[2]));
    host.journal().Clear();
    module_->Call(27, call);
    return call;
  }

  hostsim::Host host;
  hostsim::AreaModel& areas = host.AddModel<hostsim::AreaModel>();
  RoutineReports reports{host};
  hostsim::Module* module_ = nullptr;
  hostsim::PluginArea* area = nullptr;
  int32_t areaId = 0;
  std::vector<std::unique_ptr<hostsim::RoutineCall>> calls;
};

TEST_F(DisplayedRange, DatesOfEveryShownYearComeBackAsTheLocalCalendarCarriesThem) {
  const struct {
    const char* what;
    Dmy first, second, writtenFirst, writtenSecond;
  } rows[] = {
      {"the first shown year", {1, 1, 1904}, {31, 12, 1904}, {1, 1, 1904}, {31, 12, 1904}},
      {"a month in 1950", {1, 3, 1950}, {15, 3, 1950}, {1, 3, 1950}, {15, 3, 1950}},
      {"31 April 1950 and a month of 0", {31, 4, 1950}, {7, 0, 1950}, {1, 5, 1950}, {31, 5, 1950}},
      {"the last day before 1970, reversed", {1, 1, 1970}, {31, 12, 1969}, {31, 12, 1969}, {1, 1, 1970}},
      {"a leap day and 30 February", {29, 2, 1964}, {30, 2, 1964}, {29, 2, 1964}, {1, 3, 1964}},
      {"the last shown year", {1, 12, 2039}, {31, 12, 2039}, {1, 12, 2039}, {31, 12, 2039}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    hostsim::RoutineCall& call = Run(row.first, row.second);
    EXPECT_EQ(DateOf(call.DateAt(2)), row.writtenFirst);
    EXPECT_EQ(DateOf(call.DateAt(3)), row.writtenSecond);
    EXPECT_EQ(reports.Codes(), std::vector<int>());
  }
  EXPECT_TRUE(HostReportClean(host));
}

}  // namespace
