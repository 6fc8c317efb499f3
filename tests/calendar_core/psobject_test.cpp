// PSObject: base properties and the XML saving and loading driven by a property table, with a
// small object that uses every property type; and hostile XML given to ' xml'.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>

#include "core/PSObject.h"
#include "core/RWColor.h"
#include "core/XMLDocument.h"

namespace {

// The names stand for consecutive numbers that begin at the minimum of the property's table row,
// 10 for Sample's mode: off is 10, low 11 and high 12. The closing null ends the list.
const char* const kModes[] = {"off", "low", "high", nullptr};

// A sub-object of the sample's list.
class Child : public PSObject {
 public:
  // The kind supplies the element name when the object is saved, so a child appears as an Event
  // element inside the parent's Children.
  Child() : PSObject(kPSKindEvent) {}
  const PSPropertyInfo* GetPropertyTable() const override {
    // A row whose code is 0 ends the table. The default of the id, -1, lies outside its range of 0
    // to 1000, so no id that can be set equals the default.
    static const PSPropertyInfo table[] = {
        {PSCode("kind"), 0, kPSXMLNone, kPSTypeEnum, "kind", kPSKindNames, -1, 0, 0, 0},
        {PSCode("  id"), 1, kPSXMLAttribute, kPSTypeInt, "id", nullptr, -1, 0, 1000, 0},
        {0, 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0}};
    return table;
  }
  // Only the id is answered here. The base class handles the other codes, among them the kind and
  // the whole object as ' xml'.
  bool GetProperty(int32_t code, RWValue& out, int flags) override {
    if (code == PSCode("  id")) {
      out.SetLong(id);
      return true;
    }
    return PSObject::GetProperty(code, out, flags);
  }
  bool SetProperty(int32_t code, const RWValue& given) override {
    // Conversions work on a value of this method's own because the given one is const; the base
    // class still receives the given value untouched.
    RWValue v;
    v.Assign(given);
    if (code == PSCode("  id")) return v.GetLong(id, 0, 1000);
    return PSObject::SetProperty(code, given);
  }
  // Matches the default in the table and means that no id was set or loaded.
  int32_t id = -1;
};

// A property object with one property of every type.
class Sample : public PSObject {
 public:
  // The Day kind makes Day the root element of every XML text saved from a Sample.
  Sample() : PSObject(kPSKindDay) {}
  const PSPropertyInfo* GetPropertyTable() const override {
    // Attributes and child nodes are saved in the order of these rows, so moving a row changes the
    // expected texts below. The second column tells whether a property is public: hidden has 0
    // there and is not loaded. The last column, 1 for secret, keeps a value out of the saved XML
    // although it can be loaded.
    static const PSPropertyInfo table[] = {
        {PSCode(" oid"), 0, kPSXMLNone, kPSTypeInt, "oid", nullptr, 0, 1, 2147483647, 1},
        {PSCode("kind"), 0, kPSXMLNone, kPSTypeEnum, "kind", kPSKindNames, -1, 0, 0, 0},
        {PSCode("flag"), 1, kPSXMLAttribute, kPSTypeBool, "flag", nullptr, 0, 0, 1, 0},
        {PSCode("vers"), 1, kPSXMLAttribute, kPSTypeInt, "version", nullptr, 0, 0, 4294967295.0, 0},
        {PSCode("cont"), 1, kPSXMLAttribute, kPSTypeInt, "count", nullptr, 0, -50, 50, 0},
        {PSCode("rati"), 1, kPSXMLAttribute, kPSTypeReal, "ratio", nullptr, 1, 0, 10, 0},
        {PSCode("labl"), 1, kPSXMLAttribute, kPSTypeText, "label", nullptr, 0, 0, 0, 0},
        {PSCode("colr"), 1, kPSXMLAttribute, kPSTypeColor, "color", nullptr, 0, 0, 0, 0},
        {PSCode("mode"), 1, kPSXMLAttribute, kPSTypeEnum, "mode", kModes, 10, 10, 12, 0},
        {PSCode("when"), 1, kPSXMLAttribute, kPSTypeDateTime, "when", nullptr, 0, 0, 0, 0},
        {PSCode("secr"), 1, kPSXMLAttribute, kPSTypeInt, "secret", nullptr, 0, 0, 100, 1},
        {PSCode("hidn"), 0, kPSXMLAttribute, kPSTypeInt, "hidden", nullptr, 0, 0, 100, 0},
        {PSCode("titl"), 1, kPSXMLFirstChild, kPSTypeUTF16, "Title", nullptr, 0, 0, 0, 0},
        {PSCode("note"), 1, kPSXMLOwnText, kPSTypeUTF16, "note", nullptr, 0, 0, 0, 0},
        {PSCode("kids"), 1, kPSXMLEveryChildB, kPSTypeList, "Children", nullptr, 0, 0, 0, 0},
        {0, 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0}};
    return table;
  }

