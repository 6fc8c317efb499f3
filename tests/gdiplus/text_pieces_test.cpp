// Pieces of a long text measured after the whole (as a line breaker tries how much of a long word
// fits): each has exactly the width it has when laid out alone, whether it is answered from the
// long text's layout or laid out itself; and the long text's layout answers most pieces of the
// scripts it can cut, and none that does not hold the same characters.
#include <deque>
#include <string>
#include <vector>

#include "gdip_test_support.h"
#include "gdiplus/text_counts.h"

namespace {

using gdiptest::GdiplusFixture;
using gdiptest::U;

class TextPiecesTest : public GdiplusFixture {
 protected:
  void SetUp() override {
    GdiplusFixture::SetUp();
    graphics_ = NewCanvas(10, 10);
    GpStringFormat* typographic = nullptr;
    ASSERT_EQ(GdipStringFormatGetGenericTypographic(&typographic), Ok);
    ASSERT_EQ(GdipCloneStringFormat(typographic, &format_), Ok);
    ASSERT_EQ(GdipSetStringFormatFlags(format_, StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                                                    StringFormatFlagsNoClip |
                                                    StringFormatFlagsMeasureTrailingSpaces),
              Ok);
  }
  void TearDown() override {
    for (GpFont* f : fonts_) GdipDeleteFont(f);
    GdipDeleteStringFormat(format_);
    GdiplusFixture::TearDown();
  }
  GpFont* Font(const char* family, REAL size, INT style) {
    GpFontFamily* fam = nullptr;
    const std::u16string name = U(family);
    EXPECT_EQ(GdipCreateFontFamilyFromName(name.c_str(), nullptr, &fam), Ok) << family;
    GpFont* font = nullptr;
    EXPECT_EQ(GdipCreateFont(fam, size, style, UnitPixel, &font), Ok);
    GdipDeleteFontFamily(fam);
    fonts_.push_back(font);
    return font;
  }
  REAL Width(const char16_t* text, size_t count, GpFont* font) {
    const GpRectF layout{0, 0, 0, 0};
    GpRectF box{};
    INT lines = 0;
    EXPECT_EQ(GdipMeasureString(graphics_, text, static_cast<INT>(count), font, &layout, format_, &box, nullptr, &lines),
              Ok);
    EXPECT_EQ(lines, 1);
    return box.Width;
  }
  // A copy of text that lives as long as the test: no text measured later can lie where it was.
  std::u16string& Keep(std::u16string text) { return kept_.emplace_back(std::move(text)); }

