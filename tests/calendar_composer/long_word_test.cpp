// Words longer than their line, broken through the GDI+ composer: the breaks and every measured
// size are those of a composer that lays every trial out alone, in several scripts, fonts, widths
// and both modes; and a very long word is shaped once, not once per trial.
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fake_composer.h"
#include "gdiplus/text_counts.h"
#include "render_support.h"

namespace composertest {
namespace {

// Measures every string from a copy of its own that lives as long as the composer, so that no
// measurement can be answered from the layout of a longer text: each trial is laid out alone.
class AloneComposer : public RWWinGDIPlusPageComposer {
 public:
  using RWWinGDIPlusPageComposer::RWWinGDIPlusPageComposer;
  double MeasureString(const char16_t* text, int length, const RWStyle* style, double* ascent, double* descent,
                       double* leading) override {
    const std::u16string& copy = copies_.emplace_back(text, static_cast<size_t>(length));
    return RWWinGDIPlusPageComposer::MeasureString(copy.data(), length, style, ascent, descent, leading);
  }

 private:
  std::deque<std::u16string> copies_;
};

std::u16string Repeated(const char16_t* part, size_t length) {
  std::u16string out;
  while (out.size() < length) out += part;
  return out;
}

// Every word and line of a layout with its measured sizes, and the extent.
std::vector<std::string> Described(const RWTFPrintText& t, const RWRect& box) {
  std::vector<std::string> out;
  char line[256];
  std::snprintf(line, sizeof line, "extent %.17g x %.17g", box.right - box.left, box.bottom - box.top);
  out.emplace_back(line);
  for (int32_t i = 0; i < t.LineCount(); ++i) {
    const TFLine* l = t.Line(i);
    std::snprintf(line, sizeof line, "line %d: words %d+%d width %.17g baseline %.17g height %.17g", i, l->firstWord,
                  l->wordCount, l->width, l->baseline, l->height);
    out.emplace_back(line);
  }
  for (int32_t i = 0; i < t.WordCount(); ++i) {
    const TFWord* w = t.Word(i);
    std::snprintf(line, sizeof line, "word %d: %d+%d width %.17g ascent %.17g height %.17g x %.17g", i, w->start,
                  w->visibleLength, w->width, w->ascent, w->height, w->x);
    out.emplace_back(line);
  }
  return out;
}

struct LongWordCase {
  const char* name;
  const char16_t* part;  // repeated into a word of 300 units
  const char* font;
  double size;
  bool bold;
  bool italic;
  double hscale;
};

class LongWordLayout : public RenderFixture {};

TEST_F(LongWordLayout, BreaksAndSizesAreThoseOfTrialsLaidOutAlone) {
  const LongWordCase cases[] = {
      {"Latin, kerned, with ligatures", u"AVATARWAVYTypewriterofficeaffluentflowerYo-To", "Arial", 12, false, false, 1},
      {"Latin, many kerned pairs", u"AVATARWAVYTypewriterofficeaffluentflowerYo-To", "Segoe UI", 11, false, false, 1},
      {"Latin, bold italic serif, narrowed", u"quizzicalWaltzOfTheFjordsjackdawsboxingVexed", "Times New Roman", 14,
       true, true, 0.8},
      {"Cyrillic", u"СъешьжеещёэтихмягкихфранцузскихбулокдавыпейчаюЁЪ", "Segoe UI", 12, false, false, 1},
      {"Greek", u"ΤάχιστηαλώπηξβαφήςψημένηγηδέρμαπάνωστοναΐγματονσκύλοΑΒΓ", "Arial", 13, true, false, 1},
      {"digits and signs", u"0123456789-2024-06-30#12#00#00+42=", "Courier New", 12, false, false, 1},
      {"Arabic", u"مرحبابالعالمالعربيالجميلوالكبيرجدا", "Segoe UI", 12, false, false, 1},
      {"Hebrew", u"שלוםעולםזהטקסטארוךמאודבעבריתבלירווחים", "Arial", 12, false, false, 1},
      {"Latin and Hebrew mixed", u"abcשלוםdef123עולםghiXYZ", "Segoe UI", 12, false, false, 1},
      {"CJK without a font", u"你好世界这是一个很长的中文句子没有空格用于测试", "Arial", 12, false, false, 1},
      {"combining marks", u"Cafe\u0301nai\u0308veRe\u0301sume\u0301Zu\u0308rich", "Segoe UI", 12, false, false, 1},
      {"surrogate pairs and emoji", u"\U0001D400\U0001D401x\U0001F600y\U0001D402zz", "Segoe UI", 12, false, false, 1},
  };
  Canvas(10, 10);
  // Everything lives to the end, so that no text measured later lies where another one was.
  std::deque<std::unique_ptr<RWPageComposer>> composers;
  std::deque<std::unique_ptr<RWTFPrintText>> texts;
  std::deque<TestStyle> styles;
  for (const int mode : {kComposerScreen, kComposerPicture}) {
    auto* composer = static_cast<RWWinGDIPlusPageComposer*>(composers.emplace_back(CreatePageComposer(mode)).get());
    auto* alone = static_cast<AloneComposer*>(composers.emplace_back(new AloneComposer(mode)).get());
    composer->BeginOnBitmap(bitmap_);
    alone->BeginOnBitmap(bitmap_);
    for (const LongWordCase& c : cases) {
      TestStyle& style = styles.emplace_back(c.size);
      RWValue name;
      const std::u16string font = U(c.font);
      name.SetUTF16(font.c_str(), false);
      style.style.SetProperty(PSCode("fnam"), name);
      style.SetBool("styB", c.bold);
      style.SetBool("styI", c.italic);
      style.SetReal("hors", c.hscale);
      const std::u16string word = Repeated(c.part, 300);
      for (const double width : {41.0, 157.0}) {
        SCOPED_TRACE(std::string(c.name) + (mode == kComposerScreen ? ", screen, " : ", picture, ") +
                     std::to_string(static_cast<int>(width)));
        RWRect box{0, 0, 500, width}, aloneBox = box;
        RWTFPrintText& text = *texts.emplace_back(new RWTFPrintText(&style.style));
        RWTFPrintText& aloneText = *texts.emplace_back(new RWTFPrintText(&style.style));
        text.Layout(composer, word.c_str(), box, true, false);
        aloneText.Layout(alone, word.c_str(), aloneBox, true, false);
        EXPECT_GT(text.LineCount(), 1);
        EXPECT_EQ(Described(text, box), Described(aloneText, aloneBox));
      }
    }
  }
}

TEST_F(LongWordLayout, AVeryLongWordIsShapedOnce) {
  RWWinGDIPlusPageComposer& composer = Canvas(10, 10);
  TestStyle style(12);
  RWValue name;
  name.SetUTF16(u"Arial", false);
  style.style.SetProperty(PSCode("fnam"), name);
  const std::u16string word = Repeated(u"abcdefghijklmnopqrstuvwxyz", 10000);
  const tkgdip::TextLayoutCounts before = tkgdip::GetTextLayoutCounts();
  RWTFPrintText text(&style.style);
  RWRect box{0, 0, 800, 200};
  text.Layout(&composer, word.c_str(), box, true, false);
  const tkgdip::TextLayoutCounts after = tkgdip::GetTextLayoutCounts();
  ASSERT_GT(text.LineCount(), 200);
  // The whole word is laid out once; every trial of every line is answered from that layout.
  EXPECT_LE(after.layouts - before.layouts, 1u);
  EXPECT_GE(after.fromLongerTexts - before.fromLongerTexts, static_cast<uint64_t>(text.LineCount()));
}

}  // namespace
}  // namespace composertest
