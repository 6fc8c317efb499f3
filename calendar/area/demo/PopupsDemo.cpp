// Demonstration: the calendar plug-in loaded by the host simulator draws its four popups (colour,
// date, time and picture) in one form window, which goes to calendar-popups.png; then a calendar
// area of the demo month, fed with events from host arrays, is turned into a picture by routine
// 57, and the picture's enhanced metafile, played at its size, goes to
// calendar-month-picture.png. Usage: PopupsDemo <out folder>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "AreaModel.h"
#include "WindowPng.h"
#include "FormsModel.h"
#include "Host.h"
#include "LanguageModel.h"
#include "MethodModel.h"
#include "ResourceModel.h"
#include "VarValues.h"
#include "VariableModel.h"
#include "gdiplus/gdiplus_flat.h"
#include "settings_forms.h"
#include "win32/gdi32.h"
#include "win32/system_clock.h"

namespace {

const std::string kPlugin =
    std::string(TK_BINARY_DIR) + "/bundles/Vintrel.bundle/Contents/Linux64/Vintrel.TKX";
// 2021-04-15 10:00:00 UTC: the demo month is April 2021.
constexpr int64_t kDemoNow = 1618480800000;
constexpr int16_t kFormWidth = 460;
constexpr int16_t kFormHeight = 150;

int64_t HandleValue(const void* handle) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)); }

// An enhanced metafile played at its frame's size, as PNG bytes.
std::vector<uint8_t> MetafilePng(const std::vector<uint8_t>& bytes, int width, int height) {
  HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  if (metafile == nullptr) throw std::runtime_error("the area's picture is no enhanced metafile");
  std::vector<uint8_t> png = PngOf(width, height, [&](GpGraphics* graphics) {
    HDC copy = nullptr;
    GdipGetDC(graphics, &copy);
    const RECT bounds{0, 0, width, height};
    PlayEnhMetaFile(copy, metafile, &bounds);
    GdipReleaseDC(graphics, copy);
  });
  DeleteEnhMetaFile(metafile);
  return png;
}

// A round icon of one colour, for the picture popup's picture resources.
std::vector<uint8_t> Icon(ARGB colour) {
  return PngOf(32, 32, [&](GpGraphics* graphics) {
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(colour, &brush);
    GdipFillEllipse(graphics, brush, 2, 2, 28, 28);
    GdipDeleteBrush(brush);
  });
}

// The form's background with a caption under each popup (the host's own drawing).
void DrawForm(HWND window, const std::vector<std::pair<const char16_t*, float>>& captions) {
  GpGraphics* graphics = nullptr;
  if (GdipCreateFromHWND(window, &graphics) != Ok) return;
  GdipGraphicsClear(graphics, 0xFFF4F4F4u);
  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  GpSolidFill* brush = nullptr;
  GdipCreateFontFamilyFromName(u"Segoe UI", nullptr, &family);
  GdipCreateFont(family, 11, 0, UnitPixel, &font);
  GdipCreateSolidFill(0xFF303030u, &brush);
  for (const auto& [text, left] : captions) {
    const GpRectF box{left, 118, 100, 20};
    GdipDrawString(graphics, text, -1, font, &box, nullptr, brush);
  }
  GdipDeleteBrush(brush);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
  GdipDeleteGraphics(graphics);
}

// The demo month's events, as a form's method would fill the host's arrays.
const char16_t* const kMonthStatements[] = {
    u"ARRAY DATE(aDates;9)", u"ARRAY TEXT(aTexts;9)", u"ARRAY LONGINT(aTimes;9)",
    u"aDates{1}:=!06/04/2021!", u"aTexts{1}:=\"Dentist\"", u"aTimes{1}:=34200",
    u"aDates{2}:=!12/04/2021!", u"aTexts{2}:=\"Team meeting\"", u"aTimes{2}:=36000",
    u"aDates{3}:=!12/04/2021!", u"aTexts{3}:=\"Lunch with Anna\"", u"aTimes{3}:=45000",
    u"aDates{4}:=!15/04/2021!", u"aTexts{4}:=\"Release review\"", u"aTimes{4}:=37800",
    u"aDates{5}:=!20/04/2021!", u"aTexts{5}:=\"Standup\"", u"aTimes{5}:=32400",
    u"aDates{6}:=!22/04/2021!", u"aTexts{6}:=\"Design review\"", u"aTimes{6}:=36000",
    u"aDates{7}:=!22/04/2021!", u"aTexts{7}:=\"Customer call\"", u"aTimes{7}:=39600",
    u"aDates{8}:=!27/04/2021!", u"aTexts{8}:=\"Board meeting\"", u"aTimes{8}:=50400",
    u"aDates{9}:=!29/04/2021!", u"aTexts{9}:=\"Tax return\"", u"aTimes{9}:=61200",
};

// The area's design-time settings name the arrays: the designer's session of the settings dialog,
// whose blob the host keeps for the area's creation.
void NameMonthArrays(hostsim::FormsModel& forms, hostsim::PluginArea& area) {
  using hostsim::FormValue;
  using hostsim::ScriptStep;
  forms.ScriptNextDialog({ScriptStep::Set(u"vn_event_dates", FormValue::Text(u"aDates")),
                          ScriptStep::Set(u"vn_event_text", FormValue::Text(u"aTexts")),
                          ScriptStep::Set(u"vn_event_times", FormValue::Text(u"aTimes")),
                          ScriptStep::Set(u"vn_show_time", FormValue::Long(1)), ScriptStep::Validate()});
  if (!area.EditAdvancedProperties()) throw std::runtime_error("the settings dialog handed nothing over");
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (bytes.empty() || !out) throw std::runtime_error("cannot write " + path);
}

