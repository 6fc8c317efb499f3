// Demonstration: a calendar area's month view, April 2021 on a fixed day (Thursday the 15th),
// bound to host arrays and set by the calendar's routines (MonthDemoData.h, shared with the demo
// through the Windows module): timed events with their times and markers, three banners (one
// running into the next week), an icon (a picture resource of the host's database), a special
// day, a selected day and a day with more events than it shows (scroll marks). The plug-in's
// code runs in this process over the host simulator (CalendarSession.h); the window's pixels go
// to calendar-month.png. Usage: MonthDemo <out folder>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "CalendarSession.h"
#include "LanguageModel.h"
#include "MonthDemoData.h"
#include "ResourceModel.h"
#include "WindowPng.h"
#include "area/monthview/VNOldMonthView.h"
#include "gdiplus/gdiplus_flat.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder>\n", argv[0]);
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/calendar-month.png";
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
  int status = 1;
  try {
    using namespace month_demo;
    calendar_session::Session session(kWidth, kHeight, kNowMilliseconds, [](hostsim::Host& host) {
      host.AddModel<hostsim::ResourceModel>().AddResource(hostsim::ResourceModel::kDatabaseFilePath,
                                                           FourCharCode("PICT"), kIconResource,
                                                           PngOf(32, 32, DrawIcon));
    });
    calendar_session::SessionArea calendar(session, PA_AreaRect{0, 0, kHeight, kWidth});
    VNArea* area = calendar.area();
    if (area == nullptr) throw std::runtime_error("no calendar area");

    for (const char16_t* statement : kStatements)
      session.host().FindModel<hostsim::LanguageModel>()->runtime().Execute(statement);
    const RunRoutine run = [&](int32_t routine, hostsim::RoutineCall& call) { session.Call(routine, call); };
    ConfigureMonth(session.host(), calendar.reference(), run);
    calendar.Update();  // binds the arrays and builds the grid
    SelectDay(session.host(), calendar.reference(), run);
    calendar.Update();

    const std::vector<std::uint8_t> png = WindowPng(session.window(), kWidth, kHeight);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr && !png.empty() && std::fwrite(png.data(), 1, png.size(), file) == png.size()) status = 0;
    if (file != nullptr && std::fclose(file) != 0) status = 1;
    auto* view = static_cast<VNOldMonthView*>(area->View());
    std::printf("calendar month view (%zu events, %zu banner pieces): %s\n", view->TimedItems().Count(),
                view->BannerPieces().Count(), path.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  GdiplusShutdown(token);
  if (status != 0) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return status;
}
