// Events: STATUS and the status code, the text codes (title, location, description), the
// event's own style made from the default styles, the property table and copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "CICalendar.h"
#include "CICalendarVEvent.h"
#include "core/RWStyle.h"
#include "core/VNStyleList.h"
#include "ical_test_support.h"

namespace {

using namespace iCal;
using icaltest::DT;

// A value as text: numbers in decimal, texts as they are.
std::string TextOf(RWValue& v) {
  switch (v.Kind()) {
    // Booleans share the branch of the longs, so a bool comes out as a number and not as a word.
    case kRWBool:
    case kRWLong: return std::to_string(v.Long());
    case kRWReal: {
      // %g keeps six significant digits, so even a long result such as -1.23457e+308 takes 13
      // characters and fits with its terminator.
      char text[32];
      std::snprintf(text, sizeof text, "%g", v.Real());
      return text;
    }
    case kRWText: return v.Text() != nullptr ? v.Text() : "";
    // ConvertTo works on v itself, which is why TextOf takes a non-const reference. A conversion
    // that fails reads as an empty string, the same as an empty text.
    case kRWUTF16: return v.ConvertTo(kRWText) && v.Text() != nullptr ? v.Text() : "";
    // The kind's number goes into the text so that a failed comparison shows what came back.
    default: return "(kind " + std::to_string(v.Kind()) + ")";
  }
}

// The code is taken as an array of five characters, so a literal that is not four characters plus
// its terminator does not compile. Shorter codes are padded with spaces, as in " oid".
bool SetLong(CICalendarVEvent& e, const char (&code)[5], int32_t n) {
  RWValue v;
  v.SetLong(n);
  return e.SetProperty(PSCode(code), v);
}

// A null text is passed on as it is; TitleEmptyAndRefused uses that to check that null clears a
// title as u"" does.
bool SetUTF16(CICalendarVEvent& e, const char (&code)[5], const char16_t* text) {
  RWValue v;
  v.SetUTF16(text, false);
  return e.SetProperty(PSCode(code), v);
}

// The answer of GetProperty and the value as 8-bit text.
std::pair<bool, std::string> Get(CICalendarVEvent& e, const char (&code)[5]) {
  RWValue v;
  const bool ok = e.GetProperty(PSCode(code), v, 0);
  // The flag keeps a refused code, {false, ""}, apart from a code that answers with an empty text,
  // {true, ""}.
  return {ok, ok ? TextOf(v) : std::string()};
}

// Every text of the properties of name, in order, joined by '|'.
std::string Texts(const CICalendarVEvent& e, const char* name) {
  std::string out;
  auto range = e.GetProperties().equal_range(name);
  for (auto it = range.first; it != range.second; ++it) {
    // The cast gives null for a value of another type, which then shows as "(not text)" and is not
    // skipped.
    const auto* text = dynamic_cast<const CICalendarPlainTextValue*>(it->second.GetValue());
    // The bar is written once there is something before it, so a leading empty text leaves no
    // trace: "" and "a" give "a", while "a" and "" give "a|". An empty result means no property or
    // one with empty text.
    if (!out.empty()) out += '|';
    out += text != nullptr ? text->GetValue().c_str() : "(not text)";
  }
  return out;
}

// One event goes through all the steps, so their order matters: each row starts from the state the
// row before it left, and a refused row has to repeat that row's status and property.
TEST(EventStatus, StatusCodeSetsClearsAndRefuses) {
  CICalendarVEvent e(0, 0);
  struct Step {
    int32_t number;           // used when text is null
    const char16_t* text;     // a UTF-16 value instead of a long
    bool answer;
    int32_t status;
    const char* property;     // STATUS texts after the step
  };
  // Numbers 1 to 3 write their word, 0 takes the property away, and 4 and -1 are refused on either
  // side of that range. The text u"3" counts as the number 3; u"x" is refused and leaves CANCELLED
  // standing.
  const Step steps[] = {
      {2, nullptr, true, 2, "TENTATIVE"},
      {0, nullptr, true, 0, ""},
      {4, nullptr, false, 0, ""},
      {-1, nullptr, false, 0, ""},
      {0, u"3", true, 3, "CANCELLED"},
      {0, u"x", false, 3, "CANCELLED"},
      {1, nullptr, true, 1, "CONFIRMED"},
      {1, nullptr, true, 1, "CONFIRMED"},  // the same status again: nothing changes
  };
  for (const Step& s : steps) {
    const bool answer = s.text != nullptr ? SetUTF16(e, "stat", s.text) : SetLong(e, "stat", s.number);
    const std::string what = s.text != nullptr ? "text" : std::to_string(s.number);
    EXPECT_EQ(answer, s.answer) << what;
    EXPECT_EQ(e.GetStatus(), s.status) << what;
    EXPECT_EQ(Texts(e, "STATUS"), s.property) << what;
    RWValue v;
    ASSERT_TRUE(e.GetProperty(PSCode("stat"), v, 0));
    // The status reads back as a long even after the step that set it from text.
    EXPECT_EQ(v.Kind(), kRWLong);
    EXPECT_EQ(v.Long(), s.status);
  }
}

// The words are matched with their case, and a word that does not match leaves the status alone:
// NEEDS-ACTION with 2 before still gives 2, where a reset would give 0.
TEST(EventStatus, FinaliseReadsOnlyTheThreeExactWords) {
  const struct {
    const char* line;  // null: no STATUS property
    int32_t before;
    int32_t after;
  } cases[] = {
      {"STATUS:CONFIRMED", 0, 1},
      {"STATUS:TENTATIVE", 0, 2},
      {"STATUS:CANCELLED", 1, 3},
      {"STATUS:confirmed", 0, 0},
      {"STATUS:NEEDS-ACTION", 2, 2},
      {"STATUS:Cancelled", 0, 0},
      {nullptr, 2, 2},
  };
  for (const auto& c : cases) {
    CICalendarVEvent e(0, 0);
    e.SetStatus(c.before);
    // This comes after SetStatus and before the row's line is added, so that Finalise finds the
    // row's STATUS line or none at all.
    e.RemoveProperties("STATUS");
    if (c.line != nullptr) {
      CICalendarProperty p;
      ASSERT_TRUE(p.Parse(c.line)) << c.line;
      e.AddProperty(p);
    }
    e.Finalise();
    EXPECT_EQ(e.GetStatus(), c.after) << (c.line ? c.line : "(none)");
  }
}

TEST(EventStatus, ParsedEventsAreEventsWithTheirStatus) {
  CICalendar cal;
  std::istringstream in(
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240105T100000\r\n"
      "STATUS:CANCELLED\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  ASSERT_TRUE(cal.Parse(in));
  // Events are filed under "u:" and their UID. The cast gives null both for a missing key and for
  // a component of another type, so the next check covers the two.
  auto* event = dynamic_cast<CICalendarVEvent*>(cal.GetVEvents().Find("u:a"));
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetStatus(), CICalendarVEvent::eStatus_Cancelled);
  EXPECT_EQ(event->Kind(), kPSKindEvent);
  EXPECT_EQ(event->GetHostRow(), 0);
  EXPECT_EQ(event->GetStyle(), nullptr);
}

TEST(EventText, LongNonASCIITitleRoundTrips) {
  // Letters of two and three UTF-8 bytes.
  const struct { char16_t unit; const char* utf8; } letters[] = {
      {u'\u00E9', "\xC3\xA9"}, {u'\u00DF', "\xC3\x9F"}, {u'\u0416', "\xD0\x96"}, {u'\u4E2D', "\xE4\xB8\xAD"}, {u'a', "a"}};
  // Five letters take 2+2+2+3+1 = 10 bytes, so 300 units become 600 bytes of UTF-8: a count of
  // units taken for a count of bytes would cut the text short.
  std::u16string title;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    title += letters[i % 5].unit;
    expected += letters[i % 5].utf8;
  }
  CICalendarVEvent e(0, 0);
  ASSERT_TRUE(SetUTF16(e, "titl", title.c_str()));
  EXPECT_EQ(std::string(e.GetSummary().c_str()), expected);
  EXPECT_EQ(Texts(e, "SUMMARY"), expected);  // one property holding the whole text
  RWValue v;
  ASSERT_TRUE(e.GetProperty(PSCode("titl"), v, 0));
  // The title was set as UTF-16 but is handed back as 8-bit text.
  EXPECT_EQ(v.Kind(), kRWText);
  EXPECT_EQ(std::string(v.Text()), expected);

