// The binding of an area to host arrays: the array names are looked up as host variables, each
// group (events, event times, event styling, icons, icon sizes, banners, banner styling) is
// checked for usable array kinds, and the area's calendar is rebuilt with one event per row of
// the banner arrays, then one per row of the event arrays.
//
// The resolved records are deep copies the record owns: each is released before its name is
// resolved again and when the record goes (its destructor), so nothing the host handed over is
// left behind. Rows come from host data: every element is read through the checked readers of
// VNHostArrays.h, and a missing element reads as the null date, 0 or an empty text.
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "CICalendarManager.h"
#include "CICalendarProperty.h"
#include "CICalendarVEvent.h"
#include "TKPluginAPI.h"
#include "area/binding/VNHostArrays.h"
#include "area/monthview/VNOldMonthView.h"
#include "area/object/VNArea.h"
#include "area/settings/CAPDialog.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/CDialog.h"
#include "core/PSPropertyInfo.h"
#include "core/RWColor.h"

namespace {

constexpr int32_t kFontName = PSCode("fnam");
constexpr int32_t kSize = PSCode("size");
constexpr int32_t kStyleBits = PSCode("styF");
constexpr int32_t kTextColour = PSCode("tclr");
constexpr int32_t kBackColour = PSCode("bclr");
constexpr int32_t kLowestColorIndex = -8;
constexpr int32_t kHighestColorIndex = 256;

bool IsDateArray(const PA_VarBlock& v) { return v.kind == eVK_ArrayDate; }
// The older text-array kinds pass the checks, though their elements read as empty.
bool IsTextArray(const PA_VarBlock& v) { return UnifyVarKind(v.kind) == eVK_ArrayText; }
bool IsNumberArray(const PA_VarBlock& v) {
  return v.kind == eVK_ArrayReal || v.kind == eVK_ArrayInteger || v.kind == eVK_ArrayLongint;
}
bool IsTimeArray(const PA_VarBlock& v) { return v.kind == eVK_ArrayTime || v.kind == eVK_ArrayLongint; }

using KindTest = bool (*)(const PA_VarBlock&);
struct Requirement {
  XF::UString VNAdvancedProperties::*name;
  VNResolvedArray slot;
  KindTest kind;
};

// Rows are numbered in 16 bits: an array of more elements than they reach gives no rows (its
// count cut to 16 bits would give a few rows of a much longer array).
int16_t RowCount(const PA_VarBlock& text) {
  if (!PA_IsArrayVariable(&text)) return -1;
  const int32_t count = PA_GetArrayNbElements(text);
  return count <= INT16_MAX ? static_cast<int16_t>(count) : 0;
}

void SetLong(iCal::CICalendarVEvent& event, int32_t code, int32_t value) {
  RWValue v;
  v.SetLong(value);
  event.SetProperty(code, v);
}

// 'tclr' or 'bclr' from a host colour index, only when the index has a palette colour.
void SetPaletteColour(iCal::CICalendarVEvent& event, int32_t code, int32_t index) {
  uint32_t argb = 0;
  if (index < kLowestColorIndex || index > kHighestColorIndex || !GetPaletteColor(argb, index - kLowestColorIndex))
    return;
  SetLong(event, code, static_cast<int32_t>(argb));
}

// The text settings of one row: a font name when not empty, the size always, the style bits
// (masked with 7) when 0 or more, the text colour when the palette has one.
void ApplyRowStyle(iCal::CICalendarVEvent& event, const PA_VarBlock& fonts, const PA_VarBlock& sizes,
                   const PA_VarBlock& styles, const PA_VarBlock& colours, int32_t row) {
  XF::UString font;
  HostTextInArray(fonts, row, font);
  if (!font.IsEmpty()) {
    RWValue name;
    name.SetUTF16(font.Data(), false);
    event.SetProperty(kFontName, name);
  }
  SetLong(event, kSize, GetNumberInArray(sizes, row, 0));
  const int32_t bits = GetNumberInArray(styles, row, -1);
  if (bits >= 0) SetLong(event, kStyleBits, bits & 7);
  SetPaletteColour(event, kTextColour, GetNumberInArray(colours, row, 0));
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The summary goes to the engine as UTF-8. A surrogate that is not half of a pair becomes U+FFFD
// first: the conversion would write it as three bytes that are no UTF-8 (which the engine would
// write into calendar files), or drop it at the end.
void SetSummary(iCal::CICalendarVEvent& event, const XF::UString& host) {
  std::u16string units(host.Data() != nullptr ? host.Data() : u"", static_cast<size_t>(host.Length()));
  for (size_t i = 0; i < units.size(); ++i) {
    if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
      units[i] = 0xFFFD;
    }
  }
  XF::UString text;
  text.SetUTF16(units.data(), static_cast<int32_t>(units.size()));
  char* utf8 = text.NewUTF8Copy();
  event.SetSummary(cdstring(utf8 != nullptr ? utf8 : ""));
  std::free(utf8);
}

iCal::CICalendarDateTime DateOnly(const VNHostDate& d, const iCal::CICalendarTimezone& zone) {
  return iCal::CICalendarDateTime(d.year, d.month, d.day, &zone);
}

}  // namespace

