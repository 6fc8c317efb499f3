// iCalendar text of the zone file: content lines with folding, and the value
// forms a VTIMEZONE needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "civil_time.h"
#include "zone_description.h"

namespace zonegen {

// Lines longer than this many bytes are folded.
constexpr size_t kFoldWidth = 74;

// Appends one content line with its CRLF, folded into pieces of at most 74
// bytes, each continuation starting with one space; a UTF-8 character is
// never split.
void AppendContentLine(std::string& out, const std::string& line);

// UTC-OFFSET value: "+HHMM", or "+HHMMSS" when the seconds are not zero.
std::string UtcOffsetText(int32_t seconds);

// Local DATE-TIME value without zone: "YYYYMMDDTHHMMSS".
std::string LocalDateTimeText(const CivilTime& t);

// TEXT value with ',', ';', '\' and line ends escaped.
std::string EscapedText(const std::string& text);

// The whole calendar: VERSION 2.0, one VTIMEZONE per zone in the given order.
std::string CalendarText(const std::vector<ZoneDescription>& zones);

}  // namespace zonegen
