// The message codes that calendars broadcast to their listeners, and the change note they carry.
#pragma once

#include <cstdint>

namespace iCal {

class CICalendar;
class CICalendarComponent;

// A four-character code as an int32, first character in the high byte.
constexpr int32_t FourCharCode(const char (&c)[5]) {
  return static_cast<int32_t>((uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
                              (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3])));
}

enum CalendarMessage : int32_t {
  eMessageEventAdded = FourCharCode("adde"),       // data: CICalendarChangeNote*
  eMessageComponentChanged = FourCharCode("chan"), // data: CICalendarChangeNote*
  eMessageEdited = FourCharCode("edit"),           // data: CICalendar*
  eMessageCalendarDeleted = FourCharCode("cald"),  // data: CICalendar*
  eMessageParsed = FourCharCode("iCaP"),           // data: CICalendar*
  eMessageBroadcasterDied = FourCharCode("died"),  // data: the dying CBroadcaster*
  // Accepted by the calendar area's listener; nothing sends them.
  eMessageCalculated = FourCharCode("calc"),
  eMessageRemoved = FourCharCode("remo"),
};

// What 'adde' and 'chan' carry; it lives on the sender's stack during the broadcast.
struct CICalendarChangeNote {
  int32_t mKind;  // 0 for 'adde', 1 for 'chan'
  CICalendar* mCalendar;
  CICalendarComponent* mComponent;
};

}  // namespace iCal