  // Generated and read back, the title survives folding.
  std::ostringstream os;
  e.Generate(os, false);
  CICalendar cal;
  // Generate writes just the component, so the calendar lines around it are added here for the
  // parser.
  std::istringstream in("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + os.str() + "END:VCALENDAR\r\n");
  ASSERT_TRUE(cal.Parse(in));
  // Stops the test before begin() is dereferenced on an empty database.
  ASSERT_EQ(cal.GetVEvents().size(), 1u);
  auto* read = static_cast<CICalendarVEvent*>(cal.GetVEvents().begin()->second);
  EXPECT_EQ(std::string(read->GetSummary().c_str()), expected);
}

TEST(EventText, TitleEmptyAndRefused) {
  CICalendarVEvent e(0, 0);
  ASSERT_TRUE(SetUTF16(e, "titl", u"Lunch"));
  EXPECT_FALSE(SetLong(e, "titl", 7));  // a number is no text
  EXPECT_EQ(Get(e, "titl"), std::make_pair(true, std::string("Lunch")));
  // The cast gives both list elements one pointer type; a bare nullptr would keep the type of the
  // list from being deduced.
  for (const char16_t* empty : {u"", static_cast<const char16_t*>(nullptr)}) {
    // The title is set again in each round, so that each kind of empty text has something to
    // clear.
    ASSERT_TRUE(SetUTF16(e, "titl", u"Lunch"));
    ASSERT_TRUE(SetUTF16(e, "titl", empty));
    EXPECT_TRUE(e.GetSummary().empty());
    // Clearing removes the property instead of leaving it with an empty value, yet the code still
    // answers true with an empty text.
    EXPECT_FALSE(e.HasProperty("SUMMARY"));
    EXPECT_EQ(Get(e, "titl"), std::make_pair(true, std::string()));
  }
}

TEST(EventText, LocationAndDescriptionKeepEachOther) {
  CICalendarVEvent e(0, 0);
  e.AddProperty(CICalendarProperty("DESCRIPTION", cdstring("Agenda")));
  // A location that was never set answers true with an empty text; it is not refused.
  EXPECT_EQ(Get(e, "loca"), std::make_pair(true, std::string()));

  ASSERT_TRUE(SetUTF16(e, "loca", u"Room \u00C5"));
  EXPECT_EQ(Texts(e, "DESCRIPTION"), "Agenda");
  EXPECT_EQ(Texts(e, "LOCATION"), "Room \xC3\x85");
  EXPECT_EQ(Get(e, "loca"), std::make_pair(true, std::string("Room \xC3\x85")));

  ASSERT_TRUE(SetUTF16(e, "desc", u""));
  EXPECT_FALSE(e.HasProperty("DESCRIPTION"));
  EXPECT_EQ(Texts(e, "LOCATION"), "Room \xC3\x85");
  EXPECT_EQ(Get(e, "desc"), std::make_pair(true, std::string()));

  ASSERT_TRUE(SetUTF16(e, "desc", u"line 1\r\nline 2"));
  // The line end was set as CR LF and reads back as a single LF.
  EXPECT_EQ(Get(e, "desc"), std::make_pair(true, std::string("line 1\nline 2")));
  EXPECT_EQ(Texts(e, "LOCATION"), "Room \xC3\x85");

  EXPECT_FALSE(SetLong(e, "loca", 3));
  EXPECT_EQ(Texts(e, "LOCATION"), "Room \xC3\x85");
}

// Setting the location leaves the description as it was read, and the other way round: its
// parameters (language, alternative text), its line ends and a value that is not text stay.
TEST(EventText, SettingOneTextKeepsTheOtherAsRead) {
  const struct {
    const char* kept;  // a property line read with the event
    // Five characters, to match the array parameter of SetUTF16.
    const char code[5];
    const char16_t* text;
    const char* set;  // the line written for the text set
  } cases[] = {
      {"DESCRIPTION;ALTREP=\"cid:agenda\";LANGUAGE=fr:Ordre du jour", "loca", u"Salle 4", "LOCATION:Salle 4"},
      {"DESCRIPTION:line 1\\r\\nline 2", "loca", u"Room 5", "LOCATION:Room 5"},
      {"DESCRIPTION;ENCODING=BASE64;VALUE=BINARY:QUJD", "loca", u"Room 6", "LOCATION:Room 6"},
      {"LOCATION;ALTREP=\"http://example.com/room\":Room 4", "desc", u"Agenda", "DESCRIPTION:Agenda"},
      {"LOCATION;LANGUAGE=de:Raum 1", "desc", u"", nullptr},
  };
  for (const auto& c : cases) {
    CICalendarVEvent e(0, 0);
    CICalendarProperty read;
    ASSERT_TRUE(read.Parse(c.kept)) << c.kept;
    e.AddProperty(read);
    e.Finalise();
    ASSERT_TRUE(SetUTF16(e, c.code, c.text)) << c.kept;
    std::ostringstream os;
    e.WriteProperties(os);
    const std::string written = os.str();
    // The whole line is looked for up to its line end, so a lost parameter or a rewritten escape
    // fails. Each kept line is under 75 bytes, short enough not to be folded.
    EXPECT_NE(written.find(std::string(c.kept) + "\r\n"), std::string::npos) << c.kept << "\n" << written;
    if (c.set != nullptr) {
      EXPECT_NE(written.find(std::string(c.set) + "\r\n"), std::string::npos) << written;
    }
    // The count catches a second copy of the kept property, which the searches above would not
    // notice. In the last row the empty description writes no property, so one remains.
    EXPECT_EQ(e.GetProperties().size(), c.set != nullptr ? 2u : 1u) << written;
  }
}

// The default styles 7 and 8 get text colours of their own, so that what an event's style
// inherits shows where it comes from.
class EventStyle : public testing::Test {
 protected:
  // The default styles are shared by all events, so these colours would reach later tests if
  // TearDown did not dispose of them. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    RWValue v;
    v.SetText("#ff117711", false);
    ASSERT_TRUE(GetDefaultStyle(7)->SetProperty(PSCode("tclr"), v));
    v.SetText("#ff880088", false);
    ASSERT_TRUE(GetDefaultStyle(8)->SetProperty(PSCode("tclr"), v));
  }
  void TearDown() override { DisposeDefaultStyles(); }
};

