// Text layout on a composer with made-up metrics: words, wrapping, glued runs, tabs, alignment,
// justification, rotation geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "fake_composer.h"

namespace composertest {
namespace {

struct Laid {
  explicit Laid(int32_t mode = kComposerPicture) : composer(mode) {}
  FakeComposer composer;
  TestStyle style;
  RWTFPrintText text{&style.style};
  RWRect box;
  void Layout(const char* s, double width, bool wrap = true, bool markup = false) {
    box = RWRect{0, 0, 100, width};
    text.Layout(&composer, U(s).c_str(), box, wrap, markup);
  }
};

struct WrapCase {
  const char* name;
  const char* text;
  double width;
  bool wrap;
  bool markup;
  std::vector<std::string> lines;
};

TEST(TextLayout, WrappingTable) {
  const WrapCase cases[] = {
      {"fits one line", "aaa bbb", 100, true, false, {"aaa bbb"}},
      {"soft wrap drops the break's spaces", "aaa bbb ccc", 40, true, false, {"aaa bbb", "ccc"}},
      {"leading spaces go after a soft wrap", "aaa   bbb", 20, true, false, {"aaa", "bbb"}},
      {"leading spaces stay after a hard break", "aaa\r  bbb", 100, true, false, {"aaa", "  bbb"}},
      {"CR LF is one break", "aa\r\nbb", 100, true, false, {"aa", "bb"}},
      {"a lone LF breaks", "aa\nbb", 100, true, false, {"aa", "bb"}},
      {"a final break gives an empty line", "ab\r", 100, true, false, {"ab", ""}},
      {"without wrap only hard breaks", "aaa bbb ccc\rdd", 20, false, false, {"aaa bbb ccc", "dd"}},
      {"a long word is split where it fits", "abcdefghij", 22, true, false, {"abcd", "efgh", "ij"}},
      {"a split word keeps its line break", "abcdefgh\rxy", 22, true, false, {"abcd", "efgh", "xy"}},
      {"a word that fits no character stays whole", "abc", 3, true, false, {"abc"}},
      {"break after punctuation", "aa,bb", 18, true, false, {"aa,", "bb"}},
      {"break before a bracket", "aa(bb", 18, true, false, {"aa", "(bb"}},
      {"a glued run that starts the line is kept whole", "aa<b>bb</b>cc dd", 25, true, true, {"aabbcc", "dd"}},
      {"a glued run moves to the next line", "x aa<b>bb</b>cc", 25, true, true, {"x", "aabbcc"}},
      {"a box of width 0 is unbounded", "aaa bbb ccc\rdd", 0, true, false, {"aaa bbb ccc", "dd"}},
  };
  for (const WrapCase& c : cases) {
    Laid l;
    l.Layout(c.text, c.width, c.wrap, c.markup);
    EXPECT_EQ(LineTexts(l.text), c.lines) << c.name;
  }
}

// Text pasted from other programs ends lines with the Unicode line and paragraph separators; the
// text drawing would break there inside one word's run and draw its rest over the next line.
TEST(TextLayout, LineAndParagraphSeparatorsEndTheLine) {
  struct Case {
    const char16_t* text;
    std::vector<std::string> lines;
  } cases[] = {
      {u"aa bb\u2028cc", {"aa bb", "cc"}},
      {u"aa\u2029bb", {"aa", "bb"}},
      {u"aa\u2028\u2028bb", {"aa", "", "bb"}},
      {u"aa\u2028", {"aa", ""}},
  };
  for (const Case& c : cases) {
    Laid l;
    l.box = RWRect{0, 0, 100, 100};
    l.text.Layout(&l.composer, c.text, l.box, true, false);
    EXPECT_EQ(LineTexts(l.text), c.lines) << A(c.text);
    for (int32_t i = 0; i < l.text.WordCount(); ++i) {
      const TFWord* w = l.text.Word(i);
      for (int32_t k = 0; k < w->visibleLength; ++k) {
        EXPECT_NE(l.text.Text()[w->start + k], 0x2028) << A(c.text) << " word " << i;
        EXPECT_NE(l.text.Text()[w->start + k], 0x2029) << A(c.text) << " word " << i;
      }
    }
  }
}

TEST(TextLayout, WordsOfATextEndingWithABreak) {
  Laid l;
  l.Layout("ab\r", 100);
  ASSERT_EQ(l.text.WordCount(), 2);
  EXPECT_EQ(l.text.Word(0)->length, 3);
  EXPECT_EQ(l.text.Word(0)->visibleLength, 2);
  EXPECT_TRUE(l.text.Word(0)->lineBreak);
  EXPECT_EQ(l.text.Word(1)->visibleLength, 0);
  EXPECT_EQ(l.text.lineCount, 2);
}

TEST(TextLayout, ExtentAndHeights) {
  Laid l;
  l.style.SetReal("lisp", 1.5);
  l.Layout("aa\rbbbb", 0);
  // Lines are 10 high (ascent 8, descent 2) and 15 apart; the last line's spacing does not count.
  EXPECT_DOUBLE_EQ(l.text.totalHeight, 25);
  EXPECT_DOUBLE_EQ(l.box.bottom, 25);
  EXPECT_DOUBLE_EQ(l.box.right, 20);  // the widest line, rounded up
  EXPECT_FLOAT_EQ(l.text.boxWidth, 20);
  EXPECT_DOUBLE_EQ(l.text.Line(1)->baseline, 15 + 8);

  Laid empty;
  empty.Layout("", 50);
  EXPECT_EQ(empty.text.lineCount, 0);
  EXPECT_DOUBLE_EQ(empty.box.right, 0);
  EXPECT_DOUBLE_EQ(empty.box.bottom, 0);
}

TEST(TextLayout, ScreenModeRoundsWordsUp) {
  Laid l(kComposerScreen);
  l.style.SetReal("size", 9);  // 4.5 a character, ascent 7.2, descent 1.8
  l.Layout("abc", 100);
  EXPECT_DOUBLE_EQ(l.text.Word(0)->width, 14);
  EXPECT_DOUBLE_EQ(l.text.Word(0)->ascent, 8);
  EXPECT_DOUBLE_EQ(l.text.Word(0)->height, 10);
}

TEST(TextLayout, TabStops) {
  struct Case {
    const char* text;
    double tabWidth;
  } cases[] = {{"55\tx", 26}, {"9993\tx", 42}, {"\tx", 36}};
  for (const Case& c : cases) {
    Laid l;
    l.style.SetReal("size", 9);
    l.Layout(c.text, 200);
    const TFWord* tab = nullptr;
    for (int32_t i = 0; i < l.text.WordCount(); ++i) {
      if (l.text.Word(i)->tab) tab = l.text.Word(i);
    }
    ASSERT_NE(tab, nullptr) << c.text;
    EXPECT_DOUBLE_EQ(tab->width, c.tabWidth) << c.text;
    EXPECT_DOUBLE_EQ(tab->x + tab->width, tab->x + c.tabWidth);
  }
}

// x of each word of a line.
std::vector<double> WordXs(const RWTFPrintText& t, int32_t line) {
  std::vector<double> xs;
  const TFLine* l = t.Line(line);
  for (int32_t i = l->firstWord; i < l->firstWord + l->wordCount; ++i) xs.push_back(t.Word(i)->x);
  return xs;
}

TEST(TextLayout, HorizontalAlignment) {
  struct Case {
    const char* name;
    int32_t align;
    bool italic;
    const char* text;
    std::vector<double> firstLine;
    std::vector<double> lastLine;
  } cases[] = {
      {"left", 1, false, "aa bb", {0, 10, 15}, {0, 10, 15}},
      {"center", 2, false, "aa bb", {7.5, 17.5, 22.5}, {7.5, 17.5, 22.5}},
      {"right", 3, false, "aa bb", {15, 25, 30}, {15, 25, 30}},
      {"right, italic last word", 3, true, "aa bb", {14, 24, 29}, {14, 24, 29}},
      {"justify spares the last line", 4, false, "aa bb cc d e", {0, 10, 16, 26, 32}, {0, 5, 10}},
      {"full justify takes the last line", 5, false, "aa bb cc d e", {0, 10, 16, 26, 32}, {0, 5, 37}},
      {"spaces before the last tab keep their width", 5, false, "a b\tc d", {0, 5, 10, 15, 36, 41, 95}, {0, 5, 10, 15, 36, 41, 95}},
      {"a hard break stops justification", 5, false, "a b\rc", {0, 5, 10}, {0}},
  };
  for (const Case& c : cases) {
    Laid l;
    l.style.SetLong("halg", c.align);
    if (c.italic) l.style.SetBool("styI", true);
    l.Layout(c.text, c.align >= 4 ? 42 : 40);
    if (std::string(c.name).find("tab") != std::string::npos) l.Layout(c.text, 100);
    EXPECT_EQ(WordXs(l.text, 0), c.firstLine) << c.name;
    EXPECT_EQ(WordXs(l.text, l.text.LineCount() - 1), c.lastLine) << c.name;
  }
}

TEST(TextLayout, FullJustifyOfTheTabLineSpreadsTheSpacesAfterTheTab) {
  Laid l;
  l.style.SetLong("halg", 5);
  l.Layout("a b\tc d", 100);
  const TFLine* line = l.text.Line(0);
  EXPECT_EQ(line->justifyFrom, 4);
  EXPECT_EQ(line->spaceCount, 1);
  // "c d" is 15 wide after the tab stop at 36: the one space takes up the rest of the 100.
  EXPECT_DOUBLE_EQ(l.text.Word(5)->width, 5 + (100 - (36 + 15)));
}

TEST(TextLayout, RotationGeometry) {
  float m[6];
  RWRect box{0, 0, 40, 100};
  RotationMatrix(m, box, 90);
  EXPECT_DOUBLE_EQ(box.left, 30);
  EXPECT_DOUBLE_EQ(box.right, 70);
  EXPECT_DOUBLE_EQ(box.top, -30);
  EXPECT_DOUBLE_EQ(box.bottom, 70);
  EXPECT_NEAR(m[0], 0, 1e-6);
  EXPECT_NEAR(m[1], 1, 1e-6);
  EXPECT_NEAR(m[2], -1, 1e-6);
  // The centre (50, 20) stays where it is.
  EXPECT_NEAR(m[0] * 50 + m[2] * 20 + m[4], 50, 1e-4);
  EXPECT_NEAR(m[1] * 50 + m[3] * 20 + m[5], 20, 1e-4);

  RWRect tilted{0, 0, 40, 100};
  RotationMatrix(m, tilted, 45);
  const double k = (50 * std::sqrt(0.5) + 20 * std::sqrt(0.5)) / 20;
  EXPECT_NEAR(tilted.right - tilted.left, 100 / k, 1e-9);
  EXPECT_NEAR(tilted.bottom - tilted.top, 40 / k, 1e-9);

  RWRect bounds{5, 5, 45, 105};
  RotatedBounds(bounds, 90);
  EXPECT_DOUBLE_EQ(bounds.right - bounds.left, 40);
  EXPECT_DOUBLE_EQ(bounds.bottom - bounds.top, 100);
  RWRect almost{0, 0, 10, 20};
  RotatedBounds(almost, 180.000001f);  // within 0.00001 of a multiple of 180
  EXPECT_DOUBLE_EQ(almost.right, 20);
}

TEST(TextLayout, RotatedTextIsLaidOutInTheTurnedBox) {
  Laid l;
  l.style.SetReal("rotd", 90);
  l.box = RWRect{10, 20, 50, 120};  // 100 wide, 40 high
  l.text.Layout(&l.composer, u"aaaa bbbb cccc", l.box, true, false);
  EXPECT_FLOAT_EQ(l.text.boxWidth, 40);
  EXPECT_EQ(LineTexts(l.text), (std::vector<std::string>{"aaaa", "bbbb", "cccc"}));
  // The extent is the rotated bounding box anchored at the box's corner: 30 high lines turned.
  EXPECT_DOUBLE_EQ(l.box.top, 10);
  EXPECT_DOUBLE_EQ(l.box.left, 20);
  EXPECT_DOUBLE_EQ(l.box.right - l.box.left, 30);
  EXPECT_DOUBLE_EQ(l.box.bottom - l.box.top, 20);
}

TEST(TextLayout, AVeryLongWordIsNotMeasuredOncePerCharacter) {
  Laid l;
  const std::string word(10000, 'x');
  l.Layout(word.c_str(), 100);  // 20 characters a line
  ASSERT_EQ(l.text.LineCount(), 500);
  for (int32_t i = 0; i < l.text.LineCount(); ++i) {
    ASSERT_EQ(l.text.Word(l.text.Line(i)->firstWord)->visibleLength, 20) << i;
    ASSERT_DOUBLE_EQ(l.text.Line(i)->width, 100) << i;
  }
  // One measure of the whole word, then a handful of line-sized measures for each line; once per
  // character would be tens of millions of characters.
  EXPECT_LT(l.composer.measuredChars, 40 * 10000);
}

TEST(TextLayout, FitFromEndAndFront) {
  Laid l;
  l.Layout("abcdefgh", 100);
  TFWord* w = l.text.Word(0);
  struct Case {
    double width;
    int32_t fromEnd;
    int32_t fromFront;
    double dropped;
  } cases[] = {{40, 0, 0, 0}, {39, 1, 1, 5}, {12, 6, 6, 30}, {5, 7, 7, 35}, {4.9, 8, 8, 40}, {-1, 8, 8, 40}};
  for (const Case& c : cases) {
    EXPECT_EQ(w->FitFromEnd(&l.composer, l.text.Text(), c.width), c.fromEnd) << c.width;
    double room = c.width;
    EXPECT_EQ(w->FitFromFront(&l.composer, l.text.Text(), &room), c.fromFront) << c.width;
    EXPECT_DOUBLE_EQ(room, c.dropped) << c.width;
  }
}

// A character outside the Basic Multilingual Plane is two units; a cut between them would leave
// each half to draw as a replacement character.
TEST(TextLayout, CutsKeepSurrogatePairsWhole) {
  const std::u16string word = u"a\U0001F600\U0001F600b";  // six units, 5 wide each
  Laid l;
  RWRect box{0, 0, 100, 100};
  l.text.Layout(&l.composer, word.c_str(), box, true, false);
  TFWord* w = l.text.Word(0);
  struct Case {
    double width;
    int32_t fromEnd;
    int32_t fromFront;
    double dropped;
  } cases[] = {{25, 1, 1, 5}, {20, 3, 3, 15}, {15, 3, 3, 15}, {10, 5, 5, 25}};
  for (const Case& c : cases) {
    EXPECT_EQ(w->FitFromEnd(&l.composer, l.text.Text(), c.width), c.fromEnd) << c.width;
    double room = c.width;
    EXPECT_EQ(w->FitFromFront(&l.composer, l.text.Text(), &room), c.fromFront) << c.width;
    EXPECT_DOUBLE_EQ(room, c.dropped) << c.width;
  }

  struct WrapCase {
    double width;
    std::vector<std::u16string> lines;
  } wraps[] = {
      {25, {u"\U0001F600\U0001F600", u"\U0001F600"}},
      {12, {u"\U0001F600", u"\U0001F600", u"\U0001F600"}},
      {7, {u"\U0001F600\U0001F600\U0001F600"}},  // not one character fits: the word stays whole
  };
  for (const WrapCase& c : wraps) {
    const std::u16string text = u"\U0001F600\U0001F600\U0001F600";
    Laid wrapped;
    RWRect wrapBox{0, 0, 100, c.width};
    wrapped.text.Layout(&wrapped.composer, text.c_str(), wrapBox, true, false);
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < wrapped.text.LineCount(); ++i) {
      const TFLine* line = wrapped.text.Line(i);
      std::u16string s;
      for (int32_t k = line->firstWord; k < line->firstWord + line->wordCount; ++k) {
        const TFWord* part = wrapped.text.Word(k);
        s.append(wrapped.text.Text() + part->start, static_cast<size_t>(part->visibleLength));
      }
      lines.push_back(s);
    }
    EXPECT_EQ(lines, c.lines) << c.width;
  }
}

// Decomposed accents (as texts from other systems often come), vowel signs and jamo continue the
// character before them; a cut between them drew a bare letter at a line's end and the accent
// alone, over a dotted circle, at the next line's start.
TEST(TextLayout, CutsKeepMarksWithTheirLetters) {
  struct Case {
    const char* name;
    std::u16string text;  // every unit is 5 wide
    double width;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"an accent after the cut", u"abcde\u0301fgh", 25, {u"abcd", u"e\u0301fgh"}},
      {"two marks after the cut", u"abcde\u0301\u0323fg", 30, {u"abcd", u"e\u0301\u0323fg"}},
      {"an accent right at the cut stays", u"abcd\u0301efgh", 25, {u"abcd\u0301", u"efgh"}},
      {"a vowel sign", u"\u0915\u093F\u0915\u093F\u0915\u093F", 15,
       {u"\u0915\u093F", u"\u0915\u093F", u"\u0915\u093F"}},
      {"Hangul jamo", u"\u1100\u1161\u11A8\u1102\u1161", 20, {u"\u1100\u1161\u11A8", u"\u1102\u1161"}},
      {"a zero-width joiner", u"a\U0001F468\u200D\U0001F469b", 25, {u"a", u"\U0001F468\u200D\U0001F469", u"b"}},
      {"an emoji modifier", u"ab\U0001F44D\U0001F3FDc", 20, {u"ab", u"\U0001F44D\U0001F3FD", u"c"}},
      {"not one character fits: the word stays whole", u"e\u0301\u0301x", 12, {u"e\u0301\u0301x"}},
      // Two regional indicators make one flag: a cut between them left a lone letter at the line's
      // end and paired every following letter with the wrong one (France, Germany, Italy).
      {"flags stay whole", u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE\U0001F1F9", 30,
       {u"\U0001F1EB\U0001F1F7", u"\U0001F1E9\U0001F1EA", u"\U0001F1EE\U0001F1F9"}},
      {"a flag after a letter", u"x\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 20,
       {u"x", u"\U0001F1EB\U0001F1F7", u"\U0001F1E9\U0001F1EA"}},
  };
  for (const Case& c : cases) {
    Laid l;
    RWRect box{0, 0, 100, c.width};
    l.text.Layout(&l.composer, c.text.c_str(), box, true, false);
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < l.text.LineCount(); ++i) {
      const TFLine* line = l.text.Line(i);
      std::u16string s;
      for (int32_t k = line->firstWord; k < line->firstWord + line->wordCount; ++k) {
        s.append(l.text.Text() + l.text.Word(k)->start, static_cast<size_t>(l.text.Word(k)->visibleLength));
      }
      lines.push_back(s);
    }
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

}  // namespace
}  // namespace composertest
