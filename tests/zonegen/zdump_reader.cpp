/*
 * Runs zdump through the shell, turns its text into one table of offset changes per zone, and
 * answers questions about those tables. RunZdump makes two passes over the same zones: the -v
 * output supplies the changes, then the -i output supplies the offset at the start of the range,
 * and both meet in one map keyed by zone name. The look-ups read only that table, and
 * OffsetsOfLocal goes through OffsetAt. They depend on the changes being in ascending order, which
 * is the order of zdump's lines, as nothing here sorts them.
 */
#include "zdump_reader.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace zonegen_test {

// The last change not after utc decides, and a change at exactly utc already counts. Before the
// first change the answer is initialOffset. The scan stops at the first later change, so it needs
// ascending order.
int32_t ZdumpZone::OffsetAt(int64_t utc) const {
  int32_t offset = initialOffset;
  for (const auto& c : changes) {
    if (c.first > utc) break;
    offset = c.second;
  }
  return offset;
}

// With from = 0, to = 100 and one change at 40, this gives 20, 39, 40, 70, 0 and 99. The list is
// not sorted and may repeat a value.
std::vector<int64_t> ZdumpZone::Instants(int64_t from, int64_t to) const {
  std::vector<int64_t> out;
  int64_t previous = from;
  for (const auto& c : changes) {
    if (c.first < from || c.first >= to) continue;
    out.push_back(previous + (c.first - previous) / 2);
    out.push_back(c.first - 1);
    out.push_back(c.first);
    previous = c.first;
  }
  out.push_back(previous + (to - previous) / 2);
  out.push_back(from);
  out.push_back(to - 1);
  return out;
}

// Tries each offset the zone ever uses and keeps those in force at the UTC second they imply. If
// the offset drops from 7200 to 3600 at T, local time T + 5400 means T - 1800 or T + 1800 and both
// fit. If it rises from 3600 to 7200 at T, neither fits.
std::set<int32_t> ZdumpZone::OffsetsOfLocal(int64_t local) const {
  std::set<int32_t> offsets{initialOffset};
  for (const auto& c : changes) offsets.insert(c.second);
  std::set<int32_t> accepted;
  for (int32_t o : offsets) {
    if (OffsetAt(local - o) == o) accepted.insert(o);
  }
  return accepted;
}

namespace {

// True means that the pipe was opened, whatever the command's exit status, so zones that zdump
// does not know show only by their absence from out.
bool RunCommand(const std::string& command, std::string& out) {
  out.clear();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return false;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return true;
}

// Keeps the shell from splitting or expanding s, which must hold no single quote itself, as that
// would end the quoting.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// zdump keeps every abbreviation it has seen in one list that it searches
// again for each new one, so one run over hundreds of zones takes quadratic
// time: run it over batches of zones instead.
bool RunZdumpBatches(const std::string& tzdir, const std::string& flags, const std::vector<std::string>& names,
                     std::string& out) {
  constexpr size_t kBatch = 25;
  out.clear();
  for (size_t first = 0; first < names.size(); first += kBatch) {
    std::string cmd = tzdir.empty() ? "" : "TZDIR=" + Quoted(tzdir) + " ";
    cmd += "zdump " + flags;
    for (size_t i = first; i < names.size() && i < first + kBatch; ++i) cmd += " " + Quoted(names[i]);
    std::string part;
    if (!RunCommand(cmd + " 2>/dev/null", part)) return false;
    out += part;
  }
  return true;
}

// Zero-based like tm_mon, with -1 for any other text, which RunZdump uses to skip a line.
int MonthIndex(const char* name) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i) {
    if (std::strcmp(name, kMonths[i]) == 0) return i;
  }
  return -1;
}

