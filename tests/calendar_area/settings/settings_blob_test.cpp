// The 'CALS' settings blob against golden bytes made from the format's description
// (settings_golden/make_golden.py): every version reads, every record writes version 6, and
// what does not read is refused whole.
#include <string>
#include <vector>

#include "Host.h"
#include "settings_test_support.h"
#include "win32/kernel32_text.h"

namespace {

using namespace settings_test;

TEST(SettingsBlob, GoldenBlobsReadAndWriteBackAsVersion6) {
  const struct {
    const char* blob;
    const char* writtenAs;
  } cases[] = {
      {"settings_v3_defaults.cals", "settings_v6_defaults.cals"},
      {"settings_v4_defaults.cals", "settings_v6_defaults.cals"},
      {"settings_v5_defaults.cals", "settings_v6_defaults.cals"},
      {"settings_v6_defaults.cals", "settings_v6_defaults.cals"},
      {"settings_v6_all_changed.cals", "settings_v6_all_changed.cals"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blob);
    const auto record = Read(Golden(c.blob));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Written(*record), Golden(c.writtenAs));
  }
  // A fresh record is the default blob: 113 bytes with every name empty.
  EXPECT_EQ(Written(*DefaultRecord()), Golden("settings_v6_defaults.cals"));
  EXPECT_EQ(Golden("settings_v6_defaults.cals").size(), 113u);
  EXPECT_EQ(Golden("settings_v3_defaults.cals").size(), 104u);
}

TEST(SettingsBlob, FieldsLandInTheirMembers) {
  const auto record = Read(Golden("settings_v6_all_changed.cals"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Utf8(record->day_number_font_name), "Café €");  // read in the system code page
  EXPECT_EQ(Utf8(record->event_times), "aEventTimes");
  EXPECT_EQ(Utf8(record->banner_dest_drag_code4), "aBannerDestDragCode4");
  EXPECT_EQ(record->first_day_of_week, 3);
  EXPECT_EQ(record->banner_font_color, -1234);  // int16 read back signed
  EXPECT_EQ(record->event_font_color, 4660);    // high byte first
  EXPECT_EQ(record->today_background_color, -32768);
  EXPECT_EQ(record->hide_saturday, 255);  // byte flags read back as any byte value
  // Settings the blob does not carry keep their defaults.
  EXPECT_EQ(record->banner_frame, 0);
  EXPECT_EQ(record->day_name_background_color, 243);
}

TEST(SettingsBlob, AnOlderVersionLeavesTheFieldsItLacksAsTheyWere) {
  const struct {
    const char* blob;
    int16_t todayBackground;
    const char* eventTimes;
    int16_t showTime;
    const char* bannerDrop;
  } cases[] = {
      {"settings_v3_defaults.cals", -32768, "aEventTimes", 1, "aBannerDestDragCode1"},
      {"settings_v4_defaults.cals", 0, "aEventTimes", 1, "aBannerDestDragCode1"},
      {"settings_v5_defaults.cals", 0, "", 0, "aBannerDestDragCode1"},
      {"settings_v6_defaults.cals", 0, "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blob);
    const auto record = Read(Golden("settings_v6_all_changed.cals"));
    ASSERT_NE(record, nullptr);
    const Bytes older = Golden(c.blob);
    ASSERT_TRUE(record->ReadBlob(older.data(), static_cast<int32_t>(older.size())));
    EXPECT_EQ(record->first_day_of_week, -1);  // every version carries it
    EXPECT_EQ(Utf8(record->event_dates), "");
    EXPECT_EQ(record->today_background_color, c.todayBackground);
    EXPECT_EQ(Utf8(record->event_times), c.eventTimes);
    EXPECT_EQ(record->show_time, c.showTime);
    EXPECT_EQ(Utf8(record->banner_dest_drag_code1), c.bannerDrop);
  }
}

TEST(SettingsBlob, WhatDoesNotReadWholeIsRefused) {
  const Bytes good = Golden("settings_v6_defaults.cals");
  const auto with = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  Bytes extra = good;
  extra.push_back(0);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"one byte short", Bytes(good.begin(), good.end() - 1)},
      {"one byte extra", extra},
      {"version 2", with(5, 2)},
      {"version 7", with(5, 7)},
      {"bad magic", with(3, 'T')},
      {"exactly six bytes", {'C', 'A', 'L', 'S', 0, 3}},
      {"fewer than six bytes", {'C', 'A', 'L', 'S', 0}},
      {"first name running past the end", with(6, 200)},
      {"last name running past the end", with(good.size() - 1, 1)},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto record = DefaultRecord();
    EXPECT_FALSE(record->ReadBlob(c.bytes.data(), static_cast<int32_t>(c.bytes.size())));
  }
  auto record = DefaultRecord();
  EXPECT_FALSE(record->ReadBlob(nullptr, static_cast<int32_t>(good.size())));
  EXPECT_FALSE(record->ReadBlob(good.data(), -1));
}