  GpGraphics* graphics_ = nullptr;
  GpStringFormat* format_ = nullptr;
  std::vector<GpFont*> fonts_;
  std::deque<std::u16string> kept_;
};

struct WordCase {
  const char* name;
  const char16_t* word;
  const char* family;
  INT style;
  // Pieces at least answered from the word's layout: a piece that ends between a kerned pair or
  // inside a ligature, or holds characters that join, mark or run right to left, is laid out alone.
  int minAnsweredPercent;
};

std::u16string Repeated(const char16_t* part, size_t length) {
  std::u16string out;
  while (out.size() < length) out += part;
  return out;
}

TEST_F(TextPiecesTest, PiecesOfALongWordHaveTheWidthsTheyHaveAlone) {
  const WordCase cases[] = {
      {"Latin, kerned and with ligatures", u"AVATARWAVYTypewriterofficeaffluentflowerYo-To", "Arial", FontStyleRegular, 40},
      {"Latin, many kerned pairs", u"AVATARWAVYTypewriterofficeaffluentflowerYo-To", "Segoe UI", FontStyleRegular, 25},
      {"Latin, bold italic serif", u"quizzicalWaltzOfTheFjordsjackdawsboxingVexed", "Times New Roman",
       FontStyleBoldItalic, 80},
      {"Cyrillic", u"СъешьжеещёэтихмягкихфранцузскихбулокдавыпейчаюЁЪ", "Segoe UI", FontStyleRegular, 80},
      {"Greek", u"ΤάχιστηαλώπηξβαφήςψημένηγηδέρμαπάνωστοναΐγματονσκύλοΑΒΓ", "Arial", FontStyleBold, 60},
      {"digits and signs only", u"0123456789-2024-06-30#12#00#00+42=", "Courier New", FontStyleRegular, 80},
      {"Arabic, joined right to left", u"مرحبابالعالمالعربيالجميلوالكبيرجدا", "Segoe UI", FontStyleRegular, 0},
      {"Hebrew, right to left", u"שלוםעולםזהטקסטארוךמאודבעבריתבלירווחים", "Arial", FontStyleRegular, 0},
      {"Latin and Hebrew mixed", u"abcשלוםdef123עולםghiXYZ", "Segoe UI", FontStyleRegular, 0},
      {"CJK without a font", u"你好世界这是一个很长的中文句子没有空格用于测试", "Arial", FontStyleRegular, 0},
      {"combining marks", u"Cafe\u0301nai\u0308veRe\u0301sume\u0301Zu\u0308richA\u030Angstro\u0308m", "Segoe UI",
       FontStyleRegular, 0},
      {"surrogate pairs and emoji", u"\U0001D400\U0001D401x\U0001F600y\U0001D402zz", "Segoe UI", FontStyleRegular, 0},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.name);
    GpFont* font = Font(c.family, 13, c.style);
    const std::u16string& word = Keep(Repeated(c.word, 64));
    Width(word.data(), word.size(), font);  // the whole word first, as a line breaker measures it
    // Every piece from every fourth position, first as a piece of the word, then each from a copy
    // of its own, which is always laid out alone.
    struct Piece {
      size_t from, count;
      REAL inWord;
    };
    std::vector<Piece> pieces;
    size_t answered = 0;
    for (size_t from = 0; from < word.size(); from += 4) {
      for (size_t count = 1; from + count <= word.size(); ++count) {
        const uint64_t before = tkgdip::GetTextLayoutCounts().fromLongerTexts;
        pieces.push_back({from, count, Width(word.data() + from, count, font)});
        answered += tkgdip::GetTextLayoutCounts().fromLongerTexts > before ? 1 : 0;
      }
    }
    const uint64_t before = tkgdip::GetTextLayoutCounts().fromLongerTexts;
    for (const Piece& p : pieces) {
      const std::u16string& alone = Keep(word.substr(p.from, p.count));
      ASSERT_EQ(p.inWord, Width(alone.data(), p.count, font)) << "from " << p.from << ", " << p.count << " units";
    }
    ASSERT_EQ(tkgdip::GetTextLayoutCounts().fromLongerTexts, before) << "a copy was not laid out alone";
    EXPECT_GE(answered * 100, pieces.size() * c.minAnsweredPercent) << answered << " of " << pieces.size();
  }
}

TEST_F(TextPiecesTest, OnlyTheSameCharactersInTheSameFontAreAnsweredFromALongText) {
  GpFont* arial = Font("Arial", 13, FontStyleRegular);
  GpFont* bold = Font("Arial", 13, FontStyleBold);
  std::u16string& word = Keep(Repeated(u"abcdefghijklmnopqrstuvwxyz", 200));
  Width(word.data(), word.size(), arial);
  struct Case {
    const char* name;
    std::u16string replace;  // written over the word's buffer from unit 10 on before measuring
    GpFont* font;
    size_t from;
    size_t count;
    bool answered;
  } cases[] = {
      {"a piece of the word", u"", arial, 10, 30, true},
      {"the word's end", u"", arial, 180, 20, true},
      {"another font", u"", bold, 10, 30, false},
      {"the caller's buffer holds other characters now", u"ZYXWVUTS", arial, 10, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    word.replace(10, c.replace.size(), c.replace);
    const tkgdip::TextLayoutCounts before = tkgdip::GetTextLayoutCounts();
    const REAL inWord = Width(word.data() + c.from, c.count, c.font);
    EXPECT_EQ(tkgdip::GetTextLayoutCounts().fromLongerTexts > before.fromLongerTexts, c.answered);
    const std::u16string& alone = Keep(word.substr(c.from, c.count));
    EXPECT_EQ(inWord, Width(alone.data(), c.count, c.font));
  }
}

}  // namespace