// "-05", "+0530", "-004430"
bool ParseHms(const std::string& s, int32_t& seconds) {
  if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return false;
  int parts[3] = {0, 0, 0};
  size_t digits = s.size() - 1;
  if (digits != 2 && digits != 4 && digits != 6) return false;
  for (size_t i = 0; i < digits / 2; ++i) parts[i] = std::stoi(s.substr(1 + 2 * i, 2));
  // The sign covers the whole sum, not just the hours: "-004430" is -(0 + 44 * 60 + 30) = -2670.
  seconds = (s[0] == '-' ? -1 : 1) * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
  return true;
}

}  // namespace

// The caller passes an empty error and must test it afterwards, because a failed second pass still
// returns the zones gathered by the first.
std::map<std::string, ZdumpZone> RunZdump(const std::string& tzdir, const std::vector<std::string>& names,
                                          int firstYear, int endYear, std::string& error) {
  std::map<std::string, ZdumpZone> zones;
  const std::string range = "-c " + std::to_string(firstYear) + "," + std::to_string(endYear);
  std::string text;
  if (!RunZdumpBatches(tzdir, "-v " + range, names, text)) {
    error = "cannot run zdump";
    return zones;
  }
  // name  Www Mmm dd hh:mm:ss yyyy UT = Www Mmm dd hh:mm:ss yyyy ABBR isdst=N gmtoff=N
  std::map<std::string, std::vector<std::pair<int64_t, int32_t>>> points;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    char name[256], wday[8], mon[8];
    int day, h, m, s, isdst, gmtoff;
    long long year;
    // Only the UT half and the two trailing numbers are stored; the local half is matched but
    // dropped by the starred fields. Lines of another shape convert fewer than ten values and are
    // skipped. The widths 255 and 7 leave room for the final NUL.
    if (std::sscanf(line.c_str(), "%255s %7s %7s %d %d:%d:%d %lld UT = %*s %*s %*d %*d:%*d:%*d %*d %*s isdst=%d gmtoff=%d",
                    name, wday, mon, &day, &h, &m, &s, &year, &isdst, &gmtoff) != 10 ||
        MonthIndex(mon) < 0) {
      continue;
    }
    std::tm tm{};
    tm.tm_year = static_cast<int>(year - 1900);
    tm.tm_mon = MonthIndex(mon);
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    points[name].emplace_back(static_cast<int64_t>(timegm(&tm)), gmtoff);
  }
  for (const auto& [name, list] : points) {
    ZdumpZone& z = zones[name];
    // Lines come in pairs: the second before a change and the change itself.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      // The first line of the first pair lies one second before the first change, so its offset
      // held until then. Points (T - 1, 3600) and (T, 7200) give initialOffset 3600 and the change
      // (T, 7200).
      if (i == 0) {
        z.initialOffset = list[0].second;
        z.hasInitial = true;
      }
      z.changes.push_back(list[i + 1]);
    }
  }
  // zdump -i names the offset at the start of the range, also for zones
  // without any change in it.
  if (!RunZdumpBatches(tzdir, "-i " + range, names, text)) {
    error = "cannot run zdump -i";
    return zones;
  }
  std::string current;
  start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // Opens a zone's block. Four characters precede the name and one quote follows it, hence size
    // - 5; the length test keeps that subtraction from wrapping below zero.
    if (line.rfind("TZ=\"", 0) == 0 && line.size() >= 5) {
      current = line.substr(4, line.size() - 5);
      continue;
    }
    // Two dashes in place of date and time mark the offset at the start of the range. Later lines
    // of the block carry real dates and are passed over.
    if (line.rfind("-\t-\t", 0) != 0 || current.empty()) continue;
    const std::string rest = line.substr(4);
    int32_t offset;
    if (!ParseHms(rest.substr(0, rest.find('\t')), offset)) continue;
    ZdumpZone& z = zones[current];
    // Cross-checks the two passes. A mismatch sets error but does not stop the loop, and the -i
    // value is the one kept.
    if (z.hasInitial && z.initialOffset != offset) {
      error = "zdump -v and -i disagree for " + current;
    }
    z.initialOffset = offset;
    z.hasInitial = true;
  }
  return zones;
}

}  // namespace zonegen_test