TEST(SettingsBlob, LongNamesAreCutTo255BytesAndTheBlobGrowsToHoldThem) {
  auto record = DefaultRecord();
  std::string long300;
  for (int i = 0; i < 30; ++i) long300 += "0123456789";
  // Ten names of 300 bytes: the blob outgrows the writer's first 2000 bytes.
  for (XF::UString* name : {&record->event_dates, &record->event_text, &record->icon_dates,
                            &record->banner_text, &record->day_number_font_name,
                            &record->today_font_name, &record->event_src_drag_code1,
                            &record->day_dest_drag_code4, &record->event_times,
                            &record->banner_dest_drag_code4})
    *name = UString(long300);
  const Bytes blob = Written(*record);
  ASSERT_EQ(blob.size(), 113u + 10 * 255);
  EXPECT_EQ(blob[6], 255);
  EXPECT_EQ(std::string(blob.begin() + 7, blob.begin() + 7 + 255), long300.substr(0, 255));

  const auto back = Read(blob);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Utf8(back->event_dates), long300.substr(0, 255));
  EXPECT_EQ(Utf8(back->banner_dest_drag_code4), long300.substr(0, 255));
  EXPECT_EQ(Written(*back), blob);
}

// On a code page of several bytes per character a long name is cut before the character that
// would not fit whole in its 255 bytes: read back, it is the name up to that character, and it
// writes back to the same bytes.
TEST(SettingsBlob, ALongNameIsCutBetweenCharacters) {
  const struct {
    const char16_t* page;
    std::string name;    // UTF-8
    std::string readBack;  // UTF-8
  } cases[] = {
      {u"65001", std::string(254, 'a') + "\xC3\xA9", std::string(254, 'a')},  // e acute, 2 bytes
      {u"65001", std::string(253, 'a') + "\xE2\x82\xAC!", std::string(253, 'a')},  // euro sign, 3 bytes
      {u"65001", std::string(252, 'a') + "\xF0\x9F\x98\x80", std::string(252, 'a')},  // 4 bytes, 2 units
      {u"65001", std::string(253, 'a') + "\xC3\xA9x", std::string(253, 'a') + "\xC3\xA9"},  // exactly 255
      {u"932", std::string(254, 'a') + "\xE6\x97\xA5", std::string(254, 'a')},  // a kanji, 2 bytes
      {u"1252", std::string(254, 'a') + "\xC3\xA9\xC3\xA9", std::string(254, 'a') + "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << Utf8(UString(std::string(c.name.begin() + 250, c.name.end()))));
    win32sim::SetLocaleValue(LOCALE_IDEFAULTANSICODEPAGE, c.page);
    XF::gHostEncoding = -1;
    auto record = DefaultRecord();
    record->event_dates = UString(c.name);
    const Bytes blob = Written(*record);
    const auto back = Read(blob);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Utf8(back->event_dates), c.readBack);
    EXPECT_EQ(Written(*back), blob);
  }
  win32sim::ResetLocale();
  XF::gHostEncoding = -1;
}