  // Each case must answer the type that its table row declares. The list is absent here because
  // GetChildObjects hands it out.
  bool GetProperty(int32_t code, RWValue& out, int flags) override {
    switch (code) {
      case PSCode("flag"): out.SetBool(flag); return true;
      case PSCode("vers"): out.SetLong(version); return true;
      case PSCode("cont"): out.SetLong(count); return true;
      case PSCode("rati"): out.SetReal(ratio); return true;
      // An empty label is answered as a null text, and the attribute is then left out of the XML.
      case PSCode("labl"): out.SetText(label.empty() ? nullptr : label.c_str(), false); return true;
      case PSCode("colr"): out.SetText(ColorToText(color), false); return true;
      case PSCode("mode"): out.SetLong(mode); return true;
      case PSCode("when"): out.SetDateTime(when); return true;
      case PSCode("secr"): out.SetLong(secret); return true;
      case PSCode("hidn"): out.SetLong(hidden); return true;
      case PSCode("titl"): out.SetUTF16(title.Data(), false); return true;
      case PSCode("note"): out.SetUTF16(note.Data(), false); return true;
      default: return PSObject::GetProperty(code, out, flags);
    }
  }

  // The answer tells whether the value could be converted and lay in range. Loading relies on a
  // refused value leaving the field as it was: a count of 99 is refused and the earlier count
  // stays.
  bool SetProperty(int32_t code, const RWValue& given) override {
    RWValue v;
    v.Assign(given);
    switch (code) {
      case PSCode("flag"): return v.GetBool(flag);
      // The field is signed while the table's range is that of an unsigned 32-bit number, so the
      // whole signed range is accepted here and 0xFFFFFFFF is kept as -1.
      case PSCode("vers"): return v.GetLong(version, INT32_MIN, INT32_MAX);
      case PSCode("cont"): return v.GetLong(count, -50, 50);
      case PSCode("rati"): return v.GetReal(ratio, 0, 10);
      case PSCode("labl"):
        if (!v.ConvertTo(kRWText)) return false;
        // A std::string must not be built from a null pointer, so a null text becomes the empty
        // label.
        label = v.Text() ? v.Text() : "";
        return true;
      case PSCode("colr"): return v.GetColor(color);
      // The stored number is the one from the table's range, not the position in kModes: the name
      // at position 2 arrives as 12.
      case PSCode("mode"): return v.GetLong(mode, 10, 12);
      case PSCode("when"):
        if (!v.ConvertTo(kRWDateTime)) return false;
        // Seconds since 1970 in UTC, held in 32 bits; a time that does not fit fails the
        // conversion above and leaves the field alone.
        when = v.Long();
        return true;
      case PSCode("secr"): return v.GetLong(secret, 0, 100);
      case PSCode("hidn"): return v.GetLong(hidden, 0, 100);
      case PSCode("titl"): return v.GetUString(title);
      case PSCode("note"): return v.GetUString(note);
      default: return PSObject::SetProperty(code, given);
    }
  }

  // Hands out the address of the object's own array, not a copy, so it is valid only as long as
  // the object. False means that the code names no list.
  bool GetChildObjects(int32_t code, RWArray<PSObject>*& out, int) override {
    if (code != PSCode("kids")) return false;
    out = &children;
    return true;
  }
  // Receives the Children element and makes one Child from each element directly inside it,
  // whatever that element is called. The new objects are appended; this method does not empty the
  // list first.
  void LoadChildElement(const PSPropertyInfo* d, const TiXmlElement* element) override {
    if (d->code != PSCode("kids")) return;
    for (const TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
      auto* child = new Child;
      // The child reads its own attributes through its own table before it joins the list.
      child->LoadXML(e, nullptr);
      children.Append(child);
    }
  }

