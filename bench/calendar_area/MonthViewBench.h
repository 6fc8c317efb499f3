// The setting of the month view benchmarks: one calendar area in this process (CalendarSession.h)
// bound to host arrays of events, banners and icons made straight in the host's variable store
// (the same seeded calendar every run).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CICalendarManager.h"
#include "CICalendarProperty.h"
#include "CICalendarVEvent.h"
#include "CalendarSession.h"
#include "VarValues.h"
#include "VariableModel.h"
#include "VariableStore.h"
#include "area/display/VNCalendar.h"
#include "area/monthview/VNOldMonthView.h"
#include "core/PSPropertyInfo.h"
#include "gdiplus/draw_log.h"

namespace monthbench {

struct Calendar {
  int events = 0;   // timed events
  int banners = 0;  // all-day events
  int icons = 0;
};

// The area binds host arrays by row counts of 16 bits: a group holds up to 32,767 rows. The
// events beyond this many go into further calendars of this many events that the area shows
// beside its own, as a calendar loaded from iCalendar text would be shown.
constexpr int kRowsPerArray = 30000;

class MonthViewBench {
 public:
  MonthViewBench(int16_t width, int16_t height)
      : fonts_(UseRepositoryFonts()),
        session_(width, height, 1620900000000),  // 2021-05-13 10:00 UTC
        area_(session_, PA_AreaRect{0, 0, height, width}) {
    tkgdip::SetDrawLogEnabled(false);
    settings_ = area_.settings();
    // May 2021: six weeks from Sunday 25 April to Saturday 5 June.
    RWValue date;
    date.SetDate(1, 5, 2021);
    Area().SetProperty(PSCode("datS"), date);
    date.SetDate(1, 6, 2021);
    Area().SetProperty(PSCode("datE"), date);
  }

  // Host arrays of that many rows, bound by the settings and read into the calendar.
  void Fill(const Calendar& c) {
    std::mt19937 random(20210501);
    auto day = [&random] { return static_cast<int16_t>(random() % 42); };  // from 25 April
    auto dateOf = [](int16_t offset) {  // days from 25 April
      int16_t d = static_cast<int16_t>(25 + offset), m = 4;
      if (d > 30) { d = static_cast<int16_t>(d - 30); m = 5; }
      if (m == 5 && d > 31) { d = static_cast<int16_t>(d - 31); m = 6; }
      return PA_VarDate{d, m, 2021};
    };
    std::vector<PA_VarDate> dates, starts, ends, iconDates;
    std::vector<int32_t> times, iconNumbers;
    std::vector<std::u16string> texts, bannerTexts;
    const char16_t* const kWords[] = {u"Meeting", u"Call", u"Review", u"Lunch", u"Dentist", u"Planning", u"Standup"};
    for (int i = 0; i < c.events; ++i) {
      dates.push_back(dateOf(day()));
      times.push_back(static_cast<int32_t>(8 * 3600 + (random() % 40) * 900));
      texts.push_back(std::u16string(kWords[random() % 7]) + u" " + std::u16string(1, char16_t(u'A' + i % 26)));
    }
    std::vector<PA_VarDate> moreDates;
    std::vector<int32_t> moreTimes;
    std::vector<std::u16string> moreTexts;
    if (dates.size() > static_cast<size_t>(kRowsPerArray)) {
      moreDates.assign(dates.begin() + kRowsPerArray, dates.end());
      moreTimes.assign(times.begin() + kRowsPerArray, times.end());
      moreTexts.assign(texts.begin() + kRowsPerArray, texts.end());
      dates.resize(kRowsPerArray);
      times.resize(kRowsPerArray);
      texts.resize(kRowsPerArray);
    }
    for (int i = 0; i < c.banners; ++i) {
      const int16_t first = day();
      starts.push_back(dateOf(first));
      ends.push_back(dateOf(static_cast<int16_t>(std::min(41, first + static_cast<int>(random() % 5)))));
      bannerTexts.push_back(u"Trip " + std::u16string(1, char16_t(u'A' + i % 26)));
    }
    for (int i = 0; i < c.icons; ++i) {
      iconDates.push_back(dateOf(day()));
      iconNumbers.push_back(kGenericPopupPicture);
    }
    Declare(u"aDates", eVK_ArrayDate, dates);
    Declare(u"aTimes", eVK_ArrayLongint, times);
    DeclareTexts(u"aTexts", texts);
    Declare(u"aStarts", eVK_ArrayDate, starts);
    Declare(u"aEnds", eVK_ArrayDate, ends);
    DeclareTexts(u"aBanners", bannerTexts);
    Declare(u"aIconDates", eVK_ArrayDate, iconDates);
    Declare(u"aIconNumbers", eVK_ArrayLongint, iconNumbers);
    VNAdvancedProperties& s = *settings_;
    s.event_dates.SetCString("aDates");
    s.event_times.SetCString("aTimes");
    s.event_text.SetCString("aTexts");
    s.banner_start_dates.SetCString("aStarts");
    s.banner_end_dates.SetCString("aEnds");
    s.banner_text.SetCString("aBanners");
    s.icon_dates.SetCString("aIconDates");
    s.icon_numbers.SetCString("aIconNumbers");
    s.show_time = 1;
    s.event_marker = 1;
    s.changed = 1;
    s.SyncFromArrays();
    AddCalendars(moreDates, moreTimes, moreTexts);
  }

