#include "area/module/VNModuleState.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "CICalendar.h"
#include "CICalendarDateTime.h"
#include "CICalendarManager.h"
#include "CICalendarTimezoneDatabase.h"
#include "area/display/VNSpecialDay.h"
#include "area/dragdrop/VNDragState.h"
#include "area/module/VNResources.h"
#include "area/object/VNArea.h"
#include "area/popups/VNPopupRegistry.h"
#include "core/VNStyleList.h"
#include "portable/WideText.h"
#include "win32/kernel32_text.h"

int32_t gHostVersion = 0;
HINSTANCE gModuleInstance = nullptr;
ULONG_PTR gGdiplusToken = 0;

iCal::CICalendarManager* gCalendarManager = nullptr;
XF::UString* gDayNames = nullptr;
XF::UString* gShortDayNames = nullptr;
XF::UString* gMonthNames = nullptr;
XF::UString* gShortMonthNames = nullptr;
int32_t gLocaleFirstDayOfWeek = 0;

namespace {

bool gBuilt = false;

// Units of the buffer each locale name is read into (the last one is always 0).
constexpr int kNameUnits = 64;
constexpr LCTYPE kSundayName = LOCALE_SDAYNAME1 + 6;
constexpr LCTYPE kSundayShortName = LOCALE_SABBREVDAYNAME1 + 6;

void FreeNameTables() {
  for (XF::UString** table : {&gDayNames, &gShortDayNames, &gMonthNames, &gShortMonthNames}) {
    delete[] *table;
    *table = nullptr;
  }
}

// What an interrupted build left behind, so that the next build starts clean.
void DiscardPartialState() {
  FreeNameTables();
  delete gCalendarManager;
  gCalendarManager = nullptr;
}

void ReadLocaleName(LCTYPE type, XF::UString& out) {
  char16_t buffer[kNameUnits] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, type, tkport::AsWCHAR(buffer), kNameUnits);
  buffer[kNameUnits - 1] = 0;
  out.SetUTF16(buffer, -1);
}

void LoadTimezones() {
  XF::UString path;
  GetResourcesFolder(path, 3);
  path.AppendUTF8(iCal::kTimezoneDatabaseFileName);
  // Owned here: the load can throw (out of memory), and the copy must go with it.
  const std::unique_ptr<char, decltype(&std::free)> utf8(path.NewUTF8Copy(), &std::free);
  if (utf8 != nullptr) iCal::LoadTimezoneDatabase(utf8.get());  // a missing file leaves no zones
}

int32_t LocaleFirstDayOfWeek() {
  // The locale counts from Monday (0) to Sunday (6); the plug-in from Sunday (0). A locale that
  // gives no answer starts the week on Sunday.
  DWORD monday0 = 6;
  char16_t units[2] = {0, 0};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER, tkport::AsWCHAR(units), 2) == 2)
    std::memcpy(&monday0, units, sizeof monday0);
  return static_cast<int32_t>((static_cast<uint64_t>(monday0) + 1) % 7);
}

void ReadNameTables() {
  gDayNames = new XF::UString[7];
  gShortDayNames = new XF::UString[7];
  gMonthNames = new XF::UString[12];
  gShortMonthNames = new XF::UString[12];
  ReadLocaleName(kSundayShortName, gShortDayNames[0]);
  ReadLocaleName(kSundayName, gDayNames[0]);
  for (int day = 1; day < 7; ++day) {
    ReadLocaleName(LOCALE_SABBREVDAYNAME1 + static_cast<LCTYPE>(day - 1), gShortDayNames[day]);
    ReadLocaleName(LOCALE_SDAYNAME1 + static_cast<LCTYPE>(day - 1), gDayNames[day]);
  }
  for (int month = 0; month < 12; ++month) {
    ReadLocaleName(LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(month), gShortMonthNames[month]);
    ReadLocaleName(LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(month), gMonthNames[month]);
  }
  // Locales that abbreviate months as numbers get the first three units of the full names.
  if (gShortMonthNames[0].Length() > 0 && gShortMonthNames[0].Data()[0] == u'1') {
    for (int month = 0; month < 12; ++month) gShortMonthNames[month] = gMonthNames[month].Substring(0, 3);
  }
}

}  // namespace

bool HostIs5120OrLater() {
  return static_cast<uint16_t>(static_cast<uint32_t>(gHostVersion) & 0xFFFFu) >= 5120;
}

bool ModuleGlobalsBuilt() { return gBuilt; }

void InitModuleGlobals() {
  if (gBuilt) return;
  DiscardPartialState();
  gCalendarManager = new iCal::CICalendarManager();
  gCalendarManager->InitManager();
  LoadTimezones();
  gFirstDayOfWeek = LocaleFirstDayOfWeek();
  ReadNameTables();
  gLocaleFirstDayOfWeek = gFirstDayOfWeek;
  gBuilt = true;
}

void DisposeModuleGlobals() {
  gBuilt = false;
  VNArea::DeleteAllAreas();
  for (VNPopupKind kind : {VNPopupKind::Date, VNPopupKind::Time, VNPopupKind::Color, VNPopupKind::Picture})
    DisposePopupRegistry(kind);
  DisposePictureCache();
  DisposeDefaultStyles();
  delete gVNSpecialDays;
  gVNSpecialDays = nullptr;
  FreeNameTables();
  iCal::CICalendar::DeleteAllCalendars();
  delete gCalendarManager;
  gCalendarManager = nullptr;
  gDragText.Clear();
}