  // Saves the object by reading the ' xml' property of the base class, which walks the table and
  // calls GetProperty and GetChildObjects above. A null text is turned into an empty string so
  // that comparisons stay valid.
  std::string Xml() {
    RWValue v;
    EXPECT_TRUE(GetProperty(PSCode(" xml"), v, 0));
    return v.Text() ? v.Text() : "";
  }
  // Loads through the ' xml' property and answers whether the text was accepted, not whether every
  // attribute was. The text is passed as a C string, so it ends at the first zero byte.
  bool SetXml(const std::string& text) {
    RWValue v;
    v.SetText(text.c_str(), false);
    return SetProperty(PSCode(" xml"), v);
  }

  // These initial values equal the defaults in the table. A new Sample therefore saves almost
  // nothing, which DefaultsAreLeftOut depends on.
  bool flag = false;
  int32_t version = 0;
  int32_t count = 0;
  double ratio = 1;
  std::string label;
  uint32_t color = 0;
  int32_t mode = 10;
  int32_t when = 0;
  int32_t secret = 0;
  int32_t hidden = 0;
  XF::UString title;
  XF::UString note;
  RWArray<PSObject> children;
};

// Makes an object whose saved properties all differ from their defaults, so that each one shows in
// the XML. The caller owns it. The secret is set as well, to show that it stays out of the text.
Sample* Filled() {
  auto* s = new Sample;
  s->flag = true;
  // Leading zeros make it visible that a version is written with all eight hexadecimal digits.
  s->version = 0x01020304;
  s->count = -12;
  s->ratio = 0.1;
  s->label = "a \"quoted\" <label> & more";
  s->color = 0x80FF0000u;
  s->mode = 12;
  s->when = 1451564130;  // 2015-12-31T12:15:30Z
  s->secret = 5;
  // The two bytes are one accented letter in UTF-8, so the title also tests the conversion to
  // UTF-16 and back.
  s->title.SetCString("T\xC3\xAEtle");
  s->note.SetCString("free text");
  auto* child = new Child;
  child->id = 4;
  s->children.Append(child);
  return s;
}

TEST(PSObject, SavesEveryTypeInTableOrder) {
  std::unique_ptr<Sample> s(Filled());
  // The label is enclosed in single quotes because it contains double ones, which are escaped all
  // the same. Title, the object's own text and Children follow one another as their rows do in the
  // table.
  EXPECT_EQ(s->Xml(),
            "<Day flag=\"1\" version=\"0x01020304\" count=\"-12\" ratio=\"0.1\" "
            "label='a &quot;quoted&quot; &lt;label&gt; &amp; more' color=\"#80ff0000\" mode=\"high\" "
            "when=\"2015-12-31T12:15:30Z\"><Title>T\xC3\xAEtle</Title>free text"
            "<Children><Event id=\"4\" /></Children></Day>\n");
}

TEST(PSObject, RoundTripsThroughXML) {
  std::unique_ptr<Sample> s(Filled());
  const std::string xml = s->Xml();
  Sample loaded;
  ASSERT_TRUE(loaded.SetXml(xml));
  // Comparing the two XML texts covers every saved property at once; the checks that follow look
  // at the fields themselves, in case saving and loading were wrong in the same way.
  EXPECT_EQ(loaded.Xml(), xml);
  EXPECT_EQ(loaded.label, s->label);
  EXPECT_EQ(loaded.when, s->when);
  EXPECT_EQ(loaded.mode, 12);
  EXPECT_EQ(loaded.secret, 0);  // not saved
  ASSERT_EQ(loaded.children.Count(), 1u);
  // The cast holds because LoadChildElement puts nothing but Child objects in the list.
  EXPECT_EQ(static_cast<Child*>(loaded.children.At(0))->id, 4);
}

// Numbers of all 32 bits, as a version is written ("0x%08lx"), read back the same on every system
// (a long has 32 bits on Windows, 64 on Linux); one beyond 32 bits lies outside the range.
TEST(PSObject, NumbersOfAll32BitsRoundTrip) {
  // The first two values are negative once stored in the signed field, and 0 is the table's
  // default, which a version is written with nonetheless.
  for (const uint32_t version : {0x80000001u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0u}) {
    Sample s;
    s.version = static_cast<int32_t>(version);
    Sample loaded;
    // A start value that is none of the cases shows that the attribute was really read, above all
    // for 0.
    loaded.version = 5;
    ASSERT_TRUE(loaded.SetXml(s.Xml()));
    EXPECT_EQ(static_cast<uint32_t>(loaded.version), version) << s.Xml();
  }
  // Both texts are 2 to the power of 32. Cut to 32 bits they would give 0, so the 5 that remains
  // proves that the attribute was skipped, while the document as a whole is still accepted.
  for (const char* xml : {"<Day version='4294967296'/>", "<Day version='0x100000000'/>"}) {
    Sample loaded;
    loaded.version = 5;
    ASSERT_TRUE(loaded.SetXml(xml));
    EXPECT_EQ(loaded.version, 5) << xml;
  }
}

TEST(PSObject, DefaultsAreLeftOut) {
  Sample s;
  // Version, color and mode are written even at their defaults, and an empty list still leaves its
  // element. Flag, count, ratio, label, time, title and note vanish.
  EXPECT_EQ(s.Xml(), "<Day version=\"0x00000000\" color=\"#00000000\" mode=\"off\"><Children /></Day>\n");
}

TEST(PSObject, AttributeTextTable) {
  // Each case gives the fields expected after loading; those the text does not mention keep their
  // start values. A mode is read as a name in any letter case or as a position counted from 0: 2
  // gives 10 + 2 = 12, while 3 would give 13 and is skipped. A date without a time of day is not
  // taken, and a fraction of a second is dropped.
  struct Case {
    const char* xml;
    int32_t count;
    int32_t mode;
    int32_t when;
    bool flag;
  } cases[] = {
      {"<Day count='7'/>", 7, 10, 0, false},
      {"<Day count='word'/>", 0, 10, 0, false},       // a word reads as 0, inside the range
      {"<Day count='99'/>", -1, 10, 0, false},        // out of range: skipped
      {"<Day count='0x10'/>", 16, 10, 0, false},
      {"<Day mode='LOW'/>", -1, 11, 0, false},
      {"<Day mode='2'/>", -1, 12, 0, false},
      {"<Day mode='3'/>", -1, 10, 0, false},
      {"<Day flag='yes'/>", -1, 10, 0, false},
      {"<Day flag='2'/>", -1, 10, 0, true},
      {"<Day when='2015-12-31T12:15:30Z'/>", -1, 10, 1451564130, false},
      {"<Day when='20151231T121530Z'/>", -1, 10, 1451564130, false},
      {"<Day when='2015-12-31T12:15:30.9'/>", -1, 10, 1451564130, false},
      {"<Day when='2015-12-31'/>", -1, 10, 0, false},
      {"<Day when='1969-12-31T23:59:59Z'/>", -1, 10, -1, false},
      {"<Day when='2040-01-01T00:00:00Z'/>", -1, 10, 0, false},  // beyond 32-bit seconds: not set
  };
  for (const Case& c : cases) {
    Sample s;
    // Starting at -1 instead of the default 0 tells a word that was read as 0 from a count that
    // was skipped.
    s.count = -1;
    // A skipped attribute does not make the assignment fail, so success is expected in every case.
    ASSERT_TRUE(s.SetXml(c.xml)) << c.xml;
    EXPECT_EQ(s.count, c.count) << c.xml;
    EXPECT_EQ(s.mode, c.mode) << c.xml;
    EXPECT_EQ(s.when, c.when) << c.xml;
    EXPECT_EQ(s.flag, c.flag) << c.xml;
  }
}

TEST(PSObject, NonPublicPropertiesAreNotLoaded) {
  Sample s;
  // Both attributes are in range, so only the public column of the table can explain the different
  // outcomes.
  ASSERT_TRUE(s.SetXml("<Day hidden='9' secret='3'/>"));
  EXPECT_EQ(s.hidden, 0);
  EXPECT_EQ(s.secret, 3);  // public but never saved
}

TEST(PSObject, BaseProperties) {
  Sample s;
  RWValue v;
  ASSERT_TRUE(s.GetProperty(PSCode("kind"), v, 0));
  // The base class answers the kind as its name, not its number. The value only borrows that text,
  // whereas the text of the object's id below belongs to the value.
  EXPECT_STREQ(v.Text(), "Day");
  EXPECT_FALSE(v.IsOwned());
  ASSERT_TRUE(s.GetProperty(PSCode(" oid"), v, 0));
  EXPECT_EQ(v.Text()[0], 'D');
  EXPECT_TRUE(v.IsOwned());
  // An unknown code passes from Sample to the base class, which refuses it for reading and for
  // writing.
  EXPECT_FALSE(s.GetProperty(PSCode("what"), v, 0));
  v.SetLong(1);
  EXPECT_FALSE(s.SetProperty(PSCode("what"), v));
  v.SetLong(1);
  EXPECT_FALSE(s.SetProperty(PSCode(" xml"), v));  // not text
}

TEST(PSObject, KindNames) {
  EXPECT_STREQ(PSKindName(0), "VN");
  EXPECT_STREQ(PSKindName(6), "ToDo");
  // A number without a name answers null, so a caller has to check before using the result as
  // text.
  EXPECT_EQ(PSKindName(13), nullptr);
  EXPECT_EQ(PSKindName(kPSKindColorPopup), nullptr);
  EXPECT_STREQ(kPSPicturePlacements[4], "ScaledPropCentered");
}

TEST(PSObject, DocumentWithoutElementChangesNothing) {
  std::unique_ptr<Sample> s(Filled());
  const std::string before = s->Xml();
  // A declaration and a comment parse without error, so this counts as success although there is
  // no element to load. Stray text before an element is refused in the test of hostile XML below.
  EXPECT_TRUE(s->SetXml("<?xml version='1.0'?><!-- nothing -->"));
  EXPECT_EQ(s->Xml(), before);
}

// Elements nested `depth` deep, with closing tags inside `open` ... `close` (comments, CDATA)
// after every 50 levels, so that the text looks shallow to a count that takes them as real.
std::string HiddenNesting(const char* open, const char* close, int depth) {
  std::string levels, closings;
  // The comma joins both additions into the body of the loop, so there is one closing tag for each
  // opening one.
  for (int i = 0; i < 50; ++i) levels += "<a>", closings += "</a>";
  std::string xml = "<Day>";
  // The depth is rounded down to a multiple of 50: 200000 gives 4000 blocks. No opened element is
  // really closed, yet a count that believed the hidden tags would fall back to 1 after each block
  // and never pass 51.
  for (int i = 0; i < depth / 50; ++i) xml += levels + open + closings + close;
  return xml + "</Day>";
}

TEST(PSObject, HostileXMLIsRefusedAndChangesNothing) {
  // Far more open elements than a parser that calls itself for each level can take on a normal
  // stack, so the depth has to be checked before parsing.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<Day>";
  // This text is well formed and has 201 levels, so its depth alone is the reason to refuse it.
  // The count of 3 would show if part of it had been loaded.
  std::string deepClosed = "<Day count='3'>";
  for (int i = 0; i < 200; ++i) deepClosed += "<a>";
  for (int i = 0; i < 200; ++i) deepClosed += "</a>";
  deepClosed += "</Day>";
  const std::string cases[] = {
      deep,
      deepClosed,
      "<Day count='3'",
      "<Day count='3'></Dax>",
      "",
      "not xml at all",
      "<Day label='" + std::string(3 << 20, 'x'),  // oversized and unterminated
      std::string("<Day count='3'>\0</Day>", 22),
      "<" + std::string(20, 'a') + "\xC6",  // a lead byte whose sequence the text cuts off
      HiddenNesting("<!--", "-->", 200000),    // closing tags in comments
      HiddenNesting("<![CDATA[", "]]>", 200000),
      HiddenNesting("&#x", "x1;", 200000),  // closing tags inside character references
      // References to U+0000 cut the value short, and the rest of it was lost without an error.
      "<Day label='a&#0;b'/>",
      "<Day label='a&#x0000;b'/>",
      "<Day label='a&#;b'/>",
      "<Day label='a&#x;b'/>",
      "<Day count='3'><Title>a&#0;b</Title></Day>",
      // Markup the parser stops at before the element: the element was never read, and the
      // assignment answered success.
      "<!DOCTYPE Day [<!ENTITY x 'y'>]><Day count='3'/>",
      "<!-- saved -->junk<Day count='3'/>",
  };
  for (const std::string& xml : cases) {
    // A new object for each case keeps a change made by one text from hiding in the next
    // comparison.
    std::unique_ptr<Sample> s(Filled());
    const std::string before = s->Xml();
    // The refusal is reported on standard output, which is captured to check the message and to
    // keep it out of the test's own output.
    testing::internal::CaptureStdout();
    // Some texts are megabytes long, so a failure shows only their first 40 characters.
    EXPECT_FALSE(s->SetXml(xml)) << xml.substr(0, 40);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 finds the message only at the very start; the reason
    // after it may differ from case to case.
    EXPECT_EQ(printed.rfind("PSObject::SetProperty:: Could not load XML. Error='", 0), 0u) << printed;
    EXPECT_EQ(s->Xml(), before);
  }
}

TEST(PSObject, OversizedValuesAreSkipped) {
  std::unique_ptr<Sample> s(Filled());
  const std::string huge = std::string(1 << 20, '9');
  // The document is well formed, so it is accepted, and each unusable attribute is skipped on its
  // own: the numbers are too long, 1e999 exceeds the range of a double, and month 99 does not
  // exist. The values from Filled remain.
  ASSERT_TRUE(s->SetXml("<Day count='" + huge + "' ratio='1e999' mode='" + huge +
                        "' when='99999-99-99T99:99:99Z'/>"));
  EXPECT_EQ(s->count, -12);
  EXPECT_EQ(s->ratio, 0.1);
  EXPECT_EQ(s->mode, 12);
  EXPECT_EQ(s->when, 1451564130);
}

TEST(PSObject, TextIsMadeWellFormedUTF8BeforeParsing) {
  // The three bytes from ED encode a lone surrogate. They pass unchanged here, although strict
  // UTF-8 forbids them, and are dealt with when element text is converted to UTF-16.
  EXPECT_EQ(WellFormedUTF8("a\xC3\xA9\xED\xB0\x80\xF0\x9F\x98\x80"), "a\xC3\xA9\xED\xB0\x80\xF0\x9F\x98\x80");
  EXPECT_EQ(WellFormedUTF8("\xC6"), "\xEF\xBF\xBD");
  // Each stray byte is replaced separately, not each broken sequence: E2 and 82 give two
  // replacement characters, x stays, and FF and 80 give two more.
  EXPECT_EQ(WellFormedUTF8("\xE2\x82x\xFF\x80"), "\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD");
  Sample s;
  // The single byte E9 is an accented letter in Latin-1 but not in UTF-8, so it is replaced, while
  // the same letter written as C3 A9 is kept.
  ASSERT_TRUE(s.SetXml("<Day label='caf\xE9 \xC3\xA9'/>"));
  EXPECT_EQ(s.label, "caf\xEF\xBF\xBD \xC3\xA9");
}

TEST(PSObject, UnpairedSurrogatesInElementTextBecomeReplacementCharacters) {
  Sample s;
  // The title holds the lone surrogate D924 and the note a lone DC00. The last two sequences of
  // the note are D83D and DE00, a valid pair that joins to U+1F600 and must not be replaced.
  ASSERT_TRUE(s.SetXml("<Day><Title>\xED\xA4\xA4</Title>x\xED\xB0\x80y\xED\xA0\xBD\xED\xB8\x80</Day>"));
  EXPECT_EQ(std::u16string(s.title.Data()), u"\uFFFD");
  EXPECT_EQ(std::u16string(s.note.Data()), u"x\uFFFDy\U0001F600");
  // Once replaced, the text is stable: saving and loading it again changes nothing.
  Sample again;
  ASSERT_TRUE(again.SetXml(s.Xml()));
  EXPECT_EQ(again.Xml(), s.Xml());
}

TEST(PSObject, DepthCheck) {
  // The outer element is level 1, and an element that closes itself adds no level. Angle brackets
  // inside quoted values do not count either, so the deepest level here is 2.
  EXPECT_TRUE(XMLDepthWithin("<a><b/><c x='>' y=\"<d>\"></c></a>", 2));
  EXPECT_FALSE(XMLDepthWithin("<a><b><c></c></b></a>", 2));
  EXPECT_TRUE(XMLDepthWithin("<a><!-- <b><c> --></a>", 3));
}

// What the parser reads as text, a comment, a declaration or an unknown node closes nothing, so a
// closing tag inside one must not hide the nesting that follows it.
TEST(PSObject, DepthCheckSeesClosingTagsAsTheParserDoes) {
  // The names appear in failure messages, since many of the texts look alike.
  struct Case {
    const char* name;
    const char* xml;
    int maxDepth;
    bool within;
  };
  // In most refused cases b is really at level 2 with 1 allowed; counting the hidden closing tag
  // would drop the level to 0 and put b at 1. A comment's end is sought after its four opening
  // characters, so the second case runs on to the later end mark. In the unknown node the quote
  // protects nothing: it ends at the first angle bracket, and a, b and c make three levels.
  const Case cases[] = {
      {"comment", "<a><!-- </a> --><b></b></a>", 1, false},
      {"comment ending at once", "<a><!---></a>--><b></b></a>", 1, false},
      {"CDATA", "<a><![CDATA[</a>]]><b></b></a>", 1, false},
      {"unknown markup declaration", "<a><!x </a><b></b></a>", 1, false},
      {"processing instruction", "<a><?pi </a><b></b></a>", 1, false},
      {"declaration with a quoted '>'", "<a><?xml version='></a>'?><b></b></a>", 1, false},
      {"declaration, upper case, after a byte-order mark",
       "<a><?XML \xEF\xBB\xBF" "encoding = \"></a>\" ?><b></b></a>", 1, false},
      {"unknown node with a quote", "<a>< '><b><c></c></b>'></a>", 2, false},
      {"character reference over a closing tag", "<a>&#x</a>x41;<b></b></a>", 1, false},
      {"decimal reference over a closing tag", "<a>&#</a>#65;<b></b></a>", 1, false},
      {"reference in a value over its quote", "<a x='&#x'></a>x1;'><b></b></a>", 1, false},
      {"closing tags in real markup", "<a><b></b><b></b></a>", 2, true},
      {"comment and empty element", "<a><!-- x --><b/></a>", 1, true},
      {"declaration before the root", "<?xml version='1.0' encoding=\"UTF-8\"?><a><b></b></a>", 2, true},
      {"quoted '>' in an attribute", "<a x='>'><b></b></a>", 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XMLDepthWithin(c.xml, c.maxDepth), c.within) << c.name;
  }
}

TEST(PSObject, ElementTextJoinsTextDataAndLineBreaks) {
  TiXmlDocument doc;
  std::string error;
  ASSERT_TRUE(ParseXMLText(doc, "<p>a<NL/>b<data>c<BR/>d</data><x>skipped</x>e</p>", error));
  // The result is allocated for the caller, who releases it with free. Direct text and the content
  // of data elements are joined, NL and BR each become a carriage return, and other elements are
  // passed over with their text.
  char16_t* text = GetXMLElementText(doc.FirstChildElement());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"a\rbc\rde");
  std::free(text);
  ASSERT_TRUE(ParseXMLText(doc, "<p><x/></p>", error));  // the document is emptied first
  // An element without any text answers null, not an empty string.
  EXPECT_EQ(GetXMLElementText(doc.FirstChildElement()), nullptr);

