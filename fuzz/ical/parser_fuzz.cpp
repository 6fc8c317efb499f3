// Reads an input as an iCalendar document into a calendar, writes it out, reads that back and
// writes it again; also looks up an offset in every zone the input defined and expands every
// event and to-do over two months. Nothing may crash, hang or leak, and the second writing must
// equal the first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarPeriod.h"
#include "CICalendarVTimezone.h"

namespace {

std::string Write(iCal::CICalendar& cal) {
  std::ostringstream os;
  cal.Generate(os, true);
  return os.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  iCal::CICalendar cal;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  cal.Parse(in);
  for (const auto& entry : cal.GetVTimezones()) {
    const auto* zone = static_cast<iCal::CICalendarVTimezone*>(entry.second);
    zone->FindObservance(iCal::CICalendarDateTime(2024, 6, 1, 12, 0, 0));
  }
  for (const auto& entry : cal.GetVEvents()) {
    std::ostringstream one;
    cal.GenerateOne(one, entry.second);
  }
  // Every event and to-do expanded over two months, as a month view shows them.
  const iCal::CICalendarPeriod months(iCal::CICalendarDateTime(2024, 5, 1, 0, 0, 0),
                                      iCal::CICalendarDateTime(2024, 7, 1, 0, 0, 0));
  iCal::CICalendarExpandedList expanded;
  for (auto* db : {&cal.GetVEvents(), &cal.GetVToDos()})
    for (const auto& entry : *db) {
      auto* recur = static_cast<iCal::CICalendarComponentRecur*>(entry.second);
      recur->ExpandPeriod(months, expanded);
      (void)recur->WithinPeriod(months);
    }
  const std::string once = Write(cal);

  iCal::CICalendar again;
  std::istringstream reread(once);
  again.Parse(reread);
  // Reading our own text back gives the same text (the first output already holds every zone).
  const std::string twice = Write(again);
  if (twice != once) {
    std::fprintf(stderr, "first writing:\n%s\nsecond writing:\n%s\n", once.c_str(), twice.c_str());
    std::abort();
  }
  return 0;
}
