// Routine 27: the displayed range of an area from two dates, each taken as local midnight and
// carried into range by the C library's local calendar (31 April is 1 May), put in order and
// written back into parameters 2 and 3 as the caller's view of the range.
//
// A year below 1904 or from 2040 on, as given (before any carrying), stands for the current
// month: its first day replaces the date. A second date with month 0 stands for the last day of
// the first date's month. The range stored ends the day after the second date, exclusive and not
// carried (31 January gives day 32 of January), as the month view reads it.
#include <ctime>
#include <utility>

#include "CICalendarClock.h"
#include "CICalendarDateTime.h"
#include "CICalendarManager.h"
#include "area/object/VNArea.h"
#include "area/routines/VNRoutineCall.h"
#include "area/routines/setting/VNSettingRoutineSupport.h"
#include "area/settings/VNAdvancedProperties.h"
#include "portable/Time.h"

namespace {

constexpr int16_t kFirstYearShown = 1904;
constexpr int16_t kFirstYearPastRange = 2040;

// Local time through mktime (the portable one, which also takes the years before 1970 on
// Windows). The daylight-saving state is left to mktime (tm_isdst -1), so that each day gets its
// own offset; a midnight that a clock change skips becomes the first hour that exists on the same
// day.
std::time_t Carried(std::tm local) {
  local.tm_isdst = -1;
  return tkport::MakeLocalTime(&local);
}

std::tm LocalTimeOf(std::time_t time) {
  std::tm local{};
  if (!tkport::LocalTime(time, &local)) local = std::tm{};
  return local;
}

std::time_t FirstDayOfCurrentMonth() {
  std::tm today = LocalTimeOf(iCal::ClockNow());
  today.tm_mday = 1;
  return Carried(today);
}

std::time_t MidnightOf(const VNRoutineDate& date) {
  if (date.year < kFirstYearShown || date.year >= kFirstYearPastRange) return FirstDayOfCurrentMonth();
  std::tm local{};
  local.tm_mday = date.day;
  local.tm_mon = date.month - 1;
  local.tm_year = date.year - 1900;
  return Carried(local);
}

std::time_t LastDayOfMonthOf(std::time_t time) {
  std::tm local = LocalTimeOf(time);
  local.tm_mon += 1;
  local.tm_mday = 0;
  return Carried(local);
}

VNRoutineDate DateOf(std::time_t time) {
  const std::tm local = LocalTimeOf(time);
  return VNRoutineDate{static_cast<int16_t>(local.tm_mday), static_cast<int16_t>(local.tm_mon + 1),
                       static_cast<int16_t>(local.tm_year + 1900)};
}

}  // namespace

void SetDisplayedRange(VNRoutineCall& call) {
  VNArea* area = call.Area();
  if (area == nullptr) return;
  const VNRoutineDate asked = call.Date(3);
  std::time_t first = MidnightOf(call.Date(2));
  std::time_t second = asked.month == 0 ? LastDayOfMonthOf(first) : MidnightOf(asked);
  if (second < first) std::swap(first, second);

  const VNRoutineDate start = DateOf(first);
  const VNRoutineDate last = DateOf(second);
  call.SetDate(2, start);
  call.SetDate(3, last);

  call.Settings()->changed = 1;
  const iCal::CICalendarTimezone zone = iCal::CICalendarManager::DefaultTimezone();
  area->SetRange(iCal::CICalendarDateTime(start.year, start.month, start.day, &zone),
                 iCal::CICalendarDateTime(last.year, last.month, last.day + 1, &zone));
  MarkArea(*area);
}