TEST_F(EventStyle, FirstStyleCodeMakesAStyleOnTheDefaultOfTheStartKind) {
  const struct {
    const char* start;
    const char* end;
    int32_t base;
    const char* textColor;
    const char* backColor;
  } cases[] = {
      {"20240105", "20240106", 8, "#ff880088", "#ffffffff"},                // banner: date-only start
      {"20240105T100000", "20240105T110000", 7, "#ff117711", "#00ffffff"},  // timed
  };
  for (const auto& c : cases) {
    CICalendarVEvent e(0, 0);
    // The times are set before the first style code, because the kind of the start decides which
    // default the new style is based on.
    e.SetStartEnd(DT(c.start), DT(c.end));
    EXPECT_FALSE(Get(e, "size").first) << c.start;  // no style yet
    ASSERT_TRUE(SetLong(e, "size", 14)) << c.start;
    ASSERT_NE(e.GetStyle(), nullptr);
    EXPECT_EQ(e.GetStyle()->BaseId(), c.base) << c.start;
    EXPECT_EQ(e.GetStyle()->Container(), gVNDefaultStyles);
    // Size is the one attribute flagged as the style's own, so the colours and the font name read
    // below must come from the base style.
    EXPECT_EQ(e.GetStyle()->Flags(), kStyleInherits | kStyleSizeSet) << c.start;
    EXPECT_EQ(Get(e, "size"), std::make_pair(true, std::string("14"))) << c.start;
    EXPECT_EQ(Get(e, "tclr"), std::make_pair(true, std::string(c.textColor))) << c.start;
    EXPECT_EQ(Get(e, "bclr"), std::make_pair(true, std::string(c.backColor))) << c.start;
    EXPECT_EQ(Get(e, "fnam"), std::make_pair(true, std::string("Segoe UI"))) << c.start;
  }
}

