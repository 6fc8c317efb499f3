/*
 * Turns zone descriptions into iCalendar text, built up in one string. CalendarText walks the
 * zones and AppendObservance writes each of their observances; both pass whole logical lines to
 * AppendContentLine, which folds them and adds the line end. Folding ignores what a line means, so
 * free text has to be escaped before it gets there.
 */
#include "ical_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zonegen {

void AppendContentLine(std::string& out, const std::string& line) {
  size_t p = 0;
  // The body runs once even for an empty line, which still gets its CRLF.
  do {
    // The leading space of a continuation isn't counted here: 150 ASCII bytes become pieces of 74,
    // 74 and 2.
    size_t n = std::min(kFoldWidth, line.size() - p);
    // Do not cut before a UTF-8 continuation byte (keep at least one byte).
    while (n > 1 && p + n < line.size() && (static_cast<unsigned char>(line[p + n]) & 0xC0) == 0x80) --n;
    if (p > 0) out += "\r\n ";
    out.append(line, p, n);
    p += n;
  } while (p < line.size());
  out += "\r\n";
}

std::string UtcOffsetText(int32_t seconds) {
  // Widened first, because the magnitude of INT32_MIN doesn't fit in 32 bits.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(seconds));
  char buf[32];
  const int h = static_cast<int>(magnitude / 3600);
  const int m = static_cast<int>(magnitude / 60 % 60);
  const int s = static_cast<int>(magnitude % 60);
  // -17070 gives "-044430". The sign comes from the input, since the hours alone would lose it:
  // -1800 has h = 0 but must read "-0030".
  if (s != 0) {
    std::snprintf(buf, sizeof buf, "%c%02d%02d%02d", seconds < 0 ? '-' : '+', h, m, s);
  } else {
    std::snprintf(buf, sizeof buf, "%c%02d%02d", seconds < 0 ? '-' : '+', h, m);
  }
  return buf;
}

// The year is padded to four digits but not cut, so it must lie in 0..9999 to keep the fixed
// width.
std::string LocalDateTimeText(const CivilTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld%02d%02dT%02d%02d%02d", static_cast<long long>(t.year), t.month,
                t.day, t.hour, t.minute, t.second);
  return buf;
}

std::string EscapedText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ';': out += "\\;"; break;
      case ',': out += "\\,"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

void AppendObservance(std::string& out, const Observance& o) {
  const char* kind = o.daylight ? "DAYLIGHT" : "STANDARD";
  AppendContentLine(out, std::string("BEGIN:") + kind);
  AppendContentLine(out, "DTSTART:" + LocalDateTimeText(o.start));
  AppendContentLine(out, "TZOFFSETFROM:" + UtcOffsetText(o.offsetFrom));
  AppendContentLine(out, "TZOFFSETTO:" + UtcOffsetText(o.offsetTo));
  if (!o.name.empty()) AppendContentLine(out, "TZNAME:" + EscapedText(o.name));
  // Not escaped, unlike the name: the ';' and ',' in a rule are separators.
  if (!o.rrule.empty()) AppendContentLine(out, "RRULE:" + o.rrule);
  if (!o.moreOnsets.empty()) {
    std::string line = "RDATE:";
    for (size_t i = 0; i < o.moreOnsets.size(); ++i) {
      if (i > 0) line += ',';
      line += LocalDateTimeText(o.moreOnsets[i]);
    }
    AppendContentLine(out, line);
  }
  AppendContentLine(out, std::string("END:") + kind);
}

}  // namespace

std::string CalendarText(const std::vector<ZoneDescription>& zones) {
  std::string out;
  AppendContentLine(out, "BEGIN:VCALENDAR");
  AppendContentLine(out, "VERSION:2.0");
  AppendContentLine(out, "PRODID:-//TK//zonegen//EN");
  AppendContentLine(out, "CALSCALE:GREGORIAN");
  for (const ZoneDescription& zone : zones) {
    AppendContentLine(out, "BEGIN:VTIMEZONE");
    AppendContentLine(out, "TZID:" + EscapedText(zone.tzid));
    for (const Observance& o : zone.observances) AppendObservance(out, o);
    AppendContentLine(out, "END:VTIMEZONE");
  }
  AppendContentLine(out, "END:VCALENDAR");
  return out;
}

}  // namespace zonegen
