// Recurrence cases kept as plain text in fixtures/ (recurrence_cases.txt, the RFC 5545 examples),
// read here by the engine's tests and by the oracle script dateutil_expand.py: blocks of
// FIELD:value lines separated by blank lines, a line that begins with a blank continuing the
// line before it, lines that begin with # left out. Each file's header lists its fields.
#pragma once

#include <cctype>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ical_test_support.h"

namespace icaltest {

struct RecurrenceCase {
  std::string file;                           // the case file's name, for messages
  std::map<std::string, std::string> fields;  // continuation lines joined with a blank
  std::string zone;                           // TZID of DTSTART; empty for a floating start

  bool Has(const std::string& name) const { return fields.count(name) != 0; }
  std::string Field(const std::string& name, const std::string& otherwise = "") const {
    const auto found = fields.find(name);
    return found != fields.end() ? found->second : otherwise;
  }
  // The words of a field: the instances of INSTANCES or UTC.
  std::vector<std::string> List(const std::string& name) const { return Split(Field(name)); }
};

// How a failed test names its case.
inline void PrintTo(const RecurrenceCase& c, std::ostream* out) { *out << c.file << ": " << c.Field("NAME"); }

// The folder of the case files.
inline std::string RecurrenceCaseFolder() { return TK_SOURCE_DIR "/tests/ical/fixtures/"; }

// The blocks of a case file in the folder, in order; none when it cannot be read.
inline std::vector<RecurrenceCase> ReadRecurrenceCases(const std::string& file) {
  std::vector<RecurrenceCase> cases(1);
  std::ifstream in(RecurrenceCaseFolder() + file);
  std::string last;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '#') continue;
    RecurrenceCase& c = cases.back();
    if (line.find_first_not_of(" \t") == std::string::npos) {
      if (!c.fields.empty()) cases.emplace_back();
    } else if (line[0] == ' ' || line[0] == '\t') {
      c.fields[last] += " " + line.substr(line.find_first_not_of(" \t"));
    } else {
      const size_t colon = line.find(':');
      const std::string head = line.substr(0, colon);  // the field's name and parameters
      last = head.substr(0, head.find(';'));
      c.fields[last] = colon == std::string::npos ? "" : line.substr(colon + 1);
      const size_t zoneAt = head.find(";TZID=");
      if (last == "DTSTART" && zoneAt != std::string::npos) c.zone = head.substr(zoneAt + 6);
    }
  }
  if (cases.back().fields.empty()) cases.pop_back();
  for (RecurrenceCase& c : cases) c.file = file;
  return cases;
}

// A test name of the letters and digits of the case's NAME, each word begun in capitals.
inline std::string RecurrenceCaseTestName(const RecurrenceCase& c) {
  std::string name;
  bool wordStart = true;
  for (const char ch : c.Field("NAME")) {
    if (std::isalnum(static_cast<unsigned char>(ch)) == 0) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    wordStart = false;
  }
  return name;
}

}  // namespace icaltest