  TiXmlElement e("e");
  // Neither an empty nor a null text creates a node, so the element stays without children until
  // real text arrives.
  AppendXMLText(&e, "");
  AppendXMLText(&e, nullptr);
  EXPECT_EQ(e.FirstChild(), nullptr);
  AppendXMLText(&e, "t");
  EXPECT_STREQ(e.FirstChild()->Value(), "t");
}

// An object that keeps a calendar day, as a special day does: its date-time property answers a
// packed date and takes whatever converts to one.
class MarkedDay : public PSObject {
 public:
  MarkedDay() : PSObject(kPSKindDay) {}
  const PSPropertyInfo* GetPropertyTable() const override {
    static const PSPropertyInfo table[] = {
        {PSCode("kind"), 0, kPSXMLNone, kPSTypeEnum, "kind", kPSKindNames, -1, 0, 0, 0},
        {PSCode("date"), 1, kPSXMLAttribute, kPSTypeDateTime, "date", nullptr, 0, 0, 99991231, 0},
        {0, 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0}};
    return table;
  }
  bool GetProperty(int32_t code, RWValue& out, int flags) override {
    if (code != PSCode("date")) return PSObject::GetProperty(code, out, flags);
    // Answers a calendar date, not seconds, so days outside the 32-bit range of Sample's time can
    // be kept. Day, month and year of 0 mean no date.
    out.SetDate(day, month, year);
    return true;
  }
  bool SetProperty(int32_t code, const RWValue& given) override {
    if (code != PSCode("date")) return PSObject::SetProperty(code, given);
    RWValue v;
    v.Assign(given);
    // Splits whatever converts to a date into the three fields; the midnight time in saved XML
    // comes back as the same day.
    return v.GetDate(day, month, year);
  }
  int16_t day = 0, month = 0, year = 0;
};

