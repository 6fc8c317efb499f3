// The month view drawing what users' events hold: texts with line breaks of each kind, tabs,
// long words, empty and blank texts, emoji and right-to-left words, in timed lines with their
// start times and in banners. A line is as high as its text's lines; a banner shows its first
// line only and paints nothing outside its bar; a long word is cut with an ellipsis before the
// time; a cut never splits a character made of several code units.
#include <string>
#include <vector>

#include "MonthViewInProcess.h"
#include "win32/gdi32.h"
#include "core/RWStyle.h"

namespace monthview {
namespace {

constexpr char16_t kEllipsis = u'\u2026';

class MonthViewTexts : public MonthViewInProcess {
 protected:
  void FreshUpdate() {
    tkgdip::ClearDrawLog();
    if (area_->View() != nullptr) area_->View()->SetNeedsRebuild();
    Update();
  }
  // Dark pixels (as text is drawn) in a rectangle.
  int DarkPixels(const RWRect& box) {
    int count = 0;
    for (int y = static_cast<int>(box.top); y < box.bottom; ++y)
      for (int x = static_cast<int>(box.left); x < box.right; ++x) {
        const COLORREF c = GetPixel(dc_, x, y);
        count += (c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80;
      }
    return count;
  }
  // The hour of the lines' start time (9 o'clock) as drawn, on either clock.
  const tkgdip::DrawRecord* TimeDrawn() {
    strings_ = Drawn(tkgdip::DrawOp::String);
    for (const tkgdip::DrawRecord& r : strings_)
      if (r.text.rfind(u"9:", 0) == 0 || r.text.rfind(u"09:", 0) == 0) return &r;
    return nullptr;
  }
  // The height of a text of one or two lines in the lines' style, laid out alone.
  double HeightOfLines(int lines) {
    RWRect box{0, 0, 0, 1000};
    Composer().MeasureTextBox(lines == 2 ? u"X\rX" : u"X", area_->GetStyle(7, -1), box, false, false, false, nullptr);
    return box.bottom - box.top;
  }
  // Drawn strings whose tops lie between top and bottom, with their texts.
  static std::vector<tkgdip::DrawRecord> StringsBetween(double top, double bottom) {
    std::vector<tkgdip::DrawRecord> out;
    for (tkgdip::DrawRecord& r : Drawn(tkgdip::DrawOp::String))
      if (r.rect.Y >= top - 0.5 && r.rect.Y < bottom) out.push_back(std::move(r));
    return out;
  }

  std::vector<tkgdip::DrawRecord> strings_;
};

TEST_F(MonthViewTexts, LinesAndBannersKeepTheirTextsInTheirPlace) {
  Settings().show_time = 1;
  Settings().event_times_valid = 1;
  const struct {
    const char* text;
    int lines;                   // lines of the timed line's text
    const char16_t* bannerText;  // what the banner shows, blanks dropped
  } cases[] = {
      {"Line one\rLine two", 2, u"Lineone"},
      {"Line one\nLine two", 2, u"Lineone"},
      {"Line one\r\nLine two", 2, u"Lineone"},
      {"trailing\r\n", 2, u"trailing"},
      {"Tab\tbed", 1, u"Tab\tbed"},
      {"", 1, u""},
      {"   ", 1, u""},
      {"\xF0\x9F\x8E\x89 party", 1, u"\U0001F389party"},
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 1, u"\u05E9\u05DC\u05D5\u05DD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 10), c.text, 1);
    AddBanner(Day(2021, 4, 13), Day(2021, 4, 15), c.text, 2);
    FreshUpdate();
    VNOldMonthView& view = View();
    const VNMonthEvent& line = *view.DayRecords()[17].items.at(0).item;
    const VNMonthEvent& piece = *view.WeekRecords()[2].banners.at(0).piece;
    const double lineHeight = piece.rect.bottom - piece.rect.top - 3;

    EXPECT_NEAR(line.rect.bottom - line.rect.top, HeightOfLines(c.lines), 1e-3);
    // The time sits at the line's right end, after the text.
    const tkgdip::DrawRecord* time = TimeDrawn();
    ASSERT_NE(time, nullptr);
    EXPECT_NEAR(time->rect.Y, line.rect.top, 1);
    EXPECT_LT(time->rect.X, line.rect.right);
    EXPECT_GT(time->rect.X, line.rect.left + (line.rect.right - line.rect.left) / 2);

    // The banner shows its first line inside the bar, and the row below stays untouched.
    std::u16string shown;
    for (const tkgdip::DrawRecord& r : StringsBetween(piece.rect.top, piece.rect.top + lineHeight))
      if (r.rect.X >= piece.rect.left && r.rect.X < piece.rect.right)
        for (char16_t ch : r.text)
          if (ch != u' ') shown += ch;
    EXPECT_EQ(shown, c.bannerText);
    // Below the bar's middle, where a second line would show, between the next week's numbers.
    const double middle = (piece.rect.left + piece.rect.right) / 2;
    EXPECT_EQ(DarkPixels(RWRect{piece.rect.bottom + 1, middle - 25, piece.rect.bottom + 12, middle + 25}), 0);

    area_->Calendar().Clear();
    area_->View()->SetNeedsRebuild();
    View();
  }
  EXPECT_TRUE(Clean());
}

TEST_F(MonthViewTexts, ALongWordIsCutWholeCharactersBeforeTheTime) {
  Settings().show_time = 1;
  Settings().event_times_valid = 1;
  std::string emoji, family;
  for (int i = 0; i < 30; ++i) emoji += "\xF0\x9F\x8E\x89";
  for (int i = 0; i < 20; ++i) family += "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const std::string words[] = {"Supercalifragilisticexpialidociousandthensomemoreletters", emoji, family,
                               "e\xCC\x81\xCC\x81" + emoji};
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    AddEvent(At(2021, 4, 14, 9), At(2021, 4, 14, 10), word.c_str(), 1);
    AddBanner(Day(2021, 4, 13), Day(2021, 4, 13), word.c_str(), 2);
    FreshUpdate();
    VNOldMonthView& view = View();
    const VNMonthEvent& line = *view.DayRecords()[17].items.at(0).item;
    const tkgdip::DrawRecord* time = TimeDrawn();
    ASSERT_NE(time, nullptr);
    bool ellipsis = false;
    for (const tkgdip::DrawRecord& r : StringsBetween(line.rect.top, line.rect.bottom)) {
      ASSERT_FALSE(r.text.empty());
      const char16_t first = r.text.front(), last = r.text.back();
      EXPECT_FALSE(first >= 0xDC00 && first <= 0xDFFF) << "a cut inside a surrogate pair";
      EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "a cut inside a surrogate pair";
      EXPECT_NE(last, 0x200D) << "a cut inside a joined sequence";
      EXPECT_FALSE(first >= 0x300 && first < 0x370) << "a mark without its letter";
      if (r.text == std::u16string(1, kEllipsis)) {
        ellipsis = true;
        EXPECT_LE(r.rect.X + r.rect.Width, time->rect.X + 0.5) << "the ellipsis ends before the time";
      }
    }
    EXPECT_TRUE(ellipsis);
    area_->Calendar().Clear();
    area_->View()->SetNeedsRebuild();
    View();
  }
  EXPECT_TRUE(Clean());
}

}  // namespace
}  // namespace monthview