TEST_F(EventStyle, StyleCodesReachTheEventsOwnStyle) {
  CICalendarVEvent e(0, 0);
  e.SetStartEnd(DT("20240105T100000"), DT("20240105T110000"));
  RWValue on;
  on.SetBool(1);
  ASSERT_TRUE(e.SetProperty(PSCode("styB"), on));
  EXPECT_EQ(e.GetStyle()->GetQDStyle(), kQDBold);
  EXPECT_FALSE(SetLong(e, "size", 400));  // the style's own range check
  // The refused 400 leaves the size at 9, although setting bold has already given the event a
  // style of its own.
  EXPECT_EQ(e.GetStyle()->GetSize(), 9);
  RWValue red;
  red.SetText("#ffff0000", false);
  ASSERT_TRUE(e.SetProperty(PSCode("tclr"), red));
  EXPECT_EQ(e.GetStyle()->GetTextColor(), 0xFFFF0000u);
  EXPECT_EQ(GetDefaultStyle(7)->GetTextColor(), 0xFF117711u);  // the default stays as it was
}

TEST_F(EventStyle, StyleClearDropsTheStyle) {
  CICalendarVEvent e(0, 0);
  EXPECT_TRUE(SetLong(e, "sclr", 0));  // no style: still true
  ASSERT_TRUE(SetLong(e, "size", 14));
  ASSERT_NE(e.GetStyle(), nullptr);
  // The code can be set but not read: it is refused even while the event has a style.
  EXPECT_FALSE(Get(e, "sclr").first);
  EXPECT_TRUE(SetLong(e, "sclr", 0));
  EXPECT_EQ(e.GetStyle(), nullptr);
  // With the style gone, reads are refused again; they do not fall back on a default style.
  EXPECT_FALSE(Get(e, "size").first);
  EXPECT_FALSE(Get(e, "tclr").first);
}

