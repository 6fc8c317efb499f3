// The zonegen program end to end: fixture zones compiled with zic, and the
// machine's own tzdata, checked against zdump through libical and a model of
// the engine's look-up; determinism, the text form, and bad input.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "zdump_reader.h"
#include "zone_catalog.h"
#include "zone_checker.h"

namespace zonegen_test {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zonegen-XXXXXX").string();
    path_ = mkdtemp(&pattern[0]) ? pattern : "";
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunZonegen(const std::string& folder, const std::string& output) {
  return RunCommand(std::string("'") + ZONEGEN_EXE + "' '" + folder + "' '" + output + "' 2>/dev/null");
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  zonegen::ReadWholeFile(path, bytes);
  return bytes;
}

const std::vector<std::string> kFixtureZones = {"Test/Alias",    "Test/February", "Test/Fixed", "Test/History",
                                                "Test/Minus",    "Test/Negative", "Test/Split"};

// Compiles the fixture zones into dir/zones and writes dir/zoneinfo.ics.gz.
// "slim" files end their list of changes where the footer rule takes over;
// "fat" ones list the rule's changes up to 2037 as well.
bool MakeFixtureFile(const TempDir& dir, const std::string& layout = "slim") {
  const std::string zones = dir.path() + "/zones";
  if (RunCommand("zic -b " + layout + " -d '" + zones + "' '" ZONEGEN_FIXTURES "'") != 0) return false;
  return RunZonegen(zones, dir.path() + "/zoneinfo.ics.gz") == 0;
}

bool AllDigits(const std::string& s, size_t from, size_t count) {
  if (s.size() < from + count) return false;
  for (size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// "YYYYMMDDTHHMMSS"
bool IsLocalTime(const std::string& s) {
  return s.size() == 15 && AllDigits(s, 0, 8) && s[8] == 'T' && AllDigits(s, 9, 6);
}

// "+HHMM" or "+HHMMSS"
bool IsUtcOffset(const std::string& s) {
  return (s.size() == 5 || s.size() == 7) && (s[0] == '+' || s[0] == '-') && AllDigits(s, 1, s.size() - 1);
}

// The content lines of the text, unfolded.
std::vector<std::string> Unfolded(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == ' ' && !lines.empty()) {
      lines.back() += line.substr(1);
    } else {
      lines.push_back(line);
    }
  }
  return lines;
}

std::vector<std::string> Tzids(const std::vector<std::string>& lines) {
  std::vector<std::string> ids;
  for (const auto& l : lines) {
    if (l.rfind("TZID:", 0) == 0) ids.push_back(l.substr(5));
  }
  return ids;
}

void ExpectMatchesZdump(const std::string& text, const std::string& tzdir, const std::vector<std::string>& names) {
  std::string error;
  const auto zdump = RunZdump(tzdir, names, 1970, 2038, error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(names.size(), zdump.size()) << "zdump did not report every zone";
  const CheckReport report = CheckZonesAgainstZdump(text, zdump, 1970, 2037);
  EXPECT_EQ(names.size(), report.zones);
  std::string failures;
  for (size_t i = 0; i < report.failures.size() && i < 40; ++i) failures += report.failures[i] + "\n";
  EXPECT_TRUE(report.failures.empty()) << report.failures.size() << " failures:\n" << failures;
}

TEST(ZonegenOutput, FixtureZonesMatchZdump) {
  for (const char* layout : {"slim", "fat"}) {
    SCOPED_TRACE(layout);
    TempDir dir;
    ASSERT_TRUE(MakeFixtureFile(dir, layout));
    const std::string text = Gunzip(ReadFile(dir.path() + "/zoneinfo.ics.gz"));
    ASSERT_FALSE(text.empty());
    ExpectMatchesZdump(text, dir.path() + "/zones", kFixtureZones);
  }
}

// The VTIMEZONE text of each zone.
std::map<std::string, std::string> ZoneBlocks(const std::string& text) {
  std::map<std::string, std::string> blocks;
  std::string current;
  for (const std::string& l : Unfolded(text)) {
    if (l.rfind("TZID:", 0) == 0) current = l.substr(5);
    if (!current.empty()) blocks[current] += l + "\n";
    if (l == "END:VTIMEZONE") current.clear();
  }
  return blocks;
}

TEST(ZonegenOutput, ChangesThatTheRuleMakesAreLeftToTheRule) {
  // A fat file lists up to 2037 what the footer rule does anyway: those
  // changes become the rule's, so both layouts give the same zones. (zic's
  // slim file of Test/February keeps only the daylight type before the rule
  // starts, unlike its fat file, so that zone differs.)
  TempDir slim, fat;
  ASSERT_TRUE(MakeFixtureFile(slim, "slim"));
  ASSERT_TRUE(MakeFixtureFile(fat, "fat"));
  auto a = ZoneBlocks(Gunzip(ReadFile(slim.path() + "/zoneinfo.ics.gz")));
  auto b = ZoneBlocks(Gunzip(ReadFile(fat.path() + "/zoneinfo.ics.gz")));
  ASSERT_EQ(kFixtureZones.size(), a.size());
  a.erase("Test/February");
  b.erase("Test/February");
  EXPECT_EQ(a, b);
}

TEST(ZonegenOutput, SameInputGivesSameBytes) {
  TempDir dir;
  ASSERT_TRUE(MakeFixtureFile(dir));
  const std::string second = dir.path() + "/again.ics.gz";
  ASSERT_EQ(0, RunZonegen(dir.path() + "/zones", second));
  const std::string a = ReadFile(dir.path() + "/zoneinfo.ics.gz");
  const std::string b = ReadFile(second);
  ASSERT_GT(a.size(), 10u);
  EXPECT_EQ(a, b);
  // gzip header: magic, deflate, no flags (no file name), modification time 0.
  EXPECT_EQ('\x1f', a[0]);
  EXPECT_EQ('\x8b', a[1]);
  EXPECT_EQ('\x08', a[2]);
  EXPECT_EQ('\x00', a[3]);
  EXPECT_EQ(std::string(4, '\0'), a.substr(4, 4));
}

TEST(ZonegenOutput, TextHasTheFormTheEngineReads) {
  TempDir dir;
  ASSERT_TRUE(MakeFixtureFile(dir));
  const std::string text = Gunzip(ReadFile(dir.path() + "/zoneinfo.ics.gz"));
  ASSERT_FALSE(text.empty());

  // CRLF line ends only; lines of at most 74 bytes, continuations 75 with
  // their leading space.
  size_t start = 0;
  while (start < text.size()) {
    const size_t crlf = text.find("\r\n", start);
    ASSERT_NE(std::string::npos, crlf) << "text does not end with CRLF";
    const std::string line = text.substr(start, crlf - start);
    EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
    EXPECT_LE(line.size(), line.rfind(' ', 0) == 0 ? 75u : 74u) << line;
    start = crlf + 2;
  }

  const std::vector<std::string> lines = Unfolded(text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ("BEGIN:VCALENDAR", lines[0]);
  EXPECT_EQ("VERSION:2.0", lines[1]);
  EXPECT_EQ("END:VCALENDAR", lines.back());
  EXPECT_EQ(kFixtureZones, Tzids(lines));  // one per zone, in byte order

  std::string zone;
  bool firstObservance = false;
  std::map<std::string, std::vector<std::string>> rrules;
  for (const std::string& l : lines) {
    const std::string value = l.substr(l.find(':') + 1);
    if (l.rfind("TZID:", 0) == 0) {
      zone = value;
      firstObservance = true;
    } else if (l.rfind("DTSTART", 0) == 0) {
      // Floating local times: no TZID parameter, no "Z".
      EXPECT_EQ(0u, l.find("DTSTART:")) << l;
      EXPECT_TRUE(IsLocalTime(value)) << l;
      if (firstObservance) {
        EXPECT_EQ("16010101T000000", value) << zone;
      }
      firstObservance = false;
    } else if (l.rfind("RDATE", 0) == 0) {
      EXPECT_EQ(0u, l.find("RDATE:")) << l;
      std::istringstream values(value);
      std::string v;
      while (std::getline(values, v, ',')) EXPECT_TRUE(IsLocalTime(v)) << zone << " " << v;
    } else if (l.rfind("TZOFFSET", 0) == 0) {
      EXPECT_TRUE(IsUtcOffset(value)) << l;
      if (value.size() == 7) {
        EXPECT_NE("00", value.substr(5)) << l;
      }
    } else if (l.rfind("RRULE:", 0) == 0) {
      EXPECT_EQ(std::string::npos, value.find("UNTIL")) << l;
      rrules[zone].push_back(value);
    }
  }
  // The moved autumn change of Test/Split fires in October or on 1 November.
  const std::set<std::string> split(rrules["Test/Split"].begin(), rrules["Test/Split"].end());
  EXPECT_EQ(1u, split.count("FREQ=YEARLY;BYMONTH=10;BYDAY=FR;BYMONTHDAY=-6,-5,-4,-3,-2,-1"));
  EXPECT_EQ(1u, split.count("FREQ=YEARLY;BYMONTH=11;BYDAY=FR;BYMONTHDAY=1"));
  // Test/February's spring change has no yearly rule: it is listed by date.
  ASSERT_EQ(1u, rrules["Test/February"].size());
  EXPECT_EQ("FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", rrules["Test/February"][0]);
  // The offset with seconds keeps them.
  EXPECT_NE(std::string::npos, text.find("TZOFFSETTO:-044430\r\n"));
}

TEST(ZonegenOutput, BadInputGivesClearFailures) {
  TempDir dir;
  const std::string out = dir.path() + "/out.ics.gz";
  EXPECT_EQ(1, RunZonegen(dir.path() + "/missing", out));
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(1, RunZonegen(dir.path(), out)) << "a folder without zones";
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(2, RunCommand(std::string("'") + ZONEGEN_EXE + "' only-one-argument 2>/dev/null"));

  // A damaged zone file is skipped; the others are written.
  ASSERT_TRUE(MakeFixtureFile(dir));
  const std::string zones = dir.path() + "/zones";
  {
    std::ofstream damaged(zones + "/Test/Damaged", std::ios::binary);
    damaged << "TZif2" << std::string(30, '\x7f');
  }
  ASSERT_EQ(0, RunZonegen(zones, out));
  const std::vector<std::string> ids = Tzids(Unfolded(Gunzip(ReadFile(out))));
  EXPECT_EQ(kFixtureZones, ids);
}

// Every zone of the machine's tzdata, 1970 to 2037, against zdump.
TEST(ZonegenOutput, MachineTzdataMatchesZdump) {
  if (!fs::exists(ZONEGEN_TZDATA "/tzdata.zi")) GTEST_SKIP() << "no tzdata at " ZONEGEN_TZDATA;
  TempDir dir;
  const std::string out = dir.path() + "/zoneinfo.ics.gz";
  ASSERT_EQ(0, RunZonegen(ZONEGEN_TZDATA, out));
  const std::string text = Gunzip(ReadFile(out));
  ASSERT_FALSE(text.empty());
  const std::vector<std::string> ids = Tzids(Unfolded(text));

  // Every zone and link that tzdata's own text form names is in the file.
  std::ifstream zi(ZONEGEN_TZDATA "/tzdata.zi");
  std::set<std::string> named;
  std::string line;
  while (std::getline(zi, line)) {
    std::istringstream words(line);
    std::string kind, a, b;
    words >> kind >> a >> b;
    if (kind == "Z") named.insert(a);
    if (kind == "L") named.insert(b);
  }
  const std::set<std::string> written(ids.begin(), ids.end());
  for (const std::string& name : named) {
    if (name != "Factory") {
      EXPECT_EQ(1u, written.count(name)) << name << " missing";
    }
  }
  ExpectMatchesZdump(text, "", ids);
}

}  // namespace
}  // namespace zonegen_test
