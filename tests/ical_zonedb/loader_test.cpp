// Loading the zone database into the time-zone calendar: compressed and plain files, files that
// are missing or cannot be read, damaged data, loading twice; the descriptor is closed on
// every path.
#include <gtest/gtest.h>
#include <zlib.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarTimezoneDatabase.h"

namespace {

namespace fs = std::filesystem;
using namespace iCal;

const char kFixture[] = TK_SOURCE_DIR "/tests/ical_zonedb/fixtures/small_zones.ics";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// level 0 stores the text as it is, so that a cut in the compressed bytes is a cut at a known
// place of the text.
std::string Gzip(const std::string& text, int level = Z_BEST_COMPRESSION) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

size_t OpenDescriptors() {
  size_t n = 0;
#ifdef _WIN32
  for (int fd = 0; fd < 2048; ++fd)
    if (_get_osfhandle(fd) != -1) ++n;
#else
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
#endif
  return n;
}

std::vector<std::string> LoadedZones() {
  std::vector<std::string> ids;
  for (const auto& entry : CICalendar::sTimezoneCalendar.GetVTimezones()) ids.emplace_back(entry.first.c_str());
  return ids;
}

int32_t Offset(const char* tzid, int y, int mo, int d, int h, int mi) {
  CICalendarDateTime at(y, mo, d, h, mi, 0);
  at.SetTimezone(CICalendarTimezone(false, cdstring(tzid)));
  return at.GetTimezone().TimeZoneSecondsOffset(at);
}

class TimezoneDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    CICalendar::sTimezoneCalendar.Clear();
    std::random_device random;
    for (int attempt = 0; attempt < 100 && mFolder.empty(); ++attempt) {
      const fs::path folder = fs::temp_directory_path() / ("zonedb-" + std::to_string(random()));
      std::error_code error;
      if (fs::create_directory(folder, error)) mFolder = folder.string();
    }
    ASSERT_FALSE(mFolder.empty()) << "no temporary folder could be made";
  }
  void TearDown() override {
    CICalendar::sTimezoneCalendar.Clear();
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = mFolder + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string mFolder;
};

TEST_F(TimezoneDatabase, FilesTable) {
  const std::string text = ReadFile(kFixture);
  ASSERT_NE(text.find("BEGIN:VTIMEZONE"), std::string::npos);
  const std::string gz = Gzip(text);
  const std::vector<std::string> both = {"Fixture/Central", "Fixture/Kolkata"};
  const struct {
    const char* name;
    std::function<std::string()> make;  // answers the path to load
    bool answer;
    std::vector<std::string> zones;
  } cases[] = {
      {"compressed", [&] { return Write("zoneinfo.ics.gz", gz); }, true, both},
      {"plain text", [&] { return Write("zoneinfo.ics.gz", text); }, true, both},
      // Files joined with cat: zlib reads on into the next member, and a split inside a zone
      // loses nothing.
      {"two members",
       [&] {
         const size_t split = text.find("TZNAME:IST");
         return Write("zoneinfo.ics.gz", Gzip(text.substr(0, split)) + Gzip(text.substr(split)));
       },
       true,
       both},
      {"missing", [&] { return mFolder + "/absent/" + kTimezoneDatabaseFileName; }, false, {}},
      {"a folder", [&] { return mFolder; }, false, {}},
      {"empty file", [&] { return Write("zoneinfo.ics.gz", ""); }, false, {}},
      {"not a calendar", [&] { return Write("zoneinfo.ics.gz", Gzip("hello\r\n")); }, false, {}},
      // The stream ends where the data breaks off: the first zone is whole, the second lacks
      // its end line and is not filed.
      {"cut short",
       [&] {
         const std::string stored = Gzip(text, 0);
         const size_t header = stored.find("BEGIN:VCALENDAR");
         return Write("zoneinfo.ics.gz", stored.substr(0, header + text.find("TZNAME:IST")));
       },
       true,
       {"Fixture/Central"}},
      // zlib reports a failed check together with the last chunk of data, which is dropped; a
      // file as small as this one is a single chunk.
      {"checksum wrong",
       [&] {
         std::string bad = gz;
         bad[bad.size() - 5] ^= 0x55;
         return Write("zoneinfo.ics.gz", bad);
       },
       false,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CICalendar::sTimezoneCalendar.Clear();
    const std::string path = c.make();
    const size_t descriptors = OpenDescriptors();
    EXPECT_EQ(LoadTimezoneDatabase(path.c_str()), c.answer);
    EXPECT_EQ(OpenDescriptors(), descriptors) << "descriptor left open";
    EXPECT_EQ(LoadedZones(), c.zones);
  }
  EXPECT_FALSE(LoadTimezoneDatabase(nullptr));
}

TEST_F(TimezoneDatabase, OffsetsOfTheLoadedZones) {
  ASSERT_TRUE(LoadTimezoneDatabase(Write("zoneinfo.ics.gz", Gzip(ReadFile(kFixture))).c_str()));
  const struct { const char* tzid; int y, mo, d, h, mi; int32_t offset; } cases[] = {
      {"Fixture/Central", 1890, 6, 1, 12, 0, 3208},   // local mean time, with seconds
      {"Fixture/Central", 1500, 6, 1, 12, 0, 3208},   // before the first onset: the offset it starts from
      {"Fixture/Central", 1990, 7, 1, 12, 0, 3600},   // before the rules start
      {"Fixture/Central", 2024, 7, 1, 12, 0, 7200},
      {"Fixture/Central", 2024, 12, 1, 12, 0, 3600},
      {"Fixture/Central", 2024, 3, 31, 1, 59, 3600},
      {"Fixture/Central", 2024, 3, 31, 3, 0, 7200},
      {"Fixture/Kolkata", 2050, 1, 1, 0, 0, 19800},
      {"Fixture/Missing", 2024, 7, 1, 12, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tzid) + " " + std::to_string(c.y) + "-" + std::to_string(c.mo));
    EXPECT_EQ(Offset(c.tzid, c.y, c.mo, c.d, c.h, c.mi), c.offset);
  }
}