TEST(EventObject, TableAndBaseCodes) {
  CICalendarVEvent e(0, 0);
  const PSPropertyInfo* table = e.GetPropertyTable();
  // The last entry has code 0 and a null name and ends the table.
  const int32_t codes[] = {PSCode(" oid"), PSCode("kind"), PSCode("  id"), 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(table[i].code, codes[i]) << i;
  EXPECT_EQ(table[3].name, nullptr);

  EXPECT_FALSE(Get(e, "  id").first);  // listed, but nothing answers it
  EXPECT_EQ(Get(e, "kind"), std::make_pair(true, std::string("Event")));
  const auto oid = Get(e, " oid");
  ASSERT_TRUE(oid.first);
  EXPECT_EQ(oid.second[0], 'E');
  EXPECT_FALSE(Get(e, "zzzz").first);
  EXPECT_FALSE(SetLong(e, "zzzz", 1));
  EXPECT_FALSE(SetLong(e, "  id", 1));
}

TEST_F(EventStyle, CopyHasAStyleOfItsOwn) {
  // Both events are made with new because each is deleted through a base pointer at the end.
  auto* original = new CICalendarVEvent(0, 0);
  original->SetStartEnd(DT("20240105"), DT("20240106"));
  original->SetHostRow(5);
  original->SetStatus(CICalendarVEvent::eStatus_Tentative);
  ASSERT_TRUE(SetLong(*original, "size", 14));

  auto* copy = static_cast<CICalendarVEvent*>(original->Clone());
  EXPECT_EQ(copy->Kind(), kPSKindEvent);
  EXPECT_EQ(copy->GetHostRow(), 5);
  EXPECT_EQ(copy->GetStatus(), CICalendarVEvent::eStatus_Tentative);
  ASSERT_NE(copy->GetStyle(), nullptr);
  // Two events sharing one style would both delete it, and a change to one would show in the
  // other.
  EXPECT_NE(copy->GetStyle(), original->GetStyle());
  EXPECT_EQ(copy->GetStyle()->BaseId(), 8);
  EXPECT_EQ(copy->GetStyle()->Flags(), original->GetStyle()->Flags());
  EXPECT_EQ(Get(*copy, "size"), std::make_pair(true, std::string("14")));

  // Independence is checked both ways: resizing the copy leaves the original at 14, and clearing
  // the original's style leaves the copy at 20.
  ASSERT_TRUE(SetLong(*copy, "size", 20));
  EXPECT_EQ(Get(*original, "size"), std::make_pair(true, std::string("14")));
  EXPECT_TRUE(SetLong(*original, "sclr", 0));
  EXPECT_EQ(Get(*copy, "size"), std::make_pair(true, std::string("20")));

  // Each side deletes its own style, through either base.
  PSObject* asObject = copy;
  // The event has two bases, so deleting it through either one needs a virtual destructor in that
  // base to reach the event's own clean-up.
  delete asObject;
  CICalendarComponent* asComponent = original;
  delete asComponent;
}

}  // namespace