TEST(SettingsBlob, ANameEndsAtAZeroByte) {
  // "ab", a 0 byte and "c" as the first name: the record keeps "ab", which it writes back.
  Bytes blob = Golden("settings_v6_defaults.cals");
  const uint8_t name[] = {4, 'a', 'b', 0, 'c'};
  blob.erase(blob.begin() + 6);
  blob.insert(blob.begin() + 6, std::begin(name), std::end(name));
  const auto record = Read(blob);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Utf8(record->event_dates), "ab");
  EXPECT_EQ(Written(*record).size(), 113u + 2);
}

TEST(SettingsBlob, NoMemoryMeansNoBlobAndNoHandleLeftBehind) {
  hostsim::Host host;  // the run-time's handles now come from the host's heap, with its faults
  auto record = DefaultRecord();
  for (XF::UString* name : {&record->event_dates, &record->event_text, &record->event_fonts,
                            &record->event_sizes, &record->event_styles, &record->event_colors,
                            &record->event_times, &record->icon_dates, &record->icon_numbers})
    *name = UString(std::string(255, 'n'));
  for (int request : {1, 2}) {  // the first handle; the growth past 2000 bytes
    SCOPED_TRACE(request);
    host.faults().FailMemoryOn(request);
    EXPECT_EQ(record->WriteBlob(), nullptr);
    EXPECT_EQ(host.handles().LiveCount(), 0u);
    host.faults().Clear();
  }
  EXPECT_EQ(Written(*record).size(), 113u + 9 * 255);
  EXPECT_EQ(host.handles().LiveCount(), 0u);
}

TEST(SettingsRecord, DefaultsResetEverythingButTheNames) {
  auto record = Read(Golden("settings_v6_all_changed.cals"));
  ASSERT_NE(record, nullptr);
  record->changed = 0;
  record->banner_frame = 4;
  record->day_name_background_color = 0;
  record->show_header = 0;
  record->events_valid = record->banners_valid = 1;
  record->event_count = 12;
  record->clicked_cell = 9;
  record->banner_drop_allowed = 1;

  record->SetDefaults();
  EXPECT_EQ(Utf8(record->event_dates), "aEventDates");
  EXPECT_EQ(Utf8(record->day_number_font_name), "Café €");
  EXPECT_EQ(record->first_day_of_week, -1);
  EXPECT_EQ(record->unused_days, 2);
  EXPECT_EQ(record->banner_resize, 1);
  EXPECT_EQ(record->hide_saturday, 0);
  EXPECT_EQ(record->today_font_color, 0);
  EXPECT_EQ(record->area_background_color, 193);
  EXPECT_EQ(record->banner_frame, 0);
  EXPECT_EQ(record->day_name_background_color, 243);
  EXPECT_EQ(record->changed, 1);
  EXPECT_EQ(record->show_header, 1);
  EXPECT_EQ(record->events_valid + record->banners_valid, 0);
  EXPECT_EQ(record->event_count, 0);
  EXPECT_EQ(record->clicked_cell, 0);
  EXPECT_EQ(record->banner_drop_allowed, 0);
  for (const PA_VarBlock& resolved : record->resolved_arrays) EXPECT_EQ(resolved.kind, eVK_Undefined);
}

}  // namespace

namespace {

// A blob as a stored form may hold it after a cut at any length, or with bytes added after it:
// only the whole blob reads.
TEST(SettingsBlob, EveryCutAndEveryAddedTailIsRefused) {
  for (const char* name : {"settings_v3_defaults.cals", "settings_v4_defaults.cals",
                           "settings_v5_defaults.cals", "settings_v6_defaults.cals",
                           "settings_v6_all_changed.cals"}) {
    SCOPED_TRACE(name);
    const Bytes whole = Golden(name);
    for (size_t length = 0; length < whole.size(); ++length) {
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_EQ(Read(cut), nullptr) << length;
    }
    for (const Bytes& tail : {Bytes{0}, Bytes{0, 0}, Bytes{'C', 'A', 'L', 'S', 0, 6}}) {
      Bytes longer = whole;
      longer.insert(longer.end(), tail.begin(), tail.end());
      EXPECT_EQ(Read(longer), nullptr) << tail.size();
    }
    ASSERT_NE(Read(whole), nullptr);
  }
}

}  // namespace