  // Calendars of up to kRowsPerArray timed events each, made as the binding makes a row's
  // event, shown by the area beside its own (the ones of an earlier fill go). Called after the
  // binding, which marks the view for rebuild and empties the area's list of calendars shown.
  void AddCalendars(const std::vector<PA_VarDate>& dates, const std::vector<int32_t>& times,
                    const std::vector<std::u16string>& texts) {
    calendars_.clear();
    const iCal::CICalendarTimezone zone = iCal::CICalendarManager::DefaultTimezone();
    for (size_t i = 0; i < dates.size(); ++i) {
      if (i % kRowsPerArray == 0) {
        calendars_.push_back(std::make_unique<VNCalendar>());
        Area().CalendarIds().push_back(calendars_.back()->GetRef());
      }
      VNCalendar& calendar = *calendars_.back();
      auto* event = new iCal::CICalendarVEvent(calendar.GetRef(), calendar.NextSerial());
      iCal::CICalendarDateTime start(dates[i].year, dates[i].month, dates[i].day, 0, 0, 0, &zone);
      start.SetSeconds(times[i]);
      start.Normalise();
      event->AddProperty(iCal::CICalendarProperty("DTSTART", start));
      event->Finalise();
      std::string summary;
      for (const char16_t unit : texts[i]) summary += static_cast<char>(unit);  // ASCII words
      event->SetSummary(cdstring(summary.c_str()));
      calendar.AddNewVEvent(event);
    }
  }

  // The update event: the off-screen drawing and its copy onto the window.
  void Update() { area_.Update(); }

  VNArea& Area() { return *area_.area(); }
  VNOldMonthView& View() { return *static_cast<VNOldMonthView*>(Area().View()); }

 private:
  template <class T>
  void Declare(const std::u16string& name, uint8_t kind, const std::vector<T>& values) {
    PA_VarBlock* array = NewArray(name, kind, values.size());
    auto* data = reinterpret_cast<unsigned char*>(*array->value.array.elements);
    for (size_t i = 0; i < values.size(); ++i) std::memcpy(data + (i + 1) * sizeof(T), &values[i], sizeof(T));
  }
  void DeclareTexts(const std::u16string& name, const std::vector<std::u16string>& values) {
    PA_VarBlock* array = NewArray(name, eVK_ArrayText, values.size());
    auto* data = reinterpret_cast<unsigned char*>(*array->value.array.elements);
    for (size_t i = 0; i < values.size(); ++i) {
      const PA_Unistring text = session_.host().strings().Create(values[i], hostsim::kHostOwner);
      std::memcpy(data + (i + 1) * sizeof text, &text, sizeof text);
    }
  }
  PA_VarBlock* NewArray(const std::u16string& name, uint8_t kind, size_t count) {
    hostsim::VariableStore& store = session_.host().FindModel<hostsim::VariableModel>()->store();
    store.DeclareArray(hostsim::Scope::Process, name, kind, static_cast<int32_t>(count));
    return store.FindMutable(hostsim::Scope::Process, name);
  }

  // The fonts the tests use, set before the plug-in starts GDI+.
  static bool UseRepositoryFonts() {
    if (std::getenv("FONTCONFIG_FILE") == nullptr) setenv("FONTCONFIG_FILE", TK_SOURCE_DIR "/tools/fonts/fonts.conf", 1);
    return true;
  }

  bool fonts_;
  calendar_session::Session session_;
  calendar_session::SessionArea area_;
  VNAdvancedProperties* settings_ = nullptr;
  std::vector<std::unique_ptr<VNCalendar>> calendars_;  // declared last: gone before the area
};

}  // namespace monthbench
