// The month view in-process: one calendar area on a test window of the host simulator, with its
// settings record, host arrays set through the host language, events put straight into the
// area's calendar, and the draw log of the GDI+ stand-in to read what an update drew.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "AreaInProcess.h"
#include "CICalendarManager.h"
#include "CICalendarVEvent.h"
#include "LanguageModel.h"
#include "area/monthview/VNOldMonthView.h"
#include "area/settings/VNAdvancedProperties.h"
#include "core/PSPropertyInfo.h"
#include "core/RWWinGDIPlusPageComposer.h"
#include "gdiplus/draw_log.h"

namespace monthview {

inline int32_t PackedDate(int day, int month, int year) { return day + 32 * month + 512 * year; }

// A date of the area's zone (the manager's default), date-only or at a time of day.
inline iCal::CICalendarDateTime Day(int year, int month, int day) {
  const iCal::CICalendarTimezone zone = iCal::CICalendarManager::DefaultTimezone();
  return iCal::CICalendarDateTime(year, month, day, &zone);
}
inline iCal::CICalendarDateTime At(int year, int month, int day, int hours, int minutes = 0) {
  const iCal::CICalendarTimezone zone = iCal::CICalendarManager::DefaultTimezone();
  return iCal::CICalendarDateTime(year, month, day, hours, minutes, 0, &zone);
}

class MonthViewInProcess : public AreaInProcess {
 protected:
  // The area's rectangle; tests that need another size change it before SetUp.
  PA_AreaRect rect_{0, 0, 600, 703};

  void SetUp() override {
    AreaInProcess::SetUp();
    window_ = tkwin::CreateTestWindow(1400, 900);
    dc_ = GetDC(window_);
    areaHost_ = std::make_unique<InProcessArea>(rect_, window_, dc_);
    areaHost_->Send(16);
    area_ = areaHost_->Area();
    ASSERT_NE(area_, nullptr);
    settings_ = area_->GetAdvancedProperties(true);
    settings_->changed = 0;
    tkgdip::ClearDrawLog();
  }

  void TearDown() override {
    areaHost_.reset();
    AreaInProcess::TearDown();
    ReleaseDC(window_, dc_);
    tkwin::DestroyTestWindow(window_);
  }

  // Deletes the area with its settings record (event 17), then checks the host's report: what
  // the record resolved is released with it.
  bool CleanOnceTheAreaIsGone() {
    areaHost_->Send(17);
    area_ = nullptr;
    return Clean();
  }

  int32_t areaId() const { return static_cast<int32_t>(areaHost_->reference()); }
  VNAdvancedProperties& Settings() { return *settings_; }

  // The displayed range: start and end day (the end is exclusive).
  void SetRange(int startDay, int startMonth, int startYear, int endDay, int endMonth, int endYear) {
    RWValue value;
    value.SetDate(startDay, startMonth, startYear);
    area_->SetProperty(PSCode("datS"), value);
    value.SetDate(endDay, endMonth, endYear);
    area_->SetProperty(PSCode("datE"), value);
  }

  // An event straight in the area's calendar, as the binding makes them (host row given).
  iCal::CICalendarVEvent& AddEvent(const iCal::CICalendarDateTime& start, const iCal::CICalendarDateTime& end,
                                   const char* summary, int32_t row = 0) {
    VNCalendar& calendar = area_->Calendar();
    auto* event = new iCal::CICalendarVEvent(calendar.GetRef(), calendar.NextSerial());
    event->SetHostRow(row);
    event->SetStartEnd(start, end);
    event->SetSummary(summary);
    calendar.AddNewVEvent(event);
    return *event;
  }
  // An all-day event over the days first to last inclusive.
  iCal::CICalendarVEvent& AddBanner(const iCal::CICalendarDateTime& first, const iCal::CICalendarDateTime& last,
                                    const char* summary, int32_t row = 0) {
    iCal::CICalendarDateTime end = last;
    end.SetDay(end.GetDay() + 1);
    end.Normalise();
    return AddEvent(first, end, summary, row);
  }

  // One statement of the host language (declares and fills host arrays).
  void Run(const std::u16string& statement) {
    host.FindModel<hostsim::LanguageModel>()->runtime().Execute(statement);
  }

  // A new rectangle for the area (event 25), laid out at once when the view exists.
  void Resize(PA_AreaRect rect) {
    areaHost_->SetRect(rect);
    areaHost_->Send(25);
  }
  // Every weekday shown but those listed (0 Sunday ... 6 Saturday); the view lays out again.
  void HideWeekdays(std::initializer_list<int> days) {
    for (int day = 0; day < 7; ++day) area_->VisibleWeekdays()[day] = 1;
    for (int day : days) area_->VisibleWeekdays()[day] = 0;
    if (area_->View() != nullptr) {
      area_->View()->SetNeedsRelayout(true);
      area_->View()->SetNeedsRebuild();
    }
  }

  // An update event on a 5120 host: the device context in the value field.
  void Update() { areaHost_->Send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc_))); }
  // Builds the view as the first drawing does, without drawing: made, laid out and rebuilt.
  VNOldMonthView& View() {
    if (area_->View() == nullptr) Update();
    auto* view = dynamic_cast<VNOldMonthView*>(area_->View());
    EXPECT_NE(view, nullptr);
    view->RebuildIfNeeded();
    return *view;
  }
  RWWinGDIPlusPageComposer& Composer() { return *area_->Composer(); }

  // What the last drawings drew: strings with their texts, fills and lines by colour.
  static std::vector<tkgdip::DrawRecord> Drawn(tkgdip::DrawOp op, const char* shape = nullptr) {
    std::vector<tkgdip::DrawRecord> out;
    for (tkgdip::DrawRecord& record : tkgdip::GetDrawLog())
      if (record.op == op && (shape == nullptr || record.shape == shape)) out.push_back(std::move(record));
    return out;
  }
  static const tkgdip::DrawRecord* DrawnString(const std::u16string& text) {
    static std::vector<tkgdip::DrawRecord> strings;
    strings = Drawn(tkgdip::DrawOp::String);
    for (const tkgdip::DrawRecord& record : strings)
      if (record.text == text) return &record;
    return nullptr;
  }

  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  std::unique_ptr<InProcessArea> areaHost_;
  VNArea* area_ = nullptr;
  VNAdvancedProperties* settings_ = nullptr;
};

}  // namespace monthview
