// Content lines: parameters, value-type choice, writing, folding and unfolding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "CICalendarContentLine.h"
#include "CICalendarProperty.h"
#include "CICalendarPropertyNames.h"

namespace {

using iCal::CICalendarProperty;

std::string Written(CICalendarProperty& p) {
  std::ostringstream os;
  p.Generate(os);
  return os.str();
}

TEST(ContentLine, ReadAndWriteTable) {
  struct Case { const char* line; const char* written; int32_t type; };
  const Case cases[] = {
      {"DTSTART;TZID=Europe/Paris:20240101T090000", "DTSTART;TZID=Europe/Paris:20240101T090000", 4},
      {"DTSTART;VALUE=DATE:20240101", "DTSTART;VALUE=DATE:20240101", 3},
      {"DTSTART:20240101", "DTSTART;VALUE=DATE:20240101", 3},
      {"CATEGORIES:a,b,c", "CATEGORIES:a,b,c", 11},
      {"EXDATE;VALUE=DATE:20240101,20240108", "EXDATE;VALUE=DATE:20240101,20240108", 3},
      {"EXDATE:20240101,20240108", "EXDATE:20240101,20240108", 4},
      {"X-ANY;P1=x;P2=\"a,b:c\":value", "X-ANY;P1=x;P2=\"a,b:c\":value", 11},
      {"X-ANY;P2=y;P1=x:v", "X-ANY;P1=x;P2=y:v", 11},
      {"ATTENDEE;MEMBER=a,b,c:x", "ATTENDEE;MEMBER=a,b,c:x", 2},
      {"ATTENDEE;MEMBER=a,,b:x", "ATTENDEE;MEMBER=a,b:x", 2},
      // A quote or a line feed inside a value is written as RFC 6868 writes it (^' and ^n), and
      // a caret doubled only where it would otherwise read as one of those.
      {"X;A=\"a^'b,\":v", "X;A=\"a^'b,\":v", 11},
      {"X;A=a\"b:v", "X;A=a^'b:v", 11},
      {"X;A=a^nb^^c^^n^:v", "X;A=a^nb^c^^n^:v", 11},
      // Quoted values have no escapes: a backslash is a character like any other, the last too.
      {"X;A=\"a\\\\b,\":v", "X;A=\"a\\\\b,\":v", 11},
      {"ATTENDEE;CN=\"Y\\\":mailto:y@example.org", "ATTENDEE;CN=\"Y\\\":mailto:y@example.org", 2},
      {"X;A=\" x\":v", "X;A=\" x\":v", 11},
      {"X;A=a\\b:v", "X;A=\"a\\b\":v", 11},
      // VALUE stays whenever the value is not of the name's default type (TEXT for a name
      // without one), and when it names a type the engine does not know.
      {"DTSTART;VALUE=BOGUS:20240101T090000", "DTSTART;VALUE=BOGUS:20240101T090000", 4},
      {"RELATED-TO;VALUE=UID:abc", "RELATED-TO;VALUE=UID:abc", 11},
      // The text of a type the engine does not know has no escapes: it comes back as it was read.
      {"X-FOO;VALUE=X-CUSTOM:a,b", "X-FOO;VALUE=X-CUSTOM:a,b", 11},
      {"X-FOO;VALUE=X-CUSTOM:some\\,thing;raw\\N", "X-FOO;VALUE=X-CUSTOM:some\\,thing;raw\\N", 11},
      {"RELATED-TO;VALUE=UID:a;b\\", "RELATED-TO;VALUE=UID:a;b\\", 11},
      {"IMAGE;ENCODING=BASE64;VALUE=BINARY:AAAA", "IMAGE;ENCODING=BASE64;VALUE=BINARY:AAAA", 0},
      {"X-FLOAT;VALUE=FLOAT:1.5", "X-FLOAT;VALUE=FLOAT:1.5", 6},
      {"X-MAYBE;VALUE=BOOLEAN:TRUE", "X-MAYBE;VALUE=BOOLEAN:TRUE", 1},
      {"X-LOC;VALUE=URI:geo:37.33,-122.03", "X-LOC;VALUE=URI:geo:37.33,-122.03", 13},
      {"X-NOTE;VALUE=TEXT:a\\,b", "X-NOTE:a\\,b", 11},
      {"TRIGGER;VALUE=DATE-TIME:19980403T120000Z", "TRIGGER;VALUE=DATE-TIME:19980403T120000Z", 4},
      // Durations are read whole, weeks beside days included.
      {"TRIGGER:-P1W6DT15H", "TRIGGER:-P13DT15H", 5},
      {"CATEGORIES:Meeting\\, John,Work\\, Sarah,Project", "CATEGORIES:Meeting\\, John,Work\\, Sarah,Project", 11},
      {"DTSTART;VALUE=date:20240101", "DTSTART;VALUE=DATE:20240101", 3},  // VALUE names are case-sensitive
      {"GEO:1.5;2.5", "GEO:1.5;2.5", 7},
      {"x-lower:a\\,b", "x-lower:a\\,b", 11},
      {"SUMMARY:", "SUMMARY:", 11},
      {"TZOFFSETTO:-0500", "TZOFFSETTO:-0500", 14},
      // REQUEST-STATUS separates its code, description and data by bare semicolons; escapes
      // belong to the parts, so the text comes back as it was read.
      {"REQUEST-STATUS:2.0;Success", "REQUEST-STATUS:2.0;Success", 11},
      {"REQUEST-STATUS:3.7;Invalid user;ATTENDEE:mailto:j@example.com",
       "REQUEST-STATUS:3.7;Invalid user;ATTENDEE:mailto:j@example.com", 11},
      {"REQUEST-STATUS:2.8;Done\\, once;RRULE:FREQ=WEEKLY\\;INTERVAL=2",
       "REQUEST-STATUS:2.8;Done\\, once;RRULE:FREQ=WEEKLY\\;INTERVAL=2", 11},
      {"REQUEST-STATUS;LANGUAGE=en:4.1;Event conflict", "REQUEST-STATUS;LANGUAGE=en:4.1;Event conflict", 11},
      {"DTEND;VALUE=PERIOD:20240101T000000Z/PT1H", "DTEND;VALUE=PERIOD:20240101T000000Z/PT1H", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CICalendarProperty p;
    ASSERT_TRUE(p.Parse(c.line));
    ASSERT_NE(p.GetValue(), nullptr);
    EXPECT_EQ(p.GetValue()->GetType(), c.type);
    EXPECT_EQ(Written(p), std::string(c.written) + "\r\n");
    CICalendarProperty copy(p);
    EXPECT_EQ(Written(copy), std::string(c.written) + "\r\n");
    CICalendarProperty reread;
    ASSERT_TRUE(reread.Parse(c.written));
    EXPECT_EQ(Written(reread), std::string(c.written) + "\r\n");
  }
}

// A date-time, date, duration, rule, integer or UTC offset whose text the engine cannot read is
// kept as it was read, under its type: written back unchanged, and never taken for a date, a
// duration or a rule (no invented 1970 date, no zero duration, no yearly rule out of a broken
// one, no number cut short).
TEST(ContentLine, UnreadableDatesAndRulesAreKeptAsRead) {
  struct Case { const char* line; bool readable; int32_t type; };
  const Case cases[] = {
      {"DTEND:", false, 4},
      {"DTEND:2024-05-06T10:00:00", false, 4},
      {"DTEND:20240230", false, 4},
      {"DTEND:20241301T100000", false, 4},
      {"DTEND:20240506T250000", false, 4},
      {"DTEND:20240506T1000", false, 4},
      {"DTEND:20240506t100000", false, 4},
      {"DTEND;VALUE=DATE:20240506X", false, 3},
      {"DTEND;TZID=Europe/Paris:soon", false, 4},
      {"RRULE:FREQ=SOMETIMES;COUNT=2", false, 10},
      {"RRULE:COUNT=2;FREQ=DAILY", false, 10},
      {"DTEND:20240229", true, 3},
      {"DTEND:20240630T235960Z", true, 4},  // a leap second
      {"DTEND:20240506T100000 ", true, 4},
      {"RRULE:FREQ=DAILY;COUNT=2", true, 10},
      {"TRIGGER:19980403T120000Z", false, 5},
      {"DURATION:P", false, 5},
      {"DURATION:PT1H30", false, 5},
      {"DURATION:1D", false, 5},
      {"TRIGGER:-P1W6DT15H", true, 5},
      // Integers and UTC offsets too: a number cut short or clamped, or an offset read as
      // +0000, would change what other readers of the calendar see.
      {"PRIORITY:5", true, 8},
      {"SEQUENCE: -3 ", true, 8},
      {"PRIORITY:high", false, 8},
      {"PRIORITY:42abc", false, 8},
      {"SEQUENCE:99999999999", false, 8},
      {"SEQUENCE:-2147483648", true, 8},
      {"SEQUENCE:000000000000000000007", true, 8},
      {"SEQUENCE:-", false, 8},
      {"SEQUENCE:", false, 8},
      {"TZOFFSETTO:+053015", true, 14},
      {"TZOFFSETTO:+05:30", false, 14},
      {"TZOFFSETFROM:+2500", false, 14},
      {"TZOFFSETFROM:0500", false, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CICalendarProperty p;
    ASSERT_TRUE(p.Parse(c.line));
    EXPECT_EQ(p.GetValue()->GetType(), c.type);
    const bool typed = dynamic_cast<const iCal::CICalendarDateTimeValue*>(p.GetValue()) != nullptr ||
                       dynamic_cast<const iCal::CICalendarRecurrenceValue*>(p.GetValue()) != nullptr ||
                       dynamic_cast<const iCal::CICalendarDurationValue*>(p.GetValue()) != nullptr ||
                       dynamic_cast<const iCal::CICalendarIntegerValue*>(p.GetValue()) != nullptr ||
                       dynamic_cast<const iCal::CICalendarUTCOffsetValue*>(p.GetValue()) != nullptr;
    EXPECT_EQ(typed, c.readable);
    if (!c.readable) {
      EXPECT_EQ(Written(p), std::string(c.line) + "\r\n");
    }
  }
  // In a list each element stands alone.
  CICalendarProperty list;
  ASSERT_TRUE(list.Parse("RDATE:20240506T100000Z,junk,"));
  const auto* values = dynamic_cast<const iCal::CICalendarMultiValue*>(list.GetValue());
  ASSERT_NE(values, nullptr);
  ASSERT_EQ(values->GetValues().size(), 3u);
  EXPECT_NE(dynamic_cast<const iCal::CICalendarDateTimeValue*>(values->GetValues()[0]), nullptr);
  EXPECT_EQ(dynamic_cast<const iCal::CICalendarDateTimeValue*>(values->GetValues()[1]), nullptr);
  EXPECT_EQ(Written(list), "RDATE:20240506T100000Z,junk,\r\n");
}

TEST(ContentLine, TzidReachesDateTimes) {
  CICalendarProperty p;
  ASSERT_TRUE(p.Parse("DTSTART;TZID=Europe/Paris:20240101T090000"));
  const auto& dt = static_cast<iCal::CICalendarDateTimeValue*>(p.GetValue())->GetValue();
  EXPECT_STREQ(dt.GetTimezoneID().c_str(), "Europe/Paris");
  EXPECT_FALSE(dt.IsUTC());
  EXPECT_EQ(dt.GetHours(), 9);

  // Of several TZID or VALUE parameters, the first of each name counts, wherever they stand.
  const struct {
    const char* line;
    const char* tzid;
    int32_t type;
  } repeated[] = {
      {"DTSTART;X=1;TZID=A/B;TZID=C/D;VALUE=DATE-TIME:20240101T090000", "A/B", 4},
      {"DTSTART;VALUE=DATE-TIME;TZID=A/B;VALUE=DATE;TZID=C/D:20240101T090000", "A/B", 4},
      {"DTSTART;VALUE=BOGUS;VALUE=DATE-TIME;TZID=C/D:20240101T090000", "C/D", 4},
      {"X-COUNT;VALUE=INTEGER;VALUE=TEXT:5", "", 8},
      {"X-COUNT;VALUE=TEXT;VALUE=INTEGER:5", "", 11},
  };
  for (const auto& c : repeated) {
    CICalendarProperty q;
    ASSERT_TRUE(q.Parse(c.line)) << c.line;
    EXPECT_EQ(q.GetValue()->GetType(), c.type) << c.line;
    if (const auto* v = dynamic_cast<const iCal::CICalendarDateTimeValue*>(q.GetValue())) {
      EXPECT_STREQ(v->GetValue().GetTimezoneID().c_str(), c.tzid) << c.line;
    }
  }

  CICalendarProperty list;
  ASSERT_TRUE(list.Parse("RDATE;TZID=A/B:20240101T090000,20240102T090000"));
  for (auto* v : static_cast<iCal::CICalendarMultiValue*>(list.GetValue())->GetValues())
    EXPECT_STREQ(static_cast<iCal::CICalendarDateTimeValue*>(v)->GetValue().GetTimezoneID().c_str(), "A/B");
}

// A period in a property with TZID is two local times of that zone, as a date-time is: an RDATE
// period of a zoned event must not fall back to floating time. An end given as a duration
// counts from the zoned start and is written back as it was read.
TEST(ContentLine, TzidReachesPeriods) {
  const struct {
    const char* line;
    const char* written;
    const char* tzid;  // of every period's start and end
    std::vector<int32_t> startHours, endHours;
  } cases[] = {
      {"RDATE;VALUE=PERIOD;TZID=A/B:20240101T090000/PT2H,20240102T090000/20240102T120000",
       "RDATE;TZID=A/B;VALUE=PERIOD:20240101T090000/PT2H,20240102T090000/20240102T120000", "A/B", {9, 9}, {11, 12}},
      {"RDATE;TZID=A/B;VALUE=PERIOD:20240101T090000/P1D", "RDATE;TZID=A/B;VALUE=PERIOD:20240101T090000/P1D", "A/B",
       {9}, {9}},
      {"X-SLOT;VALUE=PERIOD;TZID=A/B:20240101T090000/PT30M", "X-SLOT;TZID=A/B;VALUE=PERIOD:20240101T090000/PT30M",
       "A/B", {9}, {9}},
      {"RDATE;VALUE=PERIOD:20240101T090000/PT2H", "RDATE;VALUE=PERIOD:20240101T090000/PT2H", nullptr, {9}, {11}},
      {"FREEBUSY:19970308T160000Z/PT8H30M", "FREEBUSY:19970308T160000Z/PT8H30M", nullptr, {16}, {0}},
      // A duration may carry a plus sign: read as without it, written back with it.
      {"FREEBUSY:19970308T160000Z/+PT2H,19970308T200000Z/PT1H", "FREEBUSY:19970308T160000Z/+PT2H,19970308T200000Z/PT1H",
       nullptr, {16, 20}, {18, 21}},
      {"RDATE;TZID=A/B;VALUE=PERIOD:20240101T090000/+PT90M", "RDATE;TZID=A/B;VALUE=PERIOD:20240101T090000/+PT90M", "A/B",
       {9}, {10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CICalendarProperty p;
    ASSERT_TRUE(p.Parse(c.line));
    std::vector<const iCal::CICalendarValue*> values{p.GetValue()};
    if (const auto* list = dynamic_cast<const iCal::CICalendarMultiValue*>(p.GetValue()))
      values.assign(list->GetValues().begin(), list->GetValues().end());
    ASSERT_EQ(values.size(), c.startHours.size());
    for (size_t i = 0; i < values.size(); ++i) {
      const auto* value = dynamic_cast<const iCal::CICalendarPeriodValue*>(values[i]);
      ASSERT_NE(value, nullptr);
      const iCal::CICalendarPeriod& period = value->GetValue();
      if (c.tzid != nullptr) {
        EXPECT_STREQ(period.GetStart().GetTimezoneID().c_str(), c.tzid);
        EXPECT_STREQ(period.GetEnd().GetTimezoneID().c_str(), c.tzid);
      }
      EXPECT_EQ(period.GetStart().GetHours(), c.startHours[i]);
      EXPECT_EQ(period.GetEnd().GetHours(), c.endHours[i]);
    }
    std::string written = Written(p);
    for (size_t fold; (fold = written.find("\r\n ")) != std::string::npos;) written.erase(fold, 3);
    EXPECT_EQ(written, std::string(c.written) + "\r\n");
  }
}

// Names are looked up by their first and last eight bytes and their length; a longer name is
// told apart by its middle too.
TEST(ContentLine, KnownNamesAndTheirLookAlikes) {
  for (size_t i = 0; i < iCal::kDefaultValueTypeCount; ++i) {
    const char* name = iCal::kDefaultValueTypes[i].mName;
    const iCal::KnownPropertyName* known = iCal::FindKnownPropertyName(name, std::strlen(name));
    ASSERT_NE(known, nullptr) << name;
    EXPECT_STREQ(known->mName.c_str(), name);
    EXPECT_EQ(known->mDefaultType, iCal::kDefaultValueTypes[i].mType) << name;
  }
  const char* const others[] = {"X-KALVERTO-PRIVATE-RURM", "X-KALVERTO-PRIVATX-RURL", "X-KALVERTO-PRIVATE-RUR",
                                "DTSTARTX", "DTSTAR", "UI", "UIDS", "PERCENT-COMPLETX", "REQUEST-STATUT", ""};
  for (const char* name : others) EXPECT_EQ(iCal::FindKnownPropertyName(name, std::strlen(name)), nullptr) << name;
  // Same length, same first and last eight bytes, another middle.
  std::string lookalike = "X-KALVERTO-ALARM-STATUS";
  lookalike[10] = '_';
  EXPECT_EQ(iCal::FindKnownPropertyName(lookalike.data(), lookalike.size()), nullptr);
  // The length bounds the name: a known name's start is not that name.
  EXPECT_EQ(iCal::FindKnownPropertyName("DTSTARTED", 7)->mDefaultType, iCal::CICalendarValue::eValueType_DateTime);
}

// Parameters are held apart from the property and made with the first one: copies, assignments
// and moves carry them (or their absence) over, and each copy keeps its own.
TEST(ContentLine, ParametersFollowCopiesAndMoves) {
  CICalendarProperty none;
  ASSERT_TRUE(none.Parse("SUMMARY:plain"));
  EXPECT_TRUE(none.GetAttributes().empty());
  none.RemoveAttributes("TZID");
  EXPECT_FALSE(none.HasAttribute("TZID"));
  CICalendarProperty some;
  ASSERT_TRUE(some.Parse("X-A;P=1;Q=\"a,b\":v"));

  CICalendarProperty copied(some);
  CICalendarProperty assigned;
  assigned = some;
  CICalendarProperty cleared(some);
  cleared = none;
  CICalendarProperty filled(none);
  filled = some;
  for (CICalendarProperty* p : {&copied, &assigned, &filled}) EXPECT_EQ(Written(*p), "X-A;P=1;Q=\"a,b\":v\r\n");
  EXPECT_EQ(Written(cleared), "SUMMARY:plain\r\n");
  copied.RemoveAttributes("P");
  EXPECT_EQ(Written(copied), "X-A;Q=\"a,b\":v\r\n");
  EXPECT_EQ(Written(some), "X-A;P=1;Q=\"a,b\":v\r\n");  // the original keeps its own
  CICalendarProperty moved(std::move(assigned));
  EXPECT_EQ(Written(moved), "X-A;P=1;Q=\"a,b\":v\r\n");
}

TEST(ContentLine, RejectedLines) {
  const char* const lines[] = {
      "NOCOLON", ";X=1:y", "A;=1:y", "A;B", "A;B=1", "A;B=\"x\"y:z", "A;B=\"unterminated:z",
      "A;B=\"x\\", "", "A", "\"\tX\":1", "\" X\":1", "\"\\\"X\":1", "\"X:Y\":1", "\"X;Y\":1",
      "\tX:1", "\vX:1", "\fX:1",  // a bare name beginning with white space, too
      // A quoted parameter name its bare written form would not give back.
      "A;\"=:B;\"=:v", "A;\"P=Q\"=1:v", "A;\" P\"=1:v",
  };
  for (const char* line : lines) {
    CICalendarProperty p;
    EXPECT_FALSE(p.Parse(line)) << line;
  }
}

TEST(ContentLine, DateTimeConstructor) {
  iCal::CICalendarDateTime zoned(2024, 1, 1, 9, 0, 0);
  zoned.SetTimezoneID("Europe/Paris");
  CICalendarProperty a("DTSTART", zoned);
  EXPECT_EQ(Written(a), "DTSTART;TZID=Europe/Paris:20240101T090000\r\n");
  iCal::CICalendarDateTime utc = zoned;
  utc.SetUTC(true);
  CICalendarProperty b("DTSTART", utc);
  EXPECT_EQ(Written(b), "DTSTART:20240101T090000Z\r\n");
  CICalendarProperty c("DTSTART", iCal::CICalendarDateTime(2024, 1, 1));
  EXPECT_EQ(Written(c), "DTSTART;VALUE=DATE:20240101\r\n");
}

std::string Unfolded(const std::string& folded) {
  std::string out;
  std::istringstream in(folded);
  cdstring lookahead, line;
  while (iCal::ReadFoldedLine(in, lookahead, line)) out += std::string(line.c_str()) + "|";
  return out;
}

TEST(ContentLine, FoldingLengths) {
  struct Case { std::string value; std::vector<size_t> pieces; };
  const std::string e2 = "\xC3\xA9";  // one two-byte character
  const Case cases[] = {
      {std::string(74 - 2, 'a'), {74}},
      {std::string(75 - 2, 'a'), {74, 1}},
      {std::string(71, 'a') + e2 + "b", {73, 3}},          // the character at bytes 73-74 moves down
      {std::string(200, 'a'), {74, 74, 54}},
      // Not UTF-8: the lead byte stays with the name, then the run is cut anywhere.
      {"\xE2" + std::string(300, '\x80'), {2, 74, 74, 74, 74, 5}},
  };
  for (const Case& c : cases) {
    CICalendarProperty p;
    p.SetName("X");  // no default type: the name and ":" make 2 bytes
    p.SetValue(new iCal::CICalendarDummyValue(11));
    p.GetValue()->Parse(c.value.c_str());
    const std::string out = Written(p);
    std::vector<size_t> pieces;
    size_t start = 0;
    while (start < out.size()) {
      const size_t end = out.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      pieces.push_back(end - start - (start == 0 ? 0 : 1));
      if (start != 0) {
        EXPECT_EQ(out[start], ' ');
      }
      start = end + 2;
    }
    EXPECT_EQ(pieces, c.pieces) << c.value.size();
    EXPECT_EQ(Unfolded(out), "X:" + c.value + "|");
  }
}

TEST(ContentLine, Unfolding) {
  EXPECT_EQ(Unfolded("DESCRIPTION:abc\r\n def\r\n\tghi\r\nSUMMARY:x\r\n"), "DESCRIPTION:abcdefghi|SUMMARY:x|");
  EXPECT_EQ(Unfolded("A:1\n  two blanks\rB:2"), "A:1 two blanks|B:2|");
  EXPECT_EQ(Unfolded("A:1\r\n \r\n x"), "A:1x|");
  EXPECT_EQ(Unfolded(""), "|");  // an empty stream reads as one empty line, which parsers drop
  std::istringstream in("LAST:1");
  cdstring lookahead, line;
  EXPECT_TRUE(iCal::ReadFoldedLine(in, lookahead, line));
  EXPECT_STREQ(line.c_str(), "LAST:1");
  EXPECT_TRUE(in.fail());
  EXPECT_FALSE(iCal::ReadFoldedLine(in, lookahead, line));
}

// A 0 byte cannot stand in iCalendar text: it is dropped, and the rest of its line is kept,
// wherever in the line it lies (the 512-byte stretches lines are gathered in included).
TEST(ContentLine, ZeroBytesAreDroppedAndTheirLinesKept) {
  const std::string z(1, '\0');
  const std::string a600(600, 'a');
  struct Case { std::string input; std::string lines; };
  const Case cases[] = {
      {"SUMMARY:ab" + z + "cd\r\nUID:1\r\n", "SUMMARY:abcd|UID:1|"},
      {z + "SUMMARY:x\r\n", "SUMMARY:x|"},
      {"SUMMARY:x" + z + z + "\r\n", "SUMMARY:x|"},
      {"DESCRIPTION:" + std::string(10, 'b') + z + a600 + "\r\n", "DESCRIPTION:" + std::string(10, 'b') + a600 + "|"},
      {"DESCRIPTION:" + a600 + z + "tail\r\n", "DESCRIPTION:" + a600 + "tail|"},
      {"DESCRIPTION:one\r\n t" + z + "wo\r\n\tthree" + z + "\r\n", "DESCRIPTION:onetwothree|"},
      {"A:a\rb" + z + "c\r\nE:e", "A:a|bc|E:e|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(Unfolded(c.input), c.lines);
    std::istringstream in(c.input);
    iCal::ContentLineReader reader(in);
    std::string lines;
    while (!in.fail() && reader.Next()) lines += std::string(reader.Line()) + "|";
    EXPECT_EQ(lines, c.lines);
  }
}

// The document parser's reader gives the lines ReadFoldedLine gives, and leaves the stream alike.
TEST(ContentLine, ReaderAgreesWithReadFoldedLine) {
  const std::string withZero = "X:" + std::string(600, 'a') + std::string(1, '\0') + "b" + std::string(500, 'c');
  const std::string inputs[] = {
      "DESCRIPTION:abc\r\n def\r\n\tghi\r\nSUMMARY:x\r\n",
      "A:1\n  two blanks\rB:2",
      "A:1\r\n\r\n\r\nB:2\r\n \r\n x\r\n\r\n",
      "\r\nA:1\r\r\nB:2\r",
      "",
      " lone continuation\r\n\x0b vertical tab\r\n\x0c form feed",
      std::string("A:1") + '\0' + "hidden\r\nB:" + '\0' + "\r\n" + withZero + "\r\n " + withZero,
      // Lines read where they lie in the stream's buffer, each shorter than the one before.
      "FIRST:1\r\nDESCRIPTION:a longer line\r\n folded once\r\n\tand twice\r\nSUMMARY:short\r\nX:1\r\n\r\nY\r\n",
  };
  for (const std::string& input : inputs) {
    std::istringstream expectedIn(input);
    std::istringstream actualIn(input);
    cdstring lookahead, line;
    iCal::ContentLineReader reader(actualIn);
    for (int i = 0; i < 20; ++i) {
      const bool expected = iCal::ReadFoldedLine(expectedIn, lookahead, line);
      ASSERT_EQ(reader.Next(), expected) << i;
      if (expected) {
        EXPECT_EQ(reader.Line(), std::string(line.c_str())) << i;
        // The parser reads the line's text in place, up to the 0 after it.
        EXPECT_EQ(reader.Line().data(), reader.LineText()) << i;
        EXPECT_EQ(reader.LineText()[reader.Line().size()], 0) << i;
      }
      EXPECT_EQ(actualIn.rdstate(), expectedIn.rdstate()) << i;
      if (!expected) break;
    }
  }
}

// A stream buffer that hands its text out a few bytes at a time, each piece in a buffer that the
// next piece overwrites: lines, their ends and their continuations fall across refills, text
// kept from a piece that is gone reads as the next piece's bytes, and the byte after a piece
// reads as a LF (a reader that looks past the piece it was given takes a line end that is not
// there).
class PiecewiseBuf : public std::streambuf {
 public:
  PiecewiseBuf(std::string text, size_t piece) : mText(std::move(text)), mPiece(piece), mBuffer(piece + 1, '\n') {}

 protected:
  int_type underflow() override {
    if (mAt >= mText.size()) return traits_type::eof();
    const size_t n = std::min(mPiece, mText.size() - mAt);
    mText.copy(mBuffer.data(), n, mAt);
    mBuffer[n] = '\n';
    mAt += n;
    setg(mBuffer.data(), mBuffer.data(), mBuffer.data() + n);
    return traits_type::to_int_type(mBuffer[0]);
  }

 private:
  std::string mText;
  size_t mPiece;
  size_t mAt = 0;
  std::string mBuffer;
};

// The rest of a stream, read a character at a time.
std::string Rest(std::istream& in) {
  in.clear();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reader looks at the next line where the stream buffer holds it, and takes it only when it
// reads on or goes. Whatever the pieces the stream gives, it answers the lines ReadFoldedLine
// reads, leaves the stream in the same state after each line, and, once it is gone, has taken
// the same text (but where a lone CR ended a line: it may have taken up to the next LF).
TEST(ContentLine, ReaderAgreesAcrossBufferRefills) {
  const std::string inputs[] = {
      "BEGIN:VEVENT\r\nDESCRIPTION:one two three four five six seven\r\n  eight nine\r\n\tten\r\n"
      "SUMMARY:x\r\n\r\nUID:u\r\nEND:VEVENT\r\n",
      "A:1\nB:2\n C\n\nD:3",
      "A:1\r\n\r\n\r\nB:2\r\n \r\n x\r\n\r\n",
      "\r\nA:1\r\r\nB:2\r",
      "A:a\rb\r\n c\r\nD:" + std::string(1, '\0') + "zero\r\nE:e",
      "LONG:" + std::string(70, 'x') + "\r\n " + std::string(40, 'y') + "\r\n " + std::string(3, 'z') + "\r\nLAST:1\r\n",
      "ONE:1",
      "A:1\r\nBB:22222\r\n 3\r\nC:4\r\nD\r\n\r\nE:5\r\n",
  };
  for (const std::string& input : inputs) {
    // A lone CR ends a line too: with one, the reader may have taken more when it goes.
    bool loneCR = false;
    for (size_t at = 0; at < input.size(); ++at)
      loneCR = loneCR || (input[at] == '\r' && (at + 1 == input.size() || input[at + 1] != '\n'));
    for (size_t piece = 1; piece <= 48; ++piece) {
      for (int stopAfter = 1; stopAfter <= 12; ++stopAfter) {
        SCOPED_TRACE("piece " + std::to_string(piece) + ", lines " + std::to_string(stopAfter) + ": " + input);
        PiecewiseBuf expectedBuf(input, piece);
        PiecewiseBuf actualBuf(input, piece);
        std::istream expectedIn(&expectedBuf);
        std::istream actualIn(&actualBuf);
        cdstring lookahead, line;
        {
          iCal::ContentLineReader reader(actualIn);
          for (int i = 0; i < stopAfter; ++i) {
            const bool expected = iCal::ReadFoldedLine(expectedIn, lookahead, line);
            ASSERT_EQ(reader.Next(), expected) << i;
            if (expected) {
              ASSERT_EQ(reader.Line(), std::string(line.c_str())) << i;
              ASSERT_EQ(reader.LineText()[reader.Line().size()], 0) << i;
            }
            ASSERT_EQ(actualIn.rdstate(), expectedIn.rdstate()) << i;
            if (!expected) break;
          }
        }
        if (!loneCR) {
          EXPECT_EQ(Rest(actualIn), Rest(expectedIn));
        }
      }
    }
  }
}

TEST(ContentLine, LongFoldedLineUnfoldsWhole) {
  std::string folded = "DESCRIPTION:";
  for (int i = 0; i < 100000; ++i) folded += "abcdefgh\r\n ";
  folded += "end\r\n";
  const std::string joined = Unfolded(folded);
  EXPECT_EQ(joined.size(), 12u + 800000u + 3u + 1u);
}

}  // namespace
