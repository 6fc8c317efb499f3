// What the module state is built from, as it comes: a zone database that is empty, damaged or no
// file at all, popup pictures that hold no picture, and every first day of the week a locale
// gives.
#include <zlib.h>

#include "AreaInProcess.h"
#include "CICalendar.h"
#include "module/module_state_inputs.h"

namespace {

using ModuleInputs = AreaInProcess;

// A zone database that gives no zone leaves the time-zone calendar empty and the state built; the
// file read at the next start-up gives its zones.
TEST_F(ModuleInputs, ZoneDatabasesThatGiveNoZone) {
  const std::string zones = FixtureZones();
  uLongf packedSize = compressBound(zones.size());
  std::string zlibOnly(packedSize, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(&zlibOnly[0]), &packedSize,
                     reinterpret_cast<const Bytef*>(zones.data()), zones.size()),
            Z_OK);
  zlibOnly.resize(packedSize);
  const struct {
    const char* what;
    std::string bytes;
    bool folder;
  } rows[] = {
      {"empty", "", false},
      {"a gzip header and then no deflate data", "\x1f\x8b" "garbage", false},
      {"zlib data without the gzip wrapper", zlibOnly, false},
      {"the first half of the text", zones.substr(0, zones.size() / 2), false},
      {"zero bytes", std::string(1000, '\0'), false},
      {"a folder of that name", "", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Stop();
    std::filesystem::remove_all(Resources() / "zoneinfo.ics.gz");
    if (row.folder) {
      std::filesystem::create_directory(Resources() / "zoneinfo.ics.gz");
    } else {
      WriteResource("zoneinfo.ics.gz", row.bytes);
    }
    Start();
    RunVersionRoutine();
    EXPECT_TRUE(ModuleGlobalsBuilt());
    EXPECT_EQ(LoadedZones(), 0u);
  }
  Stop();
  std::filesystem::remove_all(Resources() / "zoneinfo.ics.gz");
  WriteResource("zoneinfo.ics.gz", zones);
  Start();
  RunVersionRoutine();
  EXPECT_EQ(LoadedZones(), 2u);
  EXPECT_TRUE(Clean());
}

using PopupInputs = AreaInProcessOnWindow;

// Popup picture files that hold no picture: each popup is made, drawn and deleted, and nothing of
// the host is left once the module shuts down.
TEST_F(PopupInputs, PictureFilesThatHoldNoPicture) {
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  const struct {
    const char* what;
    std::string bytes;
  } rows[] = {
      {"text", "not a picture"},
      {"the signature alone", signature},
      {"empty", ""},
      {"a header cut short", signature + std::string("\0\0\0\x0dIHDR\0\0\x10", 12)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Stop();
    for (const char* name : {"colorPopup.png", "datePopup.png", "timePopup.png", "genericPopup.png"})
      WriteResource(name, row.bytes);
    Start();
    for (int32_t routine : {8, 12, 15, 19}) {
      InProcessArea popup({0, 0, 20, 30}, window, dc, routine);
      popup.Send(16);
      EXPECT_NE(popup.reference(), 0) << routine;
      popup.Send(6, static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)));
      popup.Send(17);
    }
  }
  Stop();
  EXPECT_TRUE(Clean());
  Start();
}

// The locale counts the first day of the week from Monday (0) to Sunday (6); the plug-in from
// Sunday. A locale without the value starts the week on Sunday.
TEST_F(ModuleInputs, EveryFirstDayOfTheWeekOfTheLocale) {
  const struct {
    const char16_t* locale;  // null: the locale has no such value
    int32_t firstDay;
  } rows[] = {{u"0", 1}, {u"1", 2}, {u"2", 3}, {u"3", 4}, {u"4", 5}, {u"5", 6}, {u"6", 0}, {u"", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.locale, row.locale + std::char_traits<char16_t>::length(row.locale)));
    Stop();
    win32sim::ResetLocale();
    win32sim::SetLocaleValue(LOCALE_IFIRSTDAYOFWEEK, row.locale);
    Start();
    RunVersionRoutine();
    EXPECT_EQ(gFirstDayOfWeek, row.firstDay);
    EXPECT_EQ(gLocaleFirstDayOfWeek, row.firstDay);
  }
}

}  // namespace
