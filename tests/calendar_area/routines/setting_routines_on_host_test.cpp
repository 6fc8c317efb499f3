// The area setting routines through the loaded module, as the host calls them: each edge case
// runs without a report and within its parameters (each exactly its kind's width), the dates of
// routine 27 come back in order and carried into range, null and invalid dates in routines 27,
// 37 and 38 run clean, routine 24 asks the host for a redraw during an event of a 5120 host and
// the window otherwise, the callback method routine 39 names runs, and what the routines set is
// what the next update draws.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "MethodModel.h"
#include "VintrelOnHost.h"
#include "gdiplus/draw_log.h"
#include "host_arrays.h"
#include "routine_reports.h"
#include "win32/user32_paint.h"

namespace {

using Dmy = std::vector<int>;
using Codes = std::vector<int>;

// The parameters of one call after parameter 1 (the object): integers, texts, dates, records.
struct Parameter {
  enum class Form { Integer, Text, Date, Variable } form;
  int16_t integer = 0;
  std::u16string text;
  Dmy date;
  PA_VarBlock variable{};
};
Parameter I(int16_t value) { return {Parameter::Form::Integer, value, {}, {}, {}}; }
Parameter T(std::u16string text) { return {Parameter::Form::Text, 0, std::move(text), {}, {}}; }
Parameter D(int day, int month, int year) { return {Parameter::Form::Date, 0, {}, {day, month, year}, {}}; }
Parameter V(const PA_VarBlock& record) { return {Parameter::Form::Variable, 0, {}, {}, record}; }

Dmy DateOf(const PA_VarDate& date) { return {date.day, date.month, date.year}; }

// The host's time zone for the length of a test; back to UTC after it.
struct ZoneForTheTest {
  explicit ZoneForTheTest(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneForTheTest() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// Clocks go forward at midnight: 15 October 2017 has no midnight.
constexpr const char* kMidnightClockChange = "BRT3BRST,M10.3.0/0,M2.3.0/0";

class SettingRoutinesOnHost : public VintrelOnHost {
 protected:
  void SetUp() override {
    VintrelOnHost::SetUp();
    Load();
    area = &AddArea(areaRect);
    area->Send(16);
    areaId = static_cast<int32_t>(area->reference());
  }
  // Calls the routine on the object; the call is kept for its parameters after the call.
  hostsim::RoutineCall& Run(int32_t routine, int32_t object, const std::vector<Parameter>& parameters) {
    calls.push_back(std::make_unique<hostsim::RoutineCall>(host));
    hostsim::RoutineCall& call = *calls.back();
    call.AddLong(object);
    for (const Parameter& p : parameters) {
      switch (p.form) {
        case Parameter::Form::Integer: call.AddShort(p.integer); break;
        case Parameter::Form::Text: call.AddText(p.text); break;
        case Parameter::Form::Date:
          call.AddDate(int16_t(p.date[0]), int16_t(p.date[1]), int16_t(p.date[2]));
          break;
        case Parameter::Form::Variable: call.AddVariable(p.variable); break;
      }
    }
    host.journal().Clear();
    module_->Call(routine, call);
    return call;
  }

  PA_AreaRect areaRect{0, 0, 100, 200};
  RoutineReports reports{host};
  hostsim::PluginArea* area = nullptr;
  int32_t areaId = 0;
  std::vector<std::unique_ptr<hostsim::RoutineCall>> calls;
  HostArrays arrays{host};
};

std::vector<Parameter> DragCodeParameters(int16_t kind) {
  return {I(kind), T(u"a"), T(u""), T(u"b"), T(u""), T(u""), T(u""), T(u""), T(u""), T(u""), T(u"c")};
}

TEST_F(SettingRoutinesOnHost, EdgeCasesRunWithoutAReport) {
  const struct {
    const char* what;
    int32_t routine;
    bool onDefaults;  // parameter 1 = 0
    std::vector<Parameter> parameters;
  } rows[] = {
      {"event arrays", 28, false, {T(u"aD"), T(u"aT"), T(u""), T(u""), T(u""), T(u""), T(u"aH")}},
      {"banner arrays", 29, false, {T(u"a"), T(u"b"), T(u"c"), T(u""), T(u""), T(u""), T(u""), T(u"h")}},
      {"icon arrays", 30, false, {T(u"a"), T(u"b"), T(u"c")}},
      {"first day 9", 31, false, {I(1), I(0), I(2), I(0), I(9), I(1)}},
      {"event options", 32, false, {I(1), I(1), I(1), I(1)}},
      {"banner options", 33, false, {I(0), I(0), I(2)}},
      {"an unused-days colour of 300", 34, false, {I(300), I(5)}},
      {"hidden weekdays", 35, false, {I(1), I(0), I(0), I(0), I(0), I(0), I(1)}},
      {"the default banner style, background 0", 36, true, {I(4), T(u""), I(9), I(0), I(0), I(0)}},
      {"size 200", 36, false, {I(1), T(u"Arial"), I(200), I(1), I(5), I(0)}},
      {"size 0", 36, false, {I(1), T(u"Arial"), I(0), I(1), I(5), I(0)}},
      {"clearing an empty module", 37, false, {D(24, 12, 2021), T(u""), I(10), I(1), I(5), I(1)}},
      {"a text array", 38, false, {V(arrays.Texts(2)), T(u""), I(10), I(1), I(5), I(0)}},
      {"a callback method", 39, false, {T(u"mOnCalendar")}},
      {"drag codes of kind 1", 47, false, DragCodeParameters(1)},
      {"drag codes of kind 2", 47, false, DragCodeParameters(2)},
      {"drop codes", 48, false, DragCodeParameters(3)},
      {"locking an area", 23, false, {I(0)}},
      {"refreshing an area", 24, false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Run(row.routine, row.onDefaults ? 0 : areaId, row.parameters);
    EXPECT_EQ(reports.Codes(), Codes());
  }
  EXPECT_TRUE(Clean());  // nothing left behind, no parameter written past
}

TEST_F(SettingRoutinesOnHost, DisplayedRangeWrittenBack) {
  // Today is 15 April 2021, UTC.
  const struct {
    const char* what;
    Dmy first, second, writtenFirst, writtenSecond;
  } rows[] = {
      {"1900 and a month of 0: the current month", {1, 1, 1900}, {5, 0, 2021}, {1, 4, 2021}, {30, 4, 2021}},
      {"reversed", {20, 5, 2021}, {10, 5, 2021}, {10, 5, 2021}, {20, 5, 2021}},
      {"2040", {1, 1, 2040}, {10, 4, 2021}, {1, 4, 2021}, {10, 4, 2021}},
      {"31 April", {31, 4, 2021}, {31, 1, 2022}, {1, 5, 2021}, {31, 1, 2022}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    hostsim::RoutineCall& call = Run(27, areaId,
                                     {D(row.first[0], row.first[1], row.first[2]),
                                      D(row.second[0], row.second[1], row.second[2])});
    EXPECT_EQ(DateOf(call.DateAt(2)), row.writtenFirst);
    EXPECT_EQ(DateOf(call.DateAt(3)), row.writtenSecond);
    EXPECT_EQ(reports.Codes(), Codes());
  }
  ZoneForTheTest zone(kMidnightClockChange);
  hostsim::RoutineCall& call = Run(27, areaId, {D(15, 10, 2017), D(16, 10, 2017)});
  EXPECT_EQ(DateOf(call.DateAt(2)), (Dmy{15, 10, 2017}));
  EXPECT_EQ(DateOf(call.DateAt(3)), (Dmy{16, 10, 2017}));
  EXPECT_TRUE(Clean());
}

// Null dates, months past December and the ends of the int16 range: no report, nothing read or
// written past a parameter, nothing undefined under the sanitizers.
TEST_F(SettingRoutinesOnHost, NullAndInvalidDates) {
  const std::vector<Dmy> dates = {{0, 0, 0}, {15, 13, 2021}, {31, 2, 2021}, {-32768, -32768, -32768},
                                  {32767, 32767, 32767}, {1, -1, 1904}, {0, 12, 2039}};
  for (const Dmy& d : dates) {
    SCOPED_TRACE(d[0] * 10000 + d[1] * 100);
    for (const Dmy& other : dates) {
      Run(27, areaId, {D(d[0], d[1], d[2]), D(other[0], other[1], other[2])});
    }
    Run(37, areaId, {D(d[0], d[1], d[2]), T(u"Arial"), I(9), I(1), I(5), I(0)});
    EXPECT_EQ(reports.Codes(), Codes());
  }
  Run(38, areaId, {V(arrays.Dates(dates)), T(u""), I(0), I(0), I(0), I(0)});
  EXPECT_EQ(reports.Codes(), Codes());
  EXPECT_TRUE(Clean());
}

// The callback method of routine 39 runs when the area is deleted; when it refreshes its area
// (routine 24) during that event, a host of 5120 is asked for the redraw (-714), an older host's
// window is invalidated. Outside an event both hosts' windows are invalidated.
using RefreshOnHost = VintrelOnHost;

TEST_F(RefreshOnHost, DuringAnEventAndOutside) {
  for (int32_t version : {5120, 0x13FF}) {
    SCOPED_TRACE(version);
    hostsim::Host versioned;
    hostsim::AreaModel& models = versioned.AddModel<hostsim::AreaModel>();
    RoutineReports versionedReports(versioned);
    hostsim::LoadOptions options;
    options.hostVersion = version;
    hostsim::Module& module = versioned.Load(VintrelPath(), options);
    hostsim::PluginArea& calendar = models.AddArea(module, 1, u"vCal", u"o", {0, 0, 100, 200});
    calendar.Send(16);
    const int32_t id = static_cast<int32_t>(calendar.reference());
    auto call = [&](int32_t routine, const std::u16string* text) {
      hostsim::RoutineCall routineCall(versioned);
      routineCall.AddLong(id);
      if (text != nullptr) routineCall.AddText(*text);
      module.Call(routine, routineCall);
    };
    std::vector<std::pair<int32_t, int32_t>> callbacks;
    auto refreshing = [&](hostsim::MethodCall& method) {
      callbacks.emplace_back(method.LongintAt(0), method.LongintAt(1));
      call(24, nullptr);
      method.ReturnLongint(0);
    };
    versioned.FindModel<hostsim::MethodModel>()->AddMethod(u"mOnCalendar", 700, refreshing);

    tkwin::ClearInvalidateRequests();
    call(24, nullptr);
    EXPECT_EQ(tkwin::InvalidateRequests().size(), 1u);
    EXPECT_EQ(versioned.journal().Count(-714), 0u);

    const std::u16string method = u"mOnCalendar";
    call(39, &method);
    tkwin::ClearInvalidateRequests();
    versioned.journal().Clear();
    calendar.Send(17);
    EXPECT_EQ(callbacks, (std::vector<std::pair<int32_t, int32_t>>{{id, 2}}));
    EXPECT_EQ(versioned.journal().Count(-714), version == 5120 ? 1u : 0u);
    EXPECT_EQ(tkwin::InvalidateRequests().size(), version == 5120 ? 0u : 1u);
    EXPECT_EQ(versionedReports.Codes(), Codes());
    EXPECT_TRUE(HostReportClean(versioned));
  }
}

TEST_F(SettingRoutinesOnHost, AnEmptyCallbackNameRemovesTheCallback) {
  int callbacks = 0;
  auto counting = [&callbacks](hostsim::MethodCall& method) {
    ++callbacks;
    method.ReturnLongint(0);
  };
  host.FindModel<hostsim::MethodModel>()->AddMethod(u"mOnCalendar", 700, counting);
  Run(39, areaId, {T(u"mOnCalendar")});
  Run(39, areaId, {T(u"")});
  area->Send(17);
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(Clean());
}

// What the routines set shows in the next drawing, read from the draw log of the shared GDI+
// stand-in: the weekday header (first day, hidden days, font), the background and the range.
class DrawnOnHost : public SettingRoutinesOnHost {
 protected:
  DrawnOnHost() { areaRect = {0, 0, 600, 840}; }
  void Update() {
    tkgdip::ClearDrawLog();
    hostsim::AreaEventInput update;
    update.value = static_cast<int64_t>(reinterpret_cast<intptr_t>(area->deviceContext()));
    area->Send(6, update);
  }
  // The strings drawn in the header row (above the first week), left to right.
  std::vector<tkgdip::DrawRecord> Header() {
    std::vector<tkgdip::DrawRecord> names;
    for (const tkgdip::DrawRecord& r : tkgdip::GetDrawLog())
      if (r.op == tkgdip::DrawOp::String && r.rect.Y < 20) names.push_back(r);
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.rect.X < b.rect.X; });
    return names;
  }
  static std::vector<std::u16string> Texts(const std::vector<tkgdip::DrawRecord>& records) {
    std::vector<std::u16string> texts;
    for (const auto& r : records) texts.push_back(r.text);
    return texts;
  }
  size_t FillsOf(uint32_t argb) {
    size_t fills = 0;
    for (const tkgdip::DrawRecord& r : tkgdip::GetDrawLog())
      fills += r.op == tkgdip::DrawOp::Fill && r.colour == argb;
    return fills;
  }
  // The day numbers of the first week: the strings on the first line below the header.
  std::vector<tkgdip::DrawRecord> FirstWeek() {
    float top = 1e9f;
    for (const tkgdip::DrawRecord& r : tkgdip::GetDrawLog())
      if (r.op == tkgdip::DrawOp::String && r.rect.Y >= 20) top = std::min(top, r.rect.Y);
    std::vector<tkgdip::DrawRecord> days;
    for (const tkgdip::DrawRecord& r : tkgdip::GetDrawLog())
      if (r.op == tkgdip::DrawOp::String && r.rect.Y == top) days.push_back(r);
    std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.rect.X < b.rect.X; });
    return days;
  }
};

TEST_F(DrawnOnHost, WhatTheRoutinesSetIsWhatTheNextUpdateDraws) {
  Update();
  ASSERT_EQ(Texts(Header()).front(), u"Sunday");
  ASSERT_EQ(Texts(FirstWeek()).front(), u"28");  // April 2021 from Sunday 28 March

  Run(31, areaId, {I(1), I(0), I(2), I(0), I(3), I(0)});  // the week starts on Wednesday
  Run(35, areaId, {I(0), I(1), I(0), I(0), I(0), I(0), I(1)});  // no Monday, no Saturday
  Run(36, areaId, {I(3), T(u"Arial"), I(12), I(2), I(5), I(15)});  // day names: Arial 12 italic
  Run(34, areaId, {I(0), I(5)});                                    // the background
  Run(27, areaId, {D(1, 2, 2021), D(28, 2, 2021)});
  EXPECT_EQ(reports.Codes(), Codes());
  Update();
  const std::vector<tkgdip::DrawRecord> header = Header();
  const std::vector<std::u16string> shown = {u"Wednesday", u"Thursday", u"Friday", u"Sunday", u"Tuesday"};
  EXPECT_EQ(Texts(header), shown);
  for (const tkgdip::DrawRecord& name : header) {
    EXPECT_EQ(name.fontFamily, "Arial");
    EXPECT_EQ(name.fontStyle & 2, 2);  // italic
  }
  EXPECT_GT(FillsOf(0xFFFF0099u), 0u);  // index 5
  // February 2021 from Wednesday 27 January, without its Saturdays and Mondays.
  EXPECT_EQ(Texts(FirstWeek()), (std::vector<std::u16string>{u"27", u"28", u"29", u"31", u"2"}));
  EXPECT_TRUE(Clean());
}

// The first day of the week is one value for the whole module: set through another area, it
// moves this area's days at its next drawing, each weekday's name staying over its own days.
TEST_F(DrawnOnHost, AFirstDaySetThroughAnotherAreaMovesThisAreasDaysUnderTheirNames) {
  Run(35, areaId, {I(1), I(0), I(0), I(0), I(0), I(0), I(0)});  // no Sunday
  Update();
  ASSERT_EQ(Texts(Header()).front(), u"Monday");
  ASSERT_EQ(Texts(FirstWeek()).front(), u"29");  // Monday 29 March

  hostsim::PluginArea& other = AddArea(areaRect, u"vOther");
  other.Send(16);
  Run(31, static_cast<int32_t>(other.reference()), {I(1), I(0), I(2), I(0), I(3), I(0)});  // Wednesday first
  EXPECT_EQ(reports.Codes(), Codes());
  Update();
  EXPECT_EQ(Texts(Header()),
            (std::vector<std::u16string>{u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Monday", u"Tuesday"}));
  EXPECT_EQ(Texts(FirstWeek()), (std::vector<std::u16string>{u"31", u"1", u"2", u"3", u"5", u"6"}));
  other.Send(17);
  EXPECT_TRUE(Clean());
}

}  // namespace
