// Drawing laid-out texts on a composer with made-up metrics: paging, vertical alignment, the three
// ellipsis modes, rotation, and the base composer's text boxes.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_composer.h"

namespace composertest {
namespace {

struct Drawn {
  std::string text;
  float x;
  float y;
};

std::vector<Drawn> Strings(const FakeComposer& c) {
  std::vector<Drawn> out;
  for (const DrawnString& d : c.drawn) out.push_back({A(d.text), d.x, d.y});
  return out;
}

bool operator==(const Drawn& a, const Drawn& b) { return a.text == b.text && a.x == b.x && a.y == b.y; }
std::ostream& operator<<(std::ostream& os, const Drawn& d) { return os << d.text << "@" << d.x << "," << d.y; }

TEST(TextDrawing, EllipsisModesTable) {
  // "aaaa bbbb cccc" is 70 wide in a box 42 wide; the ellipsis is 5 wide; baselines at 8.
  struct Case {
    const char* name;
    int32_t align;
    int mode;
    std::vector<Drawn> drawn;
  } cases[] = {
      {"end: whole leading words, a cut word, the ellipsis flush right", 1, 1,
       {{"aaaa", 0, 8}, {" ", 20, 8}, {"bb", 25, 8}, {"~", 37, 8}}},
      {"default alignment cuts at the end too", 0, 2, {{"aaaa", 0, 8}, {" ", 20, 8}, {"bb", 25, 8}, {"~", 37, 8}}},
      {"start: the ellipsis at the left, the end in its place", 3, 2,
       {{"~", 0, 8}, {"bb", 7, 8}, {" ", 17, 8}, {"cccc", 22, 8}}},
      {"right-aligned in mode 1 is cut in the middle", 3, 1, {{"aaa", 0, 8}, {"~", 18.5, 8}, {"ccc", 27, 8}}},
      {"middle: the start, a centred ellipsis, the end", 2, 1, {{"aaa", 0, 8}, {"~", 18.5, 8}, {"ccc", 27, 8}}},
      {"no ellipsis: drawn up to the first word crossing the edge", 1, 0,
       {{"aaaa", 0, 8}, {" ", 20, 8}, {"bbbb", 25, 8}}},
  };
  for (const Case& c : cases) {
    FakeComposer composer;
    TestStyle style;
    style.SetLong("halg", c.align);
    composer.DrawTextBox(u"aaaa bbbb cccc", &style.style, RWRect{0, 0, 20, 42}, false, false, false, c.mode, nullptr);
    EXPECT_EQ(Strings(composer), c.drawn) << c.name;
  }
}

TEST(TextDrawing, BlanksPastTheEdgeCutNothing) {
  // A line wider than its box only by blanks at its ends hides no text: it is drawn whole and
  // gets no ellipsis. "abc" is 15 wide, a space 5.
  struct Case {
    const char* name;
    const char16_t* text;
    int32_t align;
    int mode;
    double width;
    std::vector<Drawn> drawn;
  } cases[] = {
      {"a trailing space, cut at the end", u"abc ", 1, 1, 15, {{"abc", 0, 8}, {" ", 15, 8}}},
      {"trailing spaces, default alignment", u"abc   ", 0, 2, 15, {{"abc", 0, 8}, {" ", 15, 8}}},
      {"a trailing tab", u"abc\t", 1, 2, 20, {{"abc", 0, 8}, {"\t", 15, 8}}},
      {"spaces on both sides, centred", u" abc ", 2, 2, 15, {{" ", -5, 8}, {"abc", 0, 8}, {" ", 15, 8}}},
      {"only blanks", u"      ", 1, 2, 12, {{" ", 0, 8}, {" ", 5, 8}, {" ", 10, 8}}},
      {"the text itself too long is still cut", u"abcd ", 1, 1, 15, {{"ab", 0, 8}, {"~", 10, 8}}},
  };
  for (const Case& c : cases) {
    FakeComposer composer;
    TestStyle style;
    style.SetLong("halg", c.align);
    composer.DrawTextBox(c.text, &style.style, RWRect{0, 0, 20, c.width}, false, false, false, c.mode, nullptr);
    EXPECT_EQ(Strings(composer), c.drawn) << c.name;
  }
}

TEST(TextDrawing, MiddleCutInABoxNarrowerThanTheEllipsis) {
  // "aaaa bbbb" is 45 wide and the ellipsis 5: the line's start and end have no room and are cut
  // to nothing; the ellipsis stays centred on the box.
  struct Case {
    const char* name;
    int32_t align;
    double width;
    bool wrap;
  } cases[] = {
      {"centred, one unit wide", 2, 1, false},
      {"centred, three units wide", 2, 3, false},
      {"right-aligned in mode 1", 3, 1, false},
      {"justified", 4, 1, false},
      {"centred and wrapped: a line per character", 2, 1, true},
  };
  for (const Case& c : cases) {
    FakeComposer composer;
    TestStyle style;
    style.SetLong("halg", c.align);
    composer.DrawTextBox(u"aaaa bbbb", &style.style, RWRect{0, 0, 100, c.width}, c.wrap, false, false, 1, nullptr);
    ASSERT_FALSE(composer.drawn.empty()) << c.name;
    for (const Drawn& d : Strings(composer)) {
      EXPECT_EQ(d.text, "~") << c.name;
      EXPECT_FLOAT_EQ(d.x, static_cast<float>((c.width - 5) / 2)) << c.name;
    }
  }
}

TEST(TextDrawing, EllipsisCutsKeepMarksWithTheirLetters) {
  // Every unit is 5 wide, the ellipsis too. A cut that would leave a letter without its accent
  // (or an accent without its letter) moves to the letter's start or past its last mark.
  struct Case {
    const char* name;
    const char16_t* text;
    int32_t align;
    int mode;
    double width;
    std::vector<std::u16string> drawn;
  } cases[] = {
      {"cut at the end", u"abcde\u0301fghij", 1, 1, 30, {u"abcd", u"\u2026"}},
      {"cut at the start", u"abcdef\u0301gh", 3, 2, 20, {u"\u2026", u"gh"}},
      {"cut in the middle", u"ab\u0301cdefghij\u0301k", 2, 1, 30, {u"a", u"\u2026", u"k"}},
      {"a flag cut at the end", u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 1, 1, 35,
       {u"\U0001F1EB\U0001F1F7", u"\u2026"}},
      {"a flag cut at the start", u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 3, 2, 35,
       {u"\u2026", u"\U0001F1E9\U0001F1EA"}},
  };
  for (const Case& c : cases) {
    FakeComposer composer;
    TestStyle style;
    style.SetLong("halg", c.align);
    composer.DrawTextBox(c.text, &style.style, RWRect{0, 0, 20, c.width}, false, false, false, c.mode, nullptr);
    std::vector<std::u16string> drawn;
    for (const DrawnString& d : composer.drawn) drawn.push_back(d.text);
    EXPECT_EQ(drawn, c.drawn) << c.name;
  }
}

TEST(TextDrawing, EllipsisInALargerCutWordCoversNoText) {
  // The ellipsis takes the size of the word it cuts: 5 wide at 10 points, 10 at 20 ("<s +4>").
  // The text kept beside it leaves room for that width, not for the line's first word's.
  struct Case {
    const char* name;
    const char* markup;
    int32_t align;
    int mode;
    double width;
    std::vector<Drawn> drawn;
  } cases[] = {
      {"cut at the end", "aa <s +4>bbbbbbbb</s>", 1, 1, 40,
       {{"aa", 0, 16}, {" ", 10, 16}, {"b", 15, 16}, {"~", 30, 16}}},
      {"cut at the start", "a <s +4>bbbbbbbb</s> aa", 3, 2, 40,
       {{"~", 0, 16}, {"b", 15, 16}, {" ", 25, 16}, {"aa", 30, 16}}},
      {"cut in the middle", "1<s +4>1111111111111111111111111111111111111111</s>", 2, 1, 30,
       {{"1", 0, 16}, {"111111111", 1, 16}, {"~", 10, 16}, {"1111111111", 20, 16}}},
  };
  for (const Case& c : cases) {
    FakeComposer composer;
    TestStyle style;
    style.SetLong("halg", c.align);
    composer.DrawTextBox(U(c.markup).c_str(), &style.style, RWRect{0, 0, 40, c.width}, false, true, false, c.mode,
                         nullptr);
    EXPECT_EQ(Strings(composer), c.drawn) << c.name;
  }
}

TEST(TextDrawing, PiecesOfASplitWordAreDrawnWhole) {
  // A long word is split where a piece fits its line, with a tolerance of 0.001; on the screen
  // the piece's width is then rounded up to whole pixels. A piece whose width lies just over a
  // whole box width, or over a fractional box width, must not round past the box, and a piece
  // within the tolerance must be drawn as fitting: a line taken as too long is cut with an
  // ellipsis and loses characters that no other line shows.
  struct Case {
    const char* name;
    int32_t mode;
    double size;   // a character is size / 2 wide
    double width;  // of the box
    std::vector<std::string> lines;
  } cases[] = {
      {"screen: ten characters a hair over the width", kComposerScreen, 8.0001, 40, {"abcdefghi", "jklmnopqr", "st"}},
      {"screen: nine characters over a fractional width", kComposerScreen, 9, 40.7, {"abcdefgh", "ijklmnop", "qrst"}},
      {"screen: whole widths are kept whole", kComposerScreen, 10, 40, {"abcdefgh", "ijklmnop", "qrst"}},
      {"points: ten characters within the tolerance", kComposerPicture, 8.0001, 40, {"abcdefghij", "klmnopqrst"}},
  };
  for (const Case& c : cases) {
    FakeComposer composer(c.mode);
    TestStyle style(c.size);
    RWTFPrintText text(&style.style);
    RWRect box{0, 0, 100, c.width};
    text.Layout(&composer, u"abcdefghijklmnopqrst", box, true, false);
    EXPECT_EQ(LineTexts(text), c.lines) << c.name;
    for (int32_t i = 0; i < text.LineCount(); ++i) {
      EXPECT_LE(text.Line(i)->width, c.width + 0.001) << c.name << " line " << i;
    }
    composer.DrawTextBox(u"abcdefghijklmnopqrst", &style.style, RWRect{0, 0, 100, c.width}, true, false, false, 2,
                         nullptr);
    std::string drawn;
    for (const Drawn& d : Strings(composer)) drawn += d.text;
    EXPECT_EQ(drawn, "abcdefghijklmnopqrst") << c.name;
  }
}

TEST(TextDrawing, MiddleCutOfAJustifiedLineInAWiderBoxThanItsLayout) {
  // Fully justified in 20 units, the over-long line keeps its width of 95; drawn from the cache in
  // a box 60 wide it is still too long, and its start fits the left half.
  FakeComposer composer;
  TestStyle style;
  style.SetLong("halg", 5);
  RWTFPrintText* cache = nullptr;
  composer.DrawTextBox(u"aaaa bbbb cccc dddd", &style.style, RWRect{0, 0, 20, 20}, false, false, false, 1, &cache);
  ASSERT_NE(cache, nullptr);
  cache->ResetDrawing();
  composer.drawn.clear();
  composer.DrawTextBox(nullptr, &style.style, RWRect{0, 0, 20, 60}, false, false, false, 1, &cache);
  int ellipses = 0;
  for (const Drawn& d : Strings(composer)) {
    if (d.text != "~") continue;
    ++ellipses;
    EXPECT_FLOAT_EQ(d.x, 27.5f);
  }
  EXPECT_EQ(ellipses, 1);
  delete cache;
}

TEST(TextDrawing, JustifiedOverLongLineDrawsNoWordOverAnother) {
  // "aaaa bbbb cccc" is 70 wide in a box 40 wide: justifying it would need spaces of -10. The
  // spaces keep their width, so every word drawn stays clear of the others, cut or not.
  struct Case {
    const char* name;
    int32_t align;
    int mode;
    const char16_t* text;
  } cases[] = {
      {"full justify, clipped", 5, 0, u"aaaa bbbb cccc"},
      {"full justify, cut in the middle", 5, 1, u"aaaa bbbb cccc"},
      {"full justify, mode 2", 5, 2, u"aaaa bbbb cccc"},
  };
  for (const Case& c : cases) {
    FakeComposer composer;
    TestStyle style;
    style.SetLong("halg", c.align);
    composer.DrawTextBox(c.text, &style.style, RWRect{0, 0, 40, 40}, false, false, false, c.mode, nullptr);
    std::vector<std::pair<double, double>> inked;  // the spans of the characters drawn, line 1
    for (const DrawnString& d : composer.drawn) {
      if (d.y != 8 || d.text == u" ") continue;
      double width = 0;
      for (char16_t ch : d.text) width += FakeComposer::CharWidth(ch, d.size);
      inked.push_back({d.x, d.x + width});
    }
    ASSERT_GE(inked.size(), 2u) << c.name;
    std::sort(inked.begin(), inked.end());
    for (size_t i = 1; i < inked.size(); ++i) {
      EXPECT_GE(inked[i].first, inked[i - 1].second) << c.name << ": piece " << i << " drawn over the one before";
    }
  }
}

TEST(TextDrawing, PagingAcrossBoxes) {
  FakeComposer composer;
  TestStyle style;
  RWTFPrintText text(&style.style);
  RWRect box{0, 0, 100, 100};
  text.Layout(&composer, u"aa\rbb\rcc", box, true, false);
  RWRect page1{0, 0, 10, 100};
  EXPECT_EQ(text.Draw(&composer, page1, true, true, 0), 1);
  RWRect page2{100, 0, 110, 100};
  EXPECT_EQ(text.Draw(&composer, page2, true, true, 0), 2);
  EXPECT_EQ(Strings(composer), (std::vector<Drawn>{{"aa", 0, 8}, {"bb", 0, 108}}));
  EXPECT_FLOAT_EQ(text.consumedHeight, 20);
  // Measuring now describes what is left: one line.
  RWRect rest{0, 0, 0, 0};
  text.Draw(&composer, rest, false, false, 0);
  EXPECT_DOUBLE_EQ(rest.bottom, 10);
  text.ResetDrawing();
  RWRect whole{0, 0, 0, 0};
  text.Draw(&composer, whole, false, false, 0);
  EXPECT_DOUBLE_EQ(whole.bottom, 30);
  EXPECT_DOUBLE_EQ(whole.right, 100);
}

TEST(TextDrawing, PartialLines) {
  struct Case {
    double height;
    bool stop;
    int next;
    size_t drawn;
  } cases[] = {{30, true, 3, 3}, {30.0005, true, 3, 3}, {29, true, 2, 2}, {29, false, 3, 3}, {5, true, 0, 0},
               {5, false, 1, 1}};
  for (const Case& c : cases) {
    FakeComposer composer;
    TestStyle style;
    RWTFPrintText text(&style.style);
    RWRect box{0, 0, 100, 100};
    text.Layout(&composer, u"aa\rbb\rcc", box, true, false);
    RWRect page{0, 0, c.height, 100};
    EXPECT_EQ(text.Draw(&composer, page, c.stop, true, 0), c.next) << c.height << c.stop;
    EXPECT_EQ(composer.drawn.size(), c.drawn) << c.height << c.stop;
    EXPECT_EQ(composer.depth, 0u);  // the clip was popped
    ASSERT_EQ(composer.clips.size(), 1u);
    EXPECT_DOUBLE_EQ(composer.clips[0].bottom, c.height);
  }
}

TEST(TextDrawing, VerticalAlignmentOnlyWhenTheWholeTextFits) {
  struct Case {
    int32_t valign;
    double height;
    float baseline;
  } cases[] = {{0, 50, 8}, {1, 50, 8}, {2, 50, 28}, {3, 50, 48}, {3, 5, 8}, {2, 5, 8}};
  for (const Case& c : cases) {
    FakeComposer composer;
    TestStyle style;
    style.SetLong("valg", c.valign);
    composer.DrawTextBox(u"aa", &style.style, RWRect{0, 0, c.height, 100}, true, false, false, 0, nullptr);
    ASSERT_EQ(composer.drawn.size(), 1u);
    EXPECT_FLOAT_EQ(composer.drawn[0].y, c.baseline) << c.valign << " " << c.height;
  }
}

TEST(TextDrawing, ResumedDrawingIgnoresVerticalAlignment) {
  FakeComposer composer;
  TestStyle style;
  style.SetLong("valg", 3);
  RWTFPrintText* cache = nullptr;
  composer.DrawTextBox(u"aa\rbb", &style.style, RWRect{0, 0, 10, 100}, true, false, true, 0, &cache);
  composer.DrawTextBox(nullptr, &style.style, RWRect{0, 0, 50, 100}, true, false, true, 0, &cache);
  EXPECT_EQ(Strings(composer), (std::vector<Drawn>{{"aa", 0, 8}, {"bb", 0, 8}}));
  delete cache;
}

TEST(TextDrawing, RotatedTextDrawsInTheInnerBoxAndMeasuresTurned) {
  FakeComposer composer;
  TestStyle style;
  style.SetReal("rotd", 90);
  RWTFPrintText text(&style.style);
  RWRect layout{0, 0, 40, 100};
  text.Layout(&composer, u"aaaa bbbb cccc", layout, true, false);
  RWRect box{0, 0, 40, 100};
  text.Draw(&composer, box, false, true, 0);
  ASSERT_EQ(composer.transforms.size(), 1u);
  ASSERT_EQ(composer.drawn.size(), 3u);
  EXPECT_FLOAT_EQ(composer.drawn[0].x, 30);  // the inner box is 40 wide, centred
  EXPECT_FLOAT_EQ(composer.drawn[0].y, -30 + 8);
  EXPECT_DOUBLE_EQ(box.left, 0);
  EXPECT_DOUBLE_EQ(box.top, 0);
  EXPECT_DOUBLE_EQ(box.right, 100);  // the inner box turned back: 100 wide, 40 high
  EXPECT_DOUBLE_EQ(box.bottom, 40);

  text.ResetDrawing();
  RWRect measured{5, 5, 45, 105};
  text.Draw(&composer, measured, false, false, 0);
  EXPECT_EQ(composer.transforms.size(), 1u);  // measuring applies no transform
  EXPECT_DOUBLE_EQ(measured.top, 5);
  EXPECT_DOUBLE_EQ(measured.left, 5);
  EXPECT_DOUBLE_EQ(measured.right - measured.left, 30);
  EXPECT_DOUBLE_EQ(measured.bottom - measured.top, 40);
}

TEST(TextBoxes, BackgroundAndEmptyTexts) {
  FakeComposer composer;
  TestStyle transparent;
  composer.DrawTextBox(u"aa", &transparent.style, RWRect{0, 0, 10, 10}, true, false, false, 0, nullptr);
  EXPECT_TRUE(composer.fills.empty());
  EXPECT_EQ(composer.drawn.size(), 1u);

  TestStyle opaque;
  opaque.SetLong("bclr", static_cast<int32_t>(0xFF102030u));
  composer.DrawTextBox(u"", &opaque.style, RWRect{1, 2, 3, 4}, true, false, false, 0, nullptr);
  ASSERT_EQ(composer.fills.size(), 1u);
  EXPECT_EQ(composer.fills[0].colour, 0xFF102030u);
  EXPECT_EQ(composer.drawn.size(), 1u);

  RWRect box{5, 6, 50, 60};
  EXPECT_EQ(composer.MeasureTextBox(u"", &opaque.style, box, true, false, false, nullptr), 0);
  EXPECT_DOUBLE_EQ(box.bottom, 5);
  EXPECT_DOUBLE_EQ(box.right, 6);
}

TEST(TextBoxes, CachedTextIsDrawnAsLaidOut) {
  FakeComposer composer;
  TestStyle style;
  RWTFPrintText* cache = nullptr;
  composer.DrawTextBox(u"aa", &style.style, RWRect{0, 0, 20, 100}, true, false, false, 0, &cache);
  ASSERT_NE(cache, nullptr);
  cache->ResetDrawing();
  composer.DrawTextBox(u"zz", &style.style, RWRect{0, 0, 20, 100}, true, false, false, 0, &cache);
  EXPECT_EQ(Strings(composer), (std::vector<Drawn>{{"aa", 0, 8}, {"aa", 0, 8}}));
  // Without ResetDrawing the cached text has nothing left to draw.
  composer.DrawTextBox(u"zz", &style.style, RWRect{0, 0, 20, 100}, true, false, false, 0, &cache);
  EXPECT_EQ(composer.drawn.size(), 2u);
  delete cache;
}

TEST(TextBoxes, MeasureMatchesLayoutExtent) {
  FakeComposer composer;
  TestStyle style;
  RWRect plain{3, 4, 100, 34};
  const double width = composer.MeasureTextBox(u"aaa bbb ccc", &style.style, plain, true, false, false, nullptr);
  EXPECT_DOUBLE_EQ(width, 15);
  EXPECT_DOUBLE_EQ(plain.bottom, 3 + 30);

  RWTFPrintText* cache = nullptr;
  RWRect first{3, 4, 100, 34};
  composer.MeasureTextBox(u"aaa bbb ccc", &style.style, first, true, false, false, &cache);
  RWRect again{3, 4, 100, 34};
  composer.MeasureTextBox(u"aaa bbb ccc", &style.style, again, true, false, false, &cache);
  EXPECT_DOUBLE_EQ(again.bottom, plain.bottom);
  EXPECT_DOUBLE_EQ(again.right - again.left, 30);  // a cached text measures at its layout width
  delete cache;
}

}  // namespace
}  // namespace composertest
