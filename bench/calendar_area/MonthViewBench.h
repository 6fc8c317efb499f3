// The setting of the month view benchmarks: the calendar area's code in this process, answered
// by the host simulator as the probe module, one area on a window of the host's, and host arrays
// of events, banners and icons made straight in the host's variable store (the same seeded
// calendar every run). The Resources folder is the built plug-in's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AreaModel.h"
#include "Host.h"
#include "HostCall.h"
#include "TKPluginAPI.h"
#include "VarValues.h"
#include "VariableModel.h"
#include "VariableStore.h"
#include "area/PluginMain.h"
#include "area/VNAdvancedProperties.h"
#include "area/VNArea.h"
#include "area/VNModuleState.h"
#include "area/VNOldMonthView.h"
#include "area/VNResources.h"
#include "core/PSPropertyInfo.h"
#include "gdiplus/draw_log.h"
#include "win32/gdi32.h"
#include "win32/system_clock.h"
#include "win32/user32.h"

namespace monthbench {

struct Calendar {
  int events = 0;   // timed events
  int banners = 0;  // all-day events
  int icons = 0;
};

class MonthViewBench {
 public:
  MonthViewBench(int16_t width, int16_t height) : rect_{0, 0, height, width} {
    if (std::getenv("FONTCONFIG_FILE") == nullptr) setenv("FONTCONFIG_FILE", TK_SOURCE_DIR "/tools/fonts/fonts.conf", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    tkwin::SetClock(1000000, 1620900000000);  // 2021-05-13 10:00 UTC
    host_.AddModel<hostsim::AreaModel>();
    module_ = &host_.Load(std::string(TK_BINARY_DIR) + "/bundles/TKProbe.bundle/Contents/Linux64/TKProbe.TKX");
    gCallTK = reinterpret_cast<HostCallback>(module_->callback());
    gHostVersion = 5120;
    PluginMain(-1, nullptr);
    gModulePath.SetCString(TK_BINARY_DIR "/bundles/Vintrel.bundle/Contents/Linux64/Vintrel.TKX");
    window_ = tkwin::CreateTestWindow(width, height);
    dc_ = GetDC(window_);
    properties_.window = static_cast<int64_t>(reinterpret_cast<intptr_t>(window_));
    properties_.deviceContext = static_cast<int64_t>(reinterpret_cast<intptr_t>(dc_));
    tkgdip::SetDrawLogEnabled(false);
    Send(16);
    area_ = VNArea::FindArea(static_cast<int32_t>(reference_));
    settings_ = area_->GetAdvancedProperties(true);
    if (settings_ == nullptr) {
      own_ = std::make_unique<VNAdvancedProperties>();
      own_->owner = area_;
      own_->SetDefaults();
      area_->SetAdvancedProperties(own_.get());
      settings_ = own_.get();
    }
    // May 2021: six weeks from Sunday 25 April to Saturday 5 June.
    RWValue date;
    date.SetDate(1, 5, 2021);
    area_->SetProperty(PSCode("datS"), date);
    date.SetDate(1, 6, 2021);
    area_->SetProperty(PSCode("datE"), date);
  }
  ~MonthViewBench() {
    if (own_ != nullptr) area_->SetAdvancedProperties(nullptr);
    own_.reset();
    Send(17);
    PluginMain(-2, nullptr);
    gCallTK = nullptr;
    ReleaseDC(window_, dc_);
    tkwin::DestroyTestWindow(window_);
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
  }

  // The update event: the off-screen drawing and its copy onto the window.
  void Update() { Send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc_))); }

  VNArea& Area() { return *area_; }
  VNOldMonthView& View() { return *static_cast<VNOldMonthView*>(area_->View()); }

 private:
  void Send(int16_t code, int64_t value = 0) {
    PA_AreaEventBlock record{};
    record.eventCode = code;
    record.value = code == 16 ? static_cast<int64_t>(reinterpret_cast<intptr_t>(&properties_)) : value;
    PA_Unistring name{0, nullptr, 0, 0};
    int64_t unused = 0;
    void* parameters[6] = {&record, &rect_, &name, &reference_, &unused, &name};
    int64_t result = 0;
    PluginBlock block{parameters, &result, nullptr};
    PluginMain(1, &block);
  }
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
      const PA_Unistring text = host_.strings().Create(values[i], hostsim::kHostOwner);
      std::memcpy(data + (i + 1) * sizeof text, &text, sizeof text);
    }
  }
  PA_VarBlock* NewArray(const std::u16string& name, uint8_t kind, size_t count) {
    hostsim::VariableStore& store = host_.FindModel<hostsim::VariableModel>()->store();
    store.DeclareArray(hostsim::Scope::Process, name, kind, static_cast<int32_t>(count));
    return store.FindMutable(hostsim::Scope::Process, name);
  }

  PA_AreaRect rect_;
  hostsim::Host host_;
  hostsim::Module* module_ = nullptr;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  PA_AreaPropertiesBlock properties_{};
  int64_t reference_ = 0;
  VNArea* area_ = nullptr;
  VNAdvancedProperties* settings_ = nullptr;
  std::unique_ptr<VNAdvancedProperties> own_;
};

}  // namespace monthbench
