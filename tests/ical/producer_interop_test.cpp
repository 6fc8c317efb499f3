// Calendars as other programs write them, and what other programs read of ours: a producer's
// calendar (fixtures/corpus/producer_interop.ics: folded at 75 octets inside UTF-8 characters,
// a byte-order mark, escapes, quoted parameter values with ":" and ";", several values in one
// property, X- and IANA names, a zone of several observances with RDATEs and offsets with
// seconds, DATE and PERIOD RDATEs, a TZID no zone defines, weeks, binary ATTACH, GEO, a long
// DESCRIPTION) reads the same with any line ends, and libical and python3-icalendar read from
// our text what they read from the producer's. Values built through the engine's interface are
// written as lines those readers take whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CICalendar.h"
#include "CICalendarComponentKinds.h"
#include "reader_lines.h"

namespace {

using namespace iCal;
using namespace icaltest;

std::string Fixture() {
  std::ifstream file(TK_SOURCE_DIR "/tests/ical/fixtures/corpus/producer_interop.ics", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Written(const std::string& text) {
  CICalendar cal;
  std::istringstream in(text);
  EXPECT_TRUE(cal.Parse(in));
  std::ostringstream os;
  cal.Generate(os, false);
  return os.str();
}

// The text with every CRLF replaced by end (the CRLFs of folds too).
std::string WithLineEnds(const std::string& text, const std::vector<std::string>& ends) {
  std::string out;
  size_t at = 0;
  for (size_t n = 0;; ++n) {
    const size_t crlf = text.find("\r\n", at);
    if (crlf == std::string::npos) return out + text.substr(at);
    out += text.substr(at, crlf - at) + ends[n % ends.size()];
    at = crlf + 2;
  }
}

// Whether the bytes are whole UTF-8 characters.
bool WholeUtf8(const std::string& piece) {
  for (size_t i = 0; i < piece.size();) {
    const unsigned char c = static_cast<unsigned char>(piece[i]);
    const size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > piece.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(piece[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// Every physical line of our text: at most 75 octets, whole UTF-8 characters, ended by CRLF
// and holding no other CR or LF.
void ExpectWellFormedLines(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "unended line at " << start;
    const std::string line = text.substr(start, end - start);
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_TRUE(WholeUtf8(line)) << line;
    start = end + 2;
  }
}

TEST(ProducerInterop, AnyLineEndsReadAlike) {
  const std::string crlf = Fixture();
  ASSERT_EQ(crlf.compare(0, 3, "\xEF\xBB\xBF"), 0);
  const std::string ours = Written(crlf);
  ExpectWellFormedLines(ours);
  const struct {
    const char* name;
    std::vector<std::string> ends;
  } variants[] = {{"LF", {"\n"}}, {"CR", {"\r"}}, {"mixed", {"\r\n", "\n", "\r"}}, {"CR then LF", {"\r", "\n"}}};
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(Written(WithLineEnds(crlf, v.ends)), ours);
    EXPECT_EQ(Written(WithLineEnds(crlf.substr(3), v.ends)), ours);  // without the byte-order mark
  }
  // Our text is a fixed point.
  EXPECT_EQ(Written(ours), ours);
}

TEST(ProducerInterop, ReadersFindWhatTheProducerWrote) {
  const std::string original = Fixture();
  const std::string ours = Written(original);

  const PropertyLines libicalOriginal = LibicalLines(original.substr(3));
  ASSERT_FALSE(libicalOriginal.empty()) << "libical did not read the fixture";
  EXPECT_EQ(LibicalLines(ours), libicalOriginal) << ours;

  // python3-icalendar decodes each physical line by itself, so it cannot read a fold inside a
  // character: it reads the producer's text unfolded, which says the same.
  std::string unfolded;
  for (size_t i = 3; i < original.size(); ++i) {
    if (original.compare(i, 2, "\r\n") == 0 && i + 2 < original.size() &&
        (original[i + 2] == ' ' || original[i + 2] == '\t'))
      i += 2;
    else
      unfolded.push_back(original[i]);
  }
  const PropertyLines pythonOriginal = PythonLines(unfolded);
  ASSERT_FALSE(pythonOriginal.empty()) << "python3-icalendar did not read the fixture";
  EXPECT_EQ(PythonLines(ours), pythonOriginal) << ours;

  // And the engine holds the zone's offsets with their seconds: 09:00 at +00:30:15.
  CICalendar cal;
  std::istringstream in(original);
  ASSERT_TRUE(cal.Parse(in));
  const CICalendarComponent* event = cal.GetVEvents().Find("u:interop-1@producer.example");
  ASSERT_NE(event, nullptr);
  CICalendarDateTime start = event->AsRecurring()->GetStart();
  start.AdjustToUTC();
  EXPECT_STREQ(start.GetText().c_str(), "20240110T082945Z");
}

// Values set through the engine's interface, written and read back by the engine, libical and
// python3-icalendar: the line stays one content line, and the value comes back as set (a line
// break in a parameter value as RFC 6868's one escape, a line feed).
TEST(ProducerInterop, ValuesSetInCodeWriteWholeLines) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  std::string emojiRun;
  for (int i = 0; i < 30; ++i) emojiRun += emoji;
  const struct {
    const char* name;
    std::string parameter;  // X-P's value on X-PROP
    std::string read;       // what readers read of it
    std::string text;       // the TEXT value of X-PROP
  } cases[] = {
      {"CarriageReturnInParameter", "one\rEND:VEVENT", "one\nEND:VEVENT", "v"},
      {"CrLfInParameter", "one\r\ntwo", "one\ntwo", "v"},
      {"LineFeedInParameter", "one\ntwo", "one\ntwo", "v"},
      {"CaretBeforeCarriageReturn", "a^\rb", "a^\nb", "v"},
      {"QuoteAndDelimiters", "say \"hi\"; a:b, c", "say \"hi\"; a:b, c", "v"},
      {"EmptyValues", "", "", ""},
      {"ControlCharactersInText", "p", "p", "a\x01" "b\x1b" "c\x7f" "d\te"},
      {"LineBreaksInText", "p", "p", "one\r\ntwo\nthree"},
      {"NonBmpAtTheFold", "p", "p", "D" + emojiRun},
      {"VeryLongText", "p", "p", std::string(5000, 'x') + "\xC3\xA9" + std::string(300, ';')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CICalendar cal;
    auto* event = new CICalendarVEvent(cal.GetRef(), cal.NextSerial());
    event->SetStartEnd(CICalendarDateTime(2024, 1, 1, 10, 0, 0), CICalendarDateTime(2024, 1, 1, 11, 0, 0));
    cal.AddNewVEvent(event);
    CICalendarProperty p("X-PROP", cdstring(c.text.c_str()));
    p.AddAttribute(CICalendarAttribute("X-P", cdstring(c.parameter.c_str())));
    event->AddProperty(p);
    std::ostringstream os;
    cal.Generate(os, false);
    const std::string ours = os.str();
    ExpectWellFormedLines(ours);

    CICalendar again;
    std::istringstream in(ours);
    ASSERT_TRUE(again.Parse(in));
    ASSERT_EQ(again.GetVEvents().size(), 1u);
    const CICalendarComponent* read = again.GetVEvents().begin()->second;
    const std::string prop = "VEVENT|" + std::string(read->GetUID().c_str()) + "|X-PROP;X-P";
    const auto found = read->GetProperties().find("X-PROP");
    ASSERT_NE(found, read->GetProperties().end());
    EXPECT_EQ(found->second.GetAttributeValue("X-P").c_str(), c.read);
    const auto* text = dynamic_cast<const CICalendarTextValue*>(found->second.GetValue());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue().c_str(), c.text);
    EXPECT_EQ(read->GetProperties().count("END"), 0u);

    // Both readers find the property with its parameter, and nothing else beside the event's own.
    const PropertyLines engine = EngineLines(again);
    size_t libicalProps = 0;
    for (const std::string& line : LibicalLines(ours)) {
      // libical refuses an empty X- value (valid iCalendar), and says so.
      if (!c.text.empty()) {
        EXPECT_EQ(line.find("X-LIC-ERROR"), std::string::npos) << line;
      }
      libicalProps += line.compare(0, prop.size(), prop) == 0;
    }
    EXPECT_EQ(libicalProps, c.text.empty() ? 0u : 1u);  // libical drops an empty X- value
    const PropertyLines python = PythonLines(ours);
    EXPECT_EQ(python.size(), engine.size()) << ::testing::PrintToString(python);
    size_t pythonProps = 0;
    for (const std::string& line : python) pythonProps += line.compare(0, prop.size(), prop) == 0;
    EXPECT_EQ(pythonProps, 1u) << ::testing::PrintToString(python);
  }
}

}  // namespace
