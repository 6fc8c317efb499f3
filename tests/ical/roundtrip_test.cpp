// Parser and generator over a fixture corpus (examples of RFC 5545, a document with every
// component kind, and one written as calendar programs export: byte-order mark, CRLF, a fold
// with a tab, X- properties, a TZID that needs quoting): our output reads back to the same output, and libical (in process) and
// python3-icalendar (/usr/bin/python3) read it with the same components and texts.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "CICalendar.h"
#include "CICalendarComponentRecur.h"
#include "CICalendarContentLine.h"
#include "reader_lines.h"

namespace {

using namespace iCal;
using namespace icaltest;

// python3-icalendar 4.0 cannot read several periods in one FREEBUSY line (valid iCalendar):
// that fixture is read by libical only.
// It cannot read an unreadable TRIGGER either, which the durations fixture keeps as it is.
const struct { const char* name; bool python; } kCorpus[] = {
    {"rfc5545_event.ics", true},  {"rfc5545_timezone.ics", true}, {"rfc5545_todo_alarm.ics", true},
    {"rfc5545_journal_freebusy.ics", true}, {"rfc5545_recurring.ics", true}, {"every_kind.ics", true},
    {"freebusy_list.ics", false}, {"values_roundtrip.ics", true}, {"durations_roundtrip.ics", false},
    {"producer_exports.ics", true}};

std::string Path(const char* name) { return std::string(TK_SOURCE_DIR "/tests/ical/fixtures/corpus/") + name; }

std::string Generate(CICalendar& cal) {
  std::ostringstream os;
  cal.Generate(os, false);
  return os.str();
}

// Our own reading: NAME|UID|SUMMARY for every component, walking the parsed text line by line
// with the engine's property reader (so escaping and folding are the engine's own).
std::vector<std::string> OurOutline(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  cdstring lookahead, line;
  struct Open { std::string name, uid, summary; size_t slot; };
  std::vector<Open> stack;
  while (ReadFoldedLine(in, lookahead, line)) {
    CICalendarProperty p;
    if (!p.Parse(line)) continue;
    const std::string name = p.GetName().c_str();
    cdstring text;
    if (const auto* v = dynamic_cast<const CICalendarPlainTextValue*>(p.GetValue())) text = v->GetValue();
    if (name == "BEGIN") {
      if (text == "VCALENDAR") continue;
      stack.push_back({text.c_str(), "", "", out.size()});
      out.emplace_back();
    } else if (name == "END") {
      if (stack.empty()) continue;
      const Open& o = stack.back();
      std::string entry = o.name + "|" + o.uid + "|" + o.summary;
      for (size_t i = 0; i < entry.size(); ++i)
        if (entry[i] == '\n') entry.replace(i, 1, "\\n");
      out[o.slot] = entry;
      stack.pop_back();
    } else if (!stack.empty() && name == "UID") {
      stack.back().uid = text.c_str();
    } else if (!stack.empty() && name == "SUMMARY") {
      stack.back().summary = text.c_str();
    }
  }
  return out;
}

TEST(RoundTrip, CorpusIsAFixedPointAndReadsElsewhere) {
  for (const auto& entry : kCorpus) {
    const char* name = entry.name;
    SCOPED_TRACE(name);
    std::ifstream file(Path(name), std::ios::binary);
    ASSERT_TRUE(file.good());
    CICalendar first;
    ASSERT_TRUE(first.Parse(file));
    const std::string once = Generate(first);

    CICalendar second;
    std::istringstream in(once);
    ASSERT_TRUE(second.Parse(in));
    EXPECT_EQ(Generate(second), once);

    // Every physical line at most 75 bytes, CRLF ends only.
    size_t start = 0;
    while (start < once.size()) {
      const size_t end = once.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      EXPECT_LE(end - start, 75u);
      EXPECT_EQ(once.substr(start, end - start).find('\n'), std::string::npos);
      start = end + 2;
    }
    EXPECT_NE(once.find("\r\nVERSION:2.0\r\n"), std::string::npos);
    EXPECT_NE(once.find("\r\nCALSCALE:GREGORIAN\r\n"), std::string::npos);

    const std::vector<std::string> ours = OurOutline(once);
    // The original and our output list the same components with the same texts.
    std::ifstream original(Path(name), std::ios::binary);
    std::stringstream originalText;
    originalText << original.rdbuf();
    std::vector<std::string> expected = OurOutline(originalText.str());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> sortedOurs = ours;
    std::sort(sortedOurs.begin(), sortedOurs.end());
    EXPECT_EQ(sortedOurs, expected);

    // libical, in process: no more errors in our text than in the original (whose values that
    // libical cannot read are kept as they were).
    icalcomponent* parsed = icalparser_parse_string(once.c_str());
    ASSERT_NE(parsed, nullptr);
    icalcomponent* parsedOriginal = icalparser_parse_string(originalText.str().c_str());
    ASSERT_NE(parsedOriginal, nullptr);
    EXPECT_LE(icalcomponent_count_errors(parsed), icalcomponent_count_errors(parsedOriginal));
    icalcomponent_free(parsedOriginal);
    size_t libicalCount = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(parsed, ICAL_ANY_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(parsed, ICAL_ANY_COMPONENT)) {
      ++libicalCount;
      for (icalcomponent* e = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); e != nullptr;
           e = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        ++libicalCount;
      if (const char* summary = icalcomponent_get_summary(c)) {
        bool found = false;
        for (const std::string& o : ours)
          if (o.find(summary) != std::string::npos || std::string(summary).find('\n') != std::string::npos) found = true;
        EXPECT_TRUE(found) << summary;
      }
    }
    EXPECT_EQ(libicalCount, ours.size());
    icalcomponent_free(parsed);

    if (!entry.python) continue;
    // python3-icalendar.
    const std::string out = testing::TempDir() + "roundtrip-" + std::to_string(getpid()) + ".ics";
    {
      std::ofstream f(out, std::ios::binary);
      f << once;
    }
    std::vector<std::string> python = RunCommand("/usr/bin/python3 " TK_SOURCE_DIR "/tests/ical/icalendar_read.py " + out);
    std::remove(out.c_str());
    ASSERT_FALSE(python.empty()) << "python3-icalendar did not read the output";
    std::sort(python.begin(), python.end());
    EXPECT_EQ(python, sortedOurs);
  }
}

// Quoted names that begin with white space would read back as a continuation of the line
// before them once written: they are refused when read, and the neighbours stay intact.
TEST(RoundTrip, OddPropertyNamesDoNotCorruptNeighbours) {
  const char* const names[] = {"\"\tX-A\"", "\" X-A\"", "\"\vX-A\"", "\"\fX-A\"", "\"X\tA\""};
  for (const char* name : names) {
    const std::string text = std::string(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:1\r\n"
        "DTSTAMP:20240101T000000Z\r\nDTSTART:20240101T100000Z\r\nSUMMARY:s\r\n") +
        name + ":1\r\nLOCATION:here\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    std::istringstream in(text);
    CICalendar first;
    ASSERT_TRUE(first.Parse(in)) << name;
    const std::string once = Generate(first);
    std::istringstream again(once);
    CICalendar second;
    ASSERT_TRUE(second.Parse(again)) << name;
    EXPECT_EQ(Generate(second), once) << name;
    EXPECT_NE(once.find("SUMMARY:s\r\n"), std::string::npos) << name;
    EXPECT_NE(once.find("LOCATION:here\r\n"), std::string::npos) << name;
  }
}

// Begin and end lines that the reader keeps as properties (an unknown kind, a second level of
// embedding, an end line that unescapes to a real one) are not written back: they would open
// or close components when read again and take the rest of the calendar with them.
TEST(RoundTrip, UnpairedBeginAndEndLinesAreNotWritten) {
  const char* const bodies[] = {
      "BEGIN:X-UNKNOWN\r\nX-A:1\r\nEND:X-UNKNOWN\r\n",
      "BEGIN:VEVENT\\\r\nX-A:1\r\nEND:VEVENT\r\n",
      "X-A:1\r\nEND:VCALENDAR\\\r\n",
      ("BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20240101T100000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
       "BEGIN:VALARM\r\nEND:VALARM\r\nEND:VALARM\r\nEND:VEVENT\r\n"),
  };
  for (const char* body : bodies) {
    std::istringstream in(std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n") + body + "X-LAST:z\r\nEND:VCALENDAR\r\n");
    CICalendar first;
    ASSERT_TRUE(first.Parse(in)) << body;
    const std::string once = Generate(first);
    EXPECT_EQ(once.find("BEGIN:X-UNKNOWN"), std::string::npos) << once;
    EXPECT_EQ(once.find("END:VCALENDAR"), once.rfind("END:VCALENDAR")) << once;
    std::istringstream again(once);
    CICalendar second;
    ASSERT_TRUE(second.Parse(again)) << body;
    const std::string twice = Generate(second);
    EXPECT_EQ(twice, once) << body;
    EXPECT_NE(twice.find("X-LAST:z\r\n"), std::string::npos) << twice;
  }
}

// Each text mend on a fixture of its own: what the reader makes of the text, what the writer
// writes back (each listed line exactly once, the absent texts nowhere), and that the written
// text reads back to itself.
std::string Calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n" + body + "END:VCALENDAR\r\n";
}

std::string Event(const std::string& lines) {
  return "BEGIN:VEVENT\r\nUID:e\r\nDTSTART:20240506T090000Z\r\n" + lines + "END:VEVENT\r\n";
}

CICalendarComponentRecur* OnlyEvent(CICalendar& cal) {
  if (cal.GetVEvents().size() != 1) return nullptr;
  return dynamic_cast<CICalendarComponentRecur*>(cal.GetVEvents().begin()->second);
}

// The starts of the event's instances in May 2024.
std::vector<std::string> StartsInMay(CICalendar& cal) {
  std::vector<std::string> starts;
  CICalendarComponentRecur* event = OnlyEvent(cal);
  if (event == nullptr) return starts;
  CICalendarDateTime from(2024, 5, 1, 0, 0, 0);
  CICalendarDateTime to(2024, 6, 1, 0, 0, 0);
  from.SetUTC(true);
  to.SetUTC(true);
  CICalendarExpandedList out;
  event->ExpandPeriod(CICalendarPeriod(from, to), out);
  for (const auto& instance : out) starts.emplace_back(instance->GetInstanceStart().GetText().c_str());
  return starts;
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

struct TextCase {
  const char* name;
  std::string input;
  std::vector<std::string> written;  // lines written exactly once
  std::vector<std::string> absent;   // texts written nowhere
  size_t events;
  std::function<void(CICalendar&)> check;
};

TEST(RoundTrip, TextMends) {
  const TextCase cases[] = {
      {"RruleBlanksAroundItems", Calendar(Event("RRULE:FREQ=WEEKLY;COUNT=3;BYDAY=MO, TU, WE\r\n")),
       {"RRULE:FREQ=WEEKLY;COUNT=3;BYDAY=MO,TU,WE\r\n"}, {}, 1,
       [](CICalendar& cal) {
         EXPECT_EQ(StartsInMay(cal), (std::vector<std::string>{"20240506T090000Z", "20240507T090000Z",
                                                               "20240508T090000Z"}));
       }},
      {"RrulePartNamesWithoutCase", Calendar(Event("RRULE:freq=daily;count=2\r\n")),
       {"RRULE:FREQ=DAILY;COUNT=2\r\n"}, {}, 1,
       [](CICalendar& cal) { EXPECT_EQ(StartsInMay(cal).size(), 2u); }},
      {"RruleUnknownFrequencyNeverRecurs", Calendar(Event("RRULE:FREQ=FORTNIGHTLY;COUNT=3\r\n")),
       {"RRULE:FREQ=FORTNIGHTLY;COUNT=3\r\n"}, {"FREQ=YEARLY"}, 1,
       [](CICalendar& cal) { EXPECT_EQ(StartsInMay(cal), std::vector<std::string>{"20240506T090000Z"}); }},
      {"TextCapitalNewline", Calendar(Event("DESCRIPTION:one\\Ntwo\r\n")), {"DESCRIPTION:one\\ntwo\r\n"}, {}, 1,
       [](CICalendar& cal) { EXPECT_STREQ(OnlyEvent(cal)->GetDescription().c_str(), "one\ntwo"); }},
      {"TextUnknownEscapeKeepsItsCharacter", Calendar(Event("SUMMARY:say \\\"hi\\\"\r\n")),
       {"SUMMARY:say \"hi\"\r\n"}, {}, 1,
       [](CICalendar& cal) { EXPECT_STREQ(OnlyEvent(cal)->GetSummary().c_str(), "say \"hi\""); }},
      {"EmptyDateTimesStayEmpty", Calendar(Event("DTEND:\r\nRDATE:\r\nEXDATE:20240507T090000Z,\r\n")),
       {"DTEND:\r\n", "RDATE:\r\n", "EXDATE:20240507T090000Z,\r\n"}, {"19700101"}, 1,
       [](CICalendar& cal) {
         EXPECT_FALSE(OnlyEvent(cal)->HasEnd());
         EXPECT_EQ(StartsInMay(cal), std::vector<std::string>{"20240506T090000Z"});
       }},
      {"MalformedEndStaysText", Calendar(Event("DTEND:2024-05-06T10:00:00\r\n")),
       {"DTEND:2024-05-06T10:00:00\r\n"}, {}, 1,
       [](CICalendar& cal) {
         const CICalendarComponentRecur* event = OnlyEvent(cal);
         EXPECT_FALSE(event->HasEnd());
         EXPECT_GT(event->GetEnd().CompareDateTime(event->GetStart()), 0);
       }},
      {"ByteOrderMarkBeforeTheCalendar", "\xEF\xBB\xBF" + Calendar(Event("SUMMARY:s\r\n")), {"SUMMARY:s\r\n"},
       {"\xEF\xBB\xBF"}, 1, nullptr},
      {"EventsWithoutUidStayApart",
       Calendar("BEGIN:VEVENT\r\nSUMMARY:one\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:two\r\nEND:VEVENT\r\n"),
       {"SUMMARY:one\r\n", "SUMMARY:two\r\n"}, {"UID"}, 2, nullptr},
      {"UnknownComponentsSkippedWhole",
       Calendar("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
                "BEGIN:X-THING\r\nX-A:1\r\nBEGIN:X-THING\r\nX-B:2\r\nEND:X-THING\r\nX-C:3\r\nEND:X-THING\r\n"
                "X-AFTER:4\r\n" +
                Event("BEGIN:X-INNER\r\nX-D:5\r\nEND:X-INNER\r\nSUMMARY:kept\r\n")),
       {"X-AFTER:4\r\n", "SUMMARY:kept\r\n"},
       {"ACTION", "TRIGGER", "X-THING", "X-A:", "X-B:", "X-C:", "X-D:", "X-INNER"}, 1, nullptr},
      {"UnknownComponentWithoutEndStopsAtItsParentsEnd",
       Calendar(Event("BEGIN:X-OPEN\r\nX-D:5\r\n") + "X-AFTER:4\r\n"), {"X-AFTER:4\r\n", "END:VEVENT\r\n"},
       {"X-D:"}, 1, nullptr},
      {"AlarmWithoutEndStopsAtItsEventsEnd",
       Calendar(Event("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\n") +
                "BEGIN:VEVENT\r\nUID:next\r\nSUMMARY:next\r\nEND:VEVENT\r\nBEGIN:VTODO\r\nUID:t\r\nEND:VTODO\r\n"),
       {"TRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n", "SUMMARY:next\r\n", "UID:t\r\n"}, {}, 2,
       [](CICalendar& cal) {
         ASSERT_NE(cal.GetVEvents().Find("u:e"), nullptr);
         EXPECT_EQ(cal.GetVEvents().Find("u:e")->GetComponents()->size(), 1u);
         EXPECT_EQ(cal.GetVToDos().size(), 1u);
       }},
      {"NestedCalendarsComponentsJoinTheCalendar",
       Calendar(Event("SUMMARY:outer\r\n") +
                "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nX-WR-CALNAME:inner\r\nBEGIN:VEVENT\r\nUID:inner\r\n"
                "SUMMARY:nested\r\nEND:VEVENT\r\nBEGIN:X-THING\r\nX-A:1\r\nEND:X-THING\r\n"
                "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:deeper\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"
                "END:VCALENDAR\r\nX-AFTER:4\r\nBEGIN:VEVENT\r\nUID:after\r\nEND:VEVENT\r\n"),
       {"SUMMARY:outer\r\n", "SUMMARY:nested\r\n", "UID:deeper\r\n", "UID:after\r\n", "X-AFTER:4\r\n",
        "END:VCALENDAR\r\n"},
       {"X-WR-CALNAME", "VERSION:1.0", "X-THING", "X-A:"}, 3,
       [](CICalendar& cal) { EXPECT_EQ(cal.GetVToDos().size(), 1u); }},
      {"MethodOfSeveralCalendarsWrittenOnce",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\nBEGIN:VEVENT\r\nUID:b\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       {"METHOD:REQUEST\r\n", "UID:a\r\n", "UID:b\r\n"}, {}, 2, nullptr},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    CICalendar first;
    std::istringstream in(c.input);
    ASSERT_TRUE(first.Parse(in));
    EXPECT_EQ(first.GetVEvents().size(), c.events);
    if (c.check) c.check(first);
    const std::string once = Generate(first);
    for (const std::string& line : c.written) EXPECT_EQ(Count(once, line), 1u) << line << " in\n" << once;
    for (const std::string& piece : c.absent) EXPECT_EQ(Count(once, piece), 0u) << piece << " in\n" << once;
    CICalendar second;
    std::istringstream again(once);
    ASSERT_TRUE(second.Parse(again));
    EXPECT_EQ(Generate(second), once);
  }
}

std::string ReadFixture(const char* name) {
  std::ifstream file(Path(name), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Fixtures of values that a round trip once changed. What the engine reads from the fixture
// (some lines of it listed here), what it reads back from its own text, and what libical and
// python3-icalendar read from the fixture and from our text must agree property by property.
TEST(RoundTrip, ValuesSurvivePropertyByProperty) {
  const struct {
    const char* file;
    bool python;
    std::vector<std::string> held;  // lines of the engine's reading of the fixture
  } cases[] = {
      {"values_roundtrip.ics",
       true,
       {
           // Escaped commas stay inside their items.
           "VEVENT|values-1@example.org|CATEGORIES:Meeting, John|Work, Sarah|Project",
           "VEVENT|values-1@example.org|RESOURCES:Room, large|Projector",
           // VALUE stays beside a value not of the default type, or of a name without one.
           "VEVENT|values-1@example.org|RELATED-TO;VALUE=UID:values-2@example.org",
           "VEVENT|values-1@example.org|IMAGE;ENCODING=BASE64;VALUE=BINARY:0 iVBORw0KGgo=",
           "VEVENT|values-1@example.org|X-FLOAT;VALUE=FLOAT:6 1.5",
           "VEVENT|values-1@example.org|X-MAYBE;VALUE=BOOLEAN:1 TRUE",
           "VEVENT|values-1@example.org|X-LOC;VALUE=URI:13 geo:37.33,-122.03",
           // A quoted parameter value ends at its closing quote, a backslash before it or not.
           "VEVENT|values-1@example.org|ATTENDEE;CN=Y\\:2 mailto:y@example.org",
           "VEVENT|values-1@example.org|ATTENDEE;CN=Quote \"Q\", Smith:2 mailto:q@example.org",
           // A nested calendar's event joins the calendar.
           "VEVENT|values-2@example.org|SUMMARY:Nested",
       }},
      {"durations_roundtrip.ics",
       false,
       {
           // Weeks beside days and a time are read whole; an unreadable duration stays as read.
           "VEVENT|durations-1@example.org|DURATION:duration 777600",
           "VALARM|durations-1@example.org|TRIGGER:duration -1177200",
           "VALARM|durations-1@example.org|TRIGGER:5 soon",
           "VALARM|durations-1@example.org|TRIGGER;VALUE=DATE-TIME:4 20240505T090000Z",
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string original = ReadFixture(c.file);
    CICalendar first;
    std::istringstream in(original);
    ASSERT_TRUE(first.Parse(in));
    const PropertyLines held = EngineLines(first);
    for (const std::string& line : c.held)
      EXPECT_NE(std::find(held.begin(), held.end(), line), held.end())
          << line << " among\n" << ::testing::PrintToString(held);

    const std::string once = Generate(first);
    CICalendar second;
    std::istringstream again(once);
    ASSERT_TRUE(second.Parse(again));
    EXPECT_EQ(EngineLines(second), held);
    EXPECT_EQ(Generate(second), once);

    const PropertyLines libicalOriginal = LibicalLines(original);
    ASSERT_FALSE(libicalOriginal.empty()) << "libical did not read the fixture";
    EXPECT_EQ(LibicalLines(once), libicalOriginal) << "libical";
    if (c.python) {
      const PropertyLines fromOriginal = PythonLines(original);
      ASSERT_FALSE(fromOriginal.empty()) << "python3-icalendar did not read the fixture";
      EXPECT_EQ(PythonLines(once), fromOriginal) << "python3-icalendar";
    }
  }
}

// Writing, reading and writing again gives the same text: a value written without the VALUE
// that made it a URI would be read back as TEXT and written with its comma escaped.
TEST(RoundTrip, SecondWritingEqualsTheFirst) {
  const char* const bodies[] = {
      "X-LOC;VALUE=URI:geo:37.33,-122.03\r\n",
      "X-FLOAT;VALUE=FLOAT:1.5\r\n",
      "CATEGORIES:a\\,b,c\\\\,d\r\n",
      "ATTENDEE;CN=\"Y\\\":mailto:y@example.org\r\n",
      "ATTENDEE;CN=a\"b^c:mailto:z@example.org\r\n",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    CICalendar first;
    std::istringstream in(Calendar(Event(body)));
    ASSERT_TRUE(first.Parse(in));
    const std::string once = Generate(first);
    CICalendar second;
    std::istringstream again(once);
    ASSERT_TRUE(second.Parse(again));
    const std::string twice = Generate(second);
    EXPECT_EQ(twice, once);
    CICalendar third;
    std::istringstream thrice(twice);
    ASSERT_TRUE(third.Parse(thrice));
    EXPECT_EQ(Generate(third), twice);
    EXPECT_EQ(EngineLines(second), EngineLines(first));
  }
}

}  // namespace
