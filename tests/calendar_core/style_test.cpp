// RWStyle: inheritance, property access and the eleven default styles with their XML.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "core/VNStyleList.h"
#include "core/XMLDocument.h"

namespace {

// Reads the style through its own " xml" property. The text is copied into the result because v
// ends with this function.
std::string Xml(RWStyle& style) {
  RWValue v;
  EXPECT_TRUE(style.GetProperty(PSCode(" xml"), v, 0));
  return v.Text() ? v.Text() : "";
}

std::u16string Text(const char16_t* p) { return p ? std::u16string(p) : std::u16string(u"(null)"); }

// Taking the code as an array of five characters makes the compiler reject literals that are not
// exactly four characters plus the terminator. The result tells whether the style accepted the
// value.
bool Set(RWStyle& style, const char (&code)[5], long n) {
  RWValue v;
  v.SetLong(static_cast<int32_t>(n));
  return style.SetProperty(PSCode(code), v);
}
bool SetReal(RWStyle& style, const char (&code)[5], double d) {
  RWValue v;
  v.SetReal(d);
  return style.SetProperty(PSCode(code), v);
}
// The value only borrows the text, which therefore has to stay valid for the whole SetProperty
// call.
bool SetText(RWStyle& style, const char (&code)[5], const char* text) {
  RWValue v;
  v.SetText(text, false);
  return style.SetProperty(PSCode(code), v);
}

// The document is destroyed on return, so the style may keep no pointer into the element it was
// built from. A null container is allowed and gives a style that belongs to no list.
std::unique_ptr<RWStyle> FromXML(RWStyleContainer* container, const char* xml) {
  TiXmlDocument doc;
  std::string error;
  EXPECT_TRUE(ParseXMLText(doc, xml, error)) << error;
  return std::make_unique<RWStyle>(container, doc.FirstChildElement());
}

class DefaultStyles : public testing::Test {
 protected:
  // The default styles sit in a global list that GetDefaultStyle builds on demand. Disposing it
  // after each test keeps one test's changes from reaching the next.
  void TearDown() override { DisposeDefaultStyles(); }
};

// What each default style prints: attributes in table order, settings equal to the table's
// defaults left out, colours always written, bold carried by qdStyle.
const char* const kPrinted[11] = {
    "<Style id=\"0\" name=\"Default\" font=\"Segoe UI\" size=\"9\" textColor=\"#ff000000\" backColor=\"#00ffffff\" />\n",
    "<Style id=\"1\" name=\"Day Background\" font=\"Segoe UI\" size=\"9\" qdStyle=\"1\" textColor=\"#ff000000\" backColor=\"#ffdfffff\" />\n",
    "<Style id=\"2\" name=\"Day Selected Background\" font=\"Segoe UI\" size=\"9\" qdStyle=\"1\" textColor=\"#ff000000\" backColor=\"#00ffffff\" />\n",
    "<Style id=\"3\" name=\"Day Unused Background\" font=\"Segoe UI\" size=\"9\" textColor=\"#ff000000\" backColor=\"#ffa0ffff\" />\n",
    "<Style id=\"4\" name=\"Day Today Background\" font=\"Segoe UI\" size=\"9\" qdStyle=\"1\" textColor=\"#ff000000\" backColor=\"#ffdfe4ff\" />\n",
    "<Style id=\"5\" name=\"Day Number\" font=\"Segoe UI\" size=\"9\" qdStyle=\"1\" textColor=\"#ff000000\" backColor=\"#00000000\" />\n",
    "<Style id=\"6\" name=\"Header\" font=\"Segoe UI\" size=\"9\" qdStyle=\"1\" halign=\"2\" textColor=\"#ff000000\" backColor=\"#00ffffff\" />\n",
    "<Style id=\"7\" name=\"Event Text\" font=\"Segoe UI\" size=\"9\" textColor=\"#ff000000\" backColor=\"#00ffffff\" />\n",
    "<Style id=\"8\" name=\"Banner\" font=\"Segoe UI\" size=\"9\" halign=\"2\" textColor=\"#ff000000\" backColor=\"#ffffffff\" />\n",
    "<Style id=\"9\" name=\"Special\" font=\"Segoe UI\" size=\"9\" qdStyle=\"1\" textColor=\"#ff000000\" backColor=\"#00ffffff\" />\n",
    "<Style id=\"9\" name=\"Day Today Selected Background\" font=\"Segoe UI\" size=\"9\" qdStyle=\"1\" textColor=\"#ff000000\" backColor=\"#ffc0caff\" />\n",
};

TEST_F(DefaultStyles, SettingsOfTheElevenStyles) {
  // Rows are matched by position in the list and not by id, because the last two styles share id
  // 9.
  struct Row {
    int32_t id;
    const char16_t* name;
    // Compared with the whole qdStyle number, so a bold style must be exactly 1, with no other
    // style bit set.
    bool bold;
    int32_t halign;
    // The alpha value is the top byte: 0x00FFFFFF is fully transparent white, 0xFFFFFFFF opaque
    // white.
    uint32_t back;
  } rows[] = {
      {0, u"Default", false, 0, 0x00FFFFFF},
      {1, u"Day Background", true, 0, 0xFFDFFFFF},
      {2, u"Day Selected Background", true, 0, 0x00FFFFFF},
      {3, u"Day Unused Background", false, 0, 0xFFA0FFFF},
      {4, u"Day Today Background", true, 0, 0xFFDFE4FF},
      {5, u"Day Number", true, 0, 0x00000000},
      {6, u"Header", true, 2, 0x00FFFFFF},
      {7, u"Event Text", false, 0, 0x00FFFFFF},
      {8, u"Banner", false, 2, 0xFFFFFFFF},
      {9, u"Special", true, 0, 0x00FFFFFF},
      {9, u"Day Today Selected Background", true, 0, 0xFFC0CAFF},
  };
  // Called only to build the list; before the first lookup gVNDefaultStyles may be null.
  GetDefaultStyle(0);
  // ASSERT because the loop below reads positions 0 to 10 without further checks.
  ASSERT_EQ(gVNDefaultStyles->Count(), 11u);
  for (size_t i = 0; i < 11; ++i) {
    const RWStyle* s = gVNDefaultStyles->At(i);
    const Row& r = rows[i];
    EXPECT_EQ(s->Id(), r.id);
    EXPECT_EQ(Text(s->Name()), r.name);
    EXPECT_EQ(Text(s->GetFont()), u"Segoe UI");
    EXPECT_EQ(s->GetSize(), 9);
    EXPECT_EQ(s->GetQDStyle(), r.bold ? 1 : 0) << i;
    EXPECT_EQ(s->GetHAlign(), r.halign) << i;
    EXPECT_EQ(s->GetBackColor(), r.back) << i;
    EXPECT_EQ(s->GetTextColor(), 0xFF000000u);
    EXPECT_EQ(s->GetVAlign(), 0);
    EXPECT_FALSE(s->GetWrap());
    EXPECT_EQ(s->GetRotation(), 0);
    EXPECT_EQ(s->GetBaseLineShift(), 0);
    EXPECT_EQ(s->GetHScale(), 1);
    EXPECT_EQ(s->GetLineSpacing(), 1);
    EXPECT_EQ(s->Flags(), 0);  // none of them inherits
    EXPECT_EQ(s->BaseId(), -1);
  }
}

TEST_F(DefaultStyles, SharedIdNineAndLookups) {
  // Two styles carry id 9 and the lookup answers the first, so the last style is reached by
  // position.
  EXPECT_EQ(Text(GetDefaultStyle(9)->Name()), u"Special");
  // GetDefaultStyle falls back to style 0 for an unknown id, whereas FindStyle below answers null.
  EXPECT_EQ(GetDefaultStyle(42)->Id(), 0);
  EXPECT_EQ(gVNDefaultStyles->NewStyleId(), 10);
  EXPECT_EQ(gVNDefaultStyles->FindStyle(77), nullptr);
  VNStyleList empty;
  // Numbering in an empty list starts at 1, not at 0, the id of the Default style.
  EXPECT_EQ(empty.NewStyleId(), 1);
  EXPECT_EQ(empty.FindStyle(0), nullptr);
  // A last style with the highest id: the next id would overflow, the lowest free one is given.
  VNStyleList loaded;
  for (int32_t id : {1, 2, INT32_MAX}) {
    loaded.Append(new RWStyle(&loaded, nullptr));
    loaded.At(loaded.Count() - 1)->SetId(id);
  }
  // INT32_MAX + 1 does not fit, and 1 and 2 are taken, so 3 is the lowest free id.
  EXPECT_EQ(loaded.NewStyleId(), 3);
  // Disposal also resets the global pointer, which is what lets the next lookup build a new list.
  // Style pointers taken from the old list must not be used afterwards.
  DisposeDefaultStyles();
  EXPECT_EQ(gVNDefaultStyles, nullptr);
  EXPECT_EQ(GetDefaultStyle(1)->Id(), 1);  // built again
}

TEST_F(DefaultStyles, PrintExactlyPassXmllintAndRoundTrip) {
  GetDefaultStyle(0);
  // One file in the build directory is overwritten for each style and removed after the loop.
  const std::string path = std::string(TK_BINARY_DIR) + "/calendar_core_style.xml";
  for (size_t i = 0; i < 11; ++i) {
    RWStyle& style = *gVNDefaultStyles->At(i);
    const std::string printed = Xml(style);
    EXPECT_EQ(printed, kPrinted[i]);

#ifndef _WIN32  // xmllint runs on Linux
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint opens it.
    std::ofstream(path) << printed;
    // With --noout the document is not echoed, and exit status 0 means that it parsed.
    const std::string command = std::string(TK_XMLLINT) + " --noout " + path + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << printed;
#endif

    // Declared before the loaded style so that it is destroyed after it, since the style refers to
    // the list as its container.
    VNStyleList list;
    std::unique_ptr<RWStyle> loaded = FromXML(&list, printed.c_str());
    // Settings equal to the defaults are left out of the XML, so an identical second print also
    // shows that loading fills them in again.
    EXPECT_EQ(Xml(*loaded), printed);
    EXPECT_EQ(loaded->GetBackColor(), style.GetBackColor());
    EXPECT_EQ(loaded->GetQDStyle(), style.GetQDStyle());
  }
  std::remove(path.c_str());
}

TEST(RWStyle, NewStyleValues) {
  // With neither container nor element the style starts from built-in values; a base id of -1
  // means that it has no base.
  RWStyle s(nullptr, nullptr);
  EXPECT_EQ(s.Kind(), kPSKindStyle);
  EXPECT_EQ(s.Id(), 0);
  EXPECT_EQ(s.BaseId(), -1);
  EXPECT_EQ(Text(s.GetFont()), u"Segoe UI");
  EXPECT_EQ(s.GetSize(), 9);
  EXPECT_EQ(s.GetTextColor(), 0xFF000000u);
  EXPECT_EQ(s.GetBackColor(), 0x00FFFFFFu);
  RWValue v;
  ASSERT_TRUE(s.GetProperty(PSCode("kind"), v, 0));
  // As a property the kind is a text, the same word the style uses as its XML element name.
  EXPECT_STREQ(v.Text(), "Style");
}

TEST(RWStyle, HAlignCenterLoadsThroughTheEnumerationEntry) {
  // The attribute order in this text does not decide the result: justification is written last,
  // yet the value from halign wins.
  auto s = FromXML(nullptr, "<Style halign='center' valign='BOTTOM' justification='right'/>");
  // The int entry reads "center" as 0 first, then "justification" gives 3, then the second
  // "halign" entry gives 2.
  EXPECT_EQ(s->GetHAlign(), 2);
  // The capitals in BOTTOM do not matter, as names are matched without regard to case.
  EXPECT_EQ(s->GetVAlign(), 3);
}

TEST(RWStyle, PropertyRangesAndKinds) {
  RWStyle s(nullptr, nullptr);
  // All cases run in order on the same style, so the checks after the loop see the last accepted
  // value of each property.
  struct Case {
    const char* label;
    bool (*set)(RWStyle&);
    bool accepted;
  } cases[] = {
      {"size 3", [](RWStyle& t) { return SetReal(t, "size", 3); }, false},
      {"size 12", [](RWStyle& t) { return SetReal(t, "size", 12); }, true},
      {"size text 20", [](RWStyle& t) { return SetText(t, "size", "20"); }, true},
      {"size word", [](RWStyle& t) { return SetText(t, "size", "big"); }, false},
      {"qdStyle 16", [](RWStyle& t) { return Set(t, "styF", 16); }, false},
      {"halign 6", [](RWStyle& t) { return Set(t, "halg", 6); }, false},
      {"halign -1", [](RWStyle& t) { return Set(t, "halg", -1); }, false},
      {"halign right", [](RWStyle& t) { return SetText(t, "halg", "right"); }, true},
      {"valign 4", [](RWStyle& t) { return Set(t, "valg", 4); }, false},
      {"hScale 0.05", [](RWStyle& t) { return SetReal(t, "hors", 0.05); }, false},
      {"lineSpacing 10", [](RWStyle& t) { return SetReal(t, "lisp", 10); }, true},
      {"rotation -361", [](RWStyle& t) { return SetReal(t, "rotd", -361); }, false},
      {"baseline 256", [](RWStyle& t) { return SetReal(t, "basl", 256); }, true},
      {"id -1", [](RWStyle& t) { return Set(t, "  id", -1); }, false},
      {"flags 16384", [](RWStyle& t) { return Set(t, "flgs", 16384); }, false},
      {"text colour", [](RWStyle& t) { return SetText(t, "tclr", "P4"); }, true},
      {"unknown code", [](RWStyle& t) { return Set(t, "zzzz", 1); }, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.set(s), c.accepted) << c.label;
  // 12 was accepted first and then the text "20"; the refused "big" that followed must not have
  // changed it.
  EXPECT_EQ(s.GetSize(), 20);
  // The refused 6 and -1 left no trace, and "right" gave 3.
  EXPECT_EQ(s.GetHAlign(), 3);
  EXPECT_EQ(s.GetLineSpacing(), 10);
  EXPECT_EQ(s.GetTextColor(), 0xFFEE0000u);
}

TEST(RWStyle, BoldItalicUnderlineStrikeEditTheResolvedQDStyle) {
  RWStyle s(nullptr, nullptr);
  RWValue on;
  on.SetBool(1);
  EXPECT_TRUE(s.SetProperty(PSCode("styU"), on));
  EXPECT_TRUE(s.SetProperty(PSCode("styS"), on));
  // Each code switches one bit and keeps the others: underline is 4 and strike is 8, so together
  // they give 12.
  EXPECT_EQ(s.GetQDStyle(), 4 | 8);
  RWValue v;
  ASSERT_TRUE(s.GetProperty(PSCode("styU"), v, 0));
  // Reading a single style answers 1 or 0, not the bit's value 4.
  EXPECT_EQ(v.Long(), 1);
  ASSERT_TRUE(s.GetProperty(PSCode("styB"), v, 0));
  EXPECT_EQ(v.Long(), 0);
}

// A list holding a base style with id 1 and an inheriting style based on it.
struct InheritFixture : testing::Test {
  // The child finds its base by id through the shared list, so the base needs both its id and its
  // place in the list before inherited values can resolve.
  void SetUp() override {
    base = new RWStyle(&list, nullptr);
    base->SetId(1);
    SetReal(*base, "size", 12);
    SetText(*base, "fnam", "Segoe UI");
    list.Append(base);
    child = new RWStyle(&list, nullptr);
    child->SetId(2);
    child->SetBaseId(1);
    // SetFlags replaces all flags, so the child begins with no setting marked as its own.
    child->SetFlags(kStyleInherits);
    list.Append(child);
  }
  VNStyleList list;
  // Plain pointers to styles held by the list, valid only as long as the list is.
  RWStyle* base = nullptr;
  RWStyle* child = nullptr;
};

TEST_F(InheritFixture, EqualValueIsStoredButInheritanceStays) {
  // 12 equals the inherited size, so the call succeeds without marking the size as set here. The
  // child therefore still follows the base when it changes to 14.
  EXPECT_TRUE(SetReal(*child, "size", 12));
  EXPECT_EQ(child->Flags() & kStyleSizeSet, 0);
  SetReal(*base, "size", 14);
  EXPECT_EQ(child->GetSize(), 14);
  // 10 differs from the inherited 14, so the set-here bit goes on and the child's own size counts
  // from now on.
  EXPECT_TRUE(SetReal(*child, "size", 10));
  EXPECT_NE(child->Flags() & kStyleSizeSet, 0);
  EXPECT_EQ(child->GetSize(), 10);
}

TEST_F(InheritFixture, FontDifferingOnlyInCaseChangesNothing) {
  RWValue v;
  // The inherited font is "Segoe UI". The comparison ignores case, so the call reports success but
  // the flags stay as they were.
  v.SetUTF16(u"segoe ui", false);
  EXPECT_TRUE(child->SetProperty(PSCode("fnam"), v));
  EXPECT_EQ(child->Flags(), kStyleInherits);
  v.SetUTF16(u"Arial", false);
  EXPECT_TRUE(child->SetProperty(PSCode("fnam"), v));
  EXPECT_EQ(child->Flags(), kStyleInherits | kStyleFontSet);
  EXPECT_EQ(Text(child->GetFont()), u"Arial");
}

TEST_F(InheritFixture, SavingReportsOnlyWhatTheStyleSets) {
  RWValue v;
  // With 1 as the last argument the style answers only for settings made on itself; with 0 it
  // answers the resolved value, inherited or not.
  EXPECT_FALSE(child->GetProperty(PSCode("tclr"), v, 1));
  ASSERT_TRUE(child->GetProperty(PSCode("tclr"), v, 0));
  EXPECT_STREQ(v.Text(), "#ff000000");
  // The four qdStyle codes share the qdStyle set-here bit.
  for (const char* code : {"styB", "styI", "styU", "styS"}) {
    // PSCode takes a reference to a five-character array, which the loop's plain pointer is not,
    // so the code is copied into one first.
    char c[5] = {code[0], code[1], code[2], code[3], 0};
    EXPECT_FALSE(child->GetProperty(PSCode(*reinterpret_cast<const char(*)[5]>(c)), v, 1)) << code;
  }
  // Setting qdStyle to 2 turns on the shared bit, so underline is now reported when saving even
  // though its value is 0.
  Set(*child, "styF", 2);
  EXPECT_TRUE(child->GetProperty(PSCode("styU"), v, 1));
  EXPECT_EQ(v.Long(), 0);

  RWStyle style(&list, nullptr);
  style.SetId(7);
  style.SetBaseId(0);
  style.SetFlags(kStyleInherits);
  SetText(style, "fnam", "Arial");
  // Size and colours are inherited and therefore missing from the XML. Features 3 combines the
  // inherit bit with the font set-here bit.
  EXPECT_EQ(Xml(style), "<Style id=\"7\" baseId=\"0\" font=\"Arial\" features=\"3\" />\n");
}

TEST_F(InheritFixture, FlagsPropertyKeepsTheInheritAndParentBits) {
  // Loading 'features' never changes whether a style inherits: a saved inheriting style
  // reloads as a style that does not inherit.
  const std::string saved = "<Style id='2' baseId='1' features='3' />";
  // Of the saved 3 only the font bit is taken over. The bit is set from the number alone, as the
  // element has no font attribute.
  auto reloaded = FromXML(&list, saved.c_str());
  EXPECT_EQ(reloaded->Flags(), kStyleFontSet);
  // The other bits are replaced by the given number, while the inherit bit survives although 0x10
  // does not contain it.
  EXPECT_TRUE(Set(*child, "flgs", 0x10));
  EXPECT_EQ(child->Flags(), kStyleInherits | 0x10);
  EXPECT_FALSE(Set(*child, "flgs", 0x4000));  // beyond the accepted range
  RWStyle plain(nullptr, nullptr);
  // The call succeeds, but the inherit bit is dropped without notice because this style did not
  // inherit before.
  EXPECT_TRUE(Set(plain, "flgs", kStyleInherits | kStyleSizeSet));
  EXPECT_EQ(plain.Flags(), kStyleSizeSet);
}

TEST(RWStyle, MissingBaseGivesNewStyleValues) {
  VNStyleList list;
  RWStyle s(&list, nullptr);
  // The list is empty, so base 5 cannot be found.
  s.SetBaseId(5);
  s.SetFlags(kStyleInherits);
  // The font is the exception among these fallbacks: an inheriting style without a base answers
  // null, so callers of GetFont must be ready for it.
  EXPECT_EQ(s.GetFont(), nullptr);
  EXPECT_EQ(s.GetSize(), 9);
  EXPECT_EQ(s.GetTextColor(), 0xFF000000u);
  EXPECT_EQ(s.GetBackColor(), 0x00FFFFFFu);
  EXPECT_EQ(s.GetHScale(), 1);
}

TEST(RWStyle, BaseChainsThatLoopStopAtTheFirstRepeat) {
  VNStyleList list;
  auto* a = new RWStyle(&list, nullptr);
  auto* b = new RWStyle(&list, nullptr);
  a->SetId(1);
  a->SetBaseId(2);
  a->SetFlags(kStyleInherits);
  b->SetId(2);
  b->SetBaseId(1);
  b->SetFlags(kStyleInherits);
  list.Append(a);
  list.Append(b);
  // Neither style sets a size, so the search goes from a to b, meets a again and falls back to 9.
  EXPECT_EQ(a->GetSize(), 9);
  EXPECT_EQ(b->GetBackColor(), 0x00FFFFFFu);
  EXPECT_TRUE(SetReal(*a, "size", 11));  // compares with the looping inherited value
  // 11 differs from the fallback 9 and is marked as set on a, so b finds it there before the chain
  // repeats.
  EXPECT_EQ(b->GetSize(), 11);

  RWStyle self(nullptr, nullptr);
  // The shortest possible loop, a style that is its own parent. The kStyleParentIsStyle flag makes
  // it inherit through the parent pointer instead of a base id.
  self.SetParentStyle(&self);
  self.SetFlags(kStyleInherits | kStyleParentIsStyle);
  EXPECT_EQ(self.GetLineSpacing(), 1);
  EXPECT_EQ(self.GetFont(), nullptr);
}

TEST(RWStyle, LongChainsResolveAndLateLoopsStop) {
  VNStyleList list;
  // Each style is based on the one before it, and style 1 inherits from nothing, so a lookup from
  // style 30 takes 29 steps to reach it.
  for (int id = 1; id <= 30; ++id) {
    auto* s = new RWStyle(&list, nullptr);
    s->SetId(id);
    if (id > 1) {
      s->SetBaseId(id - 1);
      s->SetFlags(kStyleInherits);
    }
    list.Append(s);
  }
  SetReal(*list.FindStyle(1), "size", 33);
  EXPECT_EQ(list.FindStyle(30)->GetSize(), 33);
  list.FindStyle(1)->SetBaseId(25);  // style 1 now inherits from 25, which leads back to 1
  list.FindStyle(1)->SetFlags(kStyleInherits);
  // Style 30 leads into the loop without being part of it, so comparing only with the starting
  // style would never end the search. The result is 9 and not 33 because SetFlags cleared the mark
  // that made 33 style 1's own size.
  EXPECT_EQ(list.FindStyle(30)->GetSize(), 9);
}

TEST(RWStyle, ParentStyleInheritance) {
  RWStyle parent(nullptr, nullptr);
  SetText(parent, "bclr", "#123456");
  RWStyle derived(nullptr, nullptr);
  // The parent is linked by pointer and needs no list. It is declared first, so it outlives the
  // derived style.
  derived.SetParentStyle(&parent);
  derived.SetFlags(kStyleInherits | kStyleParentIsStyle);
  EXPECT_TRUE(derived.HasParent());
  // A colour written with six digits gets full alpha, so #123456 becomes 0xFF123456.
  EXPECT_EQ(derived.GetBackColor(), 0xFF123456u);
  SetText(derived, "bclr", "red");
  EXPECT_EQ(derived.GetBackColor(), 0xFFFF0000u);
  // Setting a colour on the derived style must never write through to the parent.
  EXPECT_EQ(parent.GetBackColor(), 0xFF123456u);
}

TEST(RWStyle, CopiesAndResolvedCopies) {
  VNStyleList list;
  auto* base = new RWStyle(&list, nullptr);
  base->SetId(3);
  SetText(*base, "bclr", "blue");
  SetText(*base, "name", "Base");
  list.Append(base);
  RWStyle derived(&list, nullptr);
  derived.SetBaseId(3);
  derived.SetFlags(kStyleInherits);

  // The caller owns the resolved copy. It holds the inherited values as its own and drops the
  // links: no flags, no base id, and the base's name is not taken over.
  std::unique_ptr<RWStyle> resolved(derived.NewResolvedCopy());
  EXPECT_EQ(resolved->Flags(), 0);
  EXPECT_EQ(resolved->GetBackColor(), 0xFF0000FFu);
  EXPECT_EQ(resolved->BaseId(), -1);
  EXPECT_EQ(resolved->Name(), nullptr);

  RWStyle copy(nullptr, nullptr);
  copy.CopyFrom(*base);
  // CopyFrom replaces the target's container as well, here null before the call.
  EXPECT_EQ(copy.Container(), &list);
  EXPECT_EQ(Text(copy.Name()), u"Base");
  // The pointers must differ, because each style holds its own copy of the name.
  EXPECT_NE(copy.Name(), base->Name());
  // This constructor uses the container it is given, even null, and takes the flags from the
  // source style.
  RWStyle moved(nullptr, derived);
  EXPECT_EQ(moved.Container(), nullptr);
  EXPECT_EQ(moved.Flags(), kStyleInherits);

  RWStyle bigger(nullptr, nullptr);
  SetReal(bigger, "size", 12);
  RWStyle bold(nullptr, nullptr);
  Set(bold, "styF", 1);
  RWStyle arial(nullptr, nullptr);
  SetText(arial, "fnam", "Arial");
  // The plain style at size 12 sorts before the bold one at size 9, so a smaller size does not by
  // itself come first.
  EXPECT_TRUE(RWStyle::FontLess(&bigger, &bold));
  EXPECT_TRUE(RWStyle::FontLess(&arial, &copy));  // "Arial" before "Segoe UI"
  // A style is not less than itself, which sorting algorithms require of a comparison.
  EXPECT_FALSE(RWStyle::FontLess(&copy, &copy));
}

// A surrogate written as UTF-8 on its own cannot be written back: it was saved as an empty font,
// which loads as the default font. Unpaired halves load as U+FFFD; encoded pairs stay one character.
TEST(RWStyle, FontWithUnpairedSurrogatesSurvivesSaveAndLoad) {
  // The third text is split before the b because a hex escape takes in every hex digit that
  // follows, and b is one.
  const struct {
    const char* bytes;
    std::u16string font;
  } cases[] = {
      {"\xED\xA4\xA4", u"\uFFFD"},                                 // a lone high half
      {"\xED\xB0\x80x", u"\uFFFDx"},                               // a lone low half
      {"a\xED\xA0\x80\xED\xA0\x80" "b", u"a\uFFFD\uFFFDb"},       // two high halves
      {"\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600"},                // a pair, each half encoded
      {"\xF0\x9F\x98\x80\xED\xB8\x80", u"\U0001F600\uFFFD"},    // a character, then a low half
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The attribute value is left unquoted, and the element is called e, since the style
    // constructor reads the attributes without insisting on the name.
    const std::string xml = std::string("<e font=") + c.bytes + "/>";
    auto style = FromXML(nullptr, xml.c_str());
    EXPECT_EQ(Text(style->GetFont()), c.font);
    // The second load starts from the style's own printed XML, so a font lost in saving would show
    // up here.
    auto again = FromXML(nullptr, Xml(*style).c_str());
    EXPECT_EQ(Text(again->GetFont()), c.font);
  }
}

// The getters hand out the style's own texts; a caller that sets what it read (copying a style's
// settings onto the same style, re-applying a setting) gave the setter a text it freed before
// copying it.
TEST(RWStyle, SettingATextTheStyleItselfAnsweredKeepsIt) {
  for (const int32_t code : {PSCode("name"), PSCode("fnam")}) {
    SCOPED_TRACE(code);
    RWStyle style(nullptr, nullptr);
    RWValue given;
    given.SetUTF16(u"Quarterly Review Style", false);
    ASSERT_TRUE(style.SetProperty(code, given));
    RWValue own;
    ASSERT_TRUE(style.GetProperty(code, own, 0));
    // This value may point at the very text the style is about to replace, so the setter has to
    // copy it before releasing the old one.
    ASSERT_TRUE(style.SetProperty(code, own));
    // The result is read through a new value, because the text that own points at may be gone
    // after the set.
    RWValue after;
    ASSERT_TRUE(style.GetProperty(code, after, 0));
    EXPECT_EQ(Text(after.UTF16()), u"Quarterly Review Style");
  }
}

TEST(RWStyle, MalformedXMLLeavesTheStyleAlone) {
  GetDefaultStyle(0);
  // A reference into the global list, so it must not be used after DisposeDefaultStyles at the end
  // of this test.
  RWStyle& header = *GetDefaultStyle(6);
  const std::string before = Xml(header);
  RWValue v;
  // The tag is never closed. The id and size before the break are readable, yet none of them may
  // be applied.
  v.SetText("<Style id='3' size='20'", false);
  // Capturing standard output keeps anything printed during the failed parse out of the test log;
  // the captured text is discarded.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(header.SetProperty(PSCode(" xml"), v));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Xml(header), before);
  // This test does not use the DefaultStyles fixture, so it has to dispose the global list itself.
  DisposeDefaultStyles();
}

}  // namespace
