// Demonstration: a calendar area's month view, April 2021 on a fixed day (Thursday the 15th),
// bound to host arrays: timed events with their times and markers, three banners (one running
// into the next week), an icon (a picture resource of the host's database), a special day, a selected day and a day with more events than
// it shows (scroll marks). The plug-in's code runs in this process over the host simulator (as
// the probe module); the window's pixels go to calendar-month.png. Usage: MonthDemo <out folder>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "AreaModel.h"
#include "Host.h"
#include "HostCall.h"
#include "LanguageModel.h"
#include "ResourceModel.h"
#include "TKPluginAPI.h"
#include "area/PluginMain.h"
#include "area/VNAdvancedProperties.h"
#include "area/VNArea.h"
#include "area/VNModuleState.h"
#include "area/VNOldMonthView.h"
#include "area/VNResources.h"
#include "area/VNSpecialDay.h"
#include "core/PSPropertyInfo.h"
#include "core/RWStyle.h"
#include "gdiplus/gdiplus_flat.h"
#include "win32/gdi32.h"
#include "win32/system_clock.h"
#include "win32/user32.h"

namespace {

constexpr int16_t kWidth = 900;
constexpr int16_t kHeight = 620;
constexpr int32_t kIconResource = 700;

// The window's pixels as PNG bytes.
std::vector<std::uint8_t> WindowPng(HWND window) {
  std::vector<std::uint8_t> png;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(kWidth, kHeight, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok) return png;
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(bitmap, &graphics);
  HDC copy = nullptr;
  GdipGetDC(graphics, &copy);
  HDC source = GetDC(window);
  BitBlt(copy, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
  GdipReleaseDC(graphics, copy);
  GdipDeleteGraphics(graphics);
  tkgdip::EncodePng(bitmap, png);
  GdipDisposeImage(bitmap);
  return png;
}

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
  setenv("TZ", "UTC", 1);
  tzset();
  tkwin::SetClock(1000000, 1618480800000);  // Thursday 15 April 2021, 10:00
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
  int status = 1;
  try {
    hostsim::Host host;
    host.AddModel<hostsim::AreaModel>();
    host.AddModel<hostsim::ResourceModel>().AddResource(hostsim::ResourceModel::kDatabaseFilePath,
                                                         FourCharCode("PICT"), kIconResource, IconPng());
    hostsim::Module& probe = host.Load(std::string(TK_BINARY_DIR) + "/bundles/TKProbe.bundle/Contents/Linux64/TKProbe.TKX");
    gCallTK = reinterpret_cast<HostCallback>(probe.callback());
    gHostVersion = 5120;
    PluginMain(-1, nullptr);
    gModulePath.SetCString(TK_BINARY_DIR "/bundles/Vintrel.bundle/Contents/Linux64/Vintrel.TKX");
    HWND window = tkwin::CreateTestWindow(kWidth, kHeight);
    HDC dc = GetDC(window);

    // The area, as the host creates it on a form.
    PA_AreaRect rect{0, 0, kHeight, kWidth};
    PA_AreaPropertiesBlock properties{};
    properties.window = static_cast<int64_t>(reinterpret_cast<intptr_t>(window));
    properties.deviceContext = static_cast<int64_t>(reinterpret_cast<intptr_t>(dc));
    int64_t reference = 0;
    auto send = [&](int16_t code, int64_t value) {
      PA_AreaEventBlock record{};
      record.eventCode = code;
      record.value = code == 16 ? static_cast<int64_t>(reinterpret_cast<intptr_t>(&properties)) : value;
      PA_Unistring name{0, nullptr, 0, 0};
      int64_t unused = 0;
      void* parameters[6] = {&record, &rect, &name, &reference, &unused, &name};
      int64_t result = 0;
      PluginBlock block{parameters, &result, nullptr};
      PluginMain(1, &block);
    };
    send(16, 0);
    VNArea* area = VNArea::FindArea(static_cast<int32_t>(reference));
    VNAdvancedProperties* settings = area->GetAdvancedProperties(true);
    std::unique_ptr<VNAdvancedProperties> own;
    if (settings == nullptr) {  // areas that keep no record of their own get one here
      own = std::make_unique<VNAdvancedProperties>();
      own->owner = area;
      own->SetDefaults();
      area->SetAdvancedProperties(own.get());
      settings = own.get();
    }

    for (const char16_t* statement : kStatements) host.FindModel<hostsim::LanguageModel>()->runtime().Execute(statement);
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
    gVNSpecialDays = gVNSpecialDays != nullptr ? gVNSpecialDays : new RWArray<VNSpecialDay>();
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
    send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)));  // builds the grid
    auto* view = static_cast<VNOldMonthView*>(area->View());
    view->DaySelection().Set(2 * 7 + 4);  // Friday 16 April
    send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)));

    const std::vector<std::uint8_t> png = WindowPng(window);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr && !png.empty() && std::fwrite(png.data(), 1, png.size(), file) == png.size()) status = 0;
    if (file != nullptr && std::fclose(file) != 0) status = 1;
    std::printf("calendar month view (%zu events, %zu banner pieces): %s\n", view->TimedItems().Count(),
                view->BannerPieces().Count(), path.c_str());

    if (own != nullptr) area->SetAdvancedProperties(nullptr);
    own.reset();
    send(17, 0);
    PluginMain(-2, nullptr);
    gCallTK = nullptr;
    ReleaseDC(window, dc);
    tkwin::DestroyTestWindow(window);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  GdiplusShutdown(token);
  if (status != 0) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return status;
}