int16_t VNAdvancedProperties::ResolveArrayName(const XF::UString& name, PA_VarBlock& resolved) {
  if (name.IsEmpty()) return -2;
  // Looked up before the slot is emptied: host code that the lookup runs may resolve this name
  // again (routine 44 on the icons), and what it leaves in the slot is then released here, not
  // overwritten.
  PA_VarBlock found = gAdvancedPropertiesDialogOpen != 0 ? PA_DialTKGetVariable(gCurrentDialog, name.Data())
                                                          : PA_GetVariable(name.Data());
  // An array answered without the storage of all its elements (a host short of memory for the
  // copy) counts as undefined: its group shows nothing rather than rows read past the storage or
  // made of the elements that are missing.
  const bool whole = FitArrayToStorage(found);
  const int16_t result = found.kind == eVK_Undefined || !whole ? -1 : 0;
  // The new record takes the slot before the old one is released: the release is a host call, and
  // host code that it runs may resolve this name again (routine 44 on the icons), which releases
  // what the slot holds then. Released in place, the old record would be released twice and the
  // record of that lookup overwritten here.
  PA_VarBlock previous = resolved;
  resolved = found;
  if (previous.kind != eVK_Undefined) PA_ClearVariable(&previous);
  return result;
}

namespace {

// Resolves each requirement in order; false at the first that does not resolve to its kind.
bool Resolve(VNAdvancedProperties& record, std::initializer_list<Requirement> requirements) {
  for (const Requirement& r : requirements) {
    PA_VarBlock& slot = record.resolved_arrays[r.slot];
    if (record.ResolveArrayName(record.*(r.name), slot) != 0 || !r.kind(slot)) return false;
  }
  return true;
}

}  // namespace

void VNAdvancedProperties::CheckEventArrays() {
  events_valid = Resolve(*this, {{&VNAdvancedProperties::event_dates, kResolvedEventDates, IsDateArray},
                                 {&VNAdvancedProperties::event_text, kResolvedEventText, IsTextArray}})
                     ? 1
                     : 0;
}

void VNAdvancedProperties::CheckEventTimes() {
  event_times_valid =
      events_valid != 0 && Resolve(*this, {{&VNAdvancedProperties::event_times, kResolvedEventTimes, IsTimeArray}})
          ? 1
          : 0;
}

void VNAdvancedProperties::CheckEventStyleArrays() {
  event_styling_valid = events_valid != 0 &&
                                Resolve(*this, {{&VNAdvancedProperties::event_fonts, kResolvedEventFonts, IsTextArray},
                                                {&VNAdvancedProperties::event_sizes, kResolvedEventSizes, IsNumberArray},
                                                {&VNAdvancedProperties::event_styles, kResolvedEventStyles, IsNumberArray},
                                                {&VNAdvancedProperties::event_colors, kResolvedEventColors, IsNumberArray}})
                            ? 1
                            : 0;
}

void VNAdvancedProperties::CheckIconArrays() {
  icons_valid = Resolve(*this, {{&VNAdvancedProperties::icon_dates, kResolvedIconDates, IsDateArray},
                                {&VNAdvancedProperties::icon_numbers, kResolvedIconNumbers, IsNumberArray}})
                    ? 1
                    : 0;
}

void VNAdvancedProperties::CheckIconSizes() {
  icon_sizes_valid =
      icons_valid != 0 && Resolve(*this, {{&VNAdvancedProperties::icon_sizes, kResolvedIconSizes, IsNumberArray}})
          ? 1
          : 0;
}

void VNAdvancedProperties::CheckBannerArrays() {
  banners_valid =
      Resolve(*this, {{&VNAdvancedProperties::banner_start_dates, kResolvedBannerStartDates, IsDateArray},
                      {&VNAdvancedProperties::banner_end_dates, kResolvedBannerEndDates, IsDateArray},
                      {&VNAdvancedProperties::banner_text, kResolvedBannerText, IsTextArray}})
          ? 1
          : 0;
}

void VNAdvancedProperties::CheckBannerStyleArrays() {
  banner_styling_valid =
      banners_valid != 0 &&
              Resolve(*this,
                      {{&VNAdvancedProperties::banner_fonts, kResolvedBannerFonts, IsTextArray},
                       {&VNAdvancedProperties::banner_sizes, kResolvedBannerSizes, IsNumberArray},
                       {&VNAdvancedProperties::banner_styles, kResolvedBannerStyles, IsNumberArray},
                       {&VNAdvancedProperties::banner_foreground_colors, kResolvedBannerForegroundColors, IsNumberArray},
                       {&VNAdvancedProperties::banner_background_colors, kResolvedBannerBackgroundColors,
                        IsNumberArray}})
          ? 1
          : 0;
}

