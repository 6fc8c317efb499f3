// Demonstration: a calendar area's month view, April 2021 on a fixed day (Thursday the 15th),
// bound to host arrays: timed events with their times and markers, three banners (one running
// into the next week), an icon (a picture resource of the host's database), a special day, a
// selected day and a day with more events than it shows (scroll marks). The plug-in's code runs
// in this process over the host simulator (CalendarSession.h); the window's pixels go to
// calendar-month.png. Usage: MonthDemo <out folder>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "CalendarSession.h"
#include "LanguageModel.h"
#include "ResourceModel.h"
#include "WindowPng.h"
#include "area/display/VNSpecialDay.h"
#include "area/monthview/VNOldMonthView.h"
#include "core/PSPropertyInfo.h"
#include "core/RWStyle.h"
#include "gdiplus/gdiplus_flat.h"

namespace {

constexpr int16_t kWidth = 900;
constexpr int16_t kHeight = 620;
constexpr int32_t kIconResource = 700;

// A 32-unit icon of the host's database resources: a cake on a plate, drawn here.
std::vector<std::uint8_t> IconPng() {
  std::vector<std::uint8_t> png;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(32, 32, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok) return png;
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(bitmap, &g);
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  const struct {
    ARGB colour;
    REAL x, y, width, height;
    bool ellipse;
  } parts[] = {{0xFF9AA5B1u, 2, 24, 28, 6, true},    {0xFFE8A0BFu, 6, 14, 20, 12, false},
               {0xFFFFFFFFu, 6, 14, 20, 3, false},   {0xFFF2C14Eu, 15, 5, 2, 9, false},
               {0xFFE4572Eu, 14, 1, 4, 5, true}};
  for (const auto& part : parts) {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(part.colour, &brush);
    if (part.ellipse) {
      GdipFillEllipse(g, brush, part.x, part.y, part.width, part.height);
    } else {
      GdipFillRectangle(g, brush, part.x, part.y, part.width, part.height);
    }
    GdipDeleteBrush(brush);
  }
  GdipDeleteGraphics(g);
  tkgdip::EncodePng(bitmap, png);
  GdipDisposeImage(bitmap);
  return png;
}

void SetColour(RWStyle* style, int32_t code, uint32_t argb) {
  RWValue value;
  value.SetLong(static_cast<int32_t>(argb));
  style->SetProperty(code, value);
}

// The host's arrays, as a form's method would fill them.
const char16_t* const kStatements[] = {
    u"ARRAY DATE(aDates;14)",
    u"ARRAY TEXT(aTexts;14)",
    u"ARRAY LONGINT(aTimes;14)",
    u"aDates{1}:=!06/04/2021!", u"aTexts{1}:=\"Dentist\"", u"aTimes{1}:=34200",
    u"aDates{2}:=!12/04/2021!", u"aTexts{2}:=\"Team meeting\"", u"aTimes{2}:=36000",
    u"aDates{3}:=!12/04/2021!", u"aTexts{3}:=\"Lunch with Anna\"", u"aTimes{3}:=45000",
    u"aDates{4}:=!15/04/2021!", u"aTexts{4}:=\"Release review\"", u"aTimes{4}:=37800",
    u"aDates{5}:=!22/04/2021!", u"aTexts{5}:=\"Standup\"", u"aTimes{5}:=32400",
    u"aDates{6}:=!22/04/2021!", u"aTexts{6}:=\"Design review\"", u"aTimes{6}:=36000",
    u"aDates{7}:=!22/04/2021!", u"aTexts{7}:=\"Customer call\"", u"aTimes{7}:=39600",
    u"aDates{8}:=!22/04/2021!", u"aTexts{8}:=\"Lunch\"", u"aTimes{8}:=43200",
    u"aDates{9}:=!22/04/2021!", u"aTexts{9}:=\"Budget\"", u"aTimes{9}:=50400",
    u"aDates{10}:=!22/04/2021!", u"aTexts{10}:=\"Interviews\"", u"aTimes{10}:=54000",
    u"aDates{11}:=!22/04/2021!", u"aTexts{11}:=\"Planning\"", u"aTimes{11}:=57600",
    u"aDates{12}:=!22/04/2021!", u"aTexts{12}:=\"Gym\"", u"aTimes{12}:=64800",
    u"aDates{13}:=!27/04/2021!", u"aTexts{13}:=\"Board meeting\"", u"aTimes{13}:=50400",
    u"aDates{14}:=!29/04/2021!", u"aTexts{14}:=\"Tax return\"", u"aTimes{14}:=61200",
    u"ARRAY DATE(aStarts;3)",
    u"ARRAY DATE(aEnds;3)",
    u"ARRAY TEXT(aBanners;3)",
    u"aStarts{1}:=!08/04/2021!", u"aEnds{1}:=!13/04/2021!", u"aBanners{1}:=\"Trip to Lisbon\"",
    u"aStarts{2}:=!19/04/2021!", u"aEnds{2}:=!23/04/2021!", u"aBanners{2}:=\"Conference week\"",
    u"aStarts{3}:=!28/04/2021!", u"aBanners{3}:=\"Holiday\"",
    u"ARRAY DATE(aIconDates;1)",
    u"ARRAY LONGINT(aIconNumbers;1)",
    u"aIconDates{1}:=!14/04/2021!",
    u"aIconNumbers{1}:=700",  // the picture resource kIconResource
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder>\n", argv[0]);
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/calendar-month.png";
  // Thursday 15 April 2021, 10:00 (the session's clock).
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
  int status = 1;
  try {
    calendar_session::Session session(kWidth, kHeight, 1618480800000, [](hostsim::Host& host) {
      host.AddModel<hostsim::ResourceModel>().AddResource(hostsim::ResourceModel::kDatabaseFilePath,
                                                           FourCharCode("PICT"), kIconResource, IconPng());
    });
    calendar_session::SessionArea calendar(session, PA_AreaRect{0, 0, kHeight, kWidth});
    VNArea* area = calendar.area();
    VNAdvancedProperties* settings = calendar.settings();
    if (area == nullptr) throw std::runtime_error("no calendar area");

    for (const char16_t* statement : kStatements)
      session.host().FindModel<hostsim::LanguageModel>()->runtime().Execute(statement);
    settings->event_dates.SetCString("aDates");
    settings->event_text.SetCString("aTexts");
    settings->event_times.SetCString("aTimes");
    settings->banner_start_dates.SetCString("aStarts");
    settings->banner_end_dates.SetCString("aEnds");
    settings->banner_text.SetCString("aBanners");
    settings->icon_dates.SetCString("aIconDates");
    settings->icon_numbers.SetCString("aIconNumbers");
    settings->show_time = 1;
    settings->event_marker = 1;
    settings->highlight_mode = 1;
    settings->banner_frame = 1;
    area->SetShowsMonthPrefix(true);
    RWValue range;
    range.SetDate(1, 4, 2021);
    area->SetProperty(PSCode("datS"), range);
    range.SetDate(1, 5, 2021);  // the end is the first day after the range
    area->SetProperty(PSCode("datE"), range);
    area->SetUnusedDaysMode(1);
    SetColour(area->GetStyle(1, 0), PSCode("bclr"), 0xFFFFFFFFu);
    SetColour(area->GetStyle(3, 0), PSCode("bclr"), 0xFFE4E4E4u);
    SetColour(area->GetStyle(4, 0), PSCode("bclr"), 0xFFFFF2C0u);
    SetColour(area->GetStyle(6, 0), PSCode("bclr"), 0xFFD6E4F5u);
    SetColour(area->GetStyle(8, 0), PSCode("bclr"), 0xFFBFDDBFu);

    // A special day: its number in a style of its own.
    if (gVNSpecialDays == nullptr) gVNSpecialDays = new RWArray<VNSpecialDay>();
    auto* holiday = new VNSpecialDay();
    RWValue date;
    date.SetDate(5, 4, 2021);  // Easter Monday
    holiday->SetProperty(PSCode("date"), date);
    SetColour(&holiday->Style(), PSCode("tclr"), 0xFFC00000u);
    RWValue bold;
    bold.SetLong(1);
    holiday->Style().SetProperty(PSCode("styF"), bold);
    gVNSpecialDays->Append(holiday);

    settings->changed = 1;
    settings->SyncFromArrays();
    calendar.Update();  // builds the grid
    auto* view = static_cast<VNOldMonthView*>(area->View());
    view->DaySelection().Set(2 * 7 + 4);  // Friday 16 April
    calendar.Update();

    const std::vector<std::uint8_t> png = WindowPng(session.window(), kWidth, kHeight);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr && !png.empty() && std::fwrite(png.data(), 1, png.size(), file) == png.size()) status = 0;
    if (file != nullptr && std::fclose(file) != 0) status = 1;
    std::printf("calendar month view (%zu events, %zu banner pieces): %s\n", view->TimedItems().Count(),
                view->BannerPieces().Count(), path.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  GdiplusShutdown(token);
  if (status != 0) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return status;
}
