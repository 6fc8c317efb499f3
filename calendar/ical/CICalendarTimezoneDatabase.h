// Loading the zone database, "zoneinfo.ics.gz" in the calendar's Resources folder, into the
// process-wide time-zone calendar (iCal::CICalendar::sTimezoneCalendar).
#pragma once

namespace iCal {

// The database's file name inside the Resources folder.
extern const char* const kTimezoneDatabaseFileName;

// Reads the gzip-compressed iCalendar file at path (plain text passes through unchanged) into
// the time-zone calendar. Zones already there are replaced by those of the same TZID, so
// loading twice leaves one copy of each. A missing or unreadable file is skipped silently and
// answers false; a truncated one ends early, keeping the zones read before the cut. A damaged
// one (bad compressed data, a checksum or length that does not match) changes no zone and
// answers false, as the text zlib hands out before it finds the damage may be wrong. The answer
// is whether a calendar was read. The descriptor is closed on every path.
bool LoadTimezoneDatabase(const char* path);

}  // namespace iCal
