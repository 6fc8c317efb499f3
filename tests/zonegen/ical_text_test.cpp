// Content lines and value forms of the zone file.
#include "ical_text.h"

#include <gtest/gtest.h>

namespace zonegen {
namespace {

// The limit counts the content bytes of each piece, without the line break or the space that opens
// a continuation line.
TEST(IcalText, FoldsLinesAt74Bytes) {
  struct Case {
    std::string line;
    std::string written;
  };
  const std::string a74(74, 'a');
  const std::string b148(148, 'b');
  // "é" is two bytes; placed at bytes 73 and 74 it must not be split.
  const std::string accent = std::string(73, 'x') + "\xC3\xA9" + "yz";
  // 75 bytes give pieces of 74 and 1. 148 bytes give exactly two pieces, with no empty third line,
  // and 149 start a third. In the accent case the first piece stops at 73 bytes, because a 74th
  // would take only half of the two-byte character.
  const Case cases[] = {
      {"", "\r\n"},
      {"SHORT:1", "SHORT:1\r\n"},
      {a74, a74 + "\r\n"},
      {a74 + "c", a74 + "\r\n c\r\n"},
      {b148, std::string(74, 'b') + "\r\n " + std::string(74, 'b') + "\r\n"},
      {b148 + "d", std::string(74, 'b') + "\r\n " + std::string(74, 'b') + "\r\n d\r\n"},
      {accent, std::string(73, 'x') + "\r\n \xC3\xA9yz\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendContentLine(out, c.line);
    EXPECT_EQ(c.written, out) << c.line.size() << " bytes";
  }
}

TEST(IcalText, FoldingNeverLoopsOnBrokenUtf8) {
  // Continuation bytes only: every piece still holds at least one byte.
  std::string out;
  // With no character start to fall back to, a cut that moves back to one could end up empty and
  // make no progress.
  AppendContentLine(out, std::string(200, '\x80'));
  size_t bytes = 0;
  // Leaves out the characters that folding inserts, so a total of 200 shows that no input byte was
  // lost or written twice.
  for (char ch : out) bytes += (ch != '\r' && ch != '\n' && ch != ' ');
  EXPECT_EQ(200u, bytes);
}

TEST(IcalText, UtcOffsetsHaveTheWidthReadersExpect) {
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // Seconds appear only when they are not zero: 561 is 9 min 21 s, so "+000921", while 20700 is 5
  // h 45 min, so "+0545". The sign stands apart from the digits, which come from the magnitude:
  // -2670 is 44 min 30 s, "-004430".
  const Case cases[] = {
      {0, "+0000"},        {3600, "+0100"},     {-18000, "-0500"},    {19800, "+0530"},
      {20700, "+0545"},    {-9000, "-0230"},    {561, "+000921"},     {-2670, "-004430"},
      {-1815, "-003015"},  {50400, "+1400"},    {-43200, "-1200"},    {45900, "+1245"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, UtcOffsetText(c.seconds)) << c.seconds;
}

TEST(IcalText, LocalDateTimesCarryNoZone) {
  // Fields are padded with zeros to a fixed width, and there is no final Z, which would mark the
  // time as UTC.
  EXPECT_EQ("16010101T000000", LocalDateTimeText(CivilTime{1601, 1, 1, 0, 0, 0}));
  EXPECT_EQ("20241027T030000", LocalDateTimeText(CivilTime{2024, 10, 27, 3, 0, 0}));
  EXPECT_EQ("19720106T235959", LocalDateTimeText(CivilTime{1972, 1, 6, 23, 59, 59}));
}

TEST(IcalText, EscapesTextValues) {
  // In the C++ literals each backslash is doubled: the input holds one and the output two, and the
  // newline becomes a backslash followed by n.
  EXPECT_EQ("a\\,b\\;c\\\\d\\ne", EscapedText("a,b;c\\d\ne"));
  EXPECT_EQ("America/Argentina/Buenos_Aires", EscapedText("America/Argentina/Buenos_Aires"));
}

TEST(IcalText, CalendarHasOneVtimezonePerZoneInOrder) {
  ZoneDescription z1;
  z1.tzid = "Etc/A";
  Observance o;
  o.offsetFrom = o.offsetTo = 3600;
  o.name = "AAA";
  o.start = CivilTime{1601, 1, 1, 0, 0, 0};
  z1.observances.push_back(o);
  // The copy brings the standard observance along, so Etc/B has two blocks, written in the order
  // they were added.
  ZoneDescription z2 = z1;
  z2.tzid = "Etc/B";
  // Also a copy, so the daylight block keeps the name AAA and the offset of 3600 it changes from.
  Observance d = o;
  d.daylight = true;
  d.offsetTo = 7200;
  d.start = CivilTime{1990, 3, 25, 2, 0, 0};
  d.rrule = "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU";
  // Further onsets are written as RDATE, after the RRULE.
  d.moreOnsets.push_back(CivilTime{1980, 4, 6, 2, 0, 0});
  z2.observances.push_back(d);
  const std::string text = CalendarText({z1, z2});
  const std::string expected =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//TK//zonegen//EN\r\nCALSCALE:GREGORIAN\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Etc/A\r\n"
      "BEGIN:STANDARD\r\nDTSTART:16010101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n"
      "TZNAME:AAA\r\nEND:STANDARD\r\n"
      "END:VTIMEZONE\r\n"
      "BEGIN:VTIMEZONE\r\nTZID:Etc/B\r\n"
      "BEGIN:STANDARD\r\nDTSTART:16010101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n"
      "TZNAME:AAA\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nDTSTART:19900325T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
      "TZNAME:AAA\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nRDATE:19800406T020000\r\nEND:DAYLIGHT\r\n"
      "END:VTIMEZONE\r\n"
      "END:VCALENDAR\r\n";
  // Comparing the whole text also fixes the order of the properties and the CRLF line ends.
  EXPECT_EQ(expected, text);
}

}  // namespace
}  // namespace zonegen
