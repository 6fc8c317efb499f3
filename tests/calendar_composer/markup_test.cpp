// Styled-text markup: stripping tags and entities, parsing one tag, and the styles the tags give
// the words they cover.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/TFMarkup.h"
#include "fake_composer.h"

namespace composertest {
namespace {

struct Stripped {
  std::string plain;
  std::vector<int32_t> map;
};

Stripped Strip(const std::u16string& markup) {
  TagMap* map = nullptr;
  char16_t* plain = StripMarkup(markup.c_str(), &map);
  Stripped out{plain ? A(plain) : "", {}};
  if (map) out.map.assign(map, map + map[0]);
  std::free(plain);
  std::free(map);
  return out;
}

TEST(Markup, StripTable) {
  struct Case {
    const char* name;
    std::u16string markup;
    std::string plain;
    std::vector<int32_t> map;
  } cases[] = {
      {"one tag pair", u"a<b>b</b>c", "abc", {6, 3, 2, 1, 6, 2}},
      {"br becomes a carriage return", u"a<br/>b<BR />c<br\t/>d", "a\rb\rc\rd", {2, 7}},
      {"br without slash is an ordinary tag", u"a<br>b", "ab", {4, 2, 2, 1}},
      {"mixed-case br is removed without a break", u"a<Br/>b", "ab", {2, 2}},
      {"other self-closing tags vanish", u"a<x/>b", "ab", {2, 2}},
      {"an unclosed < stays with the rest", u"a<b c", "a<b c", {2, 5}},
      {"a last < stays", u"ab<", "ab<", {2, 3}},
      {"hex entity", u"&#x41;&#x6a;", "Aj", {2, 2}},
      {"named entities", u"&amp;&lt;&gt;&quot;&apos;", "&<>\"'", {2, 5}},
      {"a decoded ampersand is not decoded again", u"&amp;lt;", "&lt;", {2, 4}},
      {"a decoded < starts no tag", u"&lt;b>x", "<b>x", {2, 4}},
      {"unknown entities stay", u"&nbsp;&#x4;", "&nbsp;&#x4;", {2, 11}},
      // Code 0 would end the plain text there: such an entity stays as text.
      {"an entity of code 0 stays", u"a&#x00;b<b>c", "a&#x00;bc", {4, 9, 9, 8}},
      {"digits that read as 0 stay", u"a&#x0 ;b", "a&#x0 ;b", {2, 8}},
      {"empty", u"", "", {2, 0}},
  };
  for (const Case& c : cases) {
    const Stripped s = Strip(c.markup);
    EXPECT_EQ(s.plain, c.plain) << c.name;
    EXPECT_EQ(s.map, c.map) << c.name;
  }
  EXPECT_EQ(StripMarkup(nullptr, nullptr), nullptr);
}

TEST(Markup, ParseTagTable) {
  struct Case {
    const char* name;
    std::u16string tag;  // from the character after '<'
    int code;
    double size;
    int sign;
    int bits;
    uint32_t colour;
    std::string font;
  } cases[] = {
      {"bold", u"b>x", 66, 0, 0, 1, 0, ""},
      {"italic, upper case", u"I>", 73, 0, 0, 2, 0, ""},
      {"underline", u"u>", 85, 0, 0, 4, 0, ""},
      {"ins", u"ins>", 85, 0, 0, 4, 0, ""},
      {"del", u"del>", 68, 0, 0, 8, 0, ""},
      {"size with sign and unit", u"s +2.5pt>", 83, 2.5, '+', 0, 0, ""},
      {"size", u"s 12>", 83, 12, 0, 0, 0, ""},
      {"colour", u"c #FF0000>", 67, 0, 0, 0, 0xFFFF0000u, ""},
      {"font quoted", u"f 'Times New Roman'>", 70, 0, 0, 0, 0, "Times New Roman"},
      {"font unquoted", u"f Arial;x>", 70, 0, 0, 0, 0, "Arial"},
      {"closing tag", u"/b>", 0, 0, 0, 0, 0, ""},
      {"leading white space", u" b >", 66, 0, 0, 1, 0, ""},
      {"a name must match in length", u"bold>", 0, 0, 0, 0, 0, ""},
      {"digits end a name", u"b2>", 66, 0, 0, 1, 0, ""},
      {"span list", u"SPAN STYLE=\"font-weight:bold; font-size:-1; color:#00FF00; font-family:'A B'\">", 0x100 | 0x4 | 0x2 | 0x20 | 0x1,
       1, '-', 1, 0xFF00FF00u, "A B"},
      {"span decoration", u"span style='text-decoration:line-through'>", 0x110, 0, 0, 8, 0, ""},
      {"span normal weight", u"span style='font-weight:normal;font-style:italic'>", 0x10C, 0, 0, 2, 0, ""},
      {"span without quotes", u"SPAN STYLE=font-weight:bold>", 0, 0, 0, 0, 0, ""},
      {"span missing closing quote", u"SPAN STYLE=\"font-weight:bold>", 0x100, 0, 0, 0, 0, ""},
      {"span empty size ends the list", u"SPAN STYLE='font-weight:bold;font-size:+;color:red'>", 0x104, 0, '+', 1, 0, ""},
      // A size without a number (a keyword) changes nothing, and the declarations after it apply.
      {"span size keyword", u"SPAN STYLE='font-size:medium; color:#FF0000; font-weight:bold'>", 0x126, 0, 0, 1,
       0xFFFF0000u, ""},
      {"span empty size", u"SPAN STYLE='font-size:;color:#FF0000'>", 0x100, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    double size = 0;
    int sign = 0, bits = 0;
    uint32_t colour = 0;
    XF::UString font;
    EXPECT_EQ(ParseTag(&size, &sign, &bits, &colour, &font, c.tag.c_str()), c.code) << c.name;
    if (c.code == 0) continue;
    EXPECT_DOUBLE_EQ(size, c.size) << c.name;
    EXPECT_EQ(sign, c.sign) << c.name;
    EXPECT_EQ(bits, c.bits) << c.name;
    if (c.colour) {
      EXPECT_EQ(colour, c.colour) << c.name;
    }
    EXPECT_EQ(font.IsEmpty() ? "" : A(font.Data()), c.font) << c.name;
  }
}

struct WordStyle {
  std::string text;
  int32_t bits;
  double size;
};

std::vector<WordStyle> StylesOf(const char* markup, double size = 10) {
  FakeComposer composer;
  TestStyle style(size);
  RWTFPrintText text(&style.style);
  RWRect box{0, 0, 100, 1000};
  text.Layout(&composer, U(markup).c_str(), box, true, true);
  std::vector<WordStyle> out;
  for (int32_t i = 0; i < text.WordCount(); ++i) {
    TFWord* w = text.Word(i);
    if (w->space) continue;
    out.push_back({A(std::u16string(text.Text() + w->start, static_cast<size_t>(w->visibleLength))),
                   w->style.GetQDStyle(), w->style.GetSize()});
  }
  return out;
}

bool operator==(const WordStyle& a, const WordStyle& b) {
  return a.text == b.text && a.bits == b.bits && a.size == b.size;
}
std::ostream& operator<<(std::ostream& os, const WordStyle& w) {
  return os << w.text << "/" << w.bits << "/" << w.size;
}

TEST(Markup, TagsStyleTheWordsTheyCover) {
  struct Case {
    const char* name;
    const char* markup;
    double size;
    std::vector<WordStyle> words;
  } cases[] = {
      {"bold covers its word", "a<b>b</b>c", 10, {{"a", 0, 10}, {"b", 1, 10}, {"c", 0, 10}}},
      {"nested tags", "<b>x <i>y</i> z</b>", 10, {{"x", 1, 10}, {"y", 3, 10}, {"z", 1, 10}}},
      {"a tag with spaces inside", "a < b > c", 10, {{"a", 0, 10}, {"c", 1, 10}}},
      {"a closing tag without opening applies nothing", "</b>x <i>y</i></i></u> z", 10,
       {{"x", 0, 10}, {"y", 2, 10}, {"z", 0, 10}}},
      {"any closing tag starting with b closes b", "<b>x</bogus> y", 10, {{"x", 1, 10}, {"y", 0, 10}}},
      {"an unclosed tag covers the rest", "x <u>y z", 10, {{"x", 0, 10}, {"y", 4, 10}, {"z", 4, 10}}},
      {"relative size up", "<s +2>x</s>", 8, {{"x", 0, 12}}},
      {"relative size down to the minimum", "<s -4>x</s>", 10, {{"x", 0, 5}}},
      {"absolute size", "<s 14>x</s> y", 10, {{"x", 0, 14}, {"y", 0, 10}}},
      {"span turns bold off inside b", "<b>x <SPAN STYLE='font-weight:normal'>y</SPAN></b>", 10,
       {{"x", 1, 10}, {"y", 0, 10}}},
      {"span without quotes applies nothing", "<SPAN STYLE=font-weight:bold>x</SPAN>", 10, {{"x", 0, 10}}},
      {"br without slash changes nothing", "x<br>y", 10, {{"x", 0, 10}, {"y", 0, 10}}},
  };
  for (const Case& c : cases) EXPECT_EQ(StylesOf(c.markup, c.size), c.words) << c.name;
}

// Tags nest as deep as the text allows; inner tags still win over outer ones.
TEST(Markup, DeeplyNestedTagsApplyInsideOut) {
  std::string markup = "x ";
  for (int i = 0; i < 20000; ++i) markup += "<i>";
  markup += "<b>y</b>";
  for (int i = 0; i < 20000; ++i) markup += "</i>";
  markup += " <SPAN STYLE='font-style:italic'>z <i><SPAN STYLE='font-style:normal'>w</SPAN></i></SPAN>";
  EXPECT_EQ(StylesOf(markup.c_str()), (std::vector<WordStyle>{{"x", 0, 10}, {"y", 3, 10}, {"z", 2, 10}, {"w", 0, 10}}));
}

TEST(Markup, ColourAndFontTags) {
  FakeComposer composer;
  TestStyle style;
  RWTFPrintText text(&style.style);
  RWRect box{0, 0, 100, 1000};
  text.Layout(&composer, u"<c #FF0000>r</c> <f 'Courier New'>m</f>", box, true, true);
  ASSERT_EQ(text.WordCount(), 3);
  EXPECT_EQ(text.Word(0)->style.GetTextColor(), 0xFFFF0000u);
  EXPECT_EQ(A(text.Word(2)->style.GetFont()), "Courier New");
  EXPECT_EQ(text.Word(1)->style.GetTextColor(), 0xFF000000u);
  // The paragraph style is left alone.
  EXPECT_EQ(style.style.GetTextColor(), 0xFF000000u);
}

// A numeric entity of code 0 neither cuts the text that follows it nor a quoted font name.
TEST(Markup, EntityOfCodeZeroKeepsTheRestOfTheText) {
  FakeComposer composer;
  TestStyle style;
  RWTFPrintText text(&style.style);
  RWRect box{0, 0, 100, 1000};
  text.Layout(&composer, u"Budget&#x00; <b>meeting</b> at ten", box, true, true);
  EXPECT_EQ(LineTexts(text), (std::vector<std::string>{"Budget&#x00; meeting at ten"}));
  const std::vector<WordStyle> words = StylesOf("x&#x00; <b>y</b> z");
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.back().text, "z");
  EXPECT_EQ(words[words.size() - 2].text, "y");
  EXPECT_EQ(words[words.size() - 2].bits, 1);
  XF::UString font;
  const char16_t* quoted = u"A&#x00;B'";
  EXPECT_EQ(ReadQuoted(quoted, font, u'\''), quoted + 9);
  EXPECT_EQ(font.Length(), 8);
  EXPECT_EQ(A(font.Data()), "A&#x00;B");
}

TEST(Markup, MarkupHelpers) {
  XF::UString s;
  EXPECT_EQ(ReadIdentifier(u"9a", s), nullptr);
  const char16_t* text = u"font-size: 3";
  EXPECT_EQ(ReadIdentifier(text, s), text + 9);
  EXPECT_EQ(SkipMarkupSpace(u""), nullptr);
  const char16_t* spaces = u" \x00A0\x2028\tx";
  EXPECT_EQ(SkipMarkupSpace(spaces), spaces + 3);  // tab is not white space here
  XF::UString q;
  const char16_t* quoted = u"a&amp;b'rest";
  EXPECT_EQ(ReadQuoted(quoted, q, u'\''), quoted + 8);
  EXPECT_EQ(A(q.Data()), "a&b");
  XF::UString open;
  const char16_t* unterminated = u"abc";
  EXPECT_EQ(ReadQuoted(unterminated, open, u'"'), unterminated + 3);
}

}  // namespace
}  // namespace composertest