// A day answered as a packed date was left out of the saved XML (only date-time values were
// written), so the state read from ' xml' and set back lost the day.
TEST(PSObject, PackedDatesSaveAsMidnightAndLoadBackTheSameDay) {
  // Signed 32-bit seconds run from 1901-12-13 20:45:52 to 2038-01-19 03:14:07 UTC. Midnight of the
  // 13th is therefore too early and midnight of 20 January too late, which is why the days on both
  // sides of each limit are listed.
  const struct {
    int16_t day, month, year;
    const char* xml;
  } cases[] = {
      {31, 12, 2015, "<Day date=\"2015-12-31T00:00:00Z\" />\n"},
      {29, 2, 2016, "<Day date=\"2016-02-29T00:00:00Z\" />\n"},
      {31, 12, 1969, "<Day date=\"1969-12-31T00:00:00Z\" />\n"},
      {14, 12, 1901, "<Day date=\"1901-12-14T00:00:00Z\" />\n"},  // the first whole day of 32 bits
      {19, 1, 2038, "<Day date=\"2038-01-19T00:00:00Z\" />\n"},   // the last
      {0, 0, 0, "<Day />\n"},                                        // no date: nothing written
      // Days that 32-bit seconds do not reach, and the day whose midnight is the instant 0, were
      // left out of the XML or read back as no date.
      {1, 1, 1970, "<Day date=\"1970-01-01T00:00:00Z\" />\n"},
      {20, 1, 2038, "<Day date=\"2038-01-20T00:00:00Z\" />\n"},
      {1, 3, 2100, "<Day date=\"2100-03-01T00:00:00Z\" />\n"},
      {31, 12, 9999, "<Day date=\"9999-12-31T00:00:00Z\" />\n"},
      {13, 12, 1901, "<Day date=\"1901-12-13T00:00:00Z\" />\n"},
      {1, 1, 1, "<Day date=\"0001-01-01T00:00:00Z\" />\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    MarkedDay saved;
    saved.day = c.day;
    saved.month = c.month;
    saved.year = c.year;
    RWValue xml;
    ASSERT_TRUE(saved.GetProperty(PSCode(" xml"), xml, 0));
    EXPECT_STREQ(xml.Text(), c.xml);
    // A new object starts without a date, so the day found afterwards can only come from the XML.
    MarkedDay loaded;
    ASSERT_TRUE(loaded.SetProperty(PSCode(" xml"), xml));
    EXPECT_EQ(loaded.day, c.day);
    EXPECT_EQ(loaded.month, c.month);
    EXPECT_EQ(loaded.year, c.year);
  }
}

}  // namespace