int16_t VNAdvancedProperties::EventRowCount() const {
  return events_valid != 0 ? RowCount(resolved_arrays[kResolvedEventText]) : 0;
}

int16_t VNAdvancedProperties::BannerRowCount() const {
  return banners_valid != 0 ? RowCount(resolved_arrays[kResolvedBannerText]) : 0;
}

void VNAdvancedProperties::SyncFromArrays() {
  if (changed == 0) return;
  // Asked for while the area draws or binds (from a host call of that pass): the next drawing
  // binds, as the flag stays set.
  if (owner != nullptr && owner->IsBusy()) return;
  changed = 0;
  if (owner == nullptr) return;
  const VNArea::BusyScope busy(*owner);
  // Every array is looked up before the calendar is emptied: host code that a lookup runs may lay
  // the view out (a resize, a click), and the view's items point at the calendar's events.
  CheckEventArrays();
  CheckEventTimes();
  CheckEventStyleArrays();
  CheckIconArrays();
  CheckIconSizes();
  CheckBannerArrays();
  CheckBannerStyleArrays();

  VNCalendar& calendar = owner->Calendar();
  calendar.Clear();
  owner->CalendarIds().clear();
  // The view's items point at the events just deleted: it is rebuilt before anything reads them,
  // also when no row adds an event (and so no message marks it).
  owner->SetDirty(true);
  auto* view = dynamic_cast<VNOldMonthView*>(owner->View());
  if (view != nullptr) view->SetNeedsRebuild();

  const int32_t events = EventRowCount();
  if (events != event_count && view != nullptr && view->EventSelection().Count() > 0) {
    view->EventSelection().ClearAll();
    owner->SetDirty(true);
  }
  event_count = events;
  const int32_t banners = BannerRowCount();
  if (banners != banner_count && view != nullptr && view->BannerSelection().Count() > 0) {
    view->BannerSelection().ClearAll();
    owner->SetDirty(true);
  }
  banner_count = banners;

  const iCal::CICalendarTimezone zone = iCal::CICalendarManager::DefaultTimezone();
  const PA_VarBlock* r = resolved_arrays;
  for (int32_t row = 1; row <= banners; ++row) {
    VNHostDate start = HostDateInArray(r[kResolvedBannerStartDates], row);
    VNHostDate end = HostDateInArray(r[kResolvedBannerEndDates], row);
    if (end.month == 0) end = start;
    XF::UString text;
    HostTextInArray(r[kResolvedBannerText], row, text);
    auto* event = new iCal::CICalendarVEvent(calendar.GetRef(), calendar.NextSerial());
    event->SetHostRow(row);
    iCal::CICalendarDateTime first = DateOnly(start, zone);
    iCal::CICalendarDateTime last = DateOnly(end, zone);
    if (last.CompareDateTime(first) < 0) std::swap(first, last);
    last.SetDay(last.GetDay() + 1);
    last.Normalise();
    event->SetStartEnd(first, last);
    SetSummary(*event, text);
    if (banner_styling_valid != 0) {
      ApplyRowStyle(*event, r[kResolvedBannerFonts], r[kResolvedBannerSizes], r[kResolvedBannerStyles],
                    r[kResolvedBannerForegroundColors], row);
      SetPaletteColour(*event, kBackColour, GetNumberInArray(r[kResolvedBannerBackgroundColors], row, 0));
    }
    calendar.AddNewVEvent(event);
  }

  for (int32_t row = 1; row <= events; ++row) {
    const VNHostDate date = HostDateInArray(r[kResolvedEventDates], row);
    XF::UString text;
    HostTextInArray(r[kResolvedEventText], row, text);
    auto* event = new iCal::CICalendarVEvent(calendar.GetRef(), calendar.NextSerial());
    event->SetHostRow(row);
    iCal::CICalendarDateTime start(date.year, date.month, date.day, 0, 0, 0, &zone);
    if (event_times_valid != 0) {
      const int32_t seconds = PA_GetLongintInArray(r[kResolvedEventTimes], row);
      if (seconds != 0) {
        start.SetSeconds(seconds);
        start.Normalise();
      }
    }
    // A row is a point in time: the event has its start alone, and an event without an end or
    // a duration ends where it starts.
    event->AddProperty(iCal::CICalendarProperty("DTSTART", start));
    event->Finalise();
    SetSummary(*event, text);
    if (event_styling_valid != 0)
      ApplyRowStyle(*event, r[kResolvedEventFonts], r[kResolvedEventSizes], r[kResolvedEventStyles],
                    r[kResolvedEventColors], row);
    calendar.AddNewVEvent(event);
  }
}