TEST_F(TimezoneDatabase, LoadingTwiceReplacesTheZones) {
  const std::string text = ReadFile(kFixture);
  const std::string path = Write("zoneinfo.ics.gz", Gzip(text));
  ASSERT_TRUE(LoadTimezoneDatabase(path.c_str()));
  EXPECT_EQ(Offset("Fixture/Central", 2024, 7, 1, 12, 0), 7200);  // fills the onset caches
  const size_t properties = CICalendar::sTimezoneCalendar.GetProperties().size();
  ASSERT_TRUE(LoadTimezoneDatabase(path.c_str()));
  EXPECT_EQ(LoadedZones(), (std::vector<std::string>{"Fixture/Central", "Fixture/Kolkata"}));
  EXPECT_EQ(CICalendar::sTimezoneCalendar.GetProperties().size(), properties);
  EXPECT_EQ(Offset("Fixture/Central", 2024, 7, 1, 12, 0), 7200);

  // A second file's zone of the same TZID takes the place of the first.
  std::string changed = text;
  const std::string from = "TZOFFSETTO:+0530";
  changed.replace(changed.find(from), from.size(), "TZOFFSETTO:+0545");
  ASSERT_TRUE(LoadTimezoneDatabase(Write("other.ics.gz", Gzip(changed)).c_str()));
  EXPECT_EQ(LoadedZones().size(), 2u);
  EXPECT_EQ(Offset("Fixture/Kolkata", 2024, 7, 1, 12, 0), 20700);
}

TEST_F(TimezoneDatabase, EmptiedByDeleteAllCalendarsAndLoadedAgain) {
  const std::string path = Write("zoneinfo.ics.gz", Gzip(ReadFile(kFixture)));
  ASSERT_TRUE(LoadTimezoneDatabase(path.c_str()));
  CICalendar::DeleteAllCalendars();
  EXPECT_TRUE(LoadedZones().empty());
  EXPECT_EQ(Offset("Fixture/Kolkata", 2024, 7, 1, 12, 0), 0);
  ASSERT_TRUE(LoadTimezoneDatabase(path.c_str()));
  EXPECT_EQ(Offset("Fixture/Kolkata", 2024, 7, 1, 12, 0), 19800);
}

}  // namespace

// A file whose compressed data is damaged cannot be trusted from its start: zlib hands out text
// before it finds the damage (a wrong checksum only at the end), and that text may already be
// wrong. Nothing of such a file is taken, and the zones loaded before stay as they were. The
// text here is longer than what zlib decompresses at once, so the damaged zone is handed out
// well before the check fails.
TEST_F(TimezoneDatabase, DamagedFileChangesNoZone) {
  const std::string text = ReadFile(kFixture);
  ASSERT_TRUE(LoadTimezoneDatabase(Write("zoneinfo.ics.gz", Gzip(text)).c_str()));
  ASSERT_EQ(Offset("Fixture/Kolkata", 2024, 7, 1, 12, 0), 19800);

  const std::string zoneEnd = "END:VTIMEZONE\r\n";
  const size_t end = text.rfind(zoneEnd) + zoneEnd.size();
  std::string padded = text.substr(0, end);
  for (int i = 0; i < 4000; ++i) padded += "X-PADDING:" + std::to_string(i) + "\r\n";
  padded += text.substr(end);
  std::string stored = Gzip(padded, 0);  // stored blocks: a byte of the file is a byte of the text
  const size_t digit = stored.find("TZOFFSETTO:+0530") + std::string("TZOFFSETTO:+05").size();
  ASSERT_NE(digit, std::string::npos);
  stored[digit] = '4';  // +0540, and the checksum no longer matches
  ASSERT_GT(padded.size(), 3 * 16384u);

  const size_t descriptors = OpenDescriptors();
  EXPECT_FALSE(LoadTimezoneDatabase(Write("damaged.ics.gz", stored).c_str()));
  EXPECT_EQ(OpenDescriptors(), descriptors) << "descriptor left open";
  EXPECT_EQ(LoadedZones(), (std::vector<std::string>{"Fixture/Central", "Fixture/Kolkata"}));
  EXPECT_EQ(Offset("Fixture/Kolkata", 2024, 7, 1, 12, 0), 19800);

  // Into an empty time-zone calendar: no zone at all rather than a wrong one.
  CICalendar::sTimezoneCalendar.Clear();
  EXPECT_FALSE(LoadTimezoneDatabase(Write("damaged.ics.gz", stored).c_str()));
  EXPECT_TRUE(LoadedZones().empty());
  EXPECT_EQ(Offset("Fixture/Kolkata", 2024, 7, 1, 12, 0), 0);
}
