// zonegen: writes the calendar's time-zone file, "zoneinfo.ics.gz", from the
// machine's tzdata: gzip-compressed iCalendar text with one VTIMEZONE per
// zone, sorted by TZID, with fixed gzip header fields so that the same tzdata
// gives the same bytes. How a zone becomes its observances, and why readers
// find the right offset with them, is explained in zone_description.cpp.
//
// Usage: zonegen <tzdata folder> <output file>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "gzip_writer.h"
#include "ical_text.h"
#include "tzif_reader.h"
#include "zone_catalog.h"
#include "zone_description.h"

namespace {

using namespace zonegen;

// Writes next to the target and renames, so a failed run leaves no half file.
bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

int Run(const std::string& folder, const std::string& output) {
  std::vector<std::string> names;
  std::string error;
  if (!ListZones(folder, names, error)) {
    std::fprintf(stderr, "zonegen: %s\n", error.c_str());
    return 1;
  }
  std::vector<ZoneDescription> zones;
  for (const std::string& name : names) {
    std::string bytes;
    TzifData data;
    ZoneDescription zone;
    if (!ReadWholeFile(folder + "/" + name, bytes)) {
      std::fprintf(stderr, "zonegen: skipped %s: cannot read it\n", name.c_str());
      continue;
    }
    if (!ParseTzif(bytes, data, error) || !DescribeZone(name, data, zone, error)) {
      std::fprintf(stderr, "zonegen: skipped %s: %s\n", name.c_str(), error.c_str());
      continue;
    }
    if (data.hasLeapSeconds) {
      std::fprintf(stderr, "zonegen: skipped %s: it counts leap seconds\n", name.c_str());
      continue;
    }
    for (const std::string& w : zone.warnings) {
      std::fprintf(stderr, "zonegen: warning: %s: %s\n", name.c_str(), w.c_str());
    }
    zones.push_back(std::move(zone));
  }
  if (zones.empty()) {
    std::fprintf(stderr, "zonegen: no zones found in %s\n", folder.c_str());
    return 1;
  }
  std::string compressed;
  if (!GzipDeterministic(CalendarText(zones), compressed, error)) {
    std::fprintf(stderr, "zonegen: %s\n", error.c_str());
    return 1;
  }
  if (!WriteFileAtomically(output, compressed)) {
    std::fprintf(stderr, "zonegen: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zonegen <tzdata folder> <output file>\n");
    return 2;
  }
  try {
    return Run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zonegen: %s\n", e.what());
    return 1;
  }
}