void RoutineWithShort(hostsim::Host& host, hostsim::Module& module, int32_t routine, int64_t reference,
                      int16_t value) {
  hostsim::RoutineCall call(host);
  call.AddLong(static_cast<int32_t>(reference));
  call.AddShort(value);
  module.Call(routine, call);
}

void DrawPopups(const std::string& folder) {
  hostsim::Host host;
  auto& areas = host.AddModel<hostsim::AreaModel>();
  auto& resources = host.AddModel<hostsim::ResourceModel>();
  const ARGB iconColours[] = {0xFFD64541u, 0xFF3A7BD5u, 0xFF45A95Au};
  for (int i = 0; i < 3; ++i)
    resources.AddResource(hostsim::ResourceModel::kDatabaseFilePath, 0x50494354 /* 'PICT' */, 101 + i,
                          Icon(iconColours[i]));
  auto* methods = host.FindModel<hostsim::MethodModel>();
  methods->AddCommand(33, u"Current date", [](hostsim::MethodCall& call) { call.ReturnDate(15, 4, 2021); });
  methods->AddCommand(178, u"Current time", [](hostsim::MethodCall& call) {
    call.result->kind = eVK_Time;
    call.result->value.time = 10 * 3600;
  });
  hostsim::Module& module = host.Load(kPlugin);

  HWND form = tkwin::CreateTestWindow(kFormWidth, kFormHeight);
  DrawForm(form, {{u"Colour popup", 20}, {u"Date popup", 130}, {u"Time popup", 240}, {u"Picture popup", 350}});
  const struct {
    int32_t routine;
    PA_AreaRect rect;
  } popups[] = {{12, {40, 20, 70, 100}}, {8, {30, 130, 80, 180}}, {19, {30, 240, 80, 290}}, {15, {20, 350, 100, 430}}};
  std::vector<hostsim::PluginArea*> placed;
  for (const auto& popup : popups) {
    hostsim::PluginArea& area = areas.AddArea(module, popup.routine, u"vPopup", u"oPopup", popup.rect);
    area.PlaceInWindow(form);
    area.Send(16);
    placed.push_back(&area);
  }
  RoutineWithShort(host, module, 13, placed[0]->reference(), 3);  // the palette's orange
  PA_VarBlock icons = hostsim::EmptyValue(host, eVK_ArrayInteger, 3, hostsim::kHostOwner);
  for (int16_t i = 1; i <= 3; ++i) reinterpret_cast<int16_t*>(*icons.value.array.elements)[i] = int16_t(100 + i);
  host.FindModel<hostsim::VariableModel>()->store().Assign(hostsim::Scope::Process, u"aIcons", icons);
  hostsim::RoutineCall array(host);
  array.AddLong(static_cast<int32_t>(placed[3]->reference()));
  array.AddText(u"aIcons");
  array.AddShort(3);
  module.Call(16, array);
  RoutineWithShort(host, module, 17, placed[3]->reference(), 2);
  for (hostsim::PluginArea* area : placed) {
    hostsim::AreaEventInput update;
    update.value = HandleValue(area->deviceContext());
    area->Send(6, update);
  }
  const std::string path = folder + "/calendar-popups.png";
  Write(path, WindowPng(form, kFormWidth, kFormHeight));
  std::printf("calendar popups in a form: %s\n", path.c_str());
  host.UnloadAll();
  tkwin::DestroyTestWindow(form);
}

void PictureOfTheMonth(const std::string& folder) {
  hostsim::Host host;
  auto& areas = host.AddModel<hostsim::AreaModel>();
  auto& forms = host.AddModel<hostsim::FormsModel>();
  calendar_forms::DefineCalendarForms(forms);
  hostsim::Module& module = host.Load(kPlugin);
  for (const char16_t* statement : kMonthStatements)
    host.FindModel<hostsim::LanguageModel>()->runtime().Execute(statement);
  constexpr int16_t kWidth = 700;
  constexpr int16_t kHeight = 480;
  hostsim::PluginArea& area = areas.AddArea(module, 1, u"vCalendar", u"oCalendar", {0, 0, kHeight, kWidth});
  NameMonthArrays(forms, area);
  area.Send(16);
  hostsim::RoutineCall call(host);
  call.AddLong(static_cast<int32_t>(area.reference()));
  call.ExpectResult(hostsim::ResultType::Picture);
  module.Call(57, call);
  const hostsim::PictureInfo* picture = host.pictures().Find(call.ResultPicture());
  if (picture == nullptr) throw std::runtime_error("routine 57 gave no picture");
  const std::string path = folder + "/calendar-month-picture.png";
  Write(path, MetafilePng(picture->bytes, picture->width, picture->height));
  std::printf("calendar month as a picture (%s, %d x %d, %zu bytes): %s\n", hostsim::PictureFormatName(picture->format),
              picture->width, picture->height, picture->bytes.size(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder>\n", argv[0]);
    return 2;
  }
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
  tkwin::SetClock(1000000, kDemoNow);
  int status = 0;
  try {
    DrawPopups(argv[1]);
    PictureOfTheMonth(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 1;
  }
  GdiplusShutdown(token);
  return status;
}
